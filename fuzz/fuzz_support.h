// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: one application object on the offscreen
// platform, a scratch folder of its own, and the program-wide state put back
// between inputs so that each input runs as on a fresh start.
namespace Fuzz {

/// Creates the QApplication (offscreen, Qt's own messages silenced) once.
void startApplication();

/// A folder of this process, removed when it ends.
QString scratchFolder();

/// Writes `bytes` to `path`, replacing the file; aborts when it cannot, since a
/// harness that silently tests nothing is worse than one that stops.
void writeFile(const QString &path, const QByteArray &bytes);

QByteArray bytesOf(const uint8_t *data, size_t size);

/// Progress record, runner signals, stage state and quit request as at program
/// start; the game window destroyed.
void resetGame();

/// Stops the fuzzer with a message when an expectation of the harness fails.
[[noreturn]] void fail(const char *what);

} // namespace Fuzz
