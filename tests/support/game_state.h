#pragma once

/// Puts the program-wide state back to a program start: progress record, runner
/// signals, stage state, quit request; destroys the game window.
void resetGameState();
