// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

namespace Module1 {

class GameWindowPort;

// The input protocol: what the player's input tells the runner. A game window's
// input handlers call these and nothing else; they set the runner's signals and
// return at once, never waiting and never starting a run. The runner sees the
// change at its wait loop's next test. Every way of playing (a click, a key, a
// test's fake window, an automatic player) goes through these three, so a
// waiting statement cannot tell them apart.

/// Advance the message: a click on the stage `main` or on the next-prompt
/// `lbl_Next`, or the Space key. Sets `f_Next` true; the message statement
/// waiting on it ends its wait.
void advanceMessage();

/// Answer `index` (0 for `btn_Talk(0)`, the upper answer; 1 for `btn_Talk(1)`):
/// sets `talk_No` to the index and `f_Talk` true, which ends a choice's wait.
/// It also sets `f_Next` false, so a click on the stage made before the answer
/// is forgotten rather than ending the next message at once.
void chooseAnswer(int index);

/// Timer tick: the wait timer `Timer1` of `window` has run out. Sets `f_Timer`
/// true, which ends a pause or a title card, and disables the timer, so each
/// enabling gives one tick. It also sets `f_Next` false: a click made during the
/// timed wait is forgotten.
void timerTick(GameWindowPort &window);

} // namespace Module1
