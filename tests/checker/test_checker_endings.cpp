// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/ending_analysis.h"
#include "checker/event_checker.h"
#include "engine/runner.h"
#include "progress/progress_record.h"
#include "story_fixture.h"
#include "support/fake_game_window.h"
#include "support/fresh_state.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace Checker;

namespace {

using DayTexts = QMap<int, QString>;

QString answers(const AnswerSequence &a)
{
    return a.toString();
}

} // namespace

class TestEndingAnalysis : public QObject
{
    Q_OBJECT

private slots:
    void init() { startFreshState(); }
    void cleanup() { startFreshState(); }

    void threeDayStory();
    void restartBeforeEachDay_data();
    void restartBeforeEachDay();
    void daySevenFlagRule_data();
    void daySevenFlagRule();
    void dayScores_data();
    void dayScores();
    void fortyChoicesADay();
    void everyEndReplaysOnTheRunner();
    void longTrailsReplayOnTheRunner_data();
    void longTrailsReplayOnTheRunner();
    void roadsPlayOnTheRunner_data();
    void roadsPlayOnTheRunner();
    void stateLimitStopsTheAnalysis();
    void groupedStatesMatchStateByState_data();
    void groupedStatesMatchStateByState();
};

// Worked out by hand. Day 1: 5 or 2. Day 2: the first answer sets flag 1 and the
// branch then adds 1, the second adds 9. Day 3: 8 with flag 1, 3 without, then 2
// or nothing. Ends after day 3: 11 13 14 (flag 1), 14 16 17 19 (no flag) and 16
// (flag 1).
void TestEndingAnalysis::threeDayStory()
{
    AppFolder folder;
    const Story story = writeStory(folder, {{1, "F0101\na\nb\nG5\nG2\n"},
                                            {2, "F0101\na\nb\nL11\nZ\nK10101\nG9\nG1\n"},
                                            {3, "K10101\nG3\nG8\nF0101\na\nb\nG2\nZ\n"}});
    const EndingAnalysis a = analyseEndings(story);
    QVERIFY(a.complete);
    const QList<QPair<int, int>> ranges{{2, 5},   {3, 14},  {11, 19}, {11, 19},
                                        {11, 19}, {11, 19}, {11, 19}};
    for (int day = 1; day <= 7; ++day) {
        QCOMPARE(a.days[size_t(day)].lowest, ranges[day - 1].first);
        QCOMPARE(a.days[size_t(day)].highest, ranges[day - 1].second);
    }
    QCOMPARE(a.days[3].states, 8);

    QVERIFY(a.normal[1].reachable);
    QCOMPARE(answers(a.normal[1].answers),
             "day 1: 2, day 2: 1, day 3: 2, day 4: -, day 5: -, day 6: -, day 7: -");
    QVERIFY(a.normal[2].reachable);
    QCOMPARE(answers(a.normal[2].answers),
             "day 1: 2, day 2: 2, day 3: 1, day 4: -, day 5: -, day 6: -, day 7: -");
    QVERIFY(!a.normal[3].reachable);

    // With the program started again before day 3, flag 1 is clear and day 3
    // adds 3 where it added 8: the week can also end at 6.
    QCOMPARE(a.weekLowest, 6);
    QCOMPARE(a.weekHighest, 19);
    QVERIFY(a.restarted[1].reachable);
    QVERIFY(a.restarted[1].answers.restartBefore[3]);

    // A replay of day 7 starts from the scores stored after day 6 on those roads
    // too: 11 is no longer rank 1, but 6 is.
    QCOMPARE(a.replayLowest, 6);
    QCOMPARE(a.replayHighest, 19);
    QVERIFY(a.replay[1].reachable);
    QCOMPARE(answers(a.replay[1].answers),
             "day 1: 2, day 2: 1, restart, day select, day 3: 2, day 4: -, day 5: -, day 6: -, "
             "day select, day 7: -");
    QVERIFY(a.replay[2].reachable);
    QVERIFY(a.replay[2].answers.replay);
    QVERIFY(!a.replay[3].reachable);
}

void TestEndingAnalysis::restartBeforeEachDay_data()
{
    QTest::addColumn<int>("day");
    for (int day = FirstDay + 1; day <= LastDay; ++day)
        QTest::addRow("day %d", day) << day;
}

