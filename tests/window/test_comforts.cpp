// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The player's comforts in the real game window, driven by keys and the wheel
// the way a player uses them while an event plays: the answer keys, the message
// log, skip, auto, mute and volume. And with none asked for, the window waits
// exactly as it always did.

#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/player_preferences.h"
#include "progress/progress_record.h"
#include "support/fixtures.h"
#include "support/game_state.h"
#include "support/store_fixture.h"
#include "window/comfort_settings.h"
#include "window/form1.h"
#include "window/message_log.h"
#include "window/player_comforts.h"
#include "window/stage_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <memory>

using namespace Module1;

namespace {

// Plays an event with a hand of its own: at each wait of the runner the next
// step is taken from the event loop (keys, a wheel turn, checks). Once the steps
// run out, each wait is answered as a click would (the stage, the upper answer,
// a timer tick). A step that answers nothing leaves the wait to the comforts.
class Hand
{
public:
    using Step = std::function<void(Form1 *)>;

    explicit Hand(QList<Step> steps = {}) : m_steps(std::move(steps))
    {
        setWaitObserver([this](WaitKind kind) {
            Form1 *form = Form1::instance();
            const QString what = kind == WaitKind::Message  ? form->lbl_Msg()->text()
                                 : kind == WaitKind::Choice ? QStringLiteral("(choice)")
                                 : kind == WaitKind::Pause  ? QStringLiteral("(pause)")
                                                            : QStringLiteral("(title)");
            seen << what;
            if (m_steps.isEmpty()) {
                QTimer::singleShot(0, form, [form, kind] { answer(form, kind); });
                return;
            }
            Step step = m_steps.takeFirst();
            QTimer::singleShot(0, form, [form, step] { step(form); });
        });
    }
    ~Hand() { setWaitObserver({}); }

    static void answer(Form1 *form, WaitKind kind)
    {
        switch (kind) {
        case WaitKind::Message:
            QTest::mouseClick(form->main()->canvas(), Qt::LeftButton, {}, QPoint(300, 100));
            break;
        case WaitKind::Choice:
            QTest::mouseClick(form->btn_Talk(0), Qt::LeftButton);
            break;
        default:
            form->onTimerTick();
            break;
        }
    }

    QStringList seen; ///< what each wait showed, in order

private:
    QList<Step> m_steps;
};

Hand::Step key(Qt::Key k)
{
    return [k](Form1 *form) { QTest::keyClick(form, k); };
}

// A step that leaves the wait to the comforts.
void nothing(Form1 *) {}

// No automatic step is due: the wait stays until the player answers it.
bool stepDue(Form1 *form)
{
    return form->comforts()->stepTimer().isActive();
}

// A step that checks the comforts' next step is due after `interval` ms and
// takes it now, the way its timer would when that time is up.
Hand::Step stepAfter(int interval)
{
    return [interval](Form1 *form) {
        const QTimer &timer = form->comforts()->stepTimer();
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), interval);
        QMetaObject::invokeMethod(const_cast<QTimer *>(&timer), "timeout");
    };
}

void clickStage(Form1 *form)
{
    QTest::mouseClick(form->main()->canvas(), Qt::LeftButton, {}, QPoint(300, 100));
}

void turnWheel(QWidget *widget, int delta)
{
    const QPoint at = widget->rect().center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

const char *const kDay = "H09一つめ。\n"
                         "H09二つめ。\n"
                         "F0101\n"
                         "上の答え\n"
                         "下の答え\n"
                         "G3\n"
                         "G1\n"
                         "H09三つめ。\n";

} // namespace

