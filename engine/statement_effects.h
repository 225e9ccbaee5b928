// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/fields.h"
#include "engine/statement_layout.h"
#include "progress/progress_record.h"

#include <QtGlobal>

// What the statements do to the game beyond what they show: the score (G), the
// event flags (L), the block that runs after a flag branch (K) or an answer (F),
// and what a choice (F) and a character statement (B) leave in the working
// values. The runner's handlers, the checker's ending analysis and its layout
// of an event act by these definitions and by no other, so the analysis
// predicts what the game does.

namespace Module1 {

/// What one statement does to the score and the flags, and which of its blocks
/// runs, taken once from its decoded fields. Applying it reads no line and
/// decodes nothing, so a statement decoded once can be played over any number
/// of states.
struct GameEffect
{
    Command command = Command::Nothing;
    qint16 number = 0; ///< K: the flag tested
    qint16 first = 0;  ///< F, K: the length of block 1; L: the flag set
    qint16 second = 0; ///< F, K: the length of block 2; L: the value it takes
    qint16 sum = 0;    ///< G: the amount

    /// G adds its amount to the score; a score that would leave the 16-bit
    /// range stays as it was. L sets its flag to its value; an index that names
    /// no flag changes nothing. Every other statement changes neither.
    void apply(qint16 &score, EventFlags &flags) const;

    /// K: the block that runs, 0 the first and 1 the second: the second while
    /// the flag tested is set. An index that names no flag cannot be tested, and
    /// counts as a clear flag.
    int branchBlock(const EventFlags &flags) const;

    /// F: the block an answer runs: the first for the upper button (0), the
    /// second for any other.
    static int answerBlock(qint16 answer) { return answer == 0 ? 0 : 1; }
};

/// The effect of statement `command`, its fields decoded into `decoded`.
GameEffect gameEffect(Command command, const WorkingValues &decoded);

/// F: once its captions are read, the answer-button counter, which lives in the
/// number value, stands at AnswerButtons; a later statement whose number does
/// not decode uses it.
void countAnswers(WorkingValues &values);

/// B: the sprite tag the character statement searches for, character id × 100
/// + pose, set for a character id above 0. A tag that would leave the 16-bit
/// range keeps the one searched for before.
void wantCharacter(qint16 characterId, qint16 pose, qint16 &wantedTag);
/// The same on B's decoded values: the character id in `number`, the pose in `first`.
void wantCharacter(WorkingValues &values);

} // namespace Module1
