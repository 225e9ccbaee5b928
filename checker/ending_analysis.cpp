// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/ending_analysis.h"

#include "checker/day_state.h"
#include "engine/block_rules.h"
#include "engine/fields.h"
#include "engine/statement_effects.h"
#include "engine/statement_layout.h"

#include <algorithm>
#include <compare>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include <QCoreApplication>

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
// Marks where a way leaves the plain week: a restart before `day`, day 7 from
// day select (after a restart, or after the ending event `day` of the same run).
//
// A run played once and reused at other scores (see analyseEndings) leaves trails
// that begin at a Start node, one for each of its starts; a Splice puts one of
// them after the trail of the start it is reused for.
enum class Mark : qint8 {
    Answer,
    Replay,
    ReplayAfterRestart,
    Restart,
    Ending,
    ReplayAfterEnding,
    Start,
    Splice
};
constexpr int AnswersPerNode = 64;
struct TrailNode
{
    mutable Trail parent;
    quint64 lower = 0; ///< bit i set: the i-th answer of this node is the lower button
    quint8 day = 0;
    qint8 count = 0; ///< answers held, 1 to AnswersPerNode; 0 for a replay mark
    Mark mark = Mark::Answer;

    // A day of a million choices leaves trails thousands of nodes long; letting
    // each node's parent go in turn, rather than from inside its child's
    // destructor, keeps that from running out of stack.
    ~TrailNode() { release(std::move(parent)); }
    static void release(Trail trail);
};

// The answers of a reused run or of a group of states (`parent`, back to its
// Start node) after the trail they were taken from.
struct SpliceNode : TrailNode
{
    mutable Trail before;
    ~SpliceNode() { release(std::move(before)); }
};

void TrailNode::release(Trail trail)
{
    std::vector<Trail> more;
    for (Trail up = std::move(trail);;) {
        while (up && up.use_count() == 1) {
            if (up->mark == Mark::Splice)
                more.push_back(std::move(static_cast<const SpliceNode *>(up.get())->before));
            up = std::move(up->parent);
        }
        if (more.empty())
            break;
        up = std::move(more.back());
        more.pop_back();
    }
}

// The trail with one more answer. A node that still has room is copied with the
// answer added rather than extended in place: other ways may share it.
Trail extend(const Trail &trail, int day, int answer)
{
    const quint64 bit = answer == 2 ? 1 : 0;
    if (trail && trail->mark == Mark::Answer && trail->day == day && trail->count < AnswersPerNode)
        return std::make_shared<const TrailNode>(
            TrailNode{trail->parent, trail->lower | bit << trail->count, quint8(day),
                      qint8(trail->count + 1), Mark::Answer});
    return std::make_shared<const TrailNode>(TrailNode{trail, bit, quint8(day), 1, Mark::Answer});
}

// The trail with `answers` added, as extend() adds them one by one.
Trail extendAll(Trail trail, int day, const std::vector<qint8> &answers)
{
    for (size_t i = 0; i < answers.size();) {
        Trail parent = trail;
        quint64 lower = 0;
        int count = 0;
        if (trail && trail->mark == Mark::Answer && trail->day == day &&
            trail->count < AnswersPerNode) {
            parent = trail->parent;
            lower = trail->lower;
            count = quint8(trail->count);
        }
        for (; count < AnswersPerNode && i < answers.size(); ++count, ++i) {
            if (answers[i] == 2)
                lower |= quint64(1) << count;
        }
        trail = std::make_shared<const TrailNode>(
            TrailNode{std::move(parent), lower, quint8(day), qint8(count), Mark::Answer});
    }
    return trail;
}

Trail mark(const Trail &trail, Mark mark, int day = 0)
{
    return std::make_shared<const TrailNode>(TrailNode{trail, 0, quint8(day), 0, mark});
}

// The first node of the trails of a run's start number `index`.
Trail startNode(quint64 index)
{
    return std::make_shared<const TrailNode>(TrailNode{nullptr, index, 0, 0, Mark::Start});
}

Trail splice(const Trail &after, const Trail &before)
{
    if (after && after->mark == Mark::Start)
        return before;
    auto node = std::make_shared<SpliceNode>();
    node->parent = after;
    node->mark = Mark::Splice;
    node->before = before;
    return node;
}

AnswerSequence toSequence(const Trail &trail)
{
    std::vector<const TrailNode *> nodes;
    // Where to go on at the Start node of each splice entered.
    std::vector<const TrailNode *> resume;
    for (const TrailNode *n = trail.get();;) {
        if (!n) {
            if (resume.empty())
                break;
            n = resume.back();
            resume.pop_back();
            continue;
        }
        if (n->mark == Mark::Splice)
            resume.push_back(static_cast<const SpliceNode *>(n)->before.get());
        else if (n->mark != Mark::Start)
            nodes.push_back(n);
        n = n->mark == Mark::Start ? nullptr : n->parent.get();
    }
    AnswerSequence sequence;
    auto &rounds = sequence.afterEnding;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const TrailNode &n = **it;
        switch (n.mark) {
        case Mark::Answer:
            for (int i = 0; i < n.count; ++i) {
                const int answer = (n.lower >> i & 1) ? 2 : 1;
                if (n.day > LastDay)
                    rounds.back().endingAnswers += answer;
                else if (!rounds.isEmpty() && sequence.replay)
                    rounds.back().daySeven += answer;
                else
                    sequence.days[size_t(n.day)] += answer;
            }
            break;
        case Mark::Restart:
            sequence.restartBefore[size_t(n.day)] = true;
            break;
        case Mark::Ending:
            rounds.append({n.day, {}, {}});
            sequence.replay = false;
            break;
        case Mark::Replay:
        case Mark::ReplayAfterRestart:
        case Mark::ReplayAfterEnding:
            sequence.replay = true;
            sequence.restarted = n.mark == Mark::ReplayAfterRestart;
            break;
        case Mark::Start:
        case Mark::Splice:
            break;
        }
    }
    return sequence;
}

using States = std::map<GameState, Trail>;

