// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/ending_analysis.h"

#include "checker/day_state.h"
#include "engine/block_rules.h"
#include "engine/fields.h"
#include "engine/statement_layout.h"

#include <algorithm>
#include <compare>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Checker {

using namespace Module1;

namespace {

using GameState = DayState;

// One answer sequence, shared between the states that grew from it: a chain of
// nodes, each holding up to 64 answers of one day as bits.
//
// Ways that leave a nested choice at different lines are not merged until they
// meet, so a story of choices nested in one another keeps hundreds of ways at
// once, each with its own answers back to the start of the day. One node an
// answer would make those trails cost the nesting depth times the choices of the
// day; 64 answers a node keep them a small part of the story's size.
struct TrailNode;
using Trail = std::shared_ptr<const TrailNode>;
enum class Mark : qint8 { Answer, Replay, ReplayAfterRestart };
constexpr int AnswersPerNode = 64;
struct TrailNode
{
    mutable Trail parent;
    quint64 lower = 0; ///< bit i set: the i-th answer of this node is the lower button
    qint8 day = 0;
    qint8 count = 0; ///< answers held, 1 to AnswersPerNode; 0 for a replay mark
    Mark mark = Mark::Answer;

    // A day of a million choices leaves trails thousands of nodes long; letting
    // each node's parent go in turn, rather than from inside its child's
    // destructor, keeps that from running out of stack.
    ~TrailNode()
    {
        Trail up = std::move(parent);
        while (up && up.use_count() == 1)
            up = std::move(up->parent);
    }
};

// The trail with one more answer. A node that still has room is copied with the
// answer added rather than extended in place: other ways may share it.
Trail extend(const Trail &trail, int day, int answer)
{
    const quint64 bit = answer == 2 ? 1 : 0;
    if (trail && trail->mark == Mark::Answer && trail->day == day && trail->count < AnswersPerNode)
        return std::make_shared<const TrailNode>(
            TrailNode{trail->parent, trail->lower | bit << trail->count, qint8(day),
                      qint8(trail->count + 1), Mark::Answer});
    return std::make_shared<const TrailNode>(TrailNode{trail, bit, qint8(day), 1, Mark::Answer});
}

Trail markReplay(const Trail &trail, Mark mark)
{
    return std::make_shared<const TrailNode>(TrailNode{trail, 0, 0, 0, mark});
}

AnswerSequence toSequence(Trail trail)
{
    std::vector<const TrailNode *> nodes;
    for (const TrailNode *n = trail.get(); n; n = n->parent.get())
        nodes.push_back(n);
    AnswerSequence sequence;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const TrailNode &n = **it;
        if (n.mark == Mark::Answer) {
            for (int i = 0; i < n.count; ++i)
                sequence.days[size_t(n.day)] += (n.lower >> i & 1) ? 2 : 1;
        } else {
            sequence.replay = true;
            sequence.restarted = n.mark == Mark::ReplayAfterRestart;
        }
    }
    return sequence;
}

using States = std::map<GameState, Trail>;

// Plays one event file over a set of start states, the way the runner plays it:
// the same field rules and working values, blocks run by statements and skipped
// by lines, a block past the end of the file repeating its last line.
//
// Every choice doubles the ways through a day, so the ways are never walked one by
// one. Wherever two ways meet at the same line with equal states (score, flags and
// the working values a later statement may fall back on), they are merged into one
// that keeps the first answer sequence. The work grows with the number of distinct
// states, not with the number of answer sequences.
class DayRun
{
public:
    DayRun(const EventLines &lines, int day, qint64 &played, qint64 limit)
        : m_lines(lines), m_day(day), m_played(played), m_limit(limit)
    {
    }

    bool exhausted() const { return m_played > m_limit; }

