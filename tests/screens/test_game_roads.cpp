// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Whole games through the real windows: seven days through the next-day dialog
// to each ending and back to the title, and the ending table at its borders.

#include "engine/runner.h"
#include "progress/game_rules.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/store_testing.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "support/autoplayer.h"
#include "window/form1.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

using namespace Module1;

Q_DECLARE_METATYPE(Module1::EndingRule)

namespace {

// The index of the one card the ending window shows, -1 for none or several.
int shownCard()
{
    if (!Form4::exists())
        return -1;
    int shown = -1;
    for (int i = 0; i < 3; ++i) {
        if (Form4::instance()->pic_end(i)->isVisible()) {
            if (shown >= 0)
                return -1;
            shown = i;
        }
    }
    return shown;
}

// Calls back with the name of each screen as it is shown (the game window aside).
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(std::function<void(const QString &window)> seen) : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() &&
            static_cast<QWidget *>(object)->isWindow() &&
            object->objectName().startsWith(QLatin1String("Form")) &&
            object->objectName() != QLatin1String("Form1"))
            m_seen(object->objectName());
        return false;
    }

private:
    std::function<void(const QString &window)> m_seen;
};

const char *const kCards[3] = {"ending_excellent", "ending_good", "ending_fail"};
const char *const kTitles[4] = {"title_default", "title_poor", "title_good", "title_excellent"};

} // namespace

class TestGameRoads : public QObject
{
    Q_OBJECT

private slots:
    void wholeGame_data();
    void wholeGame();
    void endingTable_data();
    void endingTable();
    void endingFileChangesTheStoredScoreNotTheRank();
    void backToTitleFromTheDialog_data();
    void backToTitleFromTheDialog();
    void twoEndingsInOneRun();
    void quitDuringAnEnding();
    void screensShowWhatIsOnDisk();
};

void TestGameRoads::wholeGame_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("flagSet");
    QTest::addColumn<int>("rank");

    // Upper answers add 4, lower ones 1. The flag rule looks at the score after day 6.
    QTest::newRow("all upper: 28, excellent") << QList<int>{0, 0, 0, 0, 0, 0, 0} << 28 << true << 3;
    QTest::newRow("six upper: 25, flag at 24")
        << QList<int>{0, 0, 0, 0, 0, 0, 1} << 25 << true << 2;
    QTest::newRow("five upper: 25, flag clear")
        << QList<int>{0, 0, 0, 0, 0, 1, 0} << 25 << false << 2;
    QTest::newRow("three upper: 16, good") << QList<int>{0, 0, 0, 1, 1, 1, 1} << 16 << false << 2;
    QTest::newRow("two upper: 13, fail") << QList<int>{1, 1, 1, 1, 0, 0, 1} << 13 << false << 1;
    QTest::newRow("all lower: 7, fail") << QList<int>{1, 1, 1, 1, 1, 1, 1} << 7 << false << 1;
}

