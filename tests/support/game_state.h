// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

/// Starts from a program start with no game window: the game window is
/// destroyed, then every owner of run state is replaced by a fresh instance
/// (startFreshState()).
void resetGameState();
