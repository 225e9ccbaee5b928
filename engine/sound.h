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
void PlaySound(const QString &name);

/// Stops whatever is playing (the game window closing, the program ending).
void stopSound();

} // namespace Module1