void TestGameRoads::wholeGame()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, score);
    QFETCH(bool, flagSet);
    QFETCH(int, rank);
    const int ending = 11 - rank;

    ScreensFixture fixture;
    fixture.writeStory();
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();

    AutoPlayer player(answers);
    QList<int> dayDuringWaits;
    QStringList windowsDuringWaits;
    // The corner of the stage at each wait: the test marks it between days.
    QList<QRgb> stageCornerDuringWaits;
    player.setInterceptor([&] {
        stageCornerDuringWaits << Form1::instance()->layers().main.image().pixel(0, 0);
        dayDuringWaits << progress().day_Cnt;
        windowsDuringWaits << visibleWindows().join(u' ');
        return true;
    });

    // Every key the game writes, in order, with the ending's kept apart.
    QStringList written;
    setAfterStoreWrite([&](const QString &key) {
        written << (Form4::exists() || Form1::exists() ? key : QStringLiteral("after ") + key);
    });
    auto stopWatching = qScopeGuard([] { setAfterStoreWrite({}); });

    clickHotSpot(title->Label1());
    QPointer<Form1> gameWindow = Form1::instance();
    for (int day = 2; day <= 7; ++day) {
        QVERIFY(Form3::exists());
        QPointer<Form3> dialog = Form3::instance();
        QVERIFY(dialog->isVisible());
        // Only hidden: the same window, with the stage the day before left.
        QVERIFY(Form1::exists());
        QCOMPARE(Form1::instance(), gameWindow.data());
        QVERIFY(!gameWindow->isVisible());
        gameWindow->layers().main.image().setPixel(0, 0, qRgb(day, 100, 200));
        QCOMPARE(fixture.storedText().value("day_Cnt"), QString::number(day));
        clickHotSpot(dialog->Label1());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(dialog.isNull(), "the dialog is destroyed at every next-day click");
    }
    // Between days the game window was only hidden; after the ending it is gone.
    QVERIFY(gameWindow.isNull());
    QVERIFY(!Form1::exists());

    QStringList expected;
    for (int day = 1; day <= 7; ++day) {
        if (day == 7)
            expected << (flagSet ? "flag set" : "flag clear");
        expected << QStringLiteral("day %1").arg(day);
    }
    expected << QStringLiteral("ending %1").arg(ending);
    QCOMPARE(player.messages, expected);
    // Day 1's two waits on a black stage, each later day's on the stage as the
    // day before left it; the ending plays on day 7's.
    QList<QRgb> corners{qRgb(0, 0, 0), qRgb(0, 0, 0)};
    for (int day = 2; day <= 7; ++day) {
        for (int wait = 0; wait < (day == 7 ? 3 : 2); ++wait)
            corners << qRgb(day, 100, 200);
    }
    corners << qRgb(7, 100, 200);
    QCOMPARE(stageCornerDuringWaits, corners);

    // While the ending played day_Cnt held its event number, and the dialog was
    // not shown between day 7 and the ending.
    QCOMPARE(dayDuringWaits.last(), ending);
    QCOMPARE(windowsDuringWaits.last(), QStringLiteral("Form0 Form1"));
    QCOMPARE(windowsDuringWaits.first(), QStringLiteral("Form0 Form1"));

    // Day 7's end, then the ending's two keys once its window is gone; each
    // key by itself, so a stop between them keeps the score and not the rank.
    QCOMPARE(written.mid(written.size() - 5),
             (QStringList{"t_Love", "t_Love27", "day_Cnt", "after t_Love", "after game_Rank"}));

    // The store keeps day 8; memory keeps the ending's number.
    const QMap<QString, QString> stored = fixture.storedText();
    QCOMPARE(stored.value("day_Cnt"), QStringLiteral("8"));
    QCOMPARE(stored.value("game_Rank"), QString::number(rank));
    QCOMPARE(stored.value("t_Love"), QString::number(score));
    QCOMPARE(stored.value("t_Love27"), QString::number(score));
    QCOMPARE(int(progress().day_Cnt), ending);
    QCOMPARE(int(progress().game_Rank), rank);
    QCOMPARE(progress().ev_Flag[2], qint16(flagSet ? 1 : 0));

    QCOMPARE(shownCard(), 3 - rank);
    QCOMPARE(shownImage(Form4::instance()->pic_end(3 - rank)), builtIn(kCards[3 - rank]));
    QCOMPARE(visibleWindows(), (QStringList{"Form0", "Form4"}));
    // Until the way back the title screen still shows what it showed at the start.
    QCOMPARE(shownImage(title->pic_title(0)), builtIn("title_default"));

    QPointer<Form4> endingWindow = Form4::instance();
    clickHotSpot(endingWindow->Label2());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(endingWindow.isNull());
    QVERIFY(!Form4::exists());
    QCOMPARE(visibleWindows(), QStringList{"Form0"});
    QVERIFY(title); // the same title screen, not made anew
    QCOMPARE(shownImage(title->pic_title(0)), builtIn(kTitles[rank]));
}

void TestGameRoads::endingTable_data()
{
    QTest::addColumn<EndingRule>("rule");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("rank");

    const EndingRule normal = EndingRule::Normal;
    const EndingRule replay = EndingRule::Replay;
    QTest::newRow("normal -32768") << normal << -32768 << 1;
    QTest::newRow("normal -1") << normal << -1 << 1;
    QTest::newRow("normal 8") << normal << 8 << 1;
    QTest::newRow("normal 9") << normal << 9 << 1;
    QTest::newRow("normal 15") << normal << 15 << 1;
    QTest::newRow("normal 16") << normal << 16 << 2;
    QTest::newRow("normal 27") << normal << 27 << 2;
    QTest::newRow("normal 28") << normal << 28 << 3;
    QTest::newRow("normal 32767") << normal << 32767 << 3;
    QTest::newRow("replay -32768") << replay << -32768 << 1;
    QTest::newRow("replay -4") << replay << -4 << 1;
    QTest::newRow("replay 8") << replay << 8 << 1;
    QTest::newRow("replay 9") << replay << 9 << 2;
    QTest::newRow("replay 15") << replay << 15 << 2;
    QTest::newRow("replay 27") << replay << 27 << 2;
    QTest::newRow("replay 28") << replay << 28 << 3;
    QTest::newRow("replay 32767") << replay << 32767 << 3;
}