// A line as the analysis plays it, decoded once: which statement it is and the
// number fields that decode, by working value. A day is played over thousands
// of states, and each would otherwise cut and read the same fields again. Kept
// small, since a story may have millions of lines.
struct LineCode
{
    static constexpr quint8 NoStatement = 0xFF;
    enum Value : quint8 { Number, First, Second, Sum, Values };
    qint16 values[Values] = {};
    quint8 statement = NoStatement; ///< the row in statementTable()
    quint8 decoded = 0;             ///< bit v set: values[v] decodes

    const StatementLayout *layout() const
    {
        return statement == NoStatement ? nullptr : &statementTable()[statement];
    }
    /// What decodeFields() leaves in `v`, without the texts, which nothing the
    /// analysis follows depends on.
    void decodeInto(WorkingValues &v) const
    {
        qint16 *const into[Values] = {&v.number, &v.first, &v.second, &v.sum};
        for (int i = 0; i < Values; ++i) {
            if (decoded >> i & 1)
                *into[i] = values[i];
        }
    }
};
using LineCodes = std::vector<LineCode>;

// A J line's walk over its twenty slots gives the same working values for the
// same values in, and the states that reach a line mostly arrive with the same
// ones: the last walk is kept and given again.
struct SpriteSetMemo
{
    int pos = -1;
    WorkingValues in, out;

    void walk(const QString &line, int at, WorkingValues &v)
    {
        const bool same = pos == at && in.number == v.number && in.first == v.first &&
                          in.second == v.second && in.sum == v.sum;
        if (!same) {
            pos = at;
            in = v;
            walkSpriteSet(line, v, [](const SpriteLoad &) {});
            out = v;
        }
        v = out;
    }
};

