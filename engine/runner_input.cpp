// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/runner_input.h"

#include "engine/game_window_port.h"
#include "engine/runner.h"
#include "progress/progress_record.h"

namespace Module1 {

// Turns input and timer ticks into signal changes, which the runner's wait loop notices at its
// next test.
void advanceMessage()
{
    runnerSignals().f_Next = True;
}

void chooseAnswer(int index)
{
    RunnerSignals &wake = runnerSignals();
    // offerChoice picks its block from talk_No once f_Talk ends the wait, so both are set
    // together.
    wake.talk_No = qint16(index);
    wake.f_Talk = True;
    wake.f_Next = False;
}

void timerTick(GameWindowPort &window)
{
    RunnerSignals &wake = runnerSignals();
    wake.f_Timer = True;
    window.setTimerEnabled(false);
    wake.f_Next = False;
}

} // namespace Module1
