// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/story_chart.h"

#include "checker/day_state.h"
#include "checker/ending_analysis.h"
#include "checker/event_layout.h"
#include "progress/game_rules.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>

#include <algorithm>
#include <map>
#include <vector>

namespace Checker {

using namespace Module1;

namespace {

using State = DayState;

using Ranks = std::array<bool, 4>;

// Slots are indexed by rank, so slot 0 stays unused here and in the loops below.
Ranks unite(Ranks a, const Ranks &b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = a[i] || b[i];
    return a;
}

// std::unique drops only neighbouring duplicates, so the sort has to come first: 3, 1, 3 becomes
// 1, 3.
QList<int> sortedUnique(QList<int> list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// The flags the statements of a day write and read, wherever in a block they
// stand, with the values the runner would decode for them.
void readFlags(const EventFile &file, ChartDay &day)
{
    QList<Diagnostic> ignored;
    const EventLayout layout = layOutEvent(file, ignored);
    for (const StatementNode &node : layout.nodes) {
        if (node.command == Command::SetFlag && isFlagIndex(node.values.first))
            day.flagsSet += node.values.first;
        else if (node.command == Command::FlagBranch && isFlagIndex(node.values.number))
            day.flagsTested += node.values.number;
    }
    day.flagsSet = sortedUnique(day.flagsSet);
    day.flagsTested = sortedUnique(day.flagsTested);
}

} // namespace

// Works in two passes. The first plays the days in order, merging equal states and noting which
// states lead to which; the second walks those links back from day 7, so each state learns its
// endings without being played again. The replay figures are then copied from the analysis.
WeekChart chartWeek(const Story &story, const EndingAnalysis &analysis, int stateLimit)
{
    WeekChart chart;
    // Done for all seven days before any is played, so the flag lists are there even for days
    // after a stop at the state limit.
    for (int day = FirstDay; day <= LastDay; ++day)
        readFlags(story.events[size_t(day)], chart.days[size_t(day)]);

    // Forward: the states at the end of each day, and for each one the states the
    // next day can make of it.
    std::array<std::vector<State>, LastDay + 1> ends;
    // Entry next[d][i] holds the positions in ends[d + 1] that state i of ends[d] can turn into.
    // If it is 0, 2, that state leads to the first and third state of the following day.
    std::array<std::vector<std::vector<int>>, LastDay + 1> next; // from the end of day d
    std::vector<State> starts{State{}};
    for (int day = FirstDay; day <= LastDay; ++day) {
        // Maps each distinct state to its position in the day's list, numbered in order of first
        // arrival.
        std::map<State, int> index;
        std::vector<std::vector<int>> successors;
        // A copy, so that the day-7 rule applied to it below leaves the recorded end states of day
        // 6 as they were; those must stay the scores and flags from before the rule.
        for (State start : starts) {
            if (day == LastDay) {
                chart.daySevenRuleCanSet =
                    chart.daySevenRuleCanSet || start.score >= DaySevenFlagScore;
                applyDaySevenFlagRule(start.score, start.flags);
            }
            std::vector<int> reached;
            for (const EventEnd &end :
                 playEvent(story.events[size_t(day)].lines, start.score, start.flags)) {
                // The size is read before the insertion, so a new state gets the next free
                // position: with two states known, the third gets 2. A state seen before keeps its
                // number, and it->second is right in both cases.
                const auto [it, added] =
                    index.try_emplace(State{end.score, end.flags}, int(index.size()));
                reached.push_back(it->second);
            }
            successors.push_back(std::move(reached));
            // Tested after each start state, so one state's results may carry the count past the
            // limit before the stop. The return skips the backward pass too: earlier days keep
            // their lowest and highest scores but get no spans ahead, and the replay fields keep
            // their defaults.
            if (int(index.size()) > stateLimit) {
                chart.complete = false;
                chart.stoppedAtDay = day;
                return chart;
            }
        }
        // Day 1 is played from the single starting state, whose links nobody needs, as the
        // backward pass ends at day 1.
        if (day > FirstDay)
            next[size_t(day - 1)] = std::move(successors);
        // Turns the map round into a list by position. The next day plays its starts in this same
        // order, so row i of its successors belongs to state i here; sorting or filtering the list
        // would break that match.
        ends[size_t(day)].resize(index.size());
        for (const auto &[state, i] : index)
            ends[size_t(day)][size_t(i)] = state;
        starts = ends[size_t(day)];
        ChartDay &d = chart.days[size_t(day)];
        const auto [low, high] =
            std::minmax_element(starts.begin(), starts.end(),
                                [](const State &a, const State &b) { return a.score < b.score; });
        d.lowest = low->score;
        d.highest = high->score;
    }

    // Backward: what lies ahead of each state at the end of each day.
    std::vector<Ranks> ahead;
    // A finished week has exactly one ending under the normal rule, so each final state starts
    // with a single rank set.
    for (const State &s : ends[LastDay]) {
        Ranks r{};
        r[size_t(endingRank(s.score, EndingRule::Normal))] = true;
        ahead.push_back(r);
    }
    // At the top of each turn ahead[i] belongs to ends[day][i]; the end of the turn replaces it
    // with the list for the day before.
    for (int day = LastDay; day >= FirstDay; --day) {
        auto &spans = chart.days[size_t(day)].ahead;
        for (size_t i = 0; i < ahead.size(); ++i) {
            const qint16 score = ends[size_t(day)][i].score;
            for (size_t rank = 1; rank <= 3; ++rank) {
                if (!ahead[i][rank])
                    continue;
                auto &span = spans[rank];
                // The first state seeds both ends and later ones widen them: scores 12, 5 and 9
                // give 12 to 12, then 5 to 12, then no change. The span tells only the outermost
                // scores; one in between need not lead to the ending.
                span = span ? std::pair(std::min(span->first, score), std::max(span->second, score))
                            : std::pair(score, score);
            }
        }
        if (day == FirstDay)
            break;
        std::vector<Ranks> before;
        // An ending lies ahead of a state if it lies ahead of any state the next day makes of it.
        // Successors with rank 1 and with ranks 2 and 3 give all three. A successor listed twice
        // changes nothing.
        for (const std::vector<int> &successors : next[size_t(day - 1)]) {
            Ranks r{};
            for (int s : successors)
                r = unite(r, ahead[size_t(s)]);
            before.push_back(r);
        }
        ahead = std::move(before);
    }

    // Day select plays day 7 from a score stored after day 6, on any road the
    // analysis plays to it: its replay states are the one definition of those
    // roads, not a second one here.
    if (analysis.complete) {
        // Set only for a complete analysis, so chartSvg can tell real replay scores from the zeros
        // the fields start with.
        chart.replayPlayed = true;
        chart.replayLowest = analysis.replayLowest;
        chart.replayHighest = analysis.replayHighest;
        for (size_t rank = 1; rank <= 3; ++rank) {
            chart.replayReachable[rank] = analysis.replay[rank].reachable;
            // A rank that a replay reaches without a prior ending is left out here, so no rank
            // stands in both lists.
            chart.replayAfterEndingReachable[rank] =
                !analysis.replay[rank].reachable && analysis.replayAfterEnding[rank].reachable;
        }
    }
    return chart;
}

// The limit given here bounds only the chart's own pass; the ending analysis runs with its own
// default.
WeekChart chartWeek(const Story &story, int stateLimit)
{
    return chartWeek(story, analyseEndings(story), stateLimit);
}

namespace {

// Colours of the three endings' bands, lowest rank first.
const char *const BandColour[4] = {"", "#dbe7f7", "#fbf1cf", "#f9dde6"};
const char *const RankColour[4] = {"", "#4a78b8", "#c79a1e", "#c8507a"};

QString joined(const QList<int> &list)
{
    QStringList parts;
    for (int i : list)
        parts += QString::number(i);
    return parts.join(u' ');
}

QString spanText(const std::optional<std::pair<qint16, qint16>> &span)
{
    if (!span)
        return QStringLiteral("-");
    if (span->first == span->second)
        return QString::number(span->first);
    return QCoreApplication::translate("Checker", "%1 to %2").arg(span->first).arg(span->second);
}

// Slots 1 and 3 set give "1 3"; none set gives an empty string.
QString ranksText(const Ranks &r)
{
    QList<int> ranks;
    for (int rank = 1; rank <= 3; ++rank)
        if (r[size_t(rank)])
            ranks += rank;
    return joined(ranks);
}

// Puts shapes and nested groups through one XML writer, so a rectangle drawn between
// xml().writeStartElement and its end lands inside that group. It writes into the caller's byte
// array, which has to outlive it.
class Svg
{
public:
    explicit Svg(QByteArray &out) : m_xml(&out) { m_xml.setAutoFormatting(true); }

