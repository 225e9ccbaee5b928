// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "support/fixtures.h"
#include "support/store_fixture.h"

#include <QEventLoop>
#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QWidget;
class HotSpot;
class ScreenWindow;

/// Everything a road through the windows needs: a fresh store of its own, an
/// application folder for fixture event files, and no window left over from the
/// test before.
class ScreensFixture
{
public:
    ScreensFixture();
    ~ScreensFixture();

    AppFolder app;

    /// Writes the store file as given ("key=value" lines of the group).
    void writeStore(const QMap<QString, QString> &values);
    /// The group as the file holds it, read as text.
    QMap<QString, QString> storedText() const { return ::storedText(storeFile()); }
    QString storeFolder() const { return m_store.folder(); }
    QString storeFile() const { return m_store.file(); }

    /// Day files 1 to 7: a message "day N" and a choice whose upper answer adds
    /// 4 and lower answer adds 1; day 7 first tells whether ev_Flag(2) is set.
    /// Endings 8 to 10 each say "ending N"; event 0 says "introduction".
    void writeStory();

private:
    StoreFixture m_store;
};

/// Destroys every screen and the game window, deferred deletes included.
void destroyAllWindows();

/// The screen of that object name (Form0, Form2, Form3; anything else is
/// Form4), created on first use.
ScreenWindow *makeScreen(const QString &window);

/// As makeScreen, and Form1 is the game window.
QWidget *makeWindow(const QString &window);

/// A player's click on a hot spot: it must be on screen and not covered by a
/// sibling, then a real press and release reach it.
void clickHotSpot(HotSpot *spot);

/// The picture a label shows (a picture control: the one it holds, shown or
/// not), as an image; null when it has none.
QImage shownImage(const QLabel *label);

/// The built-in picture :/ui/<name>.png; fails the test when it is missing.
QImage builtIn(const QString &name);

/// The picture controls of the screens, each with the built-in picture it shows
/// by design, added as rows of the calling data function (columns "window",
/// "control" and "picture", all QString); with `gameWindow`, Form1's markers too.
void addPictureControlRows(bool gameWindow);

/// The top-level windows that are visible, by object name.
QStringList visibleWindows();

/// Answers the message boxes that come up while it exists: notes what each one
/// showed the moment it is shown, then presses its OK button as a player would.
class MessageBoxes : public QObject
{
public:
    MessageBoxes();
    ~MessageBoxes() override;

    struct Seen
    {
        QString objectName;
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int buttonCount;
        bool modal;
        QStringList buttonTexts; ///< as the buttons read, in the box's order
    };
    QList<Seen> seen;

    /// Runs the event loop until `count` boxes have been seen, or `deadlineMs`
    /// has passed; whether they were. It returns as soon as the box comes: a
    /// box that comes back from another thread is waited for, not timed.
    bool waitFor(qsizetype count, int deadlineMs = 10000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEventLoop *m_waiting = nullptr;
    qsizetype m_wanted = 0;
};