void TestGameRoads::endingTable()
{
    QFETCH(EndingRule, rule);
    QFETCH(int, score);
    QFETCH(int, rank);
    const int ending = 11 - rank;

    ScreensFixture fixture;
    // A day 7 that leaves the score alone, so the score is the one set up here.
    fixture.app.writeEvent(7, QStringLiteral("H03day 7\n"));
    for (int e = 8; e <= 10; ++e)
        fixture.app.writeEvent(e, QStringLiteral("H03ending %1\n").arg(e));
    AutoPlayer player;
    QList<int> dayDuringWaits;
    player.setInterceptor([&] {
        dayDuringWaits << progress().day_Cnt;
        return true;
    });

    if (rule == EndingRule::Normal) {
        // Day 6 is over and the dialog offers day 7.
        fixture.writeStore({{"day_Cnt", "7"}, {"t_Love", QString::number(score)}});
        Form0::showWindow();
        Form3::showWindow();
        clickHotSpot(Form3::instance()->Label1());
    } else {
        // Day 7 again from day select, with the score stored at the end of day 6.
        fixture.writeStore({{"day_Cnt", "8"}, {"t_Love26", QString::number(score)}});
        Form0::showWindow();
        clickHotSpot(Form0::instance()->Label2());
        clickHotSpot(Form2::instance()->menu(6));
        QVERIFY(Form2::exists());
        QVERIFY(!Form2::instance()->isVisible());
    }

    QCOMPARE(player.messages, (QStringList{"day 7", QStringLiteral("ending %1").arg(ending)}));
    QCOMPARE(dayDuringWaits, (QList<int>{7, ending}));
    QCOMPARE(int(progress().game_Rank), rank);
    QCOMPARE(int(progress().day_Cnt), ending);
    const QMap<QString, QString> stored = fixture.storedText();
    QCOMPARE(stored.value("game_Rank"), QString::number(rank));
    QCOMPARE(stored.value("t_Love"), QString::number(score));
    QCOMPARE(stored.value("day_Cnt"), QStringLiteral("8"));
    QCOMPARE(shownCard(), 3 - rank);
    QVERIFY(Form4::instance()->isVisible());
}

void TestGameRoads::endingFileChangesTheStoredScoreNotTheRank()
{
    ScreensFixture fixture;
    fixture.writeStory();
    // The good ending gives a bonus that would reach the best band.
    fixture.app.writeEvent(9, QStringLiteral("G9\nG5\nH03ending 9\n"));
    fixture.writeStore({{"day_Cnt", "7"}, {"t_Love", "22"}});
    Form0::showWindow();
    Form3::showWindow();
    AutoPlayer player({1}); // day 7: +1, 23, so the flag stays clear
    clickHotSpot(Form3::instance()->Label1());

    QCOMPARE(player.messages.last(), QStringLiteral("ending 9"));
    QCOMPARE(progress().t_Love, qint16(37));
    QCOMPARE(progress().game_Rank, qint16(2));
    const QMap<QString, QString> stored = fixture.storedText();
    QCOMPARE(stored.value("t_Love"), QStringLiteral("37"));
    QCOMPARE(stored.value("t_Love27"), QStringLiteral("23"));
    QCOMPARE(stored.value("game_Rank"), QStringLiteral("2"));
    QCOMPARE(shownCard(), 1);
    QCOMPARE(player.messages.first(), QStringLiteral("flag clear"));
}

void TestGameRoads::backToTitleFromTheDialog_data()
{
    QTest::addColumn<bool>("throughDaySelect");
    QTest::newRow("title screen open underneath") << false;
    QTest::newRow("title screen destroyed by day select") << true;
}

void TestGameRoads::backToTitleFromTheDialog()
{
    QFETCH(bool, throughDaySelect);

    ScreensFixture fixture;
    fixture.writeStory();
    // An earlier game reached the best ending.
    fixture.writeStore({{"day_Cnt", "8"}, {"game_Rank", "3"}, {"t_Love", "30"}});
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();
    QCOMPARE(shownImage(title->pic_title(0)), builtIn("title_excellent"));
    AutoPlayer player;

    clickHotSpot(title->Label1()); // a new game: rank 0 from here
    if (throughDaySelect) {
        // Back to the title once, then day 2 from day select before any ending.
        clickHotSpot(Form3::instance()->Label2());
        clickHotSpot(Form0::instance()->Label2());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(title.isNull());
        QVERIFY(!Form0::exists());
        clickHotSpot(Form2::instance()->menu(1));
    }
    QVERIFY(Form3::exists());
    const QMap<QString, QString> storedBefore = fixture.storedText();
    progress().t_Love = 55; // would be reloaded only by a new title screen

    clickHotSpot(Form3::instance()->Label2());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!Form1::exists());
    QVERIFY(!Form3::exists());
    QVERIFY(Form0::exists());
    QCOMPARE(fixture.storedText(), storedBefore);
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)), builtIn("title_default"));
    QCOMPARE(progress().t_Love, throughDaySelect ? qint16(8) : qint16(55));
    QCOMPARE(visibleWindows(), QStringList{"Form0"});
    QCOMPARE(Form2::exists(), throughDaySelect); // day select is only hidden
}

