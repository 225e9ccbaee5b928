// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QTextBrowser;

/// One message of the event being played, as the log shows it.
struct LoggedMessage
{
    QString speaker; ///< "ハヤト" for "ハヤト：「…」"; empty for narration
    QString text;

    /// Splits a message as the story writes it: a name of a few characters and a
    /// full-width colon before the speech makes the speaker.
    static LoggedMessage fromMessage(const QString &message);
    bool operator==(const LoggedMessage &) const = default;
};

/// The message log: a window of its own over the game window, listing the
/// messages of the event so far, newest at the bottom. It is modal to the game
/// window, so while it is up nothing the player does reaches the event, which
/// waits; Escape, or the wheel (or Page Down) turned on past the newest message,
/// closes it.
class MessageLog : public QWidget
{
    Q_OBJECT

public:
    MessageLog(const QList<LoggedMessage> &messages, QWidget *gameWindow);

    QTextBrowser *list() const { return m_list; }

signals:
    void closed();
    /// The player picked message `index` of the list to go back to it: Return
    /// on the message the arrow keys stand on, or a double click on it.
    void messagePicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool atEnd() const;
    void openMenu(const QPoint &globalPos);
    void standOn(int index);
    int messageAt(const QPoint &viewportPoint) const;

    QTextBrowser *m_list = nullptr;
    int m_count = 0;
    /// The message the arrow keys stand on, -1 for none.
    int m_standing = -1;
};
