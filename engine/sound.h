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

/// The sound statement's one player for the whole program: the player module,
/// opened at the first sound that has a file and kept until the program ends
/// (a later sound needs it again), and the volume every sound plays at.
class SoundPlayer
{
public:
    /// The loudest volume, the one sounds play at until a player lowers it.
    static constexpr int FullVolume = 100;

    /// Starts playing the file at `path` without waiting for it, stopping the
    /// sound still playing. Opens the player module the first time.
    void play(const QString &path);
    /// Stops whatever is playing; a player never opened has nothing to stop.
    void stop();
    /// 0 (silent) to FullVolume, clamped; takes effect on the sound playing too.
    /// Opens nothing: a player opened later starts at this volume.
    void setVolume(int volume);
    int volume() const { return m_volume; }
    bool loaded() const { return m_play != nullptr; }
    /// Back to the program-start state apart from the module, which a process
    /// opens once: nothing playing, full volume, and a module that was not
    /// found is looked for again at the next sound.
    void reset();

private:
    using PlayFunction = void (*)(const char *utf8Path);
    using StopFunction = void (*)();
    using VolumeFunction = void (*)(int volume);

    bool open();

    bool m_tried = false;
    PlayFunction m_play = nullptr;
    StopFunction m_stop = nullptr;
    VolumeFunction m_setVolume = nullptr;
    int m_volume = FullVolume;
};

/// The program's sound player.
SoundPlayer &soundPlayer();

/// Starts playing snd/<name> without waiting for it, stopping any sound still
/// playing. A missing or unreadable file, or a name outside snd/, plays nothing.
/// The first sound with a file opens the sound player module; without it, or
/// without an audio device, the game is silent and never waits. At volume 0
/// nothing is played or opened; the sound before still stops.
void PlaySound(const QString &name);

/// Stops whatever is playing (the game window closing, the program ending).
void stopSound();

/// Sets the volume of every sound, the one playing included: 0 (silent) to 100
/// (as recorded, the default), clamped to that range.
void setSoundVolume(int volume);

/// Whether the sound player (and the audio libraries under it) has been opened:
/// it is, at the first sound that has a file to play.
bool soundPlayerLoaded();

/// Stops the sound and puts the volume back to 100, as at program start.
void resetSound();

} // namespace Module1