// The day before `day` sets flag 5, and `day` adds 36 only without it: the
// high score is there only when the program is started again right before
// `day`, which clears the flags (an earlier restart is undone by the flag set
// again). Before any of days 2 to 6 that is a road of the week with restarts;
// day 7 chosen so is a replay of it instead.
void TestEndingAnalysis::restartBeforeEachDay()
{
    QFETCH(int, day);
    AppFolder folder;
    const Story story =
        writeStory(folder, {{day - 1, "L51\nZ\n"}, {day, "K50401\nG9\nG9\nG9\nG9\nG1\nZ\n"}});
    const EndingAnalysis a = analyseEndings(story);
    QVERIFY(a.complete);
    const int high = Module1::endingRank(36, EndingRule::Normal);
    QVERIFY(high != Module1::endingRank(1, EndingRule::Normal));
    QVERIFY(!a.normal[size_t(high)].reachable);
    if (day == LastDay) {
        QVERIFY(!a.restarted[size_t(high)].reachable);
        QCOMPARE(a.weekHighest, 1);
        const int replayed = Module1::endingRank(36, EndingRule::Replay);
        QVERIFY(a.replay[size_t(replayed)].reachable);
        QVERIFY(a.replay[size_t(replayed)].answers.restarted);
        return;
    }
    QVERIFY(a.restarted[size_t(high)].reachable);
    const AnswerSequence &road = a.restarted[size_t(high)].answers;
    for (int d = FirstDay; d <= LastDay; ++d)
        QCOMPARE(road.restartBefore[size_t(d)], d == day);
    QVERIFY2(answers(road).contains(QStringLiteral("restart, day select, day %1").arg(day)),
             qPrintable(answers(road)));
    QCOMPARE(a.weekHighest, 36);
    // The week's own day scores leave the restarts out.
    QCOMPARE(a.days[size_t(day)].highest, 1);
}

void TestEndingAnalysis::daySevenFlagRule_data()
{
    QTest::addColumn<QString>("dayThree");
    QTest::addColumn<bool>("rankThree");

    QTest::newRow("24 sets flag 2") << "F0101\na\nb\nG8\nZ\n" << true;
    QTest::newRow("23 leaves it") << "F0101\na\nb\nG7\nZ\n" << false;
}

// Day 7 adds 4 only when flag 2 is set, and nothing else sets it: 28 is reached
// only through the rule.
void TestEndingAnalysis::daySevenFlagRule()
{
    QFETCH(QString, dayThree);
    QFETCH(bool, rankThree);

    AppFolder folder;
    const QString day = QStringLiteral("F0101\na\nb\nG8\nZ\n");
    const Story story =
        writeStory(folder, {{1, day}, {2, day}, {3, dayThree}, {7, "K20101\nZ\nG4\n"}});
    const EndingAnalysis a = analyseEndings(story);
    QCOMPARE(a.normal[3].reachable, rankThree);
    QCOMPARE(a.replay[3].reachable, rankThree);
    if (rankThree)
        QCOMPARE(answers(a.normal[3].answers),
                 "day 1: 1, day 2: 1, day 3: 1, day 4: -, day 5: -, day 6: -, day 7: -");
}

void TestEndingAnalysis::dayScores_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    QTest::newRow("G after a sprite set adds its tag") << "J205\nG\n" << 205 << 205;
    QTest::newRow("G inside a block starts from 0") << "G3\nF0100\na\nb\nG\n" << 3 << 3;
    QTest::newRow("G carries the last amount") << "G3\nGx\n" << 6 << 6;
    QTest::newRow("carried flag index out of range runs block 1") << "L01\nD30\nKx0101\nG1\nG2\n"
                                                                  << 1 << 1;
    QTest::newRow("a choice leaves the number value at 2") << "L21\nF0000\na\nb\nKx0101\nG1\nG2\n"
                                                           << 2 << 2;
    QTest::newRow("flag value carried from a message") << "H05hi\nL1x\nK10101\nG1\nG2\n" << 2 << 2;
    QTest::newRow("wrong block length runs the wrong lines")
        << "F0102\na\nb\nK00101\nG1\nG2\nG3\nG4\n"
        << 1 << 10;
    QTest::newRow("block past the end repeats its last line") << "F0300\na\nb\nG2\n" << 0 << 6;
    QTest::newRow("only the thirteen letters count") << "g9\nＧ9\n G9\nG1\n" << 1 << 1;
    // The second answer skips only the inner choice's own line and runs the rest
    // of it at the top level: 1 or 2 with the first answer, 1 + 2 + 4 with the second.
    QTest::newRow("nested choice") << "F0101\na\nb\nF0101\nc\nd\nG1\nG2\nG4\n" << 1 << 7;
    // 32749 or 32742 into the last choice: its upper answer adds 19, and from
    // 32749 the last 1 would leave the 16-bit range, so that G leaves 32767.
    QTest::newRow("an amount refused at the edge for one score of two")
        << QStringLiteral("F0101\na\nb\nG7\nG0\n") + QStringLiteral("G9\n").repeated(3638) +
               QStringLiteral("F0301\na\nb\nG9\nG9\nG1\nG1\n")
        << 32743 << 32767;
}