    QXmlStreamWriter &xml() { return m_xml; }

    void rect(double x, double y, double w, double h, const QString &fill,
              const QString &cls = QString())
    {
        m_xml.writeEmptyElement(QStringLiteral("rect"));
        if (!cls.isEmpty())
            m_xml.writeAttribute(QStringLiteral("class"), cls);
        m_xml.writeAttribute(QStringLiteral("x"), num(x));
        m_xml.writeAttribute(QStringLiteral("y"), num(y));
        m_xml.writeAttribute(QStringLiteral("width"), num(w));
        m_xml.writeAttribute(QStringLiteral("height"), num(h));
        m_xml.writeAttribute(QStringLiteral("fill"), fill);
    }

    void text(double x, double y, const QString &content, const QString &anchor = "start",
              int size = 11, const QString &cls = QString())
    {
        // Attributes have to come before writeCharacters, since the writer closes the start tag at
        // the first content. writeCharacters also escapes markup, so a title with "<" or "&" keeps
        // the picture well formed.
        m_xml.writeStartElement(QStringLiteral("text"));
        if (!cls.isEmpty())
            m_xml.writeAttribute(QStringLiteral("class"), cls);
        m_xml.writeAttribute(QStringLiteral("x"), num(x));
        m_xml.writeAttribute(QStringLiteral("y"), num(y));
        m_xml.writeAttribute(QStringLiteral("font-size"), QString::number(size));
        m_xml.writeAttribute(QStringLiteral("text-anchor"), anchor);
        m_xml.writeCharacters(content);
        m_xml.writeEndElement();
    }

