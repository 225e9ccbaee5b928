// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/fresh_state.h"

#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/progress_record.h"
#include "progress/store_testing.h"
#include "stage/picture_cache.h"
#include "stage/stage_state.h"

void startFreshState()
{
    Module1::progress() = {};
    Module1::runnerSignals() = {};
    Module1::runState() = {};
    Module1::stageState() = {};
    Module1::resetSound();
    // The owners that stand for files: the store's writer as at program start
    // and no remembered picture. The folders themselves (the application
    // folder, the store's configuration folder) are the test's choice, set by
    // its fixtures and put back when they go.
    Module1::resetProgressStore();
    clearPictureCache();
}