class TestComforts : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<StoreFixture>();
        resetGameState();
        resetSound();
        ComfortSettings::instance().reload();
        Form1::showWindow();
    }
    void cleanup()
    {
        resetGameState();
        flushComfortWrites();
        m_store.reset();
    }

    void withNoComfortNothingButTheDesignActs();
    void answerKeys_data();
    void answerKeys();
    void messageLog();
    void logHoldsTheTimer();
    void logMenuIsTheGames();
    void skipPassesReadMessagesOnly();
    void skipToggleStopsAtChoicesAndEvents();
    void skipShortensTitleCards_data();
    void skipShortensTitleCards();
    void autoAdvancesMessagesNotChoices();
    void autoSpeedIsChosenAndKept();
    void returnAdvancesAMessage_data();
    void returnAdvancesAMessage();
    void muteAndVolumeAreKept();
    void volumeKeysStopAtTheEnds_data();
    void volumeKeysStopAtTheEnds();
    void skipShortensPausesAndTitleCards_data();
    void skipShortensPausesAndTitleCards();

private:
    std::unique_ptr<StoreFixture> m_store;
};

// Keys the comforts give a meaning elsewhere, and time, do nothing at a
// message; nothing is drawn; Space, the stage and the answer buttons work as
// ever; the store gets nothing and no preferences are written.
void TestComforts::withNoComfortNothingButTheDesignActs()
{
    AppFolder folder;
    folder.writeEvent(1, QString::fromUtf8(kDay));
    Hand hand(
        {[](Form1 *form) {
             for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape})
                 QTest::keyClick(form, k);
             QVERIFY(!stepDue(form));
             QVERIFY(!form->comforts()->indicator()->isVisible());
             QVERIFY(!form->findChild<QWidget *>(QStringLiteral("answerMark"))->isVisible());
             QVERIFY(!form->comforts()->log());
             QCOMPARE(form->lbl_Msg()->text(), QStringLiteral("一つめ。"));
             QCOMPARE(int(runnerSignals().f_Next), int(False));
             QTest::keyClick(form, Qt::Key_Space);
         },
         clickStage,
         [](Form1 *form) {
             QTest::keyClick(form, Qt::Key_Return); // nothing marked: nothing
             QCoreApplication::processEvents();
             QCOMPARE(int(runnerSignals().f_Talk), int(False));
             QVERIFY(!stepDue(form));
             QTest::mouseClick(form->btn_Talk(1), Qt::LeftButton);
         }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen, (QStringList{"一つめ。", "二つめ。", "(choice)", "三つめ。"}));
    QCOMPARE(progress().t_Love, qint16(1));
    flushComfortWrites();
    QVERIFY(!QFileInfo::exists(m_store->file()));
    QVERIFY(!QFileInfo::exists(preferencesFile()));
}

void TestComforts::answerKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("marked"); // after the keys before the last, -1 for none
    QTest::addColumn<int>("score");
    QTest::newRow("1") << QList<int>{Qt::Key_1} << -1 << 3;
    QTest::newRow("2") << QList<int>{Qt::Key_2} << -1 << 1;
    QTest::newRow("Down, Return") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 0 << 3;
    QTest::newRow("Up, Return") << QList<int>{Qt::Key_Up, Qt::Key_Return} << 1 << 1;
    QTest::newRow("Down, Down, Return")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 1 << 1;
    QTest::newRow("Down, Up, Enter")
        << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter} << 1 << 1;
}