LineCodes decodeLines(const EventLines &lines)
{
    const auto table = statementTable();
    LineCodes codes(size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const StatementLayout *layout = statementLayoutOf(line);
        if (!layout)
            continue;
        LineCode &code = codes[size_t(i)];
        code.statement = quint8(layout - table.data());
        for (const FieldLayout &field : layout->fields) {
            if (!field.number)
                continue;
            WorkingValues probe;
            if (!decodeField(field, line, probe))
                continue;
            const auto set = [&](LineCode::Value slot, qint16 value) {
                code.values[slot] = value;
                code.decoded |= quint8(1u << slot);
            };
            switch (field.slot) {
            case WorkingSlot::Number:
                set(LineCode::Number, probe.number);
                break;
            case WorkingSlot::First:
                set(LineCode::First, probe.first);
                break;
            case WorkingSlot::Second:
                set(LineCode::Second, probe.second);
                break;
            case WorkingSlot::Sum:
            case WorkingSlot::Text:
                set(LineCode::Sum, probe.sum);
                break;
            }
        }
    }
    return codes;
}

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
    DayRun(const EventLines &lines, const LineCodes &codes, int day, qint64 &played, qint64 limit,
           bool grouped = true)
        : m_lines(lines), m_codes(codes), m_day(day), m_played(played), m_limit(limit),
          m_grouped(grouped)
    {
    }

    bool exhausted() const { return m_played > m_limit; }

    /// Whether the last play() would have gone the same way with every score
    /// moved alike, as long as the scores it met, from lowest() to highest(),
    /// stay within 16 bits: no amount met the edge on the way.
    bool shiftable() const { return m_shift.shiftable; }
    int lowest() const { return m_shift.lowest; }
    int highest() const { return m_shift.highest; }

    States play(const States &starts)
    {
        if (!m_grouped)
            return playEach(starts);
        if (std::optional<States> ends = playGrouped(starts))
            return std::move(*ends);
        return playEach(starts);
    }

    // The same as playEach(), with the states that differ only in the score
    // played together: a line is played once for all the scores of a group,
    // and their answers are written into their trails only where groups meet.
    // Nothing when an amount may meet the 16-bit edge, where the states of a
    // group would part; playEach() plays those.
    std::optional<States> playGrouped(const States &starts)
    {
        m_shift = {};
        // The groups sent on by the blocks, waiting at each line.
        std::map<int, std::vector<Group>> waiting;
        {
            std::map<EventFlags, std::shared_ptr<Members>> byFlags;
            for (const auto &[game, trail] : starts) {
                auto &members = byFlags[game.flags];
                if (!members)
                    members = std::make_shared<Members>();
                members->scores.push_back(game.score);
                members->trails.push_back(trail);
                m_shift.meet(game.score);
            }
            std::vector<Group> &start = waiting[0];
            for (auto &[flags, members] : byFlags) {
                Group group;
                group.control = Control{flags, 0, 0, 0, 0};
                group.members = std::move(members);
                start.push_back(std::move(group));
            }
        }
        // Whether a group's scores, moved by `lowest` to `highest`, stay
        // within 16 bits.
        const auto within = [](const Group &g, int lowest, int highest) {
            return g.lowest() + lowest >= std::numeric_limits<qint16>::min() &&
                   g.highest() + highest <= std::numeric_limits<qint16>::max();
        };
        const auto sendOn = [&](int to, Group &&g, int from, const Control &fromControl, int way,
                                int moved) {
            g.from = from;
            g.fromControl = fromControl;
            g.way = way;
            g.moved = moved;
            waiting[to].push_back(std::move(g));
        };

        SpriteSetMemo spriteSet;
        std::vector<std::pair<int, std::vector<Group>>> atEnd;
        // The groups a line hands on to the next one, and whether they are
        // known to differ in more than the score, so that they need not be
        // joined there.
        std::vector<Group> carried;
        int carriedTo = -1;
        bool carriedApart = false;
        while (!exhausted() && (carriedTo >= 0 || !waiting.empty())) {
            const int sent =
                waiting.empty() ? std::numeric_limits<int>::max() : waiting.begin()->first;
            const int pos = carriedTo >= 0 ? std::min(carriedTo, sent) : sent;
            std::vector<Group> groups;
            bool apart = false;
            if (carriedTo == pos) {
                groups = std::move(carried);
                carried = {};
                carriedTo = -1;
                apart = carriedApart;
            }
            if (sent == pos) {
                auto node = waiting.extract(waiting.begin());
                apart = groups.empty() && node.mapped().size() == 1;
                groups.insert(groups.end(), std::make_move_iterator(node.mapped().begin()),
                              std::make_move_iterator(node.mapped().end()));
            }
            if (!apart)
                groups = joined(std::move(groups));
            if (pos >= m_lines.size()) {
                m_played += qint64(groups.size());
                atEnd.emplace_back(pos, std::move(groups));
                continue;
            }
            m_played += qint64(groups.size());
            const LineCode &code = m_codes[size_t(pos)];
            const StatementLayout *layout = code.layout();
            if (!layout || !layout->opensBlocks) {
                // One way on for each group, to the next line. Groups that
                // differ in their flags or working values may come to be equal
                // only where a flag is set or where they differed in a working
                // value before.
                bool stayApart = !layout || layout->command != Command::SetFlag;
                const Control first = groups.front().control;
                for (Group &g : groups) {
                    const Control &c = g.control;
                    if (stayApart && (c.number != first.number || c.first != first.first ||
                                      c.second != first.second || c.sum != first.sum))
                        stayApart = false;
                    g.from = pos;
                    g.fromControl = c;
                    g.way = 0;
                    g.moved = 0;
                    if (!layout)
                        continue;
                    WorkingValues v;
                    v.number = c.number;
                    v.first = c.first;
                    v.second = c.second;
                    v.sum = c.sum;
                    code.decodeInto(v);
                    if (layout->command == Command::SpriteSet)
                        spriteSet.walk(m_lines[pos], pos, v);
                    const GameEffect effect = gameEffect(layout->command, v);
                    if (layout->command == Command::Affection) {
                        if (!within(g, effect.sum, effect.sum))
                            return std::nullopt;
                        g.moved = effect.sum;
                    }
                    qint16 score = 0;
                    effect.apply(score, g.control.flags);
                    g.control.number = v.number;
                    g.control.first = v.first;
                    g.control.second = v.second;
                    g.control.sum = v.sum;
                    g.offset += g.moved;
                    m_shift.meet(g.lowest());
                    m_shift.meet(g.highest());
                }
                carried = std::move(groups);
                carriedTo = pos + 1;
                carriedApart = stayApart;
                continue;
            }
            for (Group &g : groups) {
                const Control from = g.control;
                m_shift.meet(g.lowest());
                m_shift.meet(g.highest());
                const Outcome outcome = playBlocks(code, *layout, pos,
                                                   BlockKey{GameState{0, from.flags}, from.number,
                                                            from.first, from.second, from.sum});
                if (exhausted())
                    return States();
                if (!outcome.usable || !within(g, outcome.lowest, outcome.highest))
                    return std::nullopt;
                m_shift.meet(g.lowest() + outcome.lowest);
                m_shift.meet(g.highest() + outcome.highest);
                const WorkingValues &after = outcome.values;
                for (size_t w = 0; w < outcome.ways.size(); ++w) {
                    const WayOut &way = outcome.ways[w];
                    Group out = g;
                    out.control =
                        Control{way.flags, after.number, after.first, after.second, after.sum};
                    out.offset += way.moved;
                    if (!way.answers.empty())
                        out.answers = extendAll(out.answers ? out.answers : m_answersFrom, m_day,
                                                way.answers);
                    sendOn(way.pos, std::move(out), pos, from, int(w), way.moved);
                }
            }
        }
        // The ends, by line and then in key order, the first of equal score
        // and flags kept.
        States ends;
        for (auto &[pos, groups] : atEnd) {
            struct End
            {
                qint16 score;
                const Group *group;
                size_t member;
            };
            std::vector<End> all;
            for (const Group &g : groups) {
                for (size_t i = 0; i < g.members->scores.size(); ++i)
                    all.push_back({qint16(g.members->scores[i] + g.offset), &g, i});
            }
            m_played += qint64(all.size());
            std::stable_sort(all.begin(), all.end(), [](const End &a, const End &b) {
                if (a.score != b.score)
                    return a.score < b.score;
                return a.group->control < b.group->control;
            });
            for (const End &e : all) {
                auto [it, added] = ends.try_emplace(GameState{e.score, e.group->control.flags});
                if (added)
                    it->second = e.group->trailOf(e.member, m_day);
            }
        }
        return ends;
    }

    States playEach(const States &starts)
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
        // The states waiting at each line, in the order they came. Each line's
        // are played in key order, the first of equal keys kept; that is the
        // order the answers of a merged state have always been chosen in.
        using Entry = std::pair<TopKey, Trail>;
        using Entries = std::vector<Entry>;
        std::map<int, Entries> pending;
        Entries &start = pending[0];
        m_shift = {};
        for (const auto &[game, trail] : starts) {
            start.emplace_back(TopKey{game}, trail);
            m_shift.meet(game.score);
        }

        const auto sortUnique = [](Entries &entries) {
            const auto less = [](const Entry &a, const Entry &b) { return a.first < b.first; };
            // Most statements change no state, and their states come out in order.
            if (std::adjacent_find(entries.begin(), entries.end(),
                                   [&](const Entry &a, const Entry &b) { return !less(a, b); }) ==
                entries.end())
                return;
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Entry &a, const Entry &b) { return a.first < b.first; });
            entries.erase(
                std::unique(entries.begin(), entries.end(),
                            [](const Entry &a, const Entry &b) { return a.first == b.first; }),
                entries.end());
        };
        // Adds `entries` to those waiting at `pos`, taking them whole when none wait.
        const auto send = [&](int pos, Entries &&entries) {
            Entries &into = pending[pos];
            if (into.empty())
                into = std::move(entries);
            else
                into.insert(into.end(), std::make_move_iterator(entries.begin()),
                            std::make_move_iterator(entries.end()));
        };

        States ends;
        // The last sprite set played at the top level and what it left: a J at
        // the top level depends on the working values it starts from, which are
        // nearly always the same for every state.
        SpriteSetMemo spriteSet;
        while (!pending.empty() && !exhausted()) {
            auto node = pending.extract(pending.begin());
            const int pos = node.key();
            Entries &entries = node.mapped();
            sortUnique(entries);
            if (pos >= m_lines.size()) {
                for (const auto &[key, trail] : entries)
                    ends.try_emplace(key.game, trail);
                continue;
            }
            const LineCode &code = m_codes[size_t(pos)];
            const StatementLayout *layout = code.layout();
            m_played += qint64(entries.size());
            if (!layout) {
                send(pos + 1, std::move(entries));
                continue;
            }
            if (!layout->opensBlocks) {
                // One way out for each state, to the next line.
                for (Entry &entry : entries) {
                    TopKey &key = entry.first;
                    WorkingValues v;
                    v.number = key.number;
                    v.first = key.first;
                    v.second = key.second;
                    v.sum = key.sum;
                    code.decodeInto(v);
                    if (layout->command == Command::SpriteSet)
                        spriteSet.walk(m_lines[pos], pos, v);
                    const GameEffect effect = gameEffect(layout->command, v);
                    if (layout->command == Command::Affection) {
                        const int moved = int(key.game.score) + int(effect.sum);
                        m_shift.shiftable = m_shift.shiftable &&
                                            moved >= std::numeric_limits<qint16>::min() &&
                                            moved <= std::numeric_limits<qint16>::max();
                    }
                    effect.apply(key.game.score, key.game.flags);
                    m_shift.meet(key.game.score);
                    key.number = v.number;
                    key.first = v.first;
                    key.second = v.second;
                    key.sum = v.sum;
                }
                send(pos + 1, std::move(entries));
                continue;
            }
            // The score decides no block and no merge, so the states that differ
            // in it alone leave an F or K by the same ways, their scores moved
            // alike: the blocks are played once for them all.
            std::map<Control, Outcome> outcomes;
            for (const auto &[key, trail] : entries) {
                const Control control{key.game.flags, key.number, key.first, key.second, key.sum};
                auto known = outcomes.find(control);
                if (known == outcomes.end()) {
                    known = outcomes.emplace(control, playBlocks(code, *layout, pos, key)).first;
                    if (exhausted())
                        break;
                }
                const Outcome &outcome = known->second;
                m_shift.meet(key.game.score + outcome.lowest);
                m_shift.meet(key.game.score + outcome.highest);
                if (!outcome.holdsFor(key.game.score)) {
                    m_shift.shiftable = false;
                    WorkingValues v;
                    v.number = key.number;
                    v.first = key.first;
                    v.second = key.second;
                    v.sum = key.sum;
                    Ways ways;
                    statement(code, *layout, v, {pos + 1, pos, key.game, trail}, 0, ways);
                    for (Way &way : ways)
                        pending[way.pos].emplace_back(
                            TopKey{way.game, v.number, v.first, v.second, v.sum},
                            std::move(way.trail));
                    continue;
                }
                const WorkingValues &v = outcome.values;
                for (const WayOut &way : outcome.ways) {
                    Trail t = trail;
                    t = extendAll(std::move(t), m_day, way.answers);
                    pending[way.pos].emplace_back(
                        TopKey{GameState{qint16(key.game.score + way.moved), way.flags}, v.number,
                               v.first, v.second, v.sum},
                        std::move(t));
                }
            }
        }
        return ends;
    }

