// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/game_rules.h"

#include "progress/progress_record.h"

namespace Module1 {

qint16 middleEndingScore(EndingRule rule)
{
    return rule == EndingRule::Normal ? 16 : 9;
}

qint16 endingRank(qint16 score, EndingRule rule)
{
    if (score >= BestEndingScore)
        return 3;
    if (score >= middleEndingScore(rule))
        return 2;
    return 1;
}

qint16 endingEvent(qint16 rank)
{
    // ibent/08 holds the best ending, ibent/10 the lowest.
    return qint16(11 - rank);
}

void applyDaySevenFlagRule(qint16 score, EventFlags &flags)
{
    if (score >= DaySevenFlagScore)
        flags[DaySevenFlag] = 1;
}

void applyDaySevenFlagRule(qint16 day)
{
    if (day == 7)
        applyDaySevenFlagRule(progress().t_Love, progress().ev_Flag);
}

} // namespace Module1
