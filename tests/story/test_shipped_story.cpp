// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The story as it ships: the checker finds nothing in it and proves every ending
// reachable, and a player who answers the same way reaches that ending through
// the real windows.

#include "checker/event_checker.h"
#include "engine/app_folder.h"
#include "progress/progress_record.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/screens_support.h"
#include "screens/title_screen.h"
#include "support/autoplayer.h"

#include <algorithm>

#include <QLabel>
#include <QStringList>
#include <QTest>

using namespace Module1;

namespace {

// Each day's answers in the order its choices come (0 the upper button).
using Days = QList<QList<int>>;

QList<int> flatten(const Days &days)
{
    QList<int> all;
    for (const QList<int> &day : days)
        all += day;
    return all;
}

const char *const kCards[3] = {"ending_excellent", "ending_good", "ending_fail"};
const char *const kTitles[4] = {"title_default", "title_poor", "title_good", "title_excellent"};

} // namespace

class TestShippedStory : public QObject
{
    Q_OBJECT

private slots:
    void init() { destroyAllWindows(); }
    void cleanup() { destroyAllWindows(); }
    void checkerFindsNothingAndEveryEndingIsReachable();
    void playthrough_data();
    void playthrough();
    void replayedDaySeven_data();
    void replayedDaySeven();
};

void TestShippedStory::checkerFindsNothingAndEveryEndingIsReachable()
{
    const std::optional<Checker::CheckReport> report =
        Checker::checkAppFolder(QStringLiteral(RUFUNARI_APP_DIR));
    QVERIFY(report);
    QVERIFY2(report->diagnostics.isEmpty(), qPrintable(report->lines().join(u'\n')));
    QVERIFY(report->messagesMeasured);

    const Checker::EndingAnalysis &e = report->endings;
    QVERIFY(e.complete);
    for (int day = 1; day <= 7; ++day)
        qInfo("day %d: score %d to %d", day, e.days[day].lowest, e.days[day].highest);
    for (int rank = 1; rank <= 3; ++rank) {
        QVERIFY2(e.normal[rank].reachable, qPrintable(QString::number(rank)));
        QVERIFY2(e.replay[rank].reachable, qPrintable(QString::number(rank)));
        qInfo("rank %d: %s | replay: %s", rank, qPrintable(e.normal[rank].answers.toString()),
              qPrintable(e.replay[rank].answers.toString()));
    }
}

void TestShippedStory::playthrough_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("rank");
    QTest::addColumn<int>("score");
    // What the road must tell once, and what it must never tell: an ending
    // speaks only of what the player did.
    QTest::addColumn<QStringList>("toldOnce");
    QTest::addColumn<QStringList>("neverTold");

    QTest::newRow("kind all week: best ending")
        << flatten({{1, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {1, 0}}) << 3 << 39
        << QStringList{"……きつね、くん？", "十年おくれの、手紙", "二羽の木彫りの鳥",
                       "もう少しだけ、続けてみよう"}
        << QStringList{"渡しそびれてた", "最後まで出せないまま", "まだ見つからない"};
    // She cannot take the letter's boy for him before she knows, so the bird
    // and the letter both come the next day.
    QTest::newRow("bird kept hidden at the festival: best ending, shown the day after")
        << flatten({{1, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 0}}) << 3 << 36
        << QStringList{"……きつね、くん？", "渡しそびれてた", "最後まで出せないまま",
                       "二羽の木彫りの鳥"}
        << QStringList{"十年おくれの、手紙", "昨日の手紙"};
    // Under 24 before the festival: they lose each other and she has no letter
    // on the bridge, so the best ending brings it; 「ひさしぶり」 was his word.
    QTest::newRow("found in the crowd: best ending, the letter the day after")
        << flatten({{0, 0}, {0, 0}, {1, 1}, {1, 0}, {1, 1}, {0, 0}, {1, 0}}) << 3 << 28
        << QStringList{"やっと、見つけた", "……きつね、くん？", "渡しそびれてた",
                       "『ひさしぶり』って"}
        << QStringList{"十年おくれの、手紙", "昨日の手紙", "最後まで出せないまま"};
    QTest::newRow("half-hearted: middle ending")
        << flatten({{1, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 1}}) << 2 << 22
        << QStringList{"……きつね、くん？", "十年分の話"}
        << QStringList{"十年おくれの、手紙", "まだ見つからない", "もう少しだけ、続けてみよう"};
    QTest::newRow("indifferent all week: lowest ending")
        << flatten({{0, 1}, {0, 1}, {1, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 1}}) << 1 << 5
        << QStringList{"もう探すのはやめる", "最後まで出せないまま", "笑って会いたかった"}
        << QStringList{"きつね、くん？", "もう少しだけ、続けてみよう", "おかえり"};
}