    States play(const States &starts)
    {
        // The top level keeps its working values from statement to statement;
        // those a score, a flag or a block length can depend on are part of the
        // state.
        struct TopKey
        {
            GameState game;
            qint16 number = 0, first = 0, second = 0, sum = 0;
            auto operator<=>(const TopKey &) const = default;
        };
        std::map<int, std::map<TopKey, Trail>> pending;
        for (const auto &[game, trail] : starts)
            pending[0].try_emplace(TopKey{game}, trail);

        States ends;
        while (!pending.empty() && !exhausted()) {
            auto node = pending.extract(pending.begin());
            const int pos = node.key();
            if (pos >= m_lines.size()) {
                for (const auto &[key, trail] : node.mapped())
                    ends.try_emplace(key.game, trail);
                continue;
            }
            const QString &line = m_lines[pos];
            const StatementLayout *layout = statementLayoutOf(line);
            for (const auto &[key, trail] : node.mapped()) {
                ++m_played;
                if (!layout) {
                    pending[pos + 1].try_emplace(key, trail);
                    continue;
                }
                WorkingValues v;
                v.number = key.number;
                v.first = key.first;
                v.second = key.second;
                v.sum = key.sum;
                Ways ways;
                statement(line, *layout, v, {pos + 1, pos, key.game, trail}, 0, ways);
                for (const Way &way : ways)
                    pending[way.pos].try_emplace(
                        TopKey{way.game, v.number, v.first, v.second, v.sum}, way.trail);
            }
        }
        return ends;
    }

private:
    // One way through the file inside a statement: the next line to read, the
    // line in the buffer, the state.
    struct Way
    {
        int pos;
        int buffer;
        GameState game;
        Trail trail;
    };
    using Ways = std::vector<Way>;

    bool read(Way &w) const
    {
        if (w.pos >= m_lines.size())
            return false;
        w.buffer = w.pos++;
        return true;
    }

    void skip(Way &w, qint16 length) const
    {
        skipBlock(length, [&] { return read(w); });
    }

    static Ways merged(Ways ways)
    {
        struct Key
        {
            int pos, buffer;
            GameState game;
            auto operator<=>(const Key &) const = default;
        };
        const auto key = [](const Way &w) { return Key{w.pos, w.buffer, w.game}; };
        // Most blocks hold one way or a few; those are compared directly, in place.
        if (ways.size() <= 8) {
            size_t kept = 0;
            for (size_t i = 0; i < ways.size(); ++i) {
                const Key k = key(ways[i]);
                const bool seen = std::any_of(ways.begin(), ways.begin() + qsizetype(kept),
                                              [&](const Way &o) { return key(o) == k; });
                if (!seen) {
                    if (kept != i)
                        ways[kept] = std::move(ways[i]);
                    ++kept;
                }
            }
            ways.resize(kept);
            return ways;
        }
        std::set<Key> seen;
        Ways out;
        for (Way &w : ways) {
            if (seen.insert(key(w)).second)
                out.push_back(std::move(w));
        }
        return out;
    }

    // Runs `length` statements of a block, reading each one. All ways take each
    // step together, so that those that meet can merge before the next one.
    //
    // `tail`, when given, collects the ways that leave the block when nothing is
    // left for them to do on the way out (the rest of every enclosing block and
    // the lines to skip after it are empty). They go straight to the nearest
    // executor that still has work for them, in the order they would have come
    // back up, instead of being handed up and merged at every level: a choice
    // nested 256 deep in the first answer of each choice would otherwise cost
    // the square of its depth, for every choice of the file.
    Ways execute(Ways running, qint16 length, int depth, Ways *tail)
    {
        Ways stopped;
        for (int i = 0; i < length && !running.empty() && !exhausted(); ++i) {
            Ways next;
            Ways *sink = tail && i == length - 1 ? tail : &next;
            for (Way &w : running) {
                const bool lineRead = read(w);
                if (blockStopsAt(lineRead, m_lines[w.buffer])) {
                    stopped.push_back(w);
                    continue;
                }
                runLine(w, depth, *sink);
            }
            running = sink == &next ? merged(std::move(next)) : Ways();
        }
        running.insert(running.end(), stopped.begin(), stopped.end());
        return merged(std::move(running));
    }

    // The nested executor: the statement in the buffer, from fresh working values.
    // Its ways are added to `out`.
    void runLine(const Way &w, int depth, Ways &out)
    {
        ++m_played;
        const QString &line = m_lines[w.buffer];
        const StatementLayout *layout = statementLayoutOf(line);
        if (!layout || !withinNestingLimit(depth)) {
            out.push_back(w);
            return;
        }
        WorkingValues fresh;
        statement(line, *layout, fresh, w, depth, out);
    }

