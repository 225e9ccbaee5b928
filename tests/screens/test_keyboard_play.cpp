// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The game played with the keyboard alone: the arrow keys move a frame between
// the hot spots of the title screen, day select, the next-day dialog and the
// ending window, Return takes one, Escape goes back or asks to quit; in the
// game window Space reads on and 1 and 2 answer. A whole week to its ending.

#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/player_preferences.h"
#include "progress/progress_record.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Module1;

namespace {

// Answers every wait of the runner by keys only: Space for a message, the
// answer's number for a choice; pauses and title cards go by themselves.
class KeyboardPlayer
{
public:
    explicit KeyboardPlayer(Qt::Key answer)
    {
        setWaitObserver([this, answer](WaitKind kind) {
            Form1 *form = Form1::instance();
            messages << form->lbl_Msg()->text();
            if (kind == WaitKind::Message)
                QTimer::singleShot(0, form, [form] { QTest::keyClick(form, Qt::Key_Space); });
            else if (kind == WaitKind::Choice)
                QTimer::singleShot(0, form, [form, answer] { QTest::keyClick(form, answer); });
        });
    }
    ~KeyboardPlayer() { setWaitObserver({}); }

    QStringList messages;
};

// The pixel at the middle of a hot spot's top edge, as the window shows it.
QRgb topEdge(ScreenWindow *window, HotSpot *spot)
{
    const QPoint at = spot->mapTo(window, QPoint(spot->width() / 2, 1));
    return window->grab().toImage().pixel(at);
}

// Answers the next question box with `button`, as a player would.
void answerNextBox(QMessageBox::StandardButton button, QString *text)
{
    QTimer::singleShot(50, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        *text = box->text();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
}

} // namespace

class TestKeyboardPlay : public QObject
{
    Q_OBJECT

private slots:
    void wholeWeekByKeyboard();
    void arrowsMoveAFrameBetweenHotSpots();
    void escapeGoesBack_data();
    void escapeGoesBack();
    void escapeOnTheTitleAsksToQuit();
    void soundKeysWorkOnTheScreens();
    void menuKeyOpensTheSettings_data();
    void menuKeyOpensTheSettings();
};

void TestKeyboardPlay::wholeWeekByKeyboard()
{
    ScreensFixture fixture;
    fixture.writeStory();
    Form0::showWindow();
    KeyboardPlayer player(Qt::Key_1); // the upper answer, 4 a day: 28, the best ending

    QTest::keyClick(Form0::instance(), Qt::Key_Down);
    QVERIFY(Form0::instance()->Label1()->isMarked());
    QTest::keyClick(Form0::instance(), Qt::Key_Return);
    for (int day = 2; day <= 7; ++day) {
        QVERIFY2(Form3::exists() && Form3::instance()->isVisible(),
                 qPrintable(QString::number(day)));
        QCOMPARE(progress().day_Cnt, qint16(day));
        QTest::keyClick(Form3::instance(), Qt::Key_Down); // つぎの日へ
        QVERIFY(Form3::instance()->Label1()->isMarked());
        QTest::keyClick(Form3::instance(), Qt::Key_Return);
    }
    QVERIFY(Form4::exists() && Form4::instance()->isVisible());
    QVERIFY(Form4::instance()->pic_end(0)->isVisibleTo(Form4::instance()));
    QCOMPARE(player.messages.last(), QStringLiteral("ending 8"));
    QVERIFY(player.messages.contains(QStringLiteral("flag set")));
    QCOMPARE(fixture.storedText().value("game_Rank"), QStringLiteral("3"));
    QCOMPARE(fixture.storedText().value("t_Love"), QStringLiteral("28"));

    // The ending card's way back, by Return; the cover shows the best grade.
    QTest::keyClick(Form4::instance(), Qt::Key_Up);
    QTest::keyClick(Form4::instance(), Qt::Key_Return);
    QVERIFY(!Form4::exists());
    QVERIFY(Form0::exists() && Form0::instance()->isVisible());
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)),
             builtIn(QStringLiteral("title_excellent")));

    // And on through day select by keys: all seven days, day 3 replayed. The
    // cover kept its mark on はじめから.
    QCOMPARE(Form0::instance()->markedHotSpot(), Form0::instance()->Label1());
    QTest::keyClick(Form0::instance(), Qt::Key_Down); // つづきから
    QTest::keyClick(Form0::instance(), Qt::Key_Return);
    QVERIFY(Form2::exists() && Form2::instance()->isVisible());
    QCOMPARE(Form2::instance()->hotSpots().size(), 8);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Form2::instance(), Qt::Key_Right);
    QVERIFY(Form2::instance()->menu(2)->isMarked());
    QTest::keyClick(Form2::instance(), Qt::Key_Return);
    QCOMPARE(fixture.storedText().value("day_Cnt"), QStringLiteral("4"));
    QVERIFY(Form2::instance()->isVisible()); // a replay after an ending comes back here
}