    void line(double x1, double y1, double x2, double y2, const QString &stroke)
    {
        m_xml.writeEmptyElement(QStringLiteral("line"));
        m_xml.writeAttribute(QStringLiteral("x1"), num(x1));
        m_xml.writeAttribute(QStringLiteral("y1"), num(y1));
        m_xml.writeAttribute(QStringLiteral("x2"), num(x2));
        m_xml.writeAttribute(QStringLiteral("y2"), num(y2));
        m_xml.writeAttribute(QStringLiteral("stroke"), stroke);
    }

    // QString::number ignores the locale, so the decimal sign is a point, as SVG demands, even
    // where the system writes a comma.
    static QString num(double v) { return QString::number(v, 'f', 1); }

private:
    QXmlStreamWriter m_xml;
};

} // namespace

QByteArray chartSvg(const WeekChart &chart, const QString &title)
{
    constexpr double Width = 780, Height = 490;
    constexpr double PlotLeft = 110, PlotTop = 50, PlotBottom = 330;
    constexpr double DayWidth = 70, ReplayLeft = PlotLeft + 7 * DayWidth + 20;
    constexpr double ReplayWidth = 90;

    const int days = chart.complete ? LastDay : chart.stoppedAtDay - 1;
    int low = 0, high = BestEndingScore + 2;
    for (int day = FirstDay; day <= days; ++day) {
        low = std::min<int>(low, chart.days[size_t(day)].lowest);
        high = std::max<int>(high, chart.days[size_t(day)].highest);
    }
    if (chart.replayPlayed) {
        low = std::min<int>(low, chart.replayLowest);
        high = std::max<int>(high, chart.replayHighest);
    }
    low -= 2;
    high += 2;
    // A score is a whole number: its band edge lies half-way to the next one.
    const auto y = [&](double score) {
        return PlotBottom - (score - low) * (PlotBottom - PlotTop) / double(high - low);
    };

    QByteArray out;
    Svg svg(out);
    QXmlStreamWriter &xml = svg.xml();
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(Width));
    xml.writeAttribute(QStringLiteral("height"), QString::number(Height));
    xml.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("0 0 %1 %2").arg(Width).arg(Height));
    xml.writeAttribute(QStringLiteral("font-family"), QStringLiteral("sans-serif"));
    svg.rect(0, 0, Width, Height, QStringLiteral("#ffffff"));
    svg.text(16, 28, title, QStringLiteral("start"), 16);

