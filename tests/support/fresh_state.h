// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

/// Starts from a program start: a fresh progress record, fresh runner signals, a
/// fresh runner and a fresh stage state, the progress store's writer as at start
/// (writes made at once, no refusal remembered, no observer) and an empty
/// picture cache, and the sound engine as at start. Each owner is replaced by a new instance or
/// reset, so nothing it holds can be left over from the test before. The application folder and the
/// store's folder stay as the test's fixtures set them.
void startFreshState();