void TestEndingAnalysis::dayScores()
{
    QFETCH(QString, script);
    QFETCH(int, lowest);
    QFETCH(int, highest);

    AppFolder folder;
    const EndingAnalysis a = analyseEndings(writeStory(folder, {{1, script}}));
    QCOMPARE(int(a.days[1].lowest), lowest);
    QCOMPARE(int(a.days[1].highest), highest);
}

// 2^280 answer sequences; only the merging of equal states gets through them.
void TestEndingAnalysis::fortyChoicesADay()
{
    AppFolder folder;
    const QString day = QStringLiteral("F0101\na\nb\nG1\nZ\n").repeated(40);
    QMap<int, QString> days;
    for (int d = 1; d <= 7; ++d)
        days[d] = day;
    const EndingAnalysis a = analyseEndings(writeStory(folder, days));
    QVERIFY(a.complete);
    QCOMPARE(a.days[7].lowest, 0);
    QCOMPARE(a.days[7].highest, 280);
    for (int rank = 1; rank <= 3; ++rank)
        QVERIFY(a.normal[size_t(rank)].reachable);
    // The answers found for the best ending reach its lowest score: 28 upper buttons.
    int upper = 0;
    for (int d = 1; d <= 7; ++d) {
        QCOMPARE(a.normal[3].answers.days[size_t(d)].size(), 40);
        upper += int(a.normal[3].answers.days[size_t(d)].count(1));
    }
    QCOMPARE(upper, 28);
}

namespace {

QString randomScript(QRandomGenerator &rng)
{
    static const char *const Shapes[] = {
        "G1", "G2", "G9", "G", "Gx", "L11", "L21", "L10", "L3", "Lx5", "L15", "K10101", "K20102",
        "K00201", "K1", "Kx0101", "K30100", "F0101", "F0102", "F0201", "F0000", "F0200", "F",
        "F-101", "J105", "J2050000", "J", "D2", "D30", "Dx", "H05hi", "H", "Z", "#c", "", "E",
        "A00", "I", "L2x",
        // Values carried over into a field that does not decode: the character
        // statement leaves flag index and value 10 and 9 for a bare L, the pause
        // a flag index of 9 or 10 for a bare K.
        "B1109", "B2093", "B", "Bx1", "L", "L9", "L91", "K", "K9", "K90102", "D9", "D10", "G-",
        "L0"};
    QStringList lines;
    const int count = rng.bounded(1, 30);
    for (int i = 0; i < count; ++i)
        lines += QString::fromLatin1(Shapes[rng.bounded(int(std::size(Shapes)))]);
    return lines.join(u'\n') + u'\n';
}

// Where a day starts: a score and flags the days before could have left.
struct Start
{
    qint16 score = 0;
    Module1::EventFlags flags{};
};

Start randomStart(QRandomGenerator &rng)
{
    Start start;
    start.score = qint16(rng.bounded(-40, 41));
    for (qint16 &flag : start.flags)
        flag = qint16(rng.bounded(4) == 0 ? rng.bounded(1, 10) : 0);
    return start;
}

// Plays event 1 on the real runner with the given answers (1 or 2).
void runWithAnswers(FakeGameWindow &window, const QList<int> &answers, const Start &start = {})
{
    Module1::progress().t_Love = start.score;
    Module1::progress().ev_Flag = start.flags;
    QList<int> buttons;
    for (int a : answers)
        buttons += a - 1;
    FakePlayer player(window, buttons);
    QCOMPARE(Module1::RunEvent(1), Module1::RunResult::Completed);
}

} // namespace

