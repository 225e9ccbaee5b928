// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Module1 {

/// The file a sound name stands for, relative to the application folder: snd/ and
/// the name as written (a backslash counts as a folder separator). Nothing when
/// the name would leave snd/ (an absolute path, a ".." step) or is empty; such a
/// name plays nothing.
std::optional<QString> soundFile(const QString &name);
/// soundFile in the application folder.
std::optional<QString> soundPath(const QString &name);

/// Another folder to look for the player module in, after the executable's own.
/// The game never calls it: it plays only the module installed beside it. Tests
/// and benchmarks, which run from the build tree away from the game's folder,
/// name the folder the module was built into.
void addSoundModuleFolder(const QString &folder);

/// The sound statement's one player for the whole program: the player module,
/// opened in the background at the first sound that has a file (the libraries
/// under it take milliseconds to load, and the statement after the sound does
/// not wait for them) and kept until the program ends, as a later sound needs
/// it again; and the volume every sound plays at.
class SoundPlayer
{
public:
    /// The loudest volume, the one sounds play at until a player lowers it.
    static constexpr int FullVolume = 100;
    /// How long the first opening waits for a frame unless told otherwise: the
    /// first sound is still heard within 20 ms of its statement.
    static constexpr std::chrono::milliseconds OpeningHeldAtMost{8};

    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    /// Starts playing the file at `path` without waiting for it, stopping the
    /// sound still playing. Starts opening the player module the first time; a
    /// sound asked for while it opens plays once it is open, unless a later
    /// sound or a stop came first. Asked from the main thread of a program with
    /// an event loop, the opening waits until the next window has been drawn,
    /// for at most the opening hold.
    void play(const QString &path);
    /// Stops whatever is playing; a player never opened has nothing to stop.
    void stop();
    /// 0 (silent) to FullVolume, clamped; takes effect on the sound playing too.
    /// Opens nothing: a player opened later starts at this volume.
    void setVolume(int volume);
    int volume() const;
    /// Whether the module is open (not merely being opened).
    bool loaded() const;
    /// The longest the opening waits for the frame the first sound came with
    /// (see play()); OpeningHeldAtMost unless a test needs another.
    void setOpeningHold(std::chrono::milliseconds most);
    /// Back to the program-start state apart from the module, which a process
    /// opens once: nothing playing, full volume, and a module that was not
    /// found is looked for again at the next sound. Waits for a module being
    /// opened.
    void reset();

private:
    using PlayFunction = void (*)(const char *utf8Path);
    using StopFunction = void (*)();
    using VolumeFunction = void (*)(int volume);
    enum class Module { Unopened, Opening, Open, Missing };

    void open(const QStringList &candidates);
    void holdOpeningForTheFrame();
    void stopLocked();

    mutable std::mutex m_mutex;
    std::thread m_opener;
    /// Opened by the frame the first sound came with, or by the hold running out.
    std::condition_variable m_gate;
    bool m_gateOpen = true;
    std::chrono::milliseconds m_openingHold = OpeningHeldAtMost;
    Module m_module = Module::Unopened;
    /// The sound asked for while the module opens.
    std::optional<QByteArray> m_pending;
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

/// True when PlaySound(name) would play a file; when not, says so as PlaySound
/// does. Plays and stops nothing.
bool soundCanPlay(const QString &name);

/// Stops whatever is playing (the game window closing, the program ending).
void stopSound();

/// Sets the volume of every sound, the one playing included: 0 (silent) to 100
/// (as recorded, the default), clamped to that range.
void setSoundVolume(int volume);

/// Whether the sound player (and the audio libraries under it) is open: it is
/// opened in the background from the first sound that has a file to play.
bool soundPlayerLoaded();

/// Stops the sound and puts the volume back to 100, as at program start.
void resetSound();

} // namespace Module1