void TestShippedStory::playthrough()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, rank);
    QFETCH(int, score);
    QFETCH(QStringList, toldOnce);
    QFETCH(QStringList, neverTold);

    ScreensFixture fixture;
    setAppFolder(QStringLiteral(RUFUNARI_APP_DIR));
    Form0::showWindow();
    AutoPlayer player(answers);
    player.setNextBy(AutoPlayer::NextBy::Rotate);

    clickHotSpot(Form0::instance()->Label1());
    for (int day = 2; day <= 7; ++day) {
        QVERIFY2(Form3::exists(), qPrintable(QString::number(day)));
        clickHotSpot(Form3::instance()->Label1());
    }
    QVERIFY(!player.choices.isEmpty());
    QCOMPARE(player.choices.size(), answers.size());
    QCOMPARE(player.titles.size(), 8); // seven days and the ending

    QCOMPARE(int(progress().game_Rank), rank);
    QCOMPARE(int(progress().t_Love), score);
    const QMap<QString, QString> stored = fixture.storedText();
    QCOMPARE(stored.value("day_Cnt"), QStringLiteral("8"));
    QCOMPARE(stored.value("game_Rank"), QString::number(rank));
    QCOMPARE(stored.value("t_Love"), QString::number(score));

    const auto told = [&](const QString &words) {
        return int(std::count_if(player.messages.cbegin(), player.messages.cend(),
                                 [&](const QString &m) { return m.contains(words); }));
    };
    for (const QString &words : toldOnce)
        QVERIFY2(told(words) == 1,
                 qPrintable(QStringLiteral("%1: told %2 times").arg(words).arg(told(words))));
    for (const QString &words : neverTold)
        QVERIFY2(told(words) == 0, qPrintable(QStringLiteral("%1: told").arg(words)));

    QVERIFY(Form4::exists());
    QCOMPARE(shownImage(Form4::instance()->pic_end(3 - rank)), builtIn(kCards[3 - rank]));
    clickHotSpot(Form4::instance()->Label2());
    QCOMPARE(shownImage(Form0::instance()->pic_title(0)), builtIn(kTitles[rank]));
}

void TestShippedStory::replayedDaySeven_data()
{
    QTest::addColumn<int>("dayOneToSix"); // the score stored at the end of day 6
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("rank");

    // Day 7 adds nothing for the bird kept hidden and no promise (0, 1), 5 for
    // the bird shown and the promise (1, 0).
    QTest::newRow("low score stays low: rank 1") << 8 << QList<int>{0, 1} << 1;
    // 10 would be the lowest ending through the week; a replay counts it good.
    QTest::newRow("ten is good on a replay") << 10 << QList<int>{0, 1} << 2;
    QTest::newRow("high score: rank 3") << 23 << QList<int>{1, 0} << 3;
}

void TestShippedStory::replayedDaySeven()
{
    QFETCH(int, dayOneToSix);
    QFETCH(QList<int>, answers);
    QFETCH(int, rank);

    ScreensFixture fixture;
    setAppFolder(QStringLiteral(RUFUNARI_APP_DIR));
    fixture.writeStore({{"day_Cnt", "8"},
                        {"game_Rank", "0"},
                        {"t_Love", "0"},
                        {"t_Love26", QString::number(dayOneToSix)}});
    Form0::showWindow();
    AutoPlayer player(answers);

    clickHotSpot(Form0::instance()->Label2());
    QVERIFY(Form2::exists());
    clickHotSpot(Form2::instance()->menu(6));

    QCOMPARE(player.choices.size(), answers.size());
    QCOMPARE(int(progress().game_Rank), rank);
    QCOMPARE(fixture.storedText().value("game_Rank"), QString::number(rank));
    QVERIFY(Form4::exists());
    QCOMPARE(shownImage(Form4::instance()->pic_end(3 - rank)), builtIn(kCards[3 - rank]));
}

QTEST_MAIN(TestShippedStory)
#include "test_shipped_story.moc"