// The analysis plays files the way the runner does: every end it finds, replayed
// on the runner with its answers from the same start, ends with that score and
// those flags, and any other answers end in one of the ends it found. The
// generated files mix every statement that changes the score, the flags or the
// working values those read, well-formed and not.
void TestEndingAnalysis::everyEndReplaysOnTheRunner()
{
    QRandomGenerator rng(7411);
    AppFolder folder;
    FakeGameWindow window;
    for (int round = 0; round < 200; ++round) {
        const QString script = randomScript(rng);
        const Start start = round % 2 == 0 ? Start{} : randomStart(rng);
        folder.writeEvent(1, script);
        QList<Diagnostic> ignored;
        const Story story = readStory(folder.path(), ignored);
        const QList<EventEnd> ends = playEvent(story.events[1].lines, start.score, start.flags);
        QVERIFY(!ends.isEmpty());
        for (const EventEnd &end : ends) {
            runWithAnswers(window, end.answers, start);
            QVERIFY2(Module1::progress().t_Love == end.score, qPrintable(script));
            QVERIFY2(Module1::progress().ev_Flag == end.flags, qPrintable(script));
        }
        for (int trial = 0; trial < 4; ++trial) {
            QList<int> answers;
            for (int i = 0; i < 24; ++i)
                answers += rng.bounded(1, 3);
            runWithAnswers(window, answers, start);
            const bool found = std::any_of(ends.begin(), ends.end(), [](const EventEnd &e) {
                return e.score == Module1::progress().t_Love &&
                       e.flags == Module1::progress().ev_Flag;
            });
            QVERIFY2(found, qPrintable(script));
        }
    }
}

namespace {

// `count` choices; the upper answer of choice i adds 1 + i % 3, the lower one
// i * 7 % 5, so answers in the wrong order end with another score. With `nested`,
// each choice stands in block 1 of the one before (block 2 where `inSecond`),
// after that answer's amount.
QString choiceChain(int count, bool nested, const std::function<bool(int)> &inSecond)
{
    QString script;
    for (int i = 0; i < count; ++i) {
        const QString upper = QStringLiteral("G%1\n").arg(1 + i % 3);
        const QString lower = QStringLiteral("G%1\n").arg(i * 7 % 5);
        if (!nested) {
            script += QStringLiteral("F0101\na\nb\n") + upper + lower;
            continue;
        }
        // The next choice is the block's second statement.
        script += inSecond(i) ? QStringLiteral("F0002\na\nb\n") + lower
                              : QStringLiteral("F0200\na\nb\n") + upper;
    }
    return script + QStringLiteral("G1\n");
}

} // namespace

void TestEndingAnalysis::longTrailsReplayOnTheRunner_data()
{
    QTest::addColumn<QString>("script");

    const auto never = [](int) { return false; };
    QTest::newRow("150 choices in a row") << choiceChain(150, false, never);
    QTest::newRow("150 choices, each in the first answer of the one before")
        << choiceChain(150, true, never);
    QTest::newRow("150 choices, each in the second answer of the one before")
        << choiceChain(150, true, [](int) { return true; });
    QTest::newRow("150 choices, nested in the first and second answers by turns")
        << choiceChain(150, true, [](int i) { return i % 2 == 1; });
    QTest::newRow("300 choices nested past the nesting limit") << choiceChain(300, true, never);
}

// Trails longer than the answers one trail node holds: every end, replayed on the
// runner with its answers, ends with that score and those flags, and random
// answers end in one of the ends found.
void TestEndingAnalysis::longTrailsReplayOnTheRunner()
{
    QFETCH(QString, script);

    AppFolder folder;
    FakeGameWindow window;
    folder.writeEvent(1, script);
    QList<Diagnostic> ignored;
    const Story story = readStory(folder.path(), ignored);
    const QList<EventEnd> ends = playEvent(story.events[1].lines, 0, {});
    QVERIFY(!ends.isEmpty());
    qsizetype longest = 0;
    for (const EventEnd &end : ends) {
        longest = std::max(longest, end.answers.size());
        runWithAnswers(window, end.answers);
        QCOMPARE(Module1::progress().t_Love, end.score);
        QCOMPARE(Module1::progress().ev_Flag, end.flags);
    }
    // The fixture reaches past two nodes' worth of answers.
    QVERIFY2(longest > 128, qPrintable(QString::number(longest)));

    QRandomGenerator rng(2209);
    for (int trial = 0; trial < 8; ++trial) {
        QList<int> answers;
        for (int i = 0; i < 320; ++i)
            answers += rng.bounded(1, 3);
        runWithAnswers(window, answers);
        const bool found = std::any_of(ends.begin(), ends.end(), [](const EventEnd &e) {
            return e.score == Module1::progress().t_Love && e.flags == Module1::progress().ev_Flag;
        });
        QVERIFY(found);
    }
}

