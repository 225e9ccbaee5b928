// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

/// Starts from a program start: a fresh progress record, fresh runner signals, a
/// fresh runner and a fresh stage state. Each owner is replaced by a new
/// instance, so nothing it holds can be left over from the test before.
void startFreshState();
