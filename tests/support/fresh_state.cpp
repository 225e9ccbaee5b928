// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/fresh_state.h"

#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/progress_record.h"
#include "stage/stage_state.h"

void startFreshState()
{
    Module1::progress() = {};
    Module1::runnerSignals() = {};
    Module1::runState() = {};
    Module1::stageState() = {};
    Module1::resetSound();
}