namespace {

// Plays event `n` on the runner with the given answers (1 or 2), from the
// record as it stands.
void runEvent(FakeGameWindow &window, int n, const QList<int> &answers)
{
    QList<int> buttons;
    for (int a : answers)
        buttons += a - 1;
    FakePlayer player(window, buttons);
    QCOMPARE(Module1::RunEvent(qint16(n)), Module1::RunResult::Completed);
}

// Plays a road the analysis reports the way the screens play it: days in
// order, the record's flags cleared where the program was started again, day
// 7 from day select from the score stored after day 6, and after an ending its
// event before day select. The score at the end and the rule of the ending it
// meets.
std::pair<qint16, EndingRule> playRoad(FakeGameWindow &window, const AnswerSequence &road)
{
    Module1::ProgressRecord &record = Module1::progress();
    record.t_Love = 0;
    record.ev_Flag.fill(0);
    qint16 afterDaySix = 0;
    for (int day = FirstDay; day <= LastDay; ++day) {
        if (road.restartBefore[size_t(day)] ||
            (day == LastDay && road.replay && road.restarted && road.afterEnding.isEmpty()))
            record.ev_Flag.fill(0);
        Module1::applyDaySevenFlagRule(qint16(day));
        runEvent(window, day, road.days[size_t(day)]);
        if (day == LastDay - 1)
            afterDaySix = record.t_Love;
    }
    EndingRule rule =
        road.replay && road.afterEnding.isEmpty() ? EndingRule::Replay : EndingRule::Normal;
    for (const AnswerSequence::ReplayRound &round : road.afterEnding) {
        const qint16 ending = Module1::endingEvent(Module1::endingRank(record.t_Love, rule));
        if (ending != round.ending)
            return {record.t_Love, rule}; // not the ending the road says it met
        runEvent(window, ending, round.endingAnswers);
        record.t_Love = afterDaySix;
        Module1::applyDaySevenFlagRule(LastDay);
        runEvent(window, LastDay, round.daySeven);
        rule = EndingRule::Replay;
    }
    return {record.t_Love, rule};
}

} // namespace

void TestEndingAnalysis::roadsPlayOnTheRunner_data()
{
    QTest::addColumn<DayTexts>("story");

    const QString day = QStringLiteral("F0101\nyes\nno\nG4\nZ\n");
    QMap<int, QString> plain;
    for (int d = FirstDay; d <= LastDay; ++d)
        plain[d] = day;
    QMap<int, QString> restart = plain;
    restart[1] = "L51\n" + day;
    restart[7] = QStringLiteral("K50101\nG5\nZ\n");
    QTest::newRow("a restart in mid-week clears a flag") << restart;
    QMap<int, QString> afterEnding = plain;
    afterEnding[7] = QStringLiteral("K60101\nZ\nG9\n");
    for (int n = 8; n <= 10; ++n)
        afterEnding[n] = QStringLiteral("L61\nF0101\nyes\nno\nL62\nZ\n");
    QTest::newRow("an ending's event sets a flag day 7 tests") << afterEnding;
    // Day 7 is played once for each score after day 6, 32751 and 32760 here.
    // From 32760 its upper answer's amount is refused: it does not end where
    // the same answers from 32751 moved 9 on would. Day 2's flag, cleared by
    // a restart, gives each of those scores two starts.
    const QString choice = QStringLiteral("F0101\na\nb\nG9\nG0\n");
    QMap<int, QString> edge{
        {1, choice + QStringLiteral("G9\n").repeated(3639)}, {2, "L31\n"}, {7, choice}};
    for (int n = 8; n <= 10; ++n)
        edge[n] = QStringLiteral("L61\n");
    QTest::newRow("day 7 after an ending, at the top of the score's range") << edge;
    QTest::newRow("three days") << QMap<int, QString>{{1, "F0101\na\nb\nG5\nG2\n"},
                                                      {2, "F0101\na\nb\nL11\nZ\nK10101\nG9\nG1\n"},
                                                      {3, "K10101\nG3\nG8\nF0101\na\nb\nG2\nZ\n"}};
}

// Every road the analysis reports for an ending, played on the runner through
// the same days, restarts and endings, ends with a score in that ending's band.
void TestEndingAnalysis::roadsPlayOnTheRunner()
{
    QFETCH(DayTexts, story);

    AppFolder folder;
    const EndingAnalysis a = analyseEndings(writeStory(folder, story));
    QVERIFY(a.complete);
    FakeGameWindow window;
    int roads = 0;
    for (const auto *reach : {&a.normal, &a.restarted, &a.replay, &a.replayAfterEnding}) {
        for (int rank = 1; rank <= 3; ++rank) {
            const EndingReach &r = (*reach)[size_t(rank)];
            if (!r.reachable)
                continue;
            ++roads;
            const auto [score, rule] = playRoad(window, r.answers);
            QVERIFY2(
                Module1::endingRank(score, rule) == rank,
                qPrintable(QStringLiteral("%1 ends at %2").arg(r.answers.toString()).arg(score)));
        }
    }
    QVERIFY(roads >= 4);
}

