#include "support/game_state.h"

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "stage/picture_commands.h"
#include "window/form1.h"

void resetGameState()
{
    Form1::unload();
    Module1::resetProgressRecord();
    Module1::f_Next = Module1::f_Talk = Module1::f_Timer = 0;
    Module1::talk_No = 0;
    Module1::view_On = 0;
    Module1::view_Type = 0;
    Module1::clearQuitRequest();
    Module1::setWaitObserver({});
}