void TestComforts::answerKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, marked);
    QFETCH(int, score);
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("F0101\n上の答え\n下の答え\nG3\nG1\n"));
    int markedBefore = -2;
    QRect markAt;
    Hand hand({[&](Form1 *form) {
        for (qsizetype i = 0; i + 1 < keys.size(); ++i)
            QTest::keyClick(form, Qt::Key(keys[i]));
        markedBefore = form->comforts()->markedAnswer();
        if (auto *mark = form->findChild<QWidget *>(QStringLiteral("answerMark"));
            mark->isVisible())
            markAt = mark->geometry();
        QTest::keyClick(form, Qt::Key(keys.last()));
    }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(markedBefore, marked);
    if (marked >= 0) // the frame lies around the marked answer
        QCOMPARE(markAt, QRect(6, marked == 0 ? 382 : 414, 589, 29));
    else
        QVERIFY(markAt.isNull());
    QCOMPARE(progress().t_Love, qint16(score));
    QCOMPARE(int(runnerSignals().talk_No), score == 3 ? 0 : 1);
}

void TestComforts::messageLog()
{
    AppFolder folder;
    folder.writeEvent(
        1, QStringLiteral("H09一つめ。\nH02ハヤト：「二つめ」\\　次の行\nH09三つめ。\n"));
    QStringList shown;
    Hand hand({clickStage, [&](Form1 *form) {
                   // The wheel up opens the messages so far, newest at the bottom.
                   turnWheel(form->main()->canvas(), 120);
                   MessageLog *log = form->comforts()->log();
                   QVERIFY(log && log->isVisible());
                   QCOMPARE(form->comforts()->messages(),
                            (QList<LoggedMessage>{{QString(), "一つめ。"},
                                                  {"ハヤト", "「二つめ」\n　次の行"}}));
                   const QString text = log->list()->toPlainText();
                   QVERIFY2(text.indexOf(QStringLiteral("一つめ。")) <
                                text.indexOf(QStringLiteral("二つめ")),
                            qPrintable(text));
                   QVERIFY(text.contains(QStringLiteral("　次の行"))); // as written
                   // The event waits: clicks inside the log answer nothing, and
                   // Space and the stage are out of reach while it is up.
                   QTest::mouseClick(log->list()->viewport(), Qt::LeftButton);
                   QTest::keyClick(log->list(), Qt::Key_Space);
                   QCOMPARE(int(runnerSignals().f_Next), int(False));
                   QTest::keyClick(log->list(), Qt::Key_Escape);
                   QTRY_VERIFY(!form->comforts()->log());

                   // Page Up opens it too; the wheel down at its end closes it.
                   QTest::keyClick(form, Qt::Key_PageUp);
                   log = form->comforts()->log();
                   QVERIFY(log);
                   log->list()->verticalScrollBar()->setValue(
                       log->list()->verticalScrollBar()->maximum());
                   turnWheel(log->list()->viewport(), -120);
                   QTRY_VERIFY(!form->comforts()->log());
                   QCOMPARE(int(runnerSignals().f_Next), int(False));
                   shown << form->lbl_Msg()->text();
                   clickStage(form);
               }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(shown, QStringList{"ハヤト：「二つめ」\n　次の行"});
    QCOMPARE(hand.seen.size(), 3);
    // The next event starts a log of its own.
    Form1::hideWindow();
    QVERIFY(Form1::instance()->comforts()->messages().isEmpty());
}

// The right button in the log opens the game's menu, as in every window, with
// the log's own コピー and すべて選択 first: nothing of the text box's menu in
// English.
void TestComforts::logMenuIsTheGames()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H09一つめ。\nH09二つめ。\n"));
    QStringList entries;
    bool copyAtFirst = true;
    QString copied;
    Hand hand({clickStage, [&](Form1 *form) {
                   QTest::keyClick(form, Qt::Key_PageUp);
                   MessageLog *log = form->comforts()->log();
                   QVERIFY(log && log->isVisible());
                   const auto rightClick = [&] {
                       QWidget *inside = log->list()->viewport();
                       const QPoint at = inside->rect().center();
                       QContextMenuEvent right(QContextMenuEvent::Mouse, at,
                                               inside->mapToGlobal(at));
                       // A menu other than the game's would hold the test up.
                       QTimer::singleShot(200, inside, [] {
                           QWidget *other = QApplication::activePopupWidget();
                           if (other && other->objectName() != u"comfortMenu")
                               other->close();
                       });
                       QCoreApplication::sendEvent(inside, &right);
                       return qobject_cast<QMenu *>(QApplication::activePopupWidget());
                   };
                   QMenu *menu = rightClick();
                   QVERIFY(menu);
                   QCOMPARE(menu->objectName(), QStringLiteral("comfortMenu"));
                   for (QAction *a : menu->actions())
                       if (!a->isSeparator())
                           entries << a->text();
                   auto *copy = menu->findChild<QAction *>(QStringLiteral("actionCopy"));
                   QVERIFY(copy);
                   copyAtFirst = copy->isEnabled();
                   menu->findChild<QAction *>(QStringLiteral("actionSelectAll"))->trigger();
                   menu->close();
                   QVERIFY(log->list()->textCursor().hasSelection());

                   menu = rightClick();
                   QVERIFY(menu);
                   copy = menu->findChild<QAction *>(QStringLiteral("actionCopy"));
                   QVERIFY(copy && copy->isEnabled());
                   copy->trigger();
                   menu->close();
                   copied = QGuiApplication::clipboard()->text();
                   QTest::keyClick(log->list(), Qt::Key_Escape);
                   QTRY_VERIFY(!form->comforts()->log());
                   clickStage(form);
               }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen.size(), 2);
    QVERIFY2(entries.size() > 3 && entries.at(0) == QStringLiteral("コピー") &&
                 entries.at(1) == QStringLiteral("すべて選択") &&
                 entries.contains(QStringLiteral("音を消す")) &&
                 entries.contains(QStringLiteral("画面の大きさ")),
             qPrintable(entries.join(u'|')));
    QVERIFY(!copyAtFirst);
    QVERIFY2(copied.contains(QStringLiteral("一つめ。")), qPrintable(copied));
}

// While the log is up a pause keeps its time, and goes on where it was: the
// window's timer stops with the log and starts again with what was left.
void TestComforts::logHoldsTheTimer()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("D9\nH09あと。\n"));
    int heldTimerActive = -1;
    int resumedActive = -1;
    int resumedWith = -1;
    Hand hand({[&](Form1 *form) {
        QTimer *timer = form->Timer1();
        QCOMPARE(timer->interval(), 9000);
        // Some of the nine seconds pass, however few.
        QTest::qWait(20);
        QTest::keyClick(form, Qt::Key_PageUp);
        heldTimerActive = timer->isActive();
        QCoreApplication::processEvents();
        QCOMPARE(int(runnerSignals().f_Timer), int(False));
        QTest::keyClick(form->comforts()->log()->list(), Qt::Key_Escape);
        QTRY_VERIFY(!form->comforts()->log());
        resumedActive = timer->isActive();
        resumedWith = timer->interval();
        // The rest of the pause is not waited for here.
        timer->stop();
        form->onTimerTick();
    }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen, (QStringList{"(pause)", "あと。"}));
    QCOMPARE(heldTimerActive, 0);
    QCOMPARE(resumedActive, 1);
    QVERIFY2(resumedWith > 0 && resumedWith < 9000, qPrintable(QString::number(resumedWith)));
}

void TestComforts::skipPassesReadMessagesOnly()
{
    AppFolder folder;
    folder.writeEvent(1, QString::fromUtf8(kDay));
    {
        Hand firstPlay;
        QCOMPARE(RunEvent(1), RunResult::Completed);
    }
    // Read in a play before this one: the file says so.
    flushComfortWrites();
    QVERIFY(ReadMessages::load().isRead(QStringLiteral("ibent/01"), QStringLiteral("二つめ。")));
    ComfortSettings::instance().reload();

    // The story has a new message now.
    folder.writeEvent(
        1, QString::fromUtf8(kDay).replace(QStringLiteral("H09二つめ。\n"),
                                           QStringLiteral("H09二つめ。\nH09新しい。\n")));
    QString indicator;
    QString indicatorFamily, messageFamily;
    Hand hand({[&](Form1 *form) {
                   QTest::keyPress(form, Qt::Key_Control, Qt::ControlModifier);
                   indicator = form->comforts()->indicator()->isVisible()
                                   ? form->comforts()->indicator()->text()
                                   : QString();
                   // The sign in the window's own face, not a second one.
                   indicatorFamily = form->comforts()->indicator()->font().family();
                   messageFamily = form->lbl_Msg()->font().family();
               },
               // 二つめ。: read, so shown for a moment only and passed.
               stepAfter(PlayerComforts::SkipStepMs),
               [](Form1 *form) {
                   // Unread: skip stops here though Ctrl is still held.
                   QVERIFY(!stepDue(form));
                   QCOMPARE(form->lbl_Msg()->text(), QStringLiteral("新しい。"));
                   QCOMPARE(int(runnerSignals().f_Next), int(False));
                   clickStage(form);
               },
               [](Form1 *form) {
                   // A choice waits too.
                   QVERIFY(!stepDue(form));
                   QCOMPARE(int(runnerSignals().f_Talk), int(False));
                   // (QTest would release Ctrl after a key given with it.)
                   QTest::keyClick(form, Qt::Key_2);
               },
               stepAfter(PlayerComforts::SkipStepMs), // 三つめ。: read, passed
               [](Form1 *) { QFAIL("nothing after the last message"); }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QTest::keyRelease(Form1::instance(), Qt::Key_Control);
    QCOMPARE(hand.seen, (QStringList{"一つめ。", "二つめ。", "新しい。", "(choice)", "三つめ。"}));
    QVERIFY(indicator.startsWith(QStringLiteral("スキップ")));
    QCOMPARE(indicatorFamily, messageFamily);
    QCOMPARE(progress().t_Love, qint16(3 + 1)); // the upper answer before, the lower now
    flushComfortWrites();
    QVERIFY(ReadMessages::load().isRead(QStringLiteral("ibent/01"), QStringLiteral("新しい。")));
}

void TestComforts::skipToggleStopsAtChoicesAndEvents()
{
    AppFolder folder;
    folder.writeEvent(1, QString::fromUtf8(kDay));
    {
        Hand firstPlay;
        QCOMPARE(RunEvent(1), RunResult::Completed);
    }
    ComfortSettings &settings = ComfortSettings::instance();
    bool atChoice = true;
    Hand hand({key(Qt::Key_S), nothing,
               [&](Form1 *form) {
                   atChoice = settings.skipMode();
                   QTest::keyClick(form, Qt::Key_1);
               },
               [&](Form1 *form) {
                   // After the choice the skip is off: this message waits.
                   QVERIFY(!stepDue(form));
                   QCOMPARE(form->lbl_Msg()->text(), QStringLiteral("三つめ。"));
                   QCOMPARE(int(runnerSignals().f_Next), int(False));
                   QTest::keyClick(form, Qt::Key_S); // on again, up to the end
               }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen, (QStringList{"一つめ。", "二つめ。", "(choice)", "三つめ。"}));
    QVERIFY(!atChoice);
    QVERIFY(settings.skipMode());
    Form1::hideWindow();
    QVERIFY(!settings.skipMode());
}

// Skip reaches the title cards too: one already counting down when skip
// begins, and the next day's first, with Ctrl held from the day before. Ctrl
// let go while another window had the keys skips no more.
void TestComforts::skipShortensTitleCards_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("interval");
    QTest::newRow("Ctrl pressed during the card") << "press" << PlayerComforts::SkipStepMs;
    QTest::newRow("skip toggled during the card") << "toggle" << PlayerComforts::SkipStepMs;
    QTest::newRow("Ctrl held from the day before") << "held" << PlayerComforts::SkipStepMs;
    QTest::newRow("Ctrl let go between the days") << "released" << 2000;
    QTest::newRow("no skip") << "none" << 2000;
}

void TestComforts::skipShortensTitleCards()
{
    QFETCH(QString, how);
    QFETCH(int, interval);
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("I九月二日\nH09あ。\n"));
    folder.writeEvent(2, QStringLiteral("I九月三日\nH09い。\n"));
    {
        Hand dayBefore({[&](Form1 *form) {
                            if (how == u"held" || how == u"released")
                                QTest::keyPress(form, Qt::Key_Control, Qt::ControlModifier);
                            form->onTimerTick();
                        },
                        [](Form1 *form) {
                            // Unread, so it waits; clicked with Ctrl still down.
                            QTest::mouseClick(form->main()->canvas(), Qt::LeftButton,
                                              Qt::ControlModifier, QPoint(300, 100));
                        }});
        QCOMPARE(RunEvent(1), RunResult::Completed);
    }
    Form1::hideWindow();
    QWidget elsewhere;
    if (how == u"released")
        QTest::keyRelease(&elsewhere, Qt::Key_Control);
    int left = -1;
    bool active = false;
    Hand hand({[&](Form1 *form) {
        if (how == u"press")
            QTest::keyPress(form, Qt::Key_Control, Qt::ControlModifier);
        else if (how == u"toggle")
            QTest::keyClick(form, Qt::Key_S);
        QTimer *timer = form->Timer1();
        active = timer->isActive();
        left = timer->remainingTime();
        timer->stop();
        form->onTimerTick();
    }});
    QCOMPARE(RunEvent(2), RunResult::Completed);
    QTest::keyRelease(Form1::instance(), Qt::Key_Control);
    ComfortSettings::instance().setSkipMode(false);
    QCOMPARE(hand.seen.value(0), QStringLiteral("(title)"));
    QVERIFY(active);
    QVERIFY2(left <= interval && left > interval - 1000, qPrintable(QString::number(left)));
}

void TestComforts::autoAdvancesMessagesNotChoices()
{
    AppFolder folder;
    folder.writeEvent(
        1,
        QStringLiteral("H09一つめ。\nF0101\n上\n下\nG3\nG1\nH09二つめのすこし長いメッセージ。\n"));
    QString indicator;
    Hand hand({[&](Form1 *form) {
                   QTest::keyClick(form, Qt::Key_A);
                   indicator = form->comforts()->indicator()->text();
                   // The first message goes on by itself after its pause, which
                   // grows with the length of the message.
                   stepAfter(PlayerComforts::autoDelay(4))(form);
               },
               [](Form1 *form) {
                   QVERIFY(!stepDue(form));
                   QCOMPARE(int(runnerSignals().f_Talk), int(False));
                   QTest::keyClick(form, Qt::Key_2);
               },
               stepAfter(PlayerComforts::autoDelay(
                   int(QStringLiteral("二つめのすこし長いメッセージ。").size())))});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen.size(), 3);
    QVERIFY(indicator.startsWith(QStringLiteral("オート")));
    QCOMPARE(progress().t_Love, qint16(1));
    QVERIFY(PlayerComforts::autoDelay(16) > PlayerComforts::autoDelay(4));
    QVERIFY(ComfortSettings::instance().autoMode());
    QTest::keyClick(Form1::instance(), Qt::Key_A);
    QVERIFY(!ComfortSettings::instance().autoMode());
}

// Slow, chosen in the menu, lets a message stand longer than normal would, and
// the next play keeps it; fast is shorter than normal.
void TestComforts::autoSpeedIsChosenAndKept()
{
    Form1 *form = Form1::instance();
    QMenu *menu = ComfortSettings::instance().menu(form, [] {});
    auto *slow = menu->findChild<QAction *>(QStringLiteral("actionAutoSpeed0"));
    QVERIFY(slow && !slow->isChecked());
    QCOMPARE(qobject_cast<QMenu *>(slow->parent())->title(), QStringLiteral("オートの速さ"));
    slow->trigger();
    delete menu;
    QCOMPARE(loadPreferences().autoSpeed, AutoSpeed::Slow);
    ComfortSettings::instance().reload();
    QCOMPARE(ComfortSettings::instance().preferences().autoSpeed, AutoSpeed::Slow);

    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H09一つめ。\nH09二つめ。\n"));
    const int slowPause = PlayerComforts::autoDelay(4, AutoSpeed::Slow);
    QVERIFY(slowPause > PlayerComforts::autoDelay(4) &&
            PlayerComforts::autoDelay(4) > PlayerComforts::autoDelay(4, AutoSpeed::Fast));
    Hand hand({[&](Form1 *form) {
                   QTest::keyClick(form, Qt::Key_A);
                   stepAfter(slowPause)(form);
               },
               [](Form1 *form) {
                   QTest::keyClick(form, Qt::Key_A);
                   clickStage(form);
               }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen.size(), 2);
}

void TestComforts::returnAdvancesAMessage_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("advances");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    // Taken by the desktop or by the game's fullscreen, never a click.
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
}

// Return and keypad Enter ask for the next message as Space does, whichever
// control has the focus.
void TestComforts::returnAdvancesAMessage()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, advances);
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H09一つめ。\nH09二つめ。\n"));
    bool advanced = false;
    Hand hand({[&](Form1 *form) {
        QTest::keyClick(form->main()->canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        advanced = runnerSignals().f_Next == True;
        if (!advanced)
            clickStage(form);
    }});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(advanced, advances);
    QCOMPARE(hand.seen, (QStringList{"一つめ。", "二つめ。"}));
    QVERIFY(!Form1::instance()->isFullScreen());
}

void TestComforts::muteAndVolumeAreKept()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QCOMPARE(soundPlayer().volume(), 100);
    QTest::keyClick(form, Qt::Key_Minus);
    QTest::keyClick(form, Qt::Key_Minus);
    QCOMPARE(soundPlayer().volume(), 80);
    QTest::keyClick(form, Qt::Key_M);
    QCOMPARE(soundPlayer().volume(), 0);

    QFile file(preferencesFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("volume=80\n") && text.contains("muted=1\n"), text.constData());
    QVERIFY(!QFileInfo::exists(m_store->file())); // the store is not where they go

    // The next play starts as this one ended.
    resetSound();
    ComfortSettings::instance().reload();
    QCOMPARE(soundPlayer().volume(), 0);
    QTest::keyClick(form, Qt::Key_M);
    QCOMPARE(soundPlayer().volume(), 80);
    QTest::keyClick(form, Qt::Key_Plus);
    QCOMPARE(soundPlayer().volume(), 90);
    QCOMPARE(loadPreferences().volume, 90);
    QVERIFY(!loadPreferences().muted);
}