private:
    // What the top-level state is besides its score.
    struct Control
    {
        EventFlags flags;
        qint16 number, first, second, sum;
        auto operator<=>(const Control &) const = default;
    };
    struct BlockKey
    {
        GameState game;
        qint16 number, first, second, sum;
    };
    // The states of a group where it was last joined: their scores, in order,
    // and their trails.
    struct Members
    {
        std::vector<qint16> scores;
        std::vector<Trail> trails;
    };
    // States at one line that differ only in the score: the members moved by
    // `offset`, each with `answers` taken since. Where it came from, to tell
    // which of the ways that meet with the same score was first: the line it
    // left, the state there besides the score, which of that line's ways it
    // is, and how far that way moved the score.
    struct Group
    {
        Control control{};
        std::shared_ptr<const Members> members;
        int offset = 0;
        Trail answers; ///< back to the Start node answersFrom(), or none
        int from = -1;
        Control fromControl{};
        int way = 0;
        int moved = 0;

        int lowest() const { return members->scores.front() + offset; }
        int highest() const { return members->scores.back() + offset; }
        // A member's trail with the answers taken since, packed as extend()
        // would have packed them one by one: a splice for each meeting would
        // make every trail a node longer at every choice.
        Trail trailOf(size_t member, int day) const
        {
            if (!answers)
                return members->trails[member];
            if (taken.empty()) {
                for (const TrailNode *n = answers.get(); n->mark != Mark::Start;
                     n = n->parent.get()) {
                    for (int i = n->count - 1; i >= 0; --i)
                        taken.push_back((n->lower >> i & 1) ? 2 : 1);
                }
                std::reverse(taken.begin(), taken.end());
            }
            return extendAll(members->trails[member], day, taken);
        }
        mutable std::vector<qint8> taken; ///< `answers` in order, once asked for
    };

    static size_t hashOf(const Control &c)
    {
        static_assert(sizeof(Control) == sizeof(qint16) * (std::tuple_size_v<EventFlags> + 4));
        const auto *bytes = reinterpret_cast<const unsigned char *>(&c);
        size_t h = 0xcbf29ce484222325ull;
        for (size_t i = 0; i < sizeof(Control); ++i)
            h = (h ^ bytes[i]) * 0x100000001b3ull;
        return h;
    }
    // Whether no two groups share a state besides the score, as at most lines.
    static bool allApart(const std::vector<Group> &groups)
    {
        if (groups.size() <= 8) {
            for (size_t i = 0; i < groups.size(); ++i) {
                for (size_t j = i + 1; j < groups.size(); ++j) {
                    if (groups[i].control == groups[j].control)
                        return false;
                }
            }
            return true;
        }
        std::vector<std::pair<size_t, size_t>> hashes;
        hashes.reserve(groups.size());
        for (size_t i = 0; i < groups.size(); ++i)
            hashes.emplace_back(hashOf(groups[i].control), i);
        std::sort(hashes.begin(), hashes.end());
        for (size_t i = 1; i < hashes.size(); ++i) {
            if (hashes[i].first == hashes[i - 1].first &&
                groups[hashes[i].second].control == groups[hashes[i - 1].second].control)
                return false;
        }
        return true;
    }

    // The groups at one line, those of equal state besides the score joined.
    // Of the ways that meet with the same score the first to come is kept, as
    // playEach() keeps it: the one from the earlier line, then from the lower
    // score there (the way that moved it further), then the lower state, then
    // the earlier way.
    std::vector<Group> joined(std::vector<Group> arrived)
    {
        if (arrived.size() <= 1 || allApart(arrived))
            return arrived;
        std::sort(arrived.begin(), arrived.end(), [](const Group &a, const Group &b) {
            if (a.control != b.control)
                return a.control < b.control;
            if (a.from != b.from)
                return a.from < b.from;
            if (a.moved != b.moved)
                return a.moved > b.moved;
            if (a.fromControl != b.fromControl)
                return a.fromControl < b.fromControl;
            return a.way < b.way;
        });
        std::vector<Group> out;
        for (size_t first = 0; first < arrived.size();) {
            size_t last = first + 1;
            while (last < arrived.size() && arrived[last].control == arrived[first].control)
                ++last;
            if (last == first + 1) {
                out.push_back(std::move(arrived[first]));
                first = last;
                continue;
            }
            // Merged by score; `arrived` from `first` on is in the order that
            // decides between equal scores.
            const size_t count = last - first;
            std::vector<size_t> at(count, 0);
            auto members = std::make_shared<Members>();
            qint64 total = 0;
            for (size_t k = 0; k < count; ++k)
                total += qint64(arrived[first + k].members->scores.size());
            m_played += total;
            members->scores.reserve(size_t(total));
            members->trails.reserve(size_t(total));
            for (;;) {
                int lowest = std::numeric_limits<int>::max();
                size_t winner = count;
                for (size_t k = 0; k < count; ++k) {
                    const Group &g = arrived[first + k];
                    if (at[k] == g.members->scores.size())
                        continue;
                    const int score = g.members->scores[at[k]] + g.offset;
                    if (score < lowest) {
                        lowest = score;
                        winner = k;
                    }
                }
                if (winner == count)
                    break;
                const Group &w = arrived[first + winner];
                members->scores.push_back(qint16(lowest));
                members->trails.push_back(w.trailOf(at[winner], m_day));
                for (size_t k = 0; k < count; ++k) {
                    const Group &g = arrived[first + k];
                    if (at[k] < g.members->scores.size() &&
                        g.members->scores[at[k]] + g.offset == lowest)
                        ++at[k];
                }
            }
            Group group;
            group.control = arrived[first].control;
            group.members = std::move(members);
            out.push_back(std::move(group));
            first = last;
        }
        return out;
    }
    // A way out of an F or K played from score 0: its line, how far it moved
    // the score, its flags and the answers it took.
    struct WayOut
    {
        int pos;
        int moved;
        EventFlags flags;
        std::vector<qint8> answers;
    };
    struct Outcome
    {
        std::vector<WayOut> ways;
        WorkingValues values;        ///< the top-level working values after the statement
        int lowest = 0, highest = 0; ///< the score's range on every way inside
        bool usable = true;          ///< no score met the 16-bit edge
        /// Whether a state of `score` leaves as these ways: none of its scores
        /// inside reaches the edge, where an amount is refused.
        bool holdsFor(qint16 score) const
        {
            return usable && score + lowest >= std::numeric_limits<qint16>::min() &&
                   score + highest <= std::numeric_limits<qint16>::max();
        }
    };

    // The blocks of the F or K at `pos` played once from score 0 with the
    // flags and working values of `key`. The statements it played are counted
    // once: the limit bounds the work done, and the states that share the
    // outcome only copy its ways.
    Outcome playBlocks(const LineCode &code, const StatementLayout &layout, int pos,
                       const auto &key)
    {
        Outcome outcome;
        outcome.values.number = key.number;
        outcome.values.first = key.first;
        outcome.values.second = key.second;
        outcome.values.sum = key.sum;
        m_range = {0, 0, false, true};
        Ways ways;
        statement(code, layout, outcome.values,
                  {pos + 1, pos, GameState{0, key.game.flags}, nullptr}, 0, ways);
        outcome.lowest = m_range.lowest;
        outcome.highest = m_range.highest;
        outcome.usable = !m_range.edge;
        m_range.reset();
        for (const Way &way : ways) {
            WayOut out{way.pos, way.game.score, way.game.flags, {}};
            std::vector<const TrailNode *> nodes;
            for (const TrailNode *n = way.trail.get(); n; n = n->parent.get())
                nodes.push_back(n);
            for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
                for (int i = 0; i < (*n)->count; ++i)
                    out.answers.push_back(((*n)->lower >> i & 1) ? 2 : 1);
            }
            outcome.ways.push_back(std::move(out));
        }
        return outcome;
    }

    struct Shift
    {
        bool shiftable = true;
        int lowest = std::numeric_limits<int>::max();
        int highest = std::numeric_limits<int>::min();
        void meet(int score)
        {
            lowest = std::min(lowest, score);
            highest = std::max(highest, score);
        }
    } m_shift;

    // The score's range while playBlocks() plays, and whether an amount met
    // the 16-bit edge on the way.
    struct Range
    {
        int lowest = 0, highest = 0;
        bool edge = false;
        bool tracking = false;
        void reset() { tracking = false; }
    } m_range;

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

    struct WayKey
    {
        int pos, buffer;
        GameState game;
        bool operator==(const WayKey &) const = default;
    };
    struct WayKeyHash
    {
        size_t operator()(const WayKey &k) const
        {
            size_t h = size_t(k.pos) * 0x9E3779B97F4A7C15ull ^ size_t(k.buffer);
            h = h * 31 + size_t(quint16(k.game.score));
            for (qint16 f : k.game.flags)
                h = h * 31 + size_t(quint16(f));
            return h ^ (h >> 29);
        }
    };

    // The ways that differ, each the first of its kind, in the order they came.
    static Ways merged(Ways ways)
    {
        const auto key = [](const Way &w) { return WayKey{w.pos, w.buffer, w.game}; };
        // Most blocks hold one way or a few; those are compared directly, in place.
        if (ways.size() <= 8) {
            size_t kept = 0;
            for (size_t i = 0; i < ways.size(); ++i) {
                const WayKey k = key(ways[i]);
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
        std::unordered_set<WayKey, WayKeyHash> seen;
        seen.reserve(ways.size());
        size_t kept = 0;
        for (size_t i = 0; i < ways.size(); ++i) {
            if (seen.insert(key(ways[i])).second) {
                if (kept != i)
                    ways[kept] = std::move(ways[i]);
                ++kept;
            }
        }
        ways.resize(kept);
        return ways;
    }

    // Whether a block stops before the statement now in the buffer (blockStopsAt).
    bool stopsAt(bool lineRead, int buffer) const
    {
        if (lineRead)
            return false;
        const StatementLayout *layout = m_codes[size_t(buffer)].layout();
        return layout && layout->opensBlocks;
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
                if (stopsAt(lineRead, w.buffer)) {
                    stopped.push_back(std::move(w));
                    continue;
                }
                runLine(std::move(w), depth, *sink);
            }
            running = sink == &next ? merged(std::move(next)) : Ways();
        }
        running.insert(running.end(), std::make_move_iterator(stopped.begin()),
                       std::make_move_iterator(stopped.end()));
        return merged(std::move(running));
    }

    // The nested executor: the statement in the buffer, from fresh working values.
    // Its ways are added to `out`.
    void runLine(Way w, int depth, Ways &out)
    {
        ++m_played;
        const LineCode &code = m_codes[size_t(w.buffer)];
        const StatementLayout *layout = code.layout();
        if (!layout || !withinNestingLimit(depth)) {
            out.push_back(std::move(w));
            return;
        }
        WorkingValues fresh;
        statement(code, *layout, fresh, std::move(w), depth, out);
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
    void statement(const LineCode &code, const StatementLayout &layout, WorkingValues &v, Way w,
                   int depth, Ways &out)
    {
        code.decodeInto(v);
        const GameEffect effect = gameEffect(layout.command, v);
        if (m_range.tracking && layout.command == Command::Affection) {
            const int moved = int(w.game.score) + int(effect.sum);
            m_range.edge = m_range.edge || moved < std::numeric_limits<qint16>::min() ||
                           moved > std::numeric_limits<qint16>::max();
        }
        effect.apply(w.game.score, w.game.flags);
        if (m_range.tracking) {
            m_range.lowest = std::min<int>(m_range.lowest, w.game.score);
            m_range.highest = std::max<int>(m_range.highest, w.game.score);
        }
        switch (layout.command) {
        case Command::SpriteSet:
            // The tag of the last triple is the sum value a later G falls back on.
            walkSpriteSet(m_lines[w.buffer], v, [](const SpriteLoad &) {});
            break;
        case Command::Choice: {
            for (int c = 0; c < layout.captionLines; ++c)
                read(w);
            countAnswers(v);
            // Both answers, each down its own blocks.
            for (qint16 answer = 0; answer < AnswerButtons; ++answer) {
                Way way = w;
                way.trail = extend(w.trail, m_day, answer + 1);
                blocks(GameEffect::answerBlock(answer), effect.first, effect.second,
                       {std::move(way)}, depth, out);
            }
            return;
        }
        case Command::FlagBranch: {
            const int taken = effect.branchBlock(w.game.flags);
            blocks(taken, effect.first, effect.second, {std::move(w)}, depth, out);
            return;
        }
        default:
            break;
        }
        out.push_back(std::move(w));
    }

    const Trail m_answersFrom = startNode(0);
    const EventLines &m_lines;
    const LineCodes &m_codes;
    const int m_day;
    qint64 &m_played;
    const qint64 m_limit;
    const bool m_grouped;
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
        return QCoreApplication::translate("Checker", "%1 or less").arg(middle - 1);
    case 2:
        return QCoreApplication::translate("Checker", "%1 to %2")
            .arg(middle)
            .arg(BestEndingScore - 1);
    default:
        return QCoreApplication::translate("Checker", "%1 or more").arg(BestEndingScore);
    }
}

