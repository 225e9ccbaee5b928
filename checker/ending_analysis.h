// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/story.h"
#include "progress/game_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace Checker {

/// Normal: day 7 reached through the next-day dialog. Replay: day 7 played again
/// from day select.
using EndingRule = Module1::EndingRule;

/// The score band of a rank under a rule: "15 or less", "16 to 27", "28 or more".
QString endingBand(int rank, EndingRule rule);

/// The answers of one way through the story: for each day the answer to each
/// choice met, 1 for the upper button and 2 for the lower one.
struct AnswerSequence
{
    std::array<QList<int>, LastDay + 1> days; ///< index 1 to 7
    bool replay = false;                      ///< day 7 was played again from day select
    bool restarted = false; ///< ... after a restart of the program, flags all clear

    /// "day 1: 1 2, day 2: 1, day 3: -, ..."
    QString toString() const;
};

struct DayScores
{
    qint16 lowest = 0;
    qint16 highest = 0;
    int states = 0; ///< distinct (score, flags) at the end of the day
};

struct EndingReach
{
    bool reachable = false;
    AnswerSequence answers;
};

struct EndingAnalysis
{
    /// False when the story had more states than the limit; nothing else is then
    /// filled in.
    bool complete = true;
    int stoppedAtDay = 0;
    std::array<DayScores, LastDay + 1> days;    ///< normal play, index 1 to 7
    std::array<EndingReach, 4> normal;          ///< index by rank 1 to 3
    std::array<EndingReach, 4> replay;          ///< index by rank 1 to 3
    qint16 replayLowest = 0, replayHighest = 0; ///< after a replayed day 7
    qint64 statesPlayed = 0;                    ///< statements executed over all merged states
};

constexpr qint64 DefaultStateLimit = 20'000'000;

/// Plays every combination of answers of days 1 to 7 in order, carrying score and
/// flags from day to day and applying the day-7 flag rule, and then day 7 again as
/// day select replays it.
EndingAnalysis analyseEndings(const Story &story, qint64 stateLimit = DefaultStateLimit);

/// One way an event file can end: the score, the flags and the answers of one way
/// there (1 upper, 2 lower button, in the order the choices come).
struct EventEnd
{
    qint16 score = 0;
    Module1::EventFlags flags{};
    QList<int> answers;
};

/// Every distinct end of one event file played from one state, as the runner
/// plays it with each combination of answers.
QList<EventEnd> playEvent(const EventLines &lines, qint16 score, const Module1::EventFlags &flags);

/// The analysis as text for the report.
QStringList formatEndingAnalysis(const EndingAnalysis &analysis);

} // namespace Checker
