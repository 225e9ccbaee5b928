// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The story as it ships: the checker finds nothing in it and proves every ending
// reachable, and a player who answers the same way reaches that ending through
// the real windows.

#include "checker/ending_analysis.h"
#include "checker/event_checker.h"
#include "checker/story.h"
#include "engine/app_folder.h"
#include "progress/game_rules.h"
#include "progress/progress_record.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/screens_support.h"
#include "screens/title_screen.h"
#include "support/autoplayer.h"

#include <algorithm>
#include <set>
#include <utility>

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
    void theBirdOnTheBridgeDecidesTheKindOfEnding();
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

// The festival's last choice decides the kind of ending and the week's road
// how far it goes: once she has seen his bird she never gives up and leaves
// (ending 10), and while it stays hidden she cannot have the reunion of ending
// 8. Played over every road the ending analysis plays, state by state: the
// week in one run, with restarts before any of days 2 to 6, and day 7 replayed
// from day select with the run's flags, with none, and with those an ending
// left.
void TestShippedStory::theBirdOnTheBridgeDecidesTheKindOfEnding()
{
    using Module1::EndingRule;
    using Module1::EventFlags;
    using State = std::pair<qint16, EventFlags>;
    constexpr int ShownFlag = 5;

    QList<Checker::Diagnostic> findings;
    const Checker::Story story = Checker::readStory(QStringLiteral(RUFUNARI_APP_DIR), findings);
    QVERIFY(findings.isEmpty());
    const auto play = [&](int event, qint16 score, const EventFlags &flags) {
        return Checker::playEvent(story.events[size_t(event)].lines, score, flags);
    };

    std::set<State> afterDaySix{{qint16(0), EventFlags{}}};
    for (int day = 1; day <= 6; ++day) {
        std::set<State> before = afterDaySix;
        if (day >= 2)
            for (const State &state : afterDaySix)
                before.insert({state.first, EventFlags{}});
        afterDaySix.clear();
        for (const State &state : before)
            for (const Checker::EventEnd &end : play(day, state.first, state.second))
                afterDaySix.insert({end.score, end.flags});
    }

    bool reached[2][2][4] = {}; // [replay][shown][rank]
    QStringList wrong;
    const auto playDaySeven = [&](qint16 score, EventFlags flags, EndingRule rule) {
        Module1::applyDaySevenFlagRule(score, flags);
        QList<Checker::EventEnd> ends = play(7, score, flags);
        for (const Checker::EventEnd &end : ends) {
            const bool shown = end.flags[ShownFlag] != 0;
            const int rank = Module1::endingRank(end.score, rule);
            const bool replay = rule == EndingRule::Replay;
            reached[replay][shown][rank] = true;
            if (shown ? rank == 1 : rank == 3)
                wrong << QStringLiteral(
                             "%1 from %2 after day 6, day 7 answered %3 %4: the bird %5, rank %6")
                             .arg(replay ? "day 7 replayed" : "the week")
                             .arg(score)
                             .arg(end.answers.value(0))
                             .arg(end.answers.value(1))
                             .arg(shown ? "shown" : "hidden")
                             .arg(rank);
        }
        return ends;
    };
    for (const State &state : afterDaySix) {
        const QList<Checker::EventEnd> week =
            playDaySeven(state.first, state.second, EndingRule::Normal);
        std::set<EventFlags> replayFlags{state.second, EventFlags{}};
        for (const Checker::EventEnd &end : week) {
            const int ending =
                Module1::endingEvent(Module1::endingRank(end.score, EndingRule::Normal));
            for (const Checker::EventEnd &after : play(ending, end.score, end.flags))
                replayFlags.insert(after.flags);
        }
        for (const EventFlags &flags : replayFlags)
            playDaySeven(state.first, flags, EndingRule::Replay);
    }
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(u'\n')));

    // And the rest of each rule is there: the middle ending after either
    // answer, the best after the bird shown, the lowest after it hidden.
    for (const bool replay : {false, true}) {
        QVERIFY2(reached[replay][1][3] && reached[replay][1][2], replay ? "replay" : "week");
        QVERIFY2(reached[replay][0][2] && reached[replay][0][1], replay ? "replay" : "week");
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

    // Beside her all week (the highest score before the festival): the bird
    // shown on the bridge she led him to, the letter there, and what days 3,
    // 4 and 6 decided on day 7.
    QTest::newRow("beside her all week: best ending")
        << flatten({{0, 0}, {0, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 1}, {1, 0}}) << 3 << 37
        << QStringList{"連れていきたい場所",
                       "しっぽの欠けたところも",
                       "待っててくれたんだ",
                       "十年おくれの、手紙",
                       "一本の傘で帰った",
                       "二人で行こうと言ったのは",
                       "お守りにして持ってきた",
                       "この子あての手紙",
                       "『来年な』",
                       "考えたら、こわくなっちゃう",
                       "小学校に上がるまで",
                       "四月からは、こっちの学校に",
                       "話をしに来るって",
                       "……おかえり",
                       "二羽の木彫りの鳥",
                       "もう少しだけ、続けてみよう",
                       "最後のチャンス",
                       "きっと自分を責める",
                       "お母さんに電話しなきゃ",
                       "やり直し、させて",
                       "お面の中の子しか",
                       "あんたの口から言っておやり",
                       "二日目に約束してくれて",
                       "一本の傘に入れてくれて",
                       "忘れたふりのできない子",
                       "二人で回ったの",
                       "一緒に花火を見ようって",
                       "友だちの話なんて"}
        << QStringList{"最後まで出さなかった",   "まだ見つからない",
                       "ひさしぶり、きつねくん", "迎えに来る",
                       "約束はしていない",       "やっと、見つけた",
                       "ハヤトくんに頼もう",     "傘を貸してくれた",
                       "嘘のつけない子",         "クラスのみんなと回った"};
    // What moves her mother is what she hears of this road's week: here
    // Hayato asked round the town, the umbrella was lent, the photo was not
    // known, and there was no promise of next year, and she lets her come
    // back all the same.
    QTest::newRow("bird shown after Hayato's help and a lent umbrella: best ending")
        << flatten({{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 1}, {1, 1}}) << 3 << 30
        << QStringList{"ぬか喜び",         "ハヤトくんに頼もう",
                       "傘を貸してくれた", "嘘のつけない子",
                       "二人で回ったの",   "きっと隣にいるって言ってくれた",
                       "友だちの話なんて", "ひさしぶり、きつねくん"}
        << QStringList{"二日目に約束してくれて", "一本の傘に入れてくれて", "忘れたふりのできない子",
                       "一緒に花火を見ようって", "あんたの口から言っておやり"};
    // The same week, but he keeps the bird hidden to spare her: however near
    // he stayed, she has not found the boy, so it is the middle ending, still
    // looking, with his reason said.
    QTest::newRow("bird kept hidden after a week beside her: middle ending")
        << flatten({{0, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 0}, {0, 1}, {0, 0}}) << 2 << 27
        << QStringList{"連れていきたい場所",         "最後まで出さなかった",     "まだ見つからない",
                       "言わないと決めたのは、僕だ", "もう探さないって約束した", "また来週ね"}
        << QStringList{"しっぽの欠けたところも", "十年おくれの、手紙", "二羽の木彫りの鳥",
                       "もう探すのはやめる", "『ルフナ』って言った"};
    // Under 24 before the festival: they lose each other and he finds her on
    // the bridge, where she gives the letter he offered to carry with her.
    QTest::newRow("found in the crowd: best ending")
        << flatten({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 0}}) << 3 << 32
        << QStringList{"正直に答えたつもりだった", "やっと、見つけた",   "しっぽの欠けたところも",
                       "十年おくれの、手紙",       "『一緒に届けよう』", "手紙、ちゃんと持ってる？"}
        << QStringList{"連れていきたい場所", "最後まで出さなかった"};
    // 16 before the festival is the most from which the shown bird stays in
    // the middle ending (27).
    QTest::newRow("bird shown, kindly but at a distance: middle ending")
        << flatten({{1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 0}, {1, 1}}) << 2 << 27
        << QStringList{"しっぽの欠けたところも",
                       "十年おくれの、手紙",
                       "ふなり堂のばあちゃんに聞いたら",
                       "約束しない約束",
                       "十年分の話",
                       "冬休みまでなら、いいって",
                       "きみには会えなかった",
                       "なくしたものは、見つかった",
                       "また来週ね"}
        << QStringList{"まだ見つからない", "もう少しだけ、続けてみよう", "ポケットの中の小鳥は",
                       "帰り道の途中"};
    // 16 before the festival: one above the least (15) from which the hidden
    // bird reaches the middle ending.
    QTest::newRow("bird kept hidden: middle ending, still looking")
        << flatten({{1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}) << 2 << 17
        << QStringList{"まだ見つからない",
                       "冬休みまでは、まだある",
                       "最後まで出さなかった",
                       "昨日、春野さんから聞いたんだ",
                       "また来週ね",
                       "言わないと決めたのは、僕だ",
                       "もう探さないって約束した",
                       "隣の席の友だちがいる",
                       "帰り道の途中",
                       "ぬか喜び"}
        << QStringList{"きつね、くん？", "十年おくれの、手紙", "『ルフナ』って言った",
                       "なくしたものは、見つかった"};
    QTest::newRow("a kind distance all week, bird kept hidden: lowest ending")
        << flatten({{0, 1}, {0, 1}, {0, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 1}}) << 1 << 13
        << QStringList{"もう探すのはやめる",         "最後まで出さなかった",
                       "笑って会いたかった",         "傘を置いて走っていった",
                       "約束はしなかった。隣にいる", "発車のベル",
                       "甘えちゃいけない",           "今夜、手紙を書こう",
                       "今度は僕から届けに行く"}
        << QStringList{"きつね、くん？", "もう少しだけ、続けてみよう", "おかえり",
                       "十年分の『ごめんね』のため"};
    // The lowest score a week can bring to the festival: once she has seen
    // the bird she does not give up, and it is the middle ending.
    QTest::newRow("bird shown after a week at a distance: middle ending")
        << flatten({{1, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 1}}) << 2 << 18
        << QStringList{"しっぽの欠けたところも", "やっと、見つけた",         "十年おくれの、手紙",
                       "お母さんに電話しなきゃ", "冬休みまでなら、いいって", "また来週ね"}
        << QStringList{"もう探すのはやめる", "二羽の木彫りの鳥", "まだ見つからない",
                       "今夜、手紙を書こう"};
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

    // Day 7 adds 1 for the bird kept hidden (0, 1), 11 for the bird shown
    // (1, 0).
    QTest::newRow("low score stays low: rank 1") << 7 << QList<int>{0, 1} << 1;
    // 10 would be the lowest ending through the week; a replay counts it good.
    QTest::newRow("ten is good on a replay") << 10 << QList<int>{0, 1} << 2;
    QTest::newRow("high score: rank 3") << 23 << QList<int>{1, 0} << 3;
    // 17 is the least from which the bird shown reaches the best ending.
    QTest::newRow("bird shown from 17: rank 3") << 17 << QList<int>{1, 1} << 3;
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