void TestEndingAnalysis::stateLimitStopsTheAnalysis()
{
    AppFolder folder;
    writeCleanStory(folder);
    CheckOptions options;
    options.stateLimit = 1;
    const std::optional<CheckReport> report = checkAppFolder(folder.path(), options);
    QVERIFY(report);
    QVERIFY(!report->endings.complete);
    QCOMPARE(report->lines(), QStringList{"ibent/01: warning: too many distinct scores and flags "
                                          "to follow; the endings were not analysed"});
    QCOMPARE(ruleInfo(report->diagnostics.front().rule).id, "RF0021");
}

namespace {

// Everything the analysis reports but the count of statements it played.
QStringList described(const EndingAnalysis &a)
{
    QStringList out{QStringLiteral("complete %1 at %2").arg(a.complete).arg(a.stoppedAtDay)};
    for (int d = FirstDay; d <= LastDay; ++d)
        out += QStringLiteral("day %1: %2 to %3, %4 states")
                   .arg(d)
                   .arg(a.days[size_t(d)].lowest)
                   .arg(a.days[size_t(d)].highest)
                   .arg(a.days[size_t(d)].states);
    out += QStringLiteral("week %1 to %2, replay %3 to %4")
               .arg(a.weekLowest)
               .arg(a.weekHighest)
               .arg(a.replayLowest)
               .arg(a.replayHighest);
    for (const auto *reach : {&a.normal, &a.restarted, &a.replay, &a.replayAfterEnding}) {
        for (int rank = 1; rank <= 3; ++rank) {
            const EndingReach &r = (*reach)[size_t(rank)];
            out += r.reachable ? r.answers.toString() : QStringLiteral("not reachable");
        }
    }
    return out;
}

} // namespace

void TestEndingAnalysis::groupedStatesMatchStateByState_data()
{
    QTest::addColumn<quint32>("draw");
    QTest::addColumn<int>("lift"); // G9 lines before day 1, to bring the scores to the edge

    QTest::newRow("random weeks") << 5081u << 0;
    QTest::newRow("random weeks at the top of the score's range") << 6173u << 3630;
}

// The states that differ only in the score are played together, and runs of
// day 7 reused at other scores; what the analysis reports (the scores, the
// number of states, the roads to each ending, to the answer) is what playing
// every state on its own finds. Random weeks of choices, flags, tests and
// amounts, with endings that set flags day 7 tests, so that day 7 is replayed
// after endings too.
void TestEndingAnalysis::groupedStatesMatchStateByState()
{
    QFETCH(quint32, draw); // which weeks the generator makes
    QFETCH(int, lift);

    static const char *const Shapes[] = {"G1",          "G2",          "G3",          "G9",
                                         "G",           "L11",         "L21",         "L10",
                                         "L31",         "L20",         "L41",         "L6",
                                         "K10101",      "K20102",      "K30201",      "K40101",
                                         "K1",          "F0101\na\nb", "F0102\na\nb", "F0201\na\nb",
                                         "F0202\na\nb", "F0100\na\nb", "H05hi",       "B1109",
                                         "J105",        "Z",           "#c",          ""};
    QRandomGenerator rng(draw);
    AppFolder folder;
    for (int round = 0; round < 40; ++round) {
        DayTexts days;
        for (int n = FirstDay; n <= 10; ++n) {
            QStringList lines;
            const int count = rng.bounded(n > LastDay ? 1 : 4, n > LastDay ? 6 : 24);
            for (int i = 0; i < count; ++i)
                lines += QString::fromLatin1(Shapes[rng.bounded(int(std::size(Shapes)))]);
            days[n] = lines.join(u'\n') + u'\n';
        }
        days[FirstDay] = QStringLiteral("G9\n").repeated(lift) + days[FirstDay];
        const Story story = writeStory(folder, days);
        const QStringList grouped = described(analyseEndings(story));
        const QStringList each = described(analyseEndingsStateByState(story));
        QCOMPARE(grouped, each);
    }
}

QTEST_MAIN(TestEndingAnalysis)
#include "test_checker_endings.moc"