void TestComforts::volumeKeysStopAtTheEnds_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("at");

    QTest::newRow("- at 0") << 0 << int(Qt::Key_Minus) << 1 << 0;
    QTest::newRow("- past 0") << 20 << int(Qt::Key_Minus) << 3 << 0;
    QTest::newRow("+ at 100") << 100 << int(Qt::Key_Plus) << 1 << 100;
    QTest::newRow("+ past 100") << 85 << int(Qt::Key_Plus) << 2 << 100;
}

// At either end a volume key goes no further: what the player hears, what
// the menu ticks and what the next start reads all stay at that end, and the
// other key comes back one step from it.
void TestComforts::volumeKeysStopAtTheEnds()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, at);
    Form1 *form = Form1::instance();
    ComfortSettings &settings = ComfortSettings::instance();
    settings.setVolume(from);
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(form, Qt::Key(key));
    QCOMPARE(settings.preferences().volume, at);
    QCOMPARE(soundPlayer().volume(), at);
    QCOMPARE(loadPreferences().volume, at);

    const bool down = key == Qt::Key_Minus;
    QTest::keyClick(form, down ? Qt::Key_Plus : Qt::Key_Minus);
    QCOMPARE(settings.preferences().volume, down ? at + 10 : at - 10);
    QCOMPARE(soundPlayer().volume(), down ? at + 10 : at - 10);
}

