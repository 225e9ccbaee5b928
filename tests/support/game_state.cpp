// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/game_state.h"

#include "support/fresh_state.h"
#include "window/form1.h"

void resetGameState()
{
    Form1::unload();
    startFreshState();
}