    // The bands of the endings, under the normal rule across the week and under
    // the replay rule beside it.
    const auto bands = [&](EndingRule rule, double left, double width) {
        const double middle = middleEndingScore(rule);
        const double edges[4] = {double(low), middle - 0.5, BestEndingScore - 0.5, double(high)};
        for (int rank = 1; rank <= 3; ++rank) {
            const double top = y(edges[rank]), bottom = y(edges[rank - 1]);
            xml.writeStartElement(QStringLiteral("g"));
            xml.writeAttribute(QStringLiteral("class"), QStringLiteral("band"));
            xml.writeAttribute(QStringLiteral("data-rule"), rule == EndingRule::Normal
                                                                ? QStringLiteral("normal")
                                                                : QStringLiteral("replay"));
            xml.writeAttribute(QStringLiteral("data-rank"), QString::number(rank));
            svg.rect(left, top, width, bottom - top, QLatin1String(BandColour[rank]));
            if (rule == EndingRule::Normal)
                svg.text(left - 6, (top + bottom) / 2 + 4,
                         QCoreApplication::translate("Checker", "rank %1: %2")
                             .arg(rank)
                             .arg(endingBand(rank, rule)),
                         QStringLiteral("end"), 10);
            else
                svg.text(left + 4, top + 12, endingBand(rank, rule), QStringLiteral("start"), 9);
            xml.writeEndElement();
        }
    };
    bands(EndingRule::Normal, PlotLeft, 7 * DayWidth);
    bands(EndingRule::Replay, ReplayLeft, ReplayWidth);
    for (int score = (low / 5) * 5; score <= high; score += 5) {
        if (score < low)
            continue;
        svg.line(PlotLeft - 3, y(score), PlotLeft, y(score), QStringLiteral("#666666"));
        svg.text(PlotLeft + 7 * DayWidth + 4, y(score) + 3, QString::number(score),
                 QStringLiteral("start"), 8);
    }
    if (chart.daySevenRuleCanSet)
        svg.line(PlotLeft + 5 * DayWidth, y(DaySevenFlagScore - 0.5), PlotLeft + 6 * DayWidth,
                 y(DaySevenFlagScore - 0.5), QStringLiteral("#8a3ab9"));

    // One column per day: the score bar, then the endings ahead and the flags.
    const auto bar = [&](double left, double width, qint16 lowest, qint16 highest) {
        const double top = y(highest + 0.3), bottom = y(lowest - 0.3);
        svg.rect(left + width / 2 - 9, top, 18, bottom - top, QStringLiteral("#333333"),
                 QStringLiteral("range"));
        svg.text(left + width / 2, top - 4, QString::number(highest), QStringLiteral("middle"), 10);
        if (lowest != highest)
            svg.text(left + width / 2, bottom + 12, QString::number(lowest),
                     QStringLiteral("middle"), 10);
    };
    const double rowEndings = PlotBottom + 38, rowSets = rowEndings + 3 * 15 + 6,
                 rowTests = rowSets + 16;
    svg.text(PlotLeft - 6, PlotBottom + 18, QCoreApplication::translate("Checker", "day"),
             QStringLiteral("end"), 10);
    for (int rank = 1; rank <= 3; ++rank)
        svg.text(PlotLeft - 6, rowEndings + (rank - 1) * 15,
                 QCoreApplication::translate("Checker", "rank %1 ahead from").arg(rank),
                 QStringLiteral("end"), 10);
    svg.text(PlotLeft - 6, rowSets, QCoreApplication::translate("Checker", "flags set"),
             QStringLiteral("end"), 10);
    svg.text(PlotLeft - 6, rowTests, QCoreApplication::translate("Checker", "flags tested"),
             QStringLiteral("end"), 10);
    for (int day = FirstDay; day <= LastDay; ++day) {
        const ChartDay &d = chart.days[size_t(day)];
        const double left = PlotLeft + (day - 1) * DayWidth;
        const bool played = day <= days;
        xml.writeStartElement(QStringLiteral("g"));
        xml.writeAttribute(QStringLiteral("class"), QCoreApplication::translate("Checker", "day"));
        xml.writeAttribute(QStringLiteral("data-day"), QString::number(day));
        if (played) {
            xml.writeAttribute(QStringLiteral("data-lowest"), QString::number(d.lowest));
            xml.writeAttribute(QStringLiteral("data-highest"), QString::number(d.highest));
            for (int rank = 1; rank <= 3; ++rank)
                xml.writeAttribute(QStringLiteral("data-rank%1").arg(rank),
                                   spanText(d.ahead[size_t(rank)]));
        }
        xml.writeAttribute(QStringLiteral("data-sets"), joined(d.flagsSet));
        xml.writeAttribute(QStringLiteral("data-tests"), joined(d.flagsTested));
        svg.text(left + DayWidth / 2, PlotBottom + 18, QString::number(day),
                 QStringLiteral("middle"), 11);
        if (played) {
            bar(left, DayWidth, d.lowest, d.highest);
            // Beside the bar, for each ending, the scores from which it lies ahead.
            for (int rank = 1; rank <= 3; ++rank) {
                const auto &span = d.ahead[size_t(rank)];
                if (span) {
                    const double x = left + DayWidth / 2 + 8 + rank * 5;
                    svg.rect(
                        x, y(span->second + 0.3), 3, y(span->first - 0.3) - y(span->second + 0.3),
                        QLatin1String(RankColour[rank]), QStringLiteral("ahead rank%1").arg(rank));
                }
                svg.text(left + DayWidth / 2, rowEndings + (rank - 1) * 15, spanText(span),
                         QStringLiteral("middle"), 10);
            }
        } else {
            svg.text(left + DayWidth / 2, rowEndings + 4,
                     QCoreApplication::translate("Checker", "not played"), QStringLiteral("middle"),
                     9);
        }
        svg.text(left + DayWidth / 2, rowSets, joined(d.flagsSet), QStringLiteral("middle"), 10);
        svg.text(left + DayWidth / 2, rowTests, joined(d.flagsTested), QStringLiteral("middle"),
                 10);
        xml.writeEndElement();
    }