void TestKeyboardPlay::arrowsMoveAFrameBetweenHotSpots()
{
    ScreensFixture fixture;
    fixture.writeStore({{"day_Cnt", "2"}});
    Form0::showWindow();
    Form0 *title = Form0::instance();
    // Until a key is pressed the cover looks as it always does.
    const QRgb before = topEdge(title, title->Label2());
    QVERIFY(!title->markedHotSpot());
    QCOMPARE(before, shownImage(title->pic_title(0))
                         .pixel(title->Label2()->geometry().topLeft() +
                                QPoint(title->Label2()->width() / 2, 1)));

    QTest::keyClick(title, Qt::Key_Down);
    QTest::keyClick(title, Qt::Key_Down);
    QCOMPARE(title->markedHotSpot(), title->Label2());
    QCOMPARE(topEdge(title, title->Label2()), qRgb(33, 94, 218));
    QVERIFY(topEdge(title, title->Label1()) != qRgb(33, 94, 218));
    // Up from the first goes round to the last, the maker's stamp.
    QTest::keyClick(title, Qt::Key_Up);
    QTest::keyClick(title, Qt::Key_Up);
    QCOMPARE(title->markedHotSpot(), title->Label5());

    // Day select goes only where a click could: the days offered, then back.
    QTest::keyClick(title, Qt::Key_Up);
    QTest::keyClick(title, Qt::Key_Up);
    QTest::keyClick(title, Qt::Key_Up);
    QCOMPARE(title->markedHotSpot(), title->Label2());
    QTest::keyClick(title, Qt::Key_Return);
    Form2 *days = Form2::instance();
    QVERIFY(!days->markedHotSpot());
    QList<HotSpot *> order;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(days, Qt::Key_Tab);
        order << days->markedHotSpot();
    }
    QCOMPARE(order,
             (QList<HotSpot *>{days->menu(0), days->menu(1), days->Label1(), days->menu(0)}));
}

void TestKeyboardPlay::escapeGoesBack_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("day select") << "Form2";
    QTest::newRow("next-day dialog") << "Form3";
    QTest::newRow("ending window") << "Form4";
}

void TestKeyboardPlay::escapeGoesBack()
{
    QFETCH(QString, window);
    ScreensFixture fixture;
    fixture.writeStore({{"game_Rank", "2"}});
    if (window == u"Form2") {
        Form0::showWindow();
        clickHotSpot(Form0::instance()->Label2());
    } else {
        makeScreen(window)->showOnTop();
    }
    QPointer<ScreenWindow> screen = makeScreen(window);
    QVERIFY(screen->isVisible());
    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_VERIFY(!screen);
    QVERIFY(Form0::exists() && Form0::instance()->isVisible());
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)), builtIn(QStringLiteral("title_good")));
}

void TestKeyboardPlay::escapeOnTheTitleAsksToQuit()
{
    ScreensFixture fixture;
    Form0::showWindow();
    QString asked;
    answerNextBox(QMessageBox::No, &asked);
    QTest::keyClick(Form0::instance(), Qt::Key_Escape);
    QCOMPARE(asked, QStringLiteral("ゲームをおわりますか？"));
    QVERIFY(!quitRequested());
    QVERIFY(Form0::instance()->isVisible());

    answerNextBox(QMessageBox::Yes, &asked);
    QTest::keyClick(Form0::instance(), Qt::Key_Escape);
    QVERIFY(quitRequested());
}

void TestKeyboardPlay::soundKeysWorkOnTheScreens()
{
    ScreensFixture fixture;
    Form3::showWindow();
    QTest::keyClick(Form3::instance(), Qt::Key_Minus);
    QCOMPARE(soundPlayer().volume(), 90);
    QTest::keyClick(Form3::instance(), Qt::Key_M);
    QCOMPARE(soundPlayer().volume(), 0);
    QVERIFY(loadPreferences().muted);
    QCOMPARE(loadPreferences().volume, 90);
    QTest::keyClick(Form3::instance(), Qt::Key_M);
    QCOMPARE(soundPlayer().volume(), 90);
}

void TestKeyboardPlay::menuKeyOpensTheSettings_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("firstEntry");
    QTest::newRow("title") << "Form0"
                           << "actionEndingsSeen";
    QTest::newRow("next day") << "Form3"
                              << "actionMute";
    QTest::newRow("game window") << "Form1"
                                 << "actionLog";
}

// The Menu key opens the menu the right button does, on every window.
void TestKeyboardPlay::menuKeyOpensTheSettings()
{
    QFETCH(QString, window);
    QFETCH(QString, firstEntry);
    ScreensFixture fixture;
    QWidget *shown = window == u"Form1" ? static_cast<QWidget *>(Form1::instance())
                                        : static_cast<QWidget *>(makeScreen(window));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QWidget *focus = window == u"Form1" ? Form1::instance()->main()->canvas() : shown;
    QTest::keyClick(focus, Qt::Key_Menu);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("comfortMenu"));
    QCOMPARE(menu->actions().value(0)->objectName(), firstEntry);
    menu->close();
}

QTEST_MAIN(TestKeyboardPlay)
#include "test_keyboard_play.moc"
