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
/// choice met, 1 for the upper button and 2 for the lower one, and where the
/// way left the plain week.
struct AnswerSequence
{
    std::array<QList<int>, LastDay + 1> days; ///< index 1 to 7
    /// Day d (2 to 6) was chosen in day select after the program was started
    /// again: from the score stored the day before, every flag clear.
    std::array<bool, LastDay + 1> restartBefore{};
    bool replay = false;    ///< day 7 was played again from day select
    bool restarted = false; ///< ... after a restart of the program, flags all clear

    /// After the week's ending, day 7 again from day select in the same run,
    /// once or more: the ending event played before each replay (its answers),
    /// then the replay's own answers.
    struct ReplayRound
    {
        int ending = 0; ///< the event number of the ending played before it
        QList<int> endingAnswers;
        QList<int> daySeven;
    };
    QList<ReplayRound> afterEnding;

    /// "day 1: 1 2, day 2: 1, restart, day select, day 3: -, ..."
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

/// The roads the analysis plays, each with every combination of answers:
///
///  - the week: a new game, days 1 to 7 through the next-day dialog in one run
///    of the program, ending under the normal rule (`days`, `normal`);
///  - the week with restarts: the same, but before any of days 2 to 6 the
///    program is started again and that day chosen in day select, from the
///    score stored the day before with every flag clear, once or more
///    (`restarted`, for what the week alone does not reach);
///  - day 7 replayed from day select, under the replay rule, from the score
///    stored after day 6 on either of those roads: with the flags of that run,
///    with none after a restart (`replay`), and, in the same run after an
///    ending, with the flags day 7 and the ending's event left, again after
///    each further ending (`replayAfterEnding`).
///
/// Not played: an earlier day chosen in day select in the same run with the
/// flags of a later day, and a day of 1 to 6 replayed after an ending before a
/// replay of day 7.
struct EndingAnalysis
{
    /// False when the story had more states than the limit; nothing else is then
    /// filled in.
    bool complete = true;
    int stoppedAtDay = 0;
    std::array<DayScores, LastDay + 1> days; ///< the week, index 1 to 7
    std::array<EndingReach, 4> normal;       ///< the week, index by rank 1 to 3
    /// The week with restarts, for the ways that differ from the week's.
    std::array<EndingReach, 4> restarted;
    qint16 weekLowest = 0, weekHighest = 0;     ///< after day 7, restarts included
    std::array<EndingReach, 4> replay;          ///< index by rank 1 to 3
    qint16 replayLowest = 0, replayHighest = 0; ///< after a replayed day 7
    std::array<EndingReach, 4> replayAfterEnding;
    qint64 statesPlayed = 0; ///< statements executed over all merged states
};

constexpr qint64 DefaultStateLimit = 20'000'000;

/// Plays the roads of EndingAnalysis: days 1 to 7 in order, carrying score and
/// flags from day to day and applying the day-7 flag rule, also with restarts,
/// and then day 7 again as day select replays it.
EndingAnalysis analyseEndings(const Story &story, qint64 stateLimit = DefaultStateLimit);

/// The same analysis played the slow way, every state on its own and every
/// run of day 7 played out: what analyseEndings() must find, for tests.
EndingAnalysis analyseEndingsStateByState(const Story &story,
                                          qint64 stateLimit = DefaultStateLimit);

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
