// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>

class Form1;
class QLabel;
class QMenu;

/// The game window's ways to stop in a day and to step back in it: F5 and the
/// menu's しおりをはさむ keep a bookmark, Backspace and the menu's entry go back
/// one message, and a message picked in the log goes back to it. The window
/// only reports them; the screens, which know the day being played, decide
/// what they mean and whether they can be done now.
class DayStops : public QObject
{
    Q_OBJECT

public:
    static DayStops &instance();

    static constexpr int BookmarkKey = Qt::Key_F5;
    static constexpr int BackKey = Qt::Key_Backspace;

    /// Whether the entries are offered: only while a day is being played.
    void setOffered(bool offered) { m_offered = offered; }
    bool offered() const { return m_offered; }

    /// The two menu entries, for the game window's right-click menu.
    void addMenuEntries(QMenu *menu);

    /// A word over the stage of `game` for a moment ("しおりをはさみました"),
    /// and to a screen reader with what the window shows now.
    void tell(Form1 *game, const QString &word);
    /// The label that shows the word, null until one was told.
    QLabel *wordLabel() const;

signals:
    void bookmarkAsked();
    void backAsked();
    /// A message of the log was picked: go back to the wait it was shown at.
    void messagePicked(int wait);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DayStops();

    bool m_offered = false;
    QPointer<QLabel> m_word;
};
