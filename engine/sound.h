// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

namespace Module1 {

/// The file a sound name stands for: snd/ of the application folder and the name
/// as written (a backslash counts as a folder separator). Nothing when the name
/// would leave snd/ (an absolute path, a ".." step) or is empty.
std::optional<QString> soundPath(const QString &name);

/// Starts playing snd/<name> without waiting for it, stopping any sound still
/// playing. A missing or unreadable file, or a name outside snd/, plays nothing.
/// The first sound with a file opens the sound player module; without it, or
/// without an audio device, the game is silent and never waits.
void PlaySound(const QString &name);

/// Stops whatever is playing (the game window closing, the program ending).
void stopSound();

/// Whether the sound player (and the audio libraries under it) has been opened:
/// it is, at the first sound that has a file to play.
bool soundPlayerLoaded();

} // namespace Module1