QString AnswerSequence::toString() const
{
    const auto answersText = [](const QList<int> &answers) {
        QStringList text;
        for (int a : answers)
            text += QString::number(a);
        return text.isEmpty() ? QStringLiteral("-") : text.join(u' ');
    };
    QStringList parts;
    for (int day = FirstDay; day <= LastDay; ++day) {
        QString name = QCoreApplication::translate("Checker", "day %1").arg(day);
        if (day == LastDay && replay && afterEnding.isEmpty())
            name =
                (restarted ? QCoreApplication::translate("Checker", "restart, day select, day %1")
                           : QCoreApplication::translate("Checker", "day select, day %1"))
                    .arg(day);
        if (restartBefore[size_t(day)])
            name = QCoreApplication::translate("Checker", "restart, day select, ") + name;
        parts += QStringLiteral("%1: %2").arg(name, answersText(days[size_t(day)]));
    }
    for (const ReplayRound &round : afterEnding) {
        parts += QCoreApplication::translate("Checker", "ending ibent/%1: %2")
                     .arg(round.ending, 2, 10, QLatin1Char('0'))
                     .arg(answersText(round.endingAnswers));
        parts += QCoreApplication::translate("Checker", "day select, day %1: %2")
                     .arg(LastDay)
                     .arg(answersText(round.daySeven));
    }
    return parts.join(QStringLiteral(", "));
}