void TestGameRoads::twoEndingsInOneRun()
{
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "7"}, {"t_Love", "24"}, {"t_Love26", "5"}});
    Form0::showWindow();
    Form3::showWindow();
    AutoPlayer player({0, 1});

    // Day 7 through the dialog: 24 + 4, the best ending.
    clickHotSpot(Form3::instance()->Label1());
    QCOMPARE(shownCard(), 0);
    clickHotSpot(Form4::instance()->Label2());
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)), builtIn("title_excellent"));

    // Day 7 again from day select, from the stored 5: 5 + 1, the lowest.
    clickHotSpot(Form0::instance()->Label2());
    clickHotSpot(Form2::instance()->menu(6));
    QCOMPARE(shownCard(), 2);
    QCOMPARE(progress().game_Rank, qint16(1));
    clickHotSpot(Form4::instance()->Label2());
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)), builtIn("title_poor"));
    QCOMPARE(visibleWindows(), QStringList{"Form0"});
}

void TestGameRoads::quitDuringAnEnding()
{
    // Day 7 from the dialog, then the game window's close box while the ending
    // plays: the ending stores nothing and its window never comes.
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "7"}, {"game_Rank", "0"}, {"t_Love", "20"}});
    progress().day_Cnt = 7;
    progress().t_Love = 20;
    Form3::showWindow();

    AutoPlayer player({0});
    QMap<QString, QString> storedAtQuit;
    player.setInterceptor([&] {
        if (quitRequested())
            return false;
        if (!player.messages.last().startsWith(QLatin1String("ending")))
            return true;
        storedAtQuit = fixture.storedText();
        Form1::instance()->close();
        return false;
    });
    clickHotSpot(Form3::instance()->Label1());

    QVERIFY(quitRequested());
    QCOMPARE(player.messages.last(), QStringLiteral("ending 9"));
    QCOMPARE(storedAtQuit.value("day_Cnt"), QStringLiteral("8"));
    QCOMPARE(storedAtQuit.value("t_Love"), QStringLiteral("24"));
    QCOMPARE(fixture.storedText(), storedAtQuit);
    QVERIFY(!Form4::exists());
    QCOMPARE(visibleWindows(), QStringList());
}

// The game's own way of storing, on a slow disk: writes in the background, each
// taking a while. Whenever the next-day dialog, day select or the ending window
// appears, what it shows as done is already in the store, so a crash then does
// not play the finished day (or the ending) again.
void TestGameRoads::screensShowWhatIsOnDisk()
{
    ScreensFixture fixture;
    fixture.writeStory();
    setStoreWritesInBackground(true);
    setAfterStoreWrite([](const QString &) { QThread::msleep(40); });
    auto back = qScopeGuard([] {
        setAfterStoreWrite({});
        setStoreWritesInBackground(false);
    });

    // What the store held as each screen came up.
    QStringList seen;
    ShowWatcher watcher([&](const QString &window) {
        const QMap<QString, QString> stored = fixture.storedText();
        seen << QStringLiteral("%1 day_Cnt=%2 game_Rank=%3")
                    .arg(window, stored.value("day_Cnt"), stored.value("game_Rank"));
    });

    AutoPlayer player({0});
    Form0::showWindow();
    clickHotSpot(Form0::instance()->Label1()); // day 1, on to the dialog
    clickHotSpot(Form3::instance()->Label1()); // day 2
    clickHotSpot(Form3::instance()->Label2()); // back to the cover
    // After an ending: a replay of day 7 ends in an ending, one of day 3 comes
    // back to day select.
    fixture.writeStore({{"day_Cnt", "8"}, {"game_Rank", "1"}, {"t_Love26", "30"}});
    clickHotSpot(Form0::instance()->Label2());
    clickHotSpot(Form2::instance()->menu(6));
    clickHotSpot(Form4::instance()->Label2());
    clickHotSpot(Form0::instance()->Label2());
    clickHotSpot(Form2::instance()->menu(2));
    // Day select stayed open under the game window; it is back in front.
    QCOMPARE(fixture.storedText().value("day_Cnt"), QStringLiteral("4"));

    QCOMPARE(seen, (QStringList{
                       "Form0 day_Cnt= game_Rank=",
                       "Form3 day_Cnt=2 game_Rank=0",
                       "Form3 day_Cnt=3 game_Rank=0",
                       "Form2 day_Cnt=8 game_Rank=1",
                       "Form4 day_Cnt=8 game_Rank=3",
                       "Form0 day_Cnt=8 game_Rank=3",
                       "Form2 day_Cnt=8 game_Rank=3",
                   }));
}

QTEST_MAIN(TestGameRoads)
#include "test_game_roads.moc"
