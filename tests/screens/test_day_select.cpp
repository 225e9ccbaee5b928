// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Day select: the days it offers, what a day click restores and where the day
// leads afterwards, and the way back to the title screen.

#include "progress/progress_record.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "support/autoplayer.h"
#include "window/form1.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Module1;

namespace {

// Days whose images day select shows, as a list of day numbers.
QList<int> offeredDays()
{
    // Visibility stands in for "offered". The day numbers are collected in order, so a gap such as
    // days 1 and 3 without 2 shows up when the list is compared with daysUpTo(). With no day
    // select window the list is empty, the same result as a window that offers nothing.
    QList<int> days;
    if (!Form2::exists())
        return days;
    for (int k = 0; k < 7; ++k) {
        if (Form2::instance()->menu(k)->isVisible())
            days << k + 1;
    }
    return days;
}

QList<int> daysUpTo(int n)
{
    // For 0 the loop does not run and the list stays empty, which is what the rows with no day on
    // offer expect.
    QList<int> days;
    for (int d = 1; d <= n; ++d)
        days << d;
    return days;
}

// From a title screen made on the given store, into day select.
void enterDaySelect()
{
    // The store has to be written before this call. Progress is read from it on the way in, so a
    // test that wants other values in memory sets them after enterDaySelect() returns.
    Form0::showWindow();
    clickHotSpot(Form0::instance()->Label2());
}

} // namespace

// A click on a day plays that day through before the click returns. The tests therefore make their
// AutoPlayer before the click, read the outcome right after it, and look at anything true only
// during the day from inside the interceptor. In the story these tests play, answer 0 adds 4 to
// the score and answer 1 adds 1.
class TestDaySelect : public QObject
{
    Q_OBJECT

private slots:
    void daysOffered_data();
    void daysOffered();
    void dayClickRestoresTheScore_data();
    void dayClickRestoresTheScore();
    void replayAfterAnEnding();
    void replayBeforeAnEnding();
    void continuedGameEndsUnderTheNormalRule();
    void dayImagesAreOnlyEverShown();
    void backToTitleReloads();
    void refusesWhileADayPlays_data();
    void refusesWhileADayPlays();
};

void TestDaySelect::daysOffered_data()
{
    QTest::addColumn<QString>("dayCnt");
    QTest::addColumn<QString>("gameRank");
    QTest::addColumn<int>("days");

    // A null string means that the key is left out of the store altogether, which is a different
    // case from a stored "0": a missing day offers day 1, a stored day 0 offers none.
    QTest::newRow("empty store") << QString() << QString() << 1;
    QTest::newRow("day 5") << "5"
                           << "0" << 5;
    QTest::newRow("day 7") << "7"
                           << "0" << 7;
    // The count goes on to 8 once day 7 is played, but there are only seven images, so the offer
    // stops at 7.
    QTest::newRow("day 7 played, no ending") << "8"
                                             << "0" << 7;
    QTest::newRow("beyond") << "12"
                            << "0" << 7;
    // Any ending reached opens all seven days, whatever the stored day is, even 0 as in the next
    // row.
    QTest::newRow("after an ending, day 2") << "2"
                                            << "1" << 7;
    QTest::newRow("after an ending, day 0") << "0"
                                            << "3" << 7;
    QTest::newRow("day 0") << "0"
                           << "0" << 0;
    QTest::newRow("negative day") << "-3"
                                  << "0" << 0;
    // Text that is no number counts as a missing day and gives day 1, not day 0.
    QTest::newRow("garbage day") << "x"
                                 << "0" << 1;
}