namespace {

EndingAnalysis analyse(const Story &story, qint64 stateLimit, bool grouped)
{
    EndingAnalysis analysis;
    // Each event decoded once, when first played: day 7 and the endings are
    // played again for each score after day 6.
    std::array<std::optional<LineCodes>, EventCount> codes;
    // Plays event `event` over `starts`; nothing once the state limit is passed.
    const auto play = [&](int event, const States &starts) -> std::optional<States> {
        if (starts.empty())
            return States();
        const EventLines &lines = story.events[size_t(event)].lines;
        if (!codes[size_t(event)])
            codes[size_t(event)] = decodeLines(lines);
        DayRun run(lines, *codes[size_t(event)], event, analysis.statesPlayed, stateLimit, grouped);
        States ends = run.play(starts);
        if (run.exhausted())
            return std::nullopt;
        return ends;
    };
    // The same event over the same starts moved to other scores goes the same
    // way, its scores moved alike, unless an amount meets the 16-bit edge. The
    // replays after an ending play day 7 and the endings once for each score
    // after day 6, mostly from starts that differ in that score alone: each
    // such run is played once, from Start nodes, and its ends reused with the
    // trails of the starts of each later run spliced in.
    struct ShiftedRun
    {
        int base = 0; ///< the score of the first start it was played from
        int lowest = 0, highest = 0;
        /// Scores less `base`, in order; kept to 16 bits, they come back whole
        /// wherever the run fits.
        std::vector<std::pair<GameState, Trail>> ends;
        std::vector<quint32> startOf; ///< the start each end came from
    };
    std::map<std::pair<int, std::vector<GameState>>, ShiftedRun> shiftedRuns;
    const auto playShifted = [&](int event, const States &starts) -> std::optional<States> {
        if (!grouped)
            return play(event, starts);
        if (starts.empty())
            return States();
        const int base = starts.begin()->first.score;
        std::pair<int, std::vector<GameState>> key{event, {}};
        std::vector<Trail> trails;
        key.second.reserve(starts.size());
        trails.reserve(starts.size());
        for (const auto &[game, trail] : starts) {
            key.second.push_back({qint16(game.score - base), game.flags});
            trails.push_back(trail);
        }
        auto known = shiftedRuns.find(key);
        const auto fits = [&](const ShiftedRun &run) {
            return run.lowest - run.base + base >= std::numeric_limits<qint16>::min() &&
                   run.highest - run.base + base <= std::numeric_limits<qint16>::max();
        };
        if (known == shiftedRuns.end() || !fits(known->second)) {
            States fromStarts;
            quint64 index = 0;
            for (const auto &[game, trail] : starts)
                fromStarts.emplace_hint(fromStarts.end(), game, startNode(index++));
            const EventLines &lines = story.events[size_t(event)].lines;
            if (!codes[size_t(event)])
                codes[size_t(event)] = decodeLines(lines);
            DayRun run(lines, *codes[size_t(event)], event, analysis.statesPlayed, stateLimit,
                       grouped);
            const States ends = run.play(fromStarts);
            if (run.exhausted())
                return std::nullopt;
            ShiftedRun shifted{base, run.lowest(), run.highest(), {}, {}};
            shifted.ends.reserve(ends.size());
            shifted.startOf.reserve(ends.size());
            for (const auto &[game, trail] : ends) {
                // The answers of a group lead back to a Start node of their own.
                const TrailNode *n = trail.get();
                while (n->mark != Mark::Start)
                    n = n->mark == Mark::Splice ? static_cast<const SpliceNode *>(n)->before.get()
                                                : n->parent.get();
                shifted.ends.emplace_back(GameState{qint16(game.score - base), game.flags}, trail);
                shifted.startOf.push_back(quint32(n->lower));
            }
            if (!run.shiftable()) {
                States out;
                for (size_t i = 0; i < shifted.ends.size(); ++i) {
                    const auto &[game, trail] = shifted.ends[i];
                    out.emplace_hint(out.end(), GameState{qint16(game.score + base), game.flags},
                                     splice(trail, trails[shifted.startOf[i]]));
                }
                return out;
            }
            known = shiftedRuns.insert_or_assign(std::move(key), std::move(shifted)).first;
        } else {
            // Copying the ends is the work done for them.
            analysis.statesPlayed += qint64(known->second.ends.size());
            if (analysis.statesPlayed > stateLimit)
                return std::nullopt;
        }
        const ShiftedRun &run = known->second;
        States out;
        for (size_t i = 0; i < run.ends.size(); ++i) {
            const auto &[game, trail] = run.ends[i];
            out.emplace_hint(out.end(), GameState{qint16(game.score + base), game.flags},
                             splice(trail, trails[run.startOf[i]]));
        }
        return out;
    };
    const auto stop = [&](int day) {
        analysis.complete = false;
        analysis.stoppedAtDay = day;
        return analysis;
    };

    // The week, and beside it the ways that only a restart reaches: before any of
    // days 2 to 6 the program may be started again and that day chosen in day
    // select, from the score the day before stored, with every flag clear. Day 7
    // chosen so is a replay, under the replay rule (below).
    States week{{GameState{}, nullptr}};
    States restarted;
    States weekSix, restartedSix;
    for (int day = FirstDay; day <= LastDay; ++day) {
        if (day > FirstDay && day < LastDay) {
            for (const States *from : {&week, &restarted}) {
                for (const auto &[game, trail] : *from) {
                    const GameState cleared{game.score, {}};
                    if (!week.count(cleared))
                        restarted.try_emplace(cleared, mark(trail, Mark::Restart, day));
                }
            }
        }
        if (day == LastDay) {
            week = applyDaySevenRule(week);
            restarted = applyDaySevenRule(restarted);
        }
        std::optional<States> weekEnds = play(day, week);
        if (!weekEnds)
            return stop(day);
        std::optional<States> restartedEnds = play(day, restarted);
        if (!restartedEnds)
            return stop(day);
        week = std::move(*weekEnds);
        restarted = std::move(*restartedEnds);
        for (const auto &[game, trail] : week)
            restarted.erase(game);

        DayScores &scores = analysis.days[size_t(day)];
        scores.lowest = week.begin()->first.score;
        scores.highest = week.rbegin()->first.score;
        scores.states = int(week.size());
        if (day == LastDay - 1) {
            weekSix = week;
            restartedSix = restarted;
        }
    }
    findEndings(week, EndingRule::Normal, analysis.normal);
    findEndings(restarted, EndingRule::Normal, analysis.restarted);
    analysis.weekLowest = week.begin()->first.score;
    analysis.weekHighest = week.rbegin()->first.score;
    if (!restarted.empty()) {
        analysis.weekLowest = std::min(analysis.weekLowest, restarted.begin()->first.score);
        analysis.weekHighest = std::max(analysis.weekHighest, restarted.rbegin()->first.score);
    }

    // Day select replays day 7 from the score stored at the end of day 6. The
    // flags are whatever memory holds: those of the run that stored the score,
    // or all clear when the program was started again in between.
    States replayStarts;
    for (const States *from : {&weekSix, &restartedSix}) {
        for (const auto &[game, trail] : *from)
            replayStarts.try_emplace(game, mark(trail, Mark::Replay));
    }
    for (const States *from : {&weekSix, &restartedSix}) {
        for (const auto &[game, trail] : *from)
            replayStarts.try_emplace(GameState{game.score, {}},
                                     mark(trail, Mark::ReplayAfterRestart));
    }
    const std::optional<States> replayEnds = play(LastDay, applyDaySevenRule(replayStarts));
    if (!replayEnds)
        return stop(LastDay);
    analysis.replayLowest = replayEnds->begin()->first.score;
    analysis.replayHighest = replayEnds->rbegin()->first.score;
    findEndings(*replayEnds, EndingRule::Replay, analysis.replay);

    // After an ending, day select replays day 7 in the same run: from the score
    // stored after day 6, which a replay of day 7 leaves as it is, with the
    // flags day 7 and the ending's event left. Each replay ends in an ending of
    // its own, after which the same goes again, until no new flags come of it.
    // Played for each score after day 6 on its own, since the score after day 7
    // does not tell which one it was.
    std::map<qint16, States> sixByScore;
    for (const States *from : {&weekSix, &restartedSix}) {
        for (const auto &[game, trail] : *from)
            sixByScore[game.score].try_emplace(game, trail);
    }
    std::set<GameState> seen;
    for (const auto &[game, trail] : replayStarts)
        seen.insert(game);
    States afterEndingEnds;
    for (const auto &[scoreSix, starts] : sixByScore) {
        // The ways into an ending: day 7 of the week, then each replay's.
        std::optional<States> ends = playShifted(LastDay, applyDaySevenRule(starts));
        EndingRule rule = EndingRule::Normal;
        while (ends && !ends->empty()) {
            if (rule == EndingRule::Replay) {
                for (const auto &[game, trail] : *ends)
                    afterEndingEnds.try_emplace(game, trail);
            }
            States next;
            for (int rank = 1; rank <= 3; ++rank) {
                States into;
                for (const auto &[game, trail] : *ends) {
                    if (endingRank(game.score, rule) == rank)
                        into.try_emplace(game, mark(trail, Mark::Ending, endingEvent(rank)));
                }
                const std::optional<States> left = playShifted(endingEvent(rank), into);
                if (!left)
                    return stop(endingEvent(rank));
                for (const auto &[game, trail] : *left) {
                    const GameState start{scoreSix, game.flags};
                    if (seen.insert(start).second)
                        next.try_emplace(start, mark(trail, Mark::ReplayAfterEnding));
                }
            }
            rule = EndingRule::Replay;
            ends = playShifted(LastDay, applyDaySevenRule(next));
        }
        if (!ends)
            return stop(LastDay);
    }
    findEndings(afterEndingEnds, EndingRule::Replay, analysis.replayAfterEnding);
    return analysis;
}

} // namespace