    xml.writeStartElement(QStringLiteral("g"));
    xml.writeAttribute(QStringLiteral("class"), QStringLiteral("replay"));
    if (chart.replayPlayed) {
        xml.writeAttribute(QStringLiteral("data-lowest"), QString::number(chart.replayLowest));
        xml.writeAttribute(QStringLiteral("data-highest"), QString::number(chart.replayHighest));
        xml.writeAttribute(QStringLiteral("data-endings"), ranksText(chart.replayReachable));
        xml.writeAttribute(QStringLiteral("data-after-ending"),
                           ranksText(chart.replayAfterEndingReachable));
        bar(ReplayLeft + ReplayWidth / 2, ReplayWidth / 2, chart.replayLowest, chart.replayHighest);
        svg.text(ReplayLeft + ReplayWidth / 2, rowEndings + 4,
                 QCoreApplication::translate("Checker", "endings: %1")
                     .arg(ranksText(chart.replayReachable)),
                 QStringLiteral("middle"), 9);
        if (chart.replayAfterEndingReachable != Ranks{})
            svg.text(ReplayLeft + ReplayWidth / 2, rowEndings + 17,
                     QCoreApplication::translate("Checker", "after an ending: %1")
                         .arg(ranksText(chart.replayAfterEndingReachable)),
                     QStringLiteral("middle"), 9);
    } else if (chart.complete) {
        svg.text(ReplayLeft + ReplayWidth / 2, rowEndings + 4,
                 QCoreApplication::translate("Checker", "not played"), QStringLiteral("middle"), 9);
    }
    svg.text(ReplayLeft + ReplayWidth / 2, PlotBottom + 18,
             QCoreApplication::translate("Checker", "day 7 replayed"), QStringLiteral("middle"),
             10);
    xml.writeEndElement();

    if (chart.replayPlayed)
        svg.text(16, Height - 30,
                 QCoreApplication::translate(
                     "Checker", "Day 7 replayed: from every score after day 6, also with the "
                                "program started again before a day, with that run's flags or "
                                "none."),
                 QStringLiteral("start"), 10);
    if (!chart.complete)
        svg.text(16, Height - 14,
                 QCoreApplication::translate(
                     "Checker", "Day %1 has too many distinct states; the days from it on are "
                                "not played.")
                     .arg(chart.stoppedAtDay),
                 QStringLiteral("start"), 11);
    else if (chart.daySevenRuleCanSet)
        svg.text(16, Height - 14,
                 QCoreApplication::translate(
                     "Checker", "The purple line: a score of %1 or more after day 6 sets flag %2 "
                                "before day 7.")
                     .arg(DaySevenFlagScore)
                     .arg(DaySevenFlag),
                 QStringLiteral("start"), 10);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace Checker