void TestDaySelect::daysOffered()
{
    QFETCH(QString, dayCnt);
    QFETCH(QString, gameRank);
    QFETCH(int, days);

    ScreensFixture fixture;
    QMap<QString, QString> store;
    if (!dayCnt.isNull())
        store.insert(QStringLiteral("day_Cnt"), dayCnt);
    if (!gameRank.isNull())
        store.insert(QStringLiteral("game_Rank"), gameRank);
    fixture.writeStore(store);

    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();
    // Whatever changed in memory since the title screen was made is read again.
    progress().day_Cnt = 3;
    progress().game_Rank = 0;
    // Day 3 without an ending, as left in memory, would offer three days. No row expects three, so
    // every row fails if the click does not read the store again.
    clickHotSpot(title->Label2());
    // No event loop runs between the steps of a test, so the title's deferred deletion has to be
    // pushed through here before the pointer can be seen to go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(title.isNull());
    QVERIFY(!Form0::exists());
    QVERIFY(Form2::instance()->isVisible());
    QCOMPARE(offeredDays(), daysUpTo(days));
    QCOMPARE(visibleWindows(), QStringList{"Form2"});

    // With no day offered the way back still works.
    clickHotSpot(Form2::instance()->Label1());
    QCOMPARE(visibleWindows(), QStringList{"Form0"});
}

void TestDaySelect::dayClickRestoresTheScore_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("flagBefore");
    QTest::addColumn<int>("startScore");
    QTest::addColumn<bool>("flagSet");

    // Stored: t_Love 50, t_Love2(d) = 10 d, except day 6 set per row below.
    QTest::newRow("day 1 starts from 0") << 1 << 0 << 0 << false;
    QTest::newRow("day 4 starts from day 3's") << 4 << 0 << 30 << false;
    // 24 is the lowest score that sets the flag; the two rows from 23 show that a lower score
    // neither sets it nor clears it.
    QTest::newRow("day 7 from 24 sets the flag") << 7 << 0 << 24 << true;
    QTest::newRow("day 7 from 23 leaves it clear") << 7 << 0 << 23 << false;
    QTest::newRow("day 7 from 23 keeps it set") << 7 << 3 << 23 << true;
}

// A day starts from the score stored at the end of the day before it, not from the running t_Love.
// Day 4 starts from t_Love23, which is 30, and day 1 has no day before it and starts from 0
// although t_Love holds 50.
void TestDaySelect::dayClickRestoresTheScore()
{
    QFETCH(int, day);
    QFETCH(int, flagBefore);
    QFETCH(int, startScore);
    QFETCH(bool, flagSet);

    ScreensFixture fixture;
    fixture.writeStory();
    QMap<QString, QString> store{{"day_Cnt", "8"}, {"game_Rank", "0"}, {"t_Love", "50"}};
    for (int d = 1; d <= 5; ++d)
        store.insert(QStringLiteral("t_Love2%1").arg(d), QString::number(10 * d));
    // Day 6's score is what day 7 starts from, so the day 7 rows put their start score here; for
    // the other rows it keeps to the 10 d pattern.
    store.insert(QStringLiteral("t_Love26"), QString::number(day == 7 ? startScore : 60));
    fixture.writeStore(store);
    enterDaySelect();
    // Set only after day select is open, because opening it reads progress from the store again.
    progress().ev_Flag[2] = qint16(flagBefore);

    AutoPlayer player({1});
    QList<int> scoreAtFirstWait;
    bool daySelectShownUnder = false;
    player.setInterceptor([&] {
        // The empty list marks the first wait. Later waits must not overwrite it, since by then an
        // answer may have changed the score.
        if (scoreAtFirstWait.isEmpty()) {
            scoreAtFirstWait << progress().t_Love << progress().day_Cnt;
            daySelectShownUnder = Form2::instance()->isVisible() && Form1::instance()->isVisible();
        }
        return true;
    });
    clickHotSpot(Form2::instance()->menu(day - 1));

    // The click also moves day_Cnt from the stored 8 to the day clicked.
    QCOMPARE(scoreAtFirstWait, (QList<int>{startScore, day}));
    QVERIFY(daySelectShownUnder);
    // The flag has to be settled before the event starts, as the event's first message already
    // depends on it.
    if (day == 7)
        QCOMPARE(player.messages.first(),
                 flagSet ? QStringLiteral("flag set") : QStringLiteral("flag clear"));
    QCOMPARE(progress().ev_Flag[2] != 0, flagSet);
    // Answer 1 adds 1, and the result goes into the played day's own slot: day 4 from 30 stores 31
    // in t_Love24.
    QCOMPARE(fixture.storedText().value(QStringLiteral("t_Love2%1").arg(day)),
             QString::number(startScore + 1));
}