EndingAnalysis analyseEndings(const Story &story, qint64 stateLimit)
{
    return analyse(story, stateLimit, true);
}

EndingAnalysis analyseEndingsStateByState(const Story &story, qint64 stateLimit)
{
    return analyse(story, stateLimit, false);
}

QList<EventEnd> playEvent(const EventLines &lines, qint16 score, const EventFlags &flags)
{
    qint64 played = 0;
    const LineCodes codes = decodeLines(lines);
    DayRun run(lines, codes, FirstDay, played, DefaultStateLimit);
    QList<EventEnd> ends;
    for (const auto &[game, trail] : run.play({{GameState{score, flags}, nullptr}}))
        ends += EventEnd{game.score, game.flags, toSequence(trail).days[FirstDay]};
    return ends;
}

QStringList formatEndingAnalysis(const EndingAnalysis &analysis)
{
    QStringList out;
    if (!analysis.complete) {
        out +=
            (analysis.stoppedAtDay > LastDay
                 ? QCoreApplication::translate(
                       "Checker", "Endings: not analysed; ibent/%1 has too many distinct states.")
                       .arg(analysis.stoppedAtDay, 2, 10, QLatin1Char('0'))
                 : QCoreApplication::translate(
                       "Checker", "Endings: not analysed; day %1 has too many distinct states.")
                       .arg(analysis.stoppedAtDay));
        return out;
    }
    out += QCoreApplication::translate(
        "Checker", "Scores at the end of each day, over every combination of answers:");
    for (int day = FirstDay; day <= LastDay; ++day) {
        const DayScores &d = analysis.days[size_t(day)];
        out += QCoreApplication::translate("Checker", "  day %1: %2 to %3")
                   .arg(day)
                   .arg(d.lowest)
                   .arg(d.highest);
    }
    // Each ending with the first road that reaches it, the plainest first.
    const auto endings = [&](const std::array<EndingReach, 4> &first,
                             const std::array<EndingReach, 4> &second, EndingRule rule) {
        for (int rank = 1; rank <= 3; ++rank) {
            const EndingReach &r =
                first[size_t(rank)].reachable ? first[size_t(rank)] : second[size_t(rank)];
            out += QCoreApplication::translate("Checker", "  rank %1 (score %2, ibent/%3): %4")
                       .arg(rank)
                       .arg(endingBand(rank, rule))
                       .arg(endingEvent(rank), 2, 10, QLatin1Char('0'))
                       .arg(r.reachable ? r.answers.toString()
                                        : QCoreApplication::translate("Checker", "not reachable"));
        }
    };
    out += QCoreApplication::translate(
        "Checker", "Endings after day 7 played through the next-day dialog (where only "
                   "that reaches them, with the program started again before a day):");
    endings(analysis.normal, analysis.restarted, EndingRule::Normal);
    out += QCoreApplication::translate(
               "Checker", "Endings after day 7 replayed from day select (score %1 to %2; where "
                          "only that reaches them, after an ending of the same run):")
               .arg(analysis.replayLowest)
               .arg(analysis.replayHighest);
    endings(analysis.replay, analysis.replayAfterEnding, EndingRule::Replay);
    out += QCoreApplication::translate(
        "Checker", "Not played: an earlier day chosen in day select with the flags of a "
                   "later day of the same run.");
    out += QCoreApplication::translate(
               "Checker", "%1 statements played over merged states (equal score and flags "
                          "are played once).")
               .arg(analysis.statesPlayed);
    return out;
}

} // namespace Checker
