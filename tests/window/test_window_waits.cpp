// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The runner in the real game window: what the window shows while a message
// waits and after it, the ways a player answers it, and the real wait timer.

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "support/autoplayer.h"
#include "support/fixtures.h"
#include "support/game_state.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Module1;

namespace {

// Plays event 1 with the autoplayer and returns what it showed.
struct Played
{
    QStringList messages;
};

Played play(const QString &script, AutoPlayer::NextBy how = AutoPlayer::NextBy::StageClick)
{
    AppFolder folder;
    folder.writeEvent(1, script);
    AutoPlayer player;
    player.setNextBy(how);
    Form1::showWindow();
    const RunResult result = RunEvent(1);
    if (result != RunResult::Completed)
        qWarning("run did not complete");
    return {player.messages};
}

} // namespace

class TestWindowWaits : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetGameState(); }
    void cleanup() { resetGameState(); }

    void messagesAndMarkers_data();
    void messagesAndMarkers();
    void messageLeavesTheWindowClean();
    void lineBreaksInMessages();
    void everyWayOfAskingForTheNextMessage();
    void clickBeforeAMessageIsForgotten();
    void focusSteps_data();
    void focusSteps();
    void pauseWaitsOnTheRealTimer();
    void zeroPauseEndsAtOnce_data();
    void zeroPauseEndsAtOnce();
    void waitingForAClickSleeps();
};

void TestWindowWaits::messagesAndMarkers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("marker");

    QTest::newRow("speech, left column") << "H00hello" << 18 << 0;
    QTest::newRow("speech, middle column") << "H01hello" << 218 << 0;
    QTest::newRow("thought, right column") << "H12hello" << 418 << 1;
    QTest::newRow("column 3 shows no marker") << "H03hello" << -1 << -1;
    QTest::newRow("column 9 shows no marker") << "H19hello" << -1 << -1;
    QTest::newRow("marker index 5 shows none") << "H51hello" << -1 << -1;
}

void TestWindowWaits::messagesAndMarkers()
{
    QFETCH(QString, line);
    QFETCH(int, left);
    QFETCH(int, marker);

    AppFolder folder;
    folder.writeEvent(1, line);
    AutoPlayer player;
    // What the window shows while the message waits.
    QString text;
    bool prompt = false;
    QList<bool> shown;
    QPoint place;
    player.setInterceptor([&] {
        Form1 *form = Form1::instance();
        text = form->lbl_Msg()->text();
        prompt = form->lbl_Next()->isVisible();
        shown = {form->huki(0)->isVisible(), form->huki(1)->isVisible()};
        if (marker >= 0)
            place = form->huki(marker)->pos();
        return true;
    });
    Form1::showWindow();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(text, QStringLiteral("hello"));
    QVERIFY(prompt);
    QCOMPARE(shown, (QList<bool>{marker == 0, marker == 1}));
    // Only the horizontal place changes.
    if (marker >= 0)
        QCOMPARE(place, QPoint(left, marker == 0 ? 296 : 288));
    QCOMPARE(player.markerLefts, QList<int>{left});
}

void TestWindowWaits::messageLeavesTheWindowClean()
{
    play(QStringLiteral("H12a"));
    Form1 *form = Form1::instance();
    QCOMPARE(form->lbl_Msg()->text(), QString());
    QVERIFY(!form->huki(1)->isVisible());
    QVERIFY(!form->lbl_Next()->isVisible());
    QCOMPARE(runnerSignals().f_Next, False);
}

void TestWindowWaits::lineBreaksInMessages()
{
    // 表 ends in the backslash byte; only the real backslash breaks the line.
    const Played p = play(QStringLiteral("H03表示\\二行目"));
    QCOMPARE(p.messages, QStringList{QStringLiteral("表示\n二行目")});
}

void TestWindowWaits::everyWayOfAskingForTheNextMessage()
{
    // Stage click, prompt click and Space in turn: three messages, all answered.
    const Played p = play(QStringLiteral("H03one\nH03two\nH03three"), AutoPlayer::NextBy::Rotate);
    QCOMPARE(p.messages, (QStringList{"one", "two", "three"}));
}

