#pragma once

/// Starts from a program start: a fresh progress record, fresh runner signals, a
/// fresh runner and a fresh stage state, and no game window. Each owner is
/// replaced by a new instance, so nothing it holds can be forgotten.
void resetGameState();