void TestDaySelect::replayAfterAnEnding()
{
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore(
        {{"day_Cnt", "8"}, {"game_Rank", "2"}, {"t_Love", "20"}, {"t_Love22", "10"}});
    enterDaySelect();
    QPointer<Form2> daySelect = Form2::instance();

    AutoPlayer player({0});
    clickHotSpot(daySelect->menu(2));

    QCOMPARE(player.messages, QStringList{"day 3"});
    const QMap<QString, QString> stored = fixture.storedText();
    // Day 3 starts from day 2's 10 and answer 0 adds 4. The 14 replaces the stored total of 20 as
    // well as filling day 3's slot.
    QCOMPARE(stored.value("t_Love"), QStringLiteral("14"));
    QCOMPARE(stored.value("t_Love23"), QStringLiteral("14"));
    // The replay moves the stored day back from 8 to 4, the day after the one played, while the
    // rank already reached stays.
    QCOMPARE(stored.value("day_Cnt"), QStringLiteral("4"));
    QCOMPARE(stored.value("game_Rank"), QStringLiteral("2"));
    QCOMPARE(progress().day_Cnt, qint16(4));
    // Back to the same day select, which still offers all seven days.
    QVERIFY(!Form1::exists());
    QVERIFY(daySelect && daySelect->isVisible());
    QCOMPARE(offeredDays(), daysUpTo(7));
    QVERIFY(!Form3::exists());
    QCOMPARE(visibleWindows(), QStringList{"Form2"});
}

void TestDaySelect::replayBeforeAnEnding()
{
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "5"}, {"game_Rank", "0"}, {"t_Love22", "10"}});
    enterDaySelect();
    QPointer<Form2> daySelect = Form2::instance();

    AutoPlayer player({0, 1});
    clickHotSpot(daySelect->menu(2));

    // Hidden, not destroyed; the game goes on to day 4 through the dialog.
    QVERIFY(daySelect);
    QVERIFY(!daySelect->isVisible());
    QVERIFY(Form1::exists() && !Form1::instance()->isVisible());
    QCOMPARE(progress().day_Cnt, qint16(4));
    QCOMPARE(fixture.storedText().value("day_Cnt"), QStringLiteral("4"));
    QCOMPARE(visibleWindows(), QStringList{"Form3"});

    clickHotSpot(Form3::instance()->Label1());
    QCOMPARE(player.messages, (QStringList{"day 3", "day 4"}));
    // 10 from day 2, 4 for the first answer and 1 for the second: day 4 carries on from the
    // replayed day 3.
    QCOMPARE(progress().t_Love, qint16(15));
    QCOMPARE(fixture.storedText().value("t_Love24"), QStringLiteral("15"));
    QCOMPARE(visibleWindows(), QStringList{"Form3"});
}

void TestDaySelect::dayImagesAreOnlyEverShown()
{
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "5"}, {"game_Rank", "0"}});
    AutoPlayer player;

    enterDaySelect();
    QPointer<Form2> daySelect = Form2::instance();
    QCOMPARE(offeredDays(), daysUpTo(5));
    clickHotSpot(daySelect->menu(4)); // day 5, on to the dialog
    clickHotSpot(Form3::instance()->Label2());

    // A new game: day 1, then back to the title with day_Cnt 2 stored.
    clickHotSpot(Form0::instance()->Label1());
    clickHotSpot(Form3::instance()->Label2());
    QCOMPARE(fixture.storedText().value("day_Cnt"), QStringLiteral("2"));

    // The kept window still shows the five days it showed before.
    clickHotSpot(Form0::instance()->Label2());
    QVERIFY(daySelect);
    // Leaving through the dialog only hid the window, so the title brings back the same object
    // with its images as they were.
    QCOMPARE(Form2::instance(), daySelect.data());
    QCOMPARE(offeredDays(), daysUpTo(5));

    // Once destroyed by its way back, it offers exactly the days reached.
    clickHotSpot(daySelect->Label1());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(daySelect.isNull());
    clickHotSpot(Form0::instance()->Label2());
    QCOMPARE(offeredDays(), daysUpTo(2));
}

