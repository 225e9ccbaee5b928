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

    // Beside her all week: the bird shown at the festival, the letter on the
    // bridge she led him to, and what days 3, 4 and 6 decided on day 7.
    QTest::newRow("beside her all week: best ending")
        << flatten({{1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 1}, {1, 0}}) << 3 << 33
        << QStringList{"連れていきたい場所",
                       "しっぽの欠けたところも",
                       "待っててくれたんだ",
                       "十年おくれの、手紙",
                       "一本の傘で帰った",
                       "二人で行こうと言ったのは",
                       "お守りにして持ってきた",
                       "この子あての手紙",
                       "『来年な』",
                       "冬休みには、向こうに帰る約束",
                       "小学校に上がるまで",
                       "四月からは、こっちの学校に",
                       "……おかえり",
                       "二羽の木彫りの鳥",
                       "もう少しだけ、続けてみよう",
                       "最後のチャンス",
                       "きっと自分を責める",
                       "見つかったら、向こうに帰る",
                       "やり直し、させて",
                       "お面の中の子しか"}
        << QStringList{"渡しそびれてた",
                       "最後まで出さなかった",
                       "まだ見つからない",
                       "ひさしぶり、きつねくん",
                       "約束はしていない",
                       "やっと、見つけた",
                       "最初に言うこと、ずっと考えてた"};
    // She cannot take the letter's boy for him before she knows, so the bird,
    // his year of waiting and the letter all come the next day, and she had
    // asked to stay without knowing; her first words are still unsaid.
    // 「ひさしぶり」 was his word on day 4, and they went with the class.
    QTest::newRow("bird kept hidden at the festival: best ending, shown the day after")
        << flatten({{1, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}, {0, 0}}) << 3 << 28
        << QStringList{"しっぽの欠けたところも",
                       "待っててくれたんだ",
                       "渡しそびれてた",
                       "最後まで出さなかった",
                       "ひさしぶり、きつねくん",
                       "『ひさしぶり』のあたりから",
                       "もう金魚すくいに並んでる",
                       "二羽の木彫りの鳥",
                       "最初に言うこと、ずっと考えてた",
                       "お祭り、終わったでしょって",
                       "浴衣かわいい"}
        << QStringList{"十年おくれの、手紙",        "手紙、ちゃんと持ってる？", "……おかえり",
                       "『ただいま』のあたりから",  "二人で行こうと言ったのは", "やり直し、させて",
                       "見つかったら、向こうに帰る"};
    // Under 24 before the festival: they lose each other and he finds her on
    // the bridge, where she gives the letter he offered to carry with her.
    QTest::newRow("found in the crowd: best ending")
        << flatten({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 0}}) << 3 << 28
        << QStringList{"正直に答えたつもりだった", "やっと、見つけた",   "しっぽの欠けたところも",
                       "十年おくれの、手紙",       "『一緒に届けよう』", "手紙、ちゃんと持ってる？"}
        << QStringList{"連れていきたい場所", "渡しそびれてた", "最後まで出さなかった"};
    QTest::newRow("bird shown, kindly but at a distance: middle ending")
        << flatten({{1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {1, 1}}) << 2 << 19
        << QStringList{"しっぽの欠けたところも",
                       "十年おくれの、手紙",
                       "ふなり堂のばあちゃんに聞いたら",
                       "約束しない約束",
                       "十年分の話",
                       "冬休みまでだったでしょって",
                       "また来週ね"}
        << QStringList{"まだ見つからない", "もう少しだけ、続けてみよう", "ポケットの中の小鳥は"};
    QTest::newRow("bird kept hidden: middle ending, still looking")
        << flatten({{1, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 0}}) << 2 << 22
        << QStringList{"まだ見つからない",
                       "冬休みまでは、まだある",
                       "最後まで出さなかった",
                       "昨日、春野さんから聞いたんだ",
                       "また来週ね",
                       "言わないと決めたのは、僕だ",
                       "もう探さないって約束した"}
        << QStringList{"きつね、くん？", "十年おくれの、手紙", "『ルフナ』って言った"};
    QTest::newRow("indifferent all week: lowest ending")
        << flatten({{0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 1}}) << 1 << 7
        << QStringList{"もう探すのはやめる",         "最後まで出さなかった",
                       "笑って会いたかった",         "傘を置いて走っていった",
                       "約束はしなかった。隣にいる", "発車のベル",
                       "甘えちゃいけない",           "今夜、手紙を書こう",
                       "今度は僕から届けに行く"}
        << QStringList{"きつね、くん？",
                       "もう少しだけ、続けてみよう",
                       "おかえり",
                       "手紙、読んでくれて",
                       "『行くな』",
                       "来年の夏の約束は",
                       "十年分の『ごめんね』のため"};
    // She knows him and has given him the letter, and remembered on the
    // bridge what she agreed: once found, she goes home. He kept his kind
    // distance all week and does not ask her to stay.
    QTest::newRow("bird shown too late: lowest ending")
        << flatten({{0, 0}, {0, 1}, {0, 0}, {0, 1}, {1, 0}, {1, 0}, {1, 1}}) << 1 << 12
        << QStringList{"しっぽの欠けたところも",
                       "やっと、見つけた",
                       "十年おくれの、手紙",
                       "手紙、読んでくれて",
                       "『おかえり』って、言ってほしかった",
                       "探しものが済んだら帰る",
                       "見つかったら、向こうに帰る",
                       "『行くな』って言われたら",
                       "自分で決めた約束を曲げて",
                       "来年の夏、ぜったい来る",
                       "来年の夏の約束は"}
        << QStringList{"もう探すのはやめる",           "二羽の木彫りの鳥",
                       "ちゃんと、笑って会いたかった", "甘えちゃいけない",
                       "うまく笑えなかった",           "今夜、手紙を書こう",
                       "十年分の『ごめんね』のため"};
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

    // Day 7 adds 1 for the bird kept hidden and no promise (0, 1), 5 for the
    // bird shown and the promise (1, 0).
    QTest::newRow("low score stays low: rank 1") << 7 << QList<int>{0, 1} << 1;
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
