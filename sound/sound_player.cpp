// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The sound player, built as a module of its own and opened by engine/sound at
// the first sound a story plays: a wave file read with libsndfile, played
// through the desktop's sound server, or straight to the sound card where no
// server runs. One sound at a time; a new one stops the one before.
//
// The entry points only leave a request and return: the player's own thread,
// started with the first sound, opens the file, finds the server and feeds it.
// Neither a missing server nor a damaged file reaches the game.

#include "alsa_output.h"
#include "pulse_output.h"
#include "wave_file.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#define RUFUNARI_SOUND_EXPORT extern "C" __attribute__((visibility("default")))

namespace RufunariSound {

namespace {

// Frames read and handed over at a time.
constexpr std::size_t Chunk = 4096;

class Player
{
public:
    Player() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        m_thread = std::thread([this] { run(); });
    }

    ~Player()
    {
        if (m_thread.joinable()) {
            tellToEnd();
            m_thread.join();
        }
        ::close(m_wake);
    }

    /// Tells the thread to end and waits for it at most `most`. False when it
    /// is still inside a call of an audio library that has not returned (a
    /// device held by a server that never answers): the player must then be
    /// left as it is, as its thread may still come back to it.
    bool end(std::chrono::milliseconds most)
    {
        tellToEnd();
        {
            std::unique_lock lock(m_mutex);
            if (!m_settled.wait_for(lock, most, [this] { return m_ended; }))
                return false;
        }
        m_thread.join();
        return true;
    }

    /// A new sound, or with an empty path none: what the player does next.
    void request(std::string path)
    {
        {
            std::lock_guard lock(m_mutex);
            m_path = std::move(path);
            ++m_requested;
        }
        wake();
    }

    void setVolume(int volume) { m_volume = std::clamp(volume, 0, 100); }

    /// Waits up to `timeout` until the thread has dealt with the last request;
    /// then names the output playing it ("" for none), or nothing in time.
    const char *settle(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        if (!m_settled.wait_for(lock, timeout, [this] { return m_handled == m_requested; }))
            return nullptr;
        return m_where;
    }

private:
    void tellToEnd()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_quitting = true;
        wake();
    }

    void wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }

    void run()
    {
        for (;;) {
            std::string path;
            unsigned taken = 0;
            bool fresh = false;
            {
                std::lock_guard lock(m_mutex);
                if (m_quit)
                    break;
                if (m_taken != m_requested) {
                    fresh = true;
                    taken = m_taken = m_requested;
                    path = m_path;
                }
            }
            if (fresh) {
                begin(path);
                std::lock_guard lock(m_mutex);
                m_handled = taken;
                m_where = m_file && m_output ? m_output->name() : "";
                m_settled.notify_all();
            }
            if (m_file)
                feed();
            if (m_output && !m_output->alive()) {
                m_output = nullptr;
                m_file.reset();
            }
            if (pending())
                continue;
            if (m_output)
                m_output->wait(m_wake, m_file != nullptr);
            else
                waitForRequest();
        }
        if (m_output)
            m_output->stop();
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_settled.notify_all();
    }

    bool pending()
    {
        std::lock_guard lock(m_mutex);
        return m_quit || m_taken != m_requested;
    }

    void waitForRequest()
    {
        std::uint64_t count;
        pollfd fd{m_wake, POLLIN, 0};
        if (poll(&fd, 1, -1) > 0) [[maybe_unused]]
            const ssize_t n = ::read(m_wake, &count, sizeof count);
    }

    // Whatever comes next, the sound before stops.
    void begin(const std::string &path)
    {
        if (m_output)
            m_output->stop();
        m_file.reset();
        if (path.empty())
            return;
        std::unique_ptr<WaveFile> file = WaveFile::open(path);
        if (!file)
            return;
        // The server first, at every sound while there is none: one may have
        // started since. The card only where none answers.
        if (m_pulse.connect(m_wake) && m_pulse.start(file->format())) {
            m_alsa.close();
            m_output = &m_pulse;
        } else if (m_alsa.start(file->format())) {
            m_output = &m_alsa;
        } else {
            m_output = nullptr;
            return;
        }
        m_file = std::move(file);
    }

    void feed()
    {
        const std::size_t channels = std::size_t(m_file->format().channels);
        m_buffer.resize(Chunk * channels);
        for (std::size_t room = m_output->writable(); room > 0;) {
            const std::size_t got = m_file->read(m_buffer.data(), std::min(room, Chunk));
            if (got == 0) {
                m_output->finish();
                m_file.reset();
                return;
            }
            scale(got * channels);
            m_output->write(m_buffer.data(), got);
            room -= got;
        }
    }

    // Loudness follows the volume as the desktop's own sliders do: the
    // amplitude goes with its cube, so 50 sounds about half as loud.
    void scale(std::size_t samples)
    {
        const int volume = m_volume;
        if (volume == 100)
            return;
        const float level = float(volume) / 100.0f;
        const float gain = level * level * level;
        for (std::size_t i = 0; i < samples; ++i)
            m_buffer[i] *= gain;
    }

    const int m_wake;
    std::atomic<int> m_volume{100};
    /// Set once the program ends: every wait on a server or device gives up.
    std::atomic<bool> m_quitting{false};

    std::mutex m_mutex;
    std::condition_variable m_settled;
    std::string m_path;
    unsigned m_requested = 0;
    unsigned m_taken = 0;
    unsigned m_handled = 0;
    const char *m_where = "";
    bool m_quit = false;
    bool m_ended = false;

    // The thread's own.
    PulseOutput m_pulse{m_quitting};
    AlsaOutput m_alsa{m_quitting};
    Output *m_output = nullptr;
    std::unique_ptr<WaveFile> m_file;
    std::vector<float> m_buffer;

    std::thread m_thread;
};

