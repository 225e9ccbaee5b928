// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/ending_analysis.h"
#include "checker/story.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>

namespace Checker {

/// One day of the week as the chart shows it.
struct ChartDay
{
    qint16 lowest = 0; ///< score at the end of the day, over every way there
    qint16 highest = 0;
    /// By rank 1 to 3: the lowest and highest score at the end of this day from
    /// which some way on still reaches that ending under the normal rule; nothing
    /// when no way reaches it.
    std::array<std::optional<std::pair<qint16, qint16>>, 4> ahead{};
    QList<int> flagsSet;    ///< flag indices its L statements write
    QList<int> flagsTested; ///< flag indices its K statements read
};

struct WeekChart
{
    /// False when a day had more distinct states than the limit; the days are
    /// then filled in only up to the day before.
    bool complete = true;
    int stoppedAtDay = 0;
    std::array<ChartDay, LastDay + 1> days; ///< index 1 to 7
    /// Whether the day-7 rule can set its flag: some way reaches day 7 with
    /// the score it asks for.
    bool daySevenRuleCanSet = false;
    /// Day 7 replayed from day select, as the ending analysis plays it: from
    /// every score stored after day 6 on the week and on the week with restarts,
    /// with the flags of that run or none. False when the analysis stopped at
    /// its state limit; the replay is then not filled in.
    bool replayPlayed = false;
    qint16 replayLowest = 0, replayHighest = 0;
    std::array<bool, 4> replayReachable{}; ///< by rank, under the replay rule
    /// By rank: reached only by a replay in the same run after an ending.
    std::array<bool, 4> replayAfterEndingReachable{};
};

constexpr int ChartStateLimit = 200'000;

/// Plays the week as the ending analysis does, keeping for each day which endings
/// lie ahead of it, and reads which flags each day sets and tests. The replayed
/// day 7 is taken from `analysis`, the ending analysis of the same story, so the
/// chart and the report never tell two stories of what day select can reach.
WeekChart chartWeek(const Story &story, const EndingAnalysis &analysis,
                    int stateLimit = ChartStateLimit);

/// The same, analysing the story's endings first.
WeekChart chartWeek(const Story &story, int stateLimit = ChartStateLimit);

/// The week as an SVG picture: a score bar per day over the ending bands of the
/// normal rule, the replayed day 7 over the bands of its own rule, and under each
/// day the endings still ahead and the flags it sets and tests.
QByteArray chartSvg(const WeekChart &chart, const QString &title);

} // namespace Checker