    // Runs one block of an F or K for `ways` and skips the other, in file order,
    // adding the ways that come out to `out`. The block that runs last hands its
    // ways to `out` directly.
    void blocks(int taken, qint16 first, qint16 second, Ways ways, int depth, Ways &out)
    {
        const bool runsLast = taken == 1 || second <= 0;
        takeBlock(
            taken, first, second,
            [&](qint16 n) {
                ways = execute(std::move(ways), n, depth + 1, runsLast ? &out : nullptr);
            },
            [&](qint16 n) {
                for (Way &o : ways)
                    skip(o, n);
            });
        out.insert(out.end(), std::make_move_iterator(ways.begin()),
                   std::make_move_iterator(ways.end()));
    }

    // What a statement does to the state; the others only draw, show or wait.
    // The ways it leaves are added to `out`.
    void statement(const QString &line, const StatementLayout &layout, WorkingValues &v, Way w,
                   int depth, Ways &out)
    {
        decodeFields(layout, line, v);
        switch (layout.command) {
        case Command::Affection:
            storeInto(w.game.score, checkedAdd(w.game.score, v.sum));
            break;
        case Command::SetFlag:
            if (isFlagIndex(v.first))
                w.game.flags[size_t(v.first)] = v.second;
            break;
        case Command::SpriteSet:
            // The tag of the last triple is the sum value a later G falls back on.
            walkSpriteSet(line, v, [](const SpriteLoad &) {});
            break;
        case Command::Choice: {
            v.number = AnswerButtons;
            for (int c = 0; c < layout.captionLines; ++c)
                read(w);
            // Both answers, each down its own blocks.
            for (int answer = 0; answer < AnswerButtons; ++answer) {
                Way way = w;
                way.trail = extend(w.trail, m_day, answer + 1);
                blocks(answer, v.first, v.second, {std::move(way)}, depth, out);
            }
            return;
        }
        case Command::FlagBranch: {
            // A flag index out of range cannot be tested: block 1 runs.
            const bool set = isFlagIndex(v.number) && w.game.flags[size_t(v.number)] != 0;
            blocks(set ? 1 : 0, v.first, v.second, {w}, depth, out);
            return;
        }
        default:
            break;
        }
        out.push_back(w);
    }

    const EventLines &m_lines;
    const int m_day;
    qint64 &m_played;
    const qint64 m_limit;
};

// The day-7 flag rule over every state that goes into day 7.
States applyDaySevenRule(const States &states)
{
    States out;
    for (const auto &[start, trail] : states) {
        GameState game = start;
        applyDaySevenFlagRule(game.score, game.flags);
        out.try_emplace(game, trail);
    }
    return out;
}

void findEndings(const States &states, EndingRule rule, std::array<EndingReach, 4> &reach)
{
    // Ordered by score, so each ending's answers are the first way found to it.
    for (const auto &[game, trail] : states) {
        EndingReach &r = reach[size_t(endingRank(game.score, rule))];
        if (!r.reachable) {
            r.reachable = true;
            r.answers = toSequence(trail);
        }
    }
}

} // namespace

QString endingBand(int rank, EndingRule rule)
{
    const int middle = middleEndingScore(rule);
    switch (rank) {
    case 1:
        return QStringLiteral("%1 or less").arg(middle - 1);
    case 2:
        return QStringLiteral("%1 to %2").arg(middle).arg(BestEndingScore - 1);
    default:
        return QStringLiteral("%1 or more").arg(BestEndingScore);
    }
}

QString AnswerSequence::toString() const
{
    QStringList parts;
    for (int day = FirstDay; day <= LastDay; ++day) {
        QStringList answers;
        for (int a : days[size_t(day)])
            answers += QString::number(a);
        QString name = QStringLiteral("day %1").arg(day);
        if (day == LastDay && replay)
            name = (restarted ? QStringLiteral("restart, day select, day %1")
                              : QStringLiteral("day select, day %1"))
                       .arg(day);
        parts += QStringLiteral("%1: %2").arg(name, answers.isEmpty() ? QStringLiteral("-")
                                                                      : answers.join(u' '));
    }
    return parts.join(QStringLiteral(", "));
}