// How long the program's end waits for the player's thread. It ends at once
// unless an audio library holds it in a call that never returns; the game
// then ends without it, within a second of its last window.
constexpr auto QuitWaitsAtMost = std::chrono::milliseconds(300);

// The program's player, ended with the program.
struct ProgramPlayer
{
    std::unique_ptr<Player> player;

    ~ProgramPlayer()
    {
        // A player whose thread is held is left to the process's end: freeing
        // it would pull its state from under that thread.
        if (player && !player->end(QuitWaitsAtMost))
            abandoned = player.release();
    }

    Player *abandoned = nullptr;
};

std::mutex g_mutex;
ProgramPlayer g_player;
int g_volume = 100;

// The thread starts with the first sound; a game that plays none has none.
Player &player()
{
    std::lock_guard lock(g_mutex);
    if (!g_player.player) {
        g_player.player = std::make_unique<Player>();
        g_player.player->setVolume(g_volume);
    }
    return *g_player.player;
}

} // namespace

} // namespace RufunariSound

using namespace RufunariSound;

RUFUNARI_SOUND_EXPORT void rufunariSoundPlay(const char *utf8Path)
{
    player().request(utf8Path ? utf8Path : "");
}

RUFUNARI_SOUND_EXPORT void rufunariSoundStop()
{
    std::lock_guard lock(g_mutex);
    if (g_player.player)
        g_player.player->request({});
}

RUFUNARI_SOUND_EXPORT void rufunariSoundSetVolume(int volume)
{
    std::lock_guard lock(g_mutex);
    g_volume = std::clamp(volume, 0, 100);
    if (g_player.player)
        g_player.player->setVolume(g_volume);
}

/// For tests and diagnostics: waits up to `timeoutMs` until the player has dealt
/// with the last request, then names the output playing it: "pulse", "alsa", ""
/// when it plays nowhere (no file, no server, no device, or stopped), or null
/// when the player is still busy with it. Null too before the first sound.
RUFUNARI_SOUND_EXPORT const char *rufunariSoundSettle(int timeoutMs)
{
    Player *p;
    {
        std::lock_guard lock(g_mutex);
        p = g_player.player.get();
    }
    return p ? p->settle(std::chrono::milliseconds(timeoutMs)) : nullptr;
}
