// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/game_state.h"

#include "support/fresh_state.h"
#include "window/comfort_settings.h"
#include "window/form1.h"

void resetGameState()
{
    Form1::unload();
    startFreshState();
    // Auto and skip off, and the preferences and read state of the store's
    // folder as it now is.
    ComfortSettings::instance().reload();
}