EndingAnalysis analyseEndings(const Story &story, qint64 stateLimit)
{
    EndingAnalysis analysis;
    States states{{GameState{}, nullptr}};
    States daySix;
    for (int day = FirstDay; day <= LastDay; ++day) {
        if (day == LastDay)
            states = applyDaySevenRule(states);
        DayRun run(story.events[size_t(day)].lines, day, analysis.statesPlayed, stateLimit);
        states = run.play(states);
        if (run.exhausted()) {
            analysis.complete = false;
            analysis.stoppedAtDay = day;
            return analysis;
        }
        DayScores &scores = analysis.days[size_t(day)];
        scores.lowest = states.begin()->first.score;
        scores.highest = states.rbegin()->first.score;
        scores.states = int(states.size());
        if (day == LastDay - 1)
            daySix = states;
    }
    findEndings(states, EndingRule::Normal, analysis.normal);

    // Day select replays day 7 from the score stored at the end of day 6. The
    // flags are whatever memory holds: those of the game that stored the score,
    // or all clear when the program was started again in between.
    States replayStarts;
    for (const auto &[game, trail] : daySix)
        replayStarts.try_emplace(game, markReplay(trail, Mark::Replay));
    for (const auto &[game, trail] : daySix) {
        GameState cleared;
        cleared.score = game.score;
        replayStarts.try_emplace(cleared, markReplay(trail, Mark::ReplayAfterRestart));
    }
    DayRun replay(story.events[size_t(LastDay)].lines, LastDay, analysis.statesPlayed, stateLimit);
    const States replayEnds = replay.play(applyDaySevenRule(replayStarts));
    if (replay.exhausted()) {
        analysis.complete = false;
        analysis.stoppedAtDay = LastDay;
        return analysis;
    }
    analysis.replayLowest = replayEnds.begin()->first.score;
    analysis.replayHighest = replayEnds.rbegin()->first.score;
    findEndings(replayEnds, EndingRule::Replay, analysis.replay);
    return analysis;
}

QList<EventEnd> playEvent(const EventLines &lines, qint16 score, const EventFlags &flags)
{
    qint64 played = 0;
    DayRun run(lines, FirstDay, played, DefaultStateLimit);
    QList<EventEnd> ends;
    for (const auto &[game, trail] : run.play({{GameState{score, flags}, nullptr}}))
        ends += EventEnd{game.score, game.flags, toSequence(trail).days[FirstDay]};
    return ends;
}

QStringList formatEndingAnalysis(const EndingAnalysis &analysis)
{
    QStringList out;
    if (!analysis.complete) {
        out += QStringLiteral("Endings: not analysed; day %1 has too many distinct states.")
                   .arg(analysis.stoppedAtDay);
        return out;
    }
    out += QStringLiteral("Scores at the end of each day, over every combination of answers:");
    for (int day = FirstDay; day <= LastDay; ++day) {
        const DayScores &d = analysis.days[size_t(day)];
        out += QStringLiteral("  day %1: %2 to %3").arg(day).arg(d.lowest).arg(d.highest);
    }
    const auto endings = [&](const std::array<EndingReach, 4> &reach, EndingRule rule) {
        for (int rank = 1; rank <= 3; ++rank) {
            const EndingReach &r = reach[size_t(rank)];
            out += QStringLiteral("  rank %1 (score %2, ibent/%3): %4")
                       .arg(rank)
                       .arg(endingBand(rank, rule))
                       .arg(endingEvent(rank), 2, 10, QLatin1Char('0'))
                       .arg(r.reachable ? r.answers.toString() : QStringLiteral("not reachable"));
        }
    };
    out += QStringLiteral("Endings after day 7 played through the next-day dialog:");
    endings(analysis.normal, EndingRule::Normal);
    out += QStringLiteral("Endings after day 7 replayed from day select (score %1 to %2):")
               .arg(analysis.replayLowest)
               .arg(analysis.replayHighest);
    endings(analysis.replay, EndingRule::Replay);
    out += QStringLiteral("%1 statements played over merged states (equal score and flags "
                          "are played once).")
               .arg(analysis.statesPlayed);
    return out;
}

} // namespace Checker
