// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/progress_record.h"

#include <QtGlobal>

// The rules that turn the progress record into the story's turns: which ending a
// score reaches and the flag day 7 finds set. The screens play by them and the
// story checker predicts by them, so the two always agree.
namespace Module1 {

/// Which score bands choose the ending: Normal after day 7 played through the
/// next-day dialog, Replay after day 7 played again from day select.
enum class EndingRule { Normal, Replay };

/// The lowest score of the best ending (rank 3), under either rule.
constexpr qint16 BestEndingScore = 28;

/// The lowest score of the middle ending (rank 2): 16 under Normal, 9 under Replay.
qint16 middleEndingScore(EndingRule rule);

/// The ending rank 1 to 3 for a score under a rule.
qint16 endingRank(qint16 score, EndingRule rule);

/// The event file of an ending rank: 10, 9 and 8 for rank 1, 2 and 3.
qint16 endingEvent(qint16 rank);

/// The flag the day-7 rule sets, and the score from which it sets it.
constexpr int DaySevenFlag = 2;
constexpr qint16 DaySevenFlagScore = 24;

/// Just before day 7 plays: a score of DaySevenFlagScore or more sets flag
/// DaySevenFlag to 1; a lower score leaves the flag as it is.
void applyDaySevenFlagRule(qint16 score, EventFlags &flags);

/// The same on the progress record (t_Love, ev_Flag) before day `day` plays;
/// days other than 7 change nothing.
void applyDaySevenFlagRule(qint16 day);

} // namespace Module1