void TestWindowWaits::clickBeforeAMessageIsForgotten()
{
    // The answer click and a stage click land in the same pass of the choice's
    // wait; the message after it must still wait for a click of its own.
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("F0100\nyes\nno\nH03one\nH03two"));
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QStringList answeredWhileShowing;
    setWaitObserver([&](WaitKind kind) {
        if (kind == WaitKind::Choice) {
            QTimer::singleShot(0, form, [form] {
                QTest::mouseClick(form->btn_Talk(0), Qt::LeftButton);
                QTest::mouseClick(form->main()->canvas(), Qt::LeftButton, {}, QPoint(300, 100));
            });
        } else if (kind == WaitKind::Message) {
            const QString text = form->lbl_Msg()->text();
            QTimer::singleShot(0, form, [&answeredWhileShowing, form, text] {
                answeredWhileShowing << text + u'/' + form->lbl_Msg()->text();
                form->onStageClicked();
            });
        }
    });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    // Each click answered the message it was meant for, while that was shown.
    QCOMPARE(answeredWhileShowing, (QStringList{"one/one", "two/two"}));
}

void TestWindowWaits::focusSteps_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<bool>>("stageFocused"); // at each wait, in order

    QTest::newRow("message") << "H03a" << QList<bool>{true};
    QTest::newRow("choice at the top") << "F0000\na\nb" << QList<bool>{false};
    QTest::newRow("choice and message in a block")
        << "F0200\na\nb\nF0000\nc\nd\nH03x" << QList<bool>{false, true, true};
}

void TestWindowWaits::focusSteps()
{
    // Something else holds the focus when each wait starts; a wait with the
    // focus step hands it to the stage before the player's answer arrives.
    QFETCH(QString, script);
    QFETCH(QList<bool>, stageFocused);
    AppFolder folder;
    folder.writeEvent(1, script);
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QApplication::setActiveWindow(form);
    QLineEdit elsewhere(form);
    elsewhere.setGeometry(0, 0, 10, 10);
    elsewhere.show();
    QWidget *stage = form->main()->canvas();
    QList<bool> focused;
    setWaitObserver([&](WaitKind kind) {
        elsewhere.setFocus();
        QTimer::singleShot(0, form, [&focused, form, stage, kind] {
            focused << stage->hasFocus();
            if (kind == WaitKind::Choice)
                form->onAnswerClicked(0);
            else
                form->onStageClicked();
        });
    });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(focused, stageFocused);
}

void TestWindowWaits::pauseWaitsOnTheRealTimer()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("D1"));
    Form1::showWindow();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QVERIFY2(clock.elapsed() >= 990, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!Form1::instance()->Timer1()->isActive());
}

void TestWindowWaits::zeroPauseEndsAtOnce_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("D0") << "D0";
    // A fresh window's timer has interval 0, which a failed interval step keeps.
    QTest::newRow("D99 on a fresh window") << "D99";
    QTest::newRow("D-2 on a fresh window") << "D-2";
}

void TestWindowWaits::zeroPauseEndsAtOnce()
{
    // Nothing answers the pause here: only the window's own timer can end it.
    QFETCH(QString, script);
    AppFolder folder;
    folder.writeEvent(1, script + QStringLiteral("\nH03after"));
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QList<int> intervals;
    QStringList messages;
    setWaitObserver([&](WaitKind kind) {
        if (kind == WaitKind::Pause)
            intervals << form->timerInterval();
        if (kind == WaitKind::Message) {
            messages << form->lbl_Msg()->text();
            QTimer::singleShot(0, form, [form] { form->onStageClicked(); });
        }
    });
    // A pause that never ends would hang the suite; this ends the run instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { requestQuit(); });
    watchdog.start(5000);
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(intervals, QList<int>{0});
    QCOMPARE(messages, QStringList{"after"});
    QVERIFY(!form->Timer1()->isActive());
}

void TestWindowWaits::waitingForAClickSleeps()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H03wait here"));
    Form1::showWindow();
    Form1 *form = Form1::instance();
    // Nobody clicks for 600 ms; then a click ends the wait.
    QTimer::singleShot(600, form,
                       [form] { QTest::mouseClick(form->main()->canvas(), Qt::LeftButton); });
    // Each pass of the wait loop wakes the event dispatcher once. A wait that
    // sleeps until the next window event wakes for the few events there are
    // (the paint of the message, the timer, the click); one that spins, or
    // polls on a short sleep, wakes hundreds or thousands of times in 600 ms,
    // however fast or loaded the machine is.
    int wakes = 0;
    const QMetaObject::Connection counting =
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                [&wakes] { ++wakes; });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    disconnect(counting);
    QVERIFY2(wakes < 50, qPrintable(QStringLiteral("%1 wakes in one wait").arg(wakes)));
}

QTEST_MAIN(TestWindowWaits)
#include "test_window_waits.moc"
