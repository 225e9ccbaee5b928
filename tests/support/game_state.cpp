#include "support/game_state.h"

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "stage/stage_state.h"
#include "window/form1.h"

void resetGameState()
{
    Form1::unload();
    Module1::progress() = {};
    Module1::runnerSignals() = {};
    Module1::runState() = {};
    Module1::stageState() = {};
}