void TestDaySelect::backToTitleReloads()
{
    ScreensFixture fixture;
    fixture.writeStore({{"day_Cnt", "6"}, {"game_Rank", "2"}, {"t_Love", "17"}});
    enterDaySelect();
    QPointer<Form2> daySelect = Form2::instance();
    // Both values differ from the store, so the checks below pass only if the way back reads it
    // again.
    progress().t_Love = 99;
    progress().game_Rank = 0;

    clickHotSpot(daySelect->Label1());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(daySelect.isNull());
    QVERIFY(!Form2::exists());
    QCOMPARE(progress().t_Love, qint16(17));
    QCOMPARE(progress().game_Rank, qint16(2));
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)), builtIn("title_good"));
    QCOMPARE(visibleWindows(), QStringList{"Form0"});
}

void TestDaySelect::refusesWhileADayPlays_data()
{
    // The spots are looked up by object name, so these strings must match the names the window
    // gives its children.
    QTest::addColumn<QString>("spot");
    QTest::newRow("another day") << "menu(1)";
    QTest::newRow("the same day") << "menu(0)";
    QTest::newRow("back to the title") << "Label1";
}

void TestDaySelect::refusesWhileADayPlays()
{
    QFETCH(QString, spot);

    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "3"}, {"game_Rank", "1"}, {"t_Love21", "6"}});
    enterDaySelect();
    QPointer<Form2> daySelect = Form2::instance();

    AutoPlayer player;
    // The starting values of all three are the failing ones, so the test cannot pass if the
    // interceptor never runs.
    bool clicked = false;
    bool stillShown = false;
    bool titleMade = true;
    player.setInterceptor([&] {
        if (!clicked) {
            // Set before the click, so that a wait reached from within that click does not click
            // again.
            clicked = true;
            clickHotSpot(daySelect->findChild<HotSpot *>(spot));
            stillShown = daySelect && daySelect->isVisible();
            titleMade = Form0::exists();
        }
        return true;
    });
    clickHotSpot(daySelect->menu(0));

    QVERIFY(clicked);
    QVERIFY(stillShown);
    QVERIFY(!titleMade);
    QCOMPARE(player.messages, QStringList{"day 1"});
    // Day 1 ended normally: after an ending, back to day select.
    QCOMPARE(progress().day_Cnt, qint16(2));
    // One play of day 1 from 0 with an answer worth 4, replacing the earlier 6.
    QCOMPARE(fixture.storedText().value("t_Love21"), QStringLiteral("4"));
    QCOMPARE(visibleWindows(), QStringList{"Form2"});
}

void TestDaySelect::continuedGameEndsUnderTheNormalRule()
{
    // Day 6 from day select before any ending, then day 7 through the dialog:
    // the score of 13 is rank 1 by the normal rule (rank 2 by the replay rule).
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "6"}, {"game_Rank", "0"}, {"t_Love25", "5"}});
    enterDaySelect();
    AutoPlayer player({0, 0});
    clickHotSpot(Form2::instance()->menu(5));
    QCOMPARE(visibleWindows(), QStringList{"Form3"});
    clickHotSpot(Form3::instance()->Label1());

    QCOMPARE(player.messages.last(), QStringLiteral("ending 10"));
    // 5 from day 5, then 4 on day 6 and 4 on day 7.
    QCOMPARE(progress().t_Love, qint16(13));
    QCOMPARE(fixture.storedText().value("game_Rank"), QStringLiteral("1"));
    QVERIFY(Form4::exists() && Form4::instance()->pic_end(2)->isVisible());
    QCOMPARE(visibleWindows(), QStringList{"Form4"});
}

QTEST_MAIN(TestDaySelect)
#include "test_day_select.moc"