void TestComforts::skipShortensPausesAndTitleCards_data()
{
    QTest::addColumn<bool>("skip");
    QTest::addColumn<int>("pause");
    QTest::addColumn<int>("title");
    QTest::newRow("skipping") << true << PlayerComforts::SkipStepMs << PlayerComforts::SkipStepMs;
    QTest::newRow("not skipping") << false << 1000 << 2000;
}

// A pause of a second and a title card (two seconds) are timed at the skip's
// own step while skip is on, and take their whole time while it is off.
void TestComforts::skipShortensPausesAndTitleCards()
{
    QFETCH(bool, skip);
    QFETCH(int, pause);
    QFETCH(int, title);
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("D1\nI二日目\nH09おわり。\n"));
    ComfortSettings::instance().setSkipMode(skip);
    // The game's own timer is due after that long; it is ticked at once.
    const auto timedAt = [](int interval) -> Hand::Step {
        return [interval](Form1 *form) {
            QTimer *timer = form->Timer1();
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), interval);
            QMetaObject::invokeMethod(timer, "timeout");
        };
    };
    Hand hand({timedAt(pause), timedAt(title)});
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(hand.seen, (QStringList{"(pause)", "(title)", "おわり。"}));
}

QTEST_MAIN(TestComforts)
#include "test_comforts.moc"
