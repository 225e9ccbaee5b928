// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "alsa_output.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <mutex>
#include <thread>
#include <vector>

namespace RufunariSound {

namespace {

// ALSA is only the fallback for a machine where no sound server runs, so its
// library is opened the first time a sound needs it: a game whose sounds reach
// the server never maps it (about 0.3 MiB resident). A machine without it plays
// nothing there, as one without a card does.
// clang-format off
#define RUFUNARI_ALSA_FUNCTIONS(use)      \
    use(snd_lib_error_set_handler)        \
    use(snd_pcm_open)                     \
    use(snd_pcm_close)                    \
    use(snd_pcm_set_params)               \
    use(snd_pcm_prepare)                  \
    use(snd_pcm_drop)                     \
    use(snd_pcm_start)                    \
    use(snd_pcm_state)                    \
    use(snd_pcm_avail_update)             \
    use(snd_pcm_writei)                   \
    use(snd_pcm_recover)                  \
    use(snd_pcm_poll_descriptors_count)   \
    use(snd_pcm_poll_descriptors)         \
    use(snd_pcm_poll_descriptors_revents)
// clang-format on

struct AlsaLibrary
{
// A function name, which cannot stand in parentheses.
#define RUFUNARI_ALSA_POINTER(function)                                                            \
    decltype(&::function) function = nullptr; // NOLINT(bugprone-macro-parentheses)
    RUFUNARI_ALSA_FUNCTIONS(RUFUNARI_ALSA_POINTER)
#undef RUFUNARI_ALSA_POINTER
};

// The library, opened once; null where it cannot be opened or lacks a function.
const AlsaLibrary *alsa()
{
    static const AlsaLibrary *const library = []() -> const AlsaLibrary * {
        void *handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        static AlsaLibrary found;
        bool complete = true;
#define RUFUNARI_ALSA_LOOKUP(function)                                                             \
    found.function = reinterpret_cast<decltype(found.function)>(dlsym(handle, #function));         \
    complete = complete && found.function;
        RUFUNARI_ALSA_FUNCTIONS(RUFUNARI_ALSA_LOOKUP)
#undef RUFUNARI_ALSA_LOOKUP
        return complete ? &found : nullptr;
    }();
    return library;
}

// Keeps ALSA quiet: its library prints every failure (no card, a plug-in that
// finds no server) on the terminal, and a game without sound is not an error.
void quiet(const char *, int, const char *, int, const char *, ...) {}

// The device's own queue; as for the server, a volume change is heard after
// at most this long.
constexpr unsigned QueuedMicroseconds = 200000;

// As long as the sound server is given: a device that has not opened in a
// second is held by something that may never answer.
constexpr auto GiveUpAfter = std::chrono::seconds(1);

} // namespace

// An opening on a thread of its own, shared by the player and that thread, so
// either can be the last to let it go.
struct AlsaOutput::Opening
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    snd_pcm_t *pcm = nullptr;
};

AlsaOutput::~AlsaOutput()
{
    close();
}

void AlsaOutput::close()
{
    if (m_pcm)
        alsa()->snd_pcm_close(m_pcm);
    m_pcm = nullptr;
}

bool AlsaOutput::start(const Format &format)
{
    if (!alsa())
        return false;
    if (m_stuck) {
        const std::lock_guard lock(m_stuck->mutex);
        if (!m_stuck->finished)
            return false;
    }
    m_stuck.reset();
    alsa()->snd_lib_error_set_handler(quiet);
    if (m_pcm && format == m_format) {
        alsa()->snd_pcm_drop(m_pcm);
        if (alsa()->snd_pcm_prepare(m_pcm) == 0)
            return true;
    }
    close();
    m_pcm = open(format);
    if (!m_pcm)
        return false;
    m_format = format;
    return true;
}

// Non-blocking throughout: a device another program holds is refused at once
// instead of waited for, and writes never sleep. Yet the opening itself can
// wait without a bound inside a plug-in (the sound server's, on a server that
// takes the connection and never answers), so it runs on a thread of its own
// that the player stops waiting for; a sound that cannot start is silence.
snd_pcm_t *AlsaOutput::open(const Format &format)
{
    auto opening = std::make_shared<Opening>();
    std::thread([opening, format] {
        snd_pcm_t *pcm = nullptr;
        if (alsa()->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
            pcm = nullptr;
        if (pcm &&
            alsa()->snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                       unsigned(format.channels), unsigned(format.rate), 1,
                                       QueuedMicroseconds) < 0) {
            alsa()->snd_pcm_close(pcm);
            pcm = nullptr;
        }
        const std::lock_guard lock(opening->mutex);
        if (opening->abandoned && pcm)
            alsa()->snd_pcm_close(pcm);
        else
            opening->pcm = pcm;
        opening->finished = true;
        opening->done.notify_all();
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() + GiveUpAfter;
    std::unique_lock lock(opening->mutex);
    // Short steps, so the program ending is seen at once.
    while (!opening->finished && !m_quitting && std::chrono::steady_clock::now() < deadline)
        opening->done.wait_for(lock, std::chrono::milliseconds(10));
    if (!opening->finished) {
        opening->abandoned = true;
        m_stuck = opening;
        return nullptr;
    }
    return opening->pcm;
}

std::size_t AlsaOutput::writable()
{
    if (!m_pcm)
        return 0;
    snd_pcm_sframes_t room = alsa()->snd_pcm_avail_update(m_pcm);
    if (room == -EPIPE) {
        // An underrun: the card played everything it had before the next
        // frames came (a busy machine); carry on from here.
        if (alsa()->snd_pcm_prepare(m_pcm) < 0)
            return 0;
        room = alsa()->snd_pcm_avail_update(m_pcm);
    }
    return room > 0 ? std::size_t(room) : 0;
}

void AlsaOutput::write(const float *frames, std::size_t count)
{
    while (m_pcm && count > 0) {
        const snd_pcm_sframes_t done = alsa()->snd_pcm_writei(m_pcm, frames, count);
        if (done == -EAGAIN)
            return;
        if (done < 0) {
            if (alsa()->snd_pcm_recover(m_pcm, int(done), 1) < 0)
                close();
            continue;
        }
        frames += std::size_t(done) * std::size_t(m_format.channels);
        count -= std::size_t(done);
    }
}

void AlsaOutput::finish()
{
    // The device starts by itself only once its queue is full: a sound shorter
    // than the queue is started here.
    if (m_pcm && alsa()->snd_pcm_state(m_pcm) == SND_PCM_STATE_PREPARED)
        alsa()->snd_pcm_start(m_pcm);
}

void AlsaOutput::stop()
{
    // Kept prepared: the next sound of the same format only writes. Once a
    // sound has played out the device stops by itself (an underrun with
    // nothing more to come) and wakes no one.
    if (m_pcm) {
        alsa()->snd_pcm_drop(m_pcm);
        alsa()->snd_pcm_prepare(m_pcm);
    }
}

void AlsaOutput::wait(int wakeFd, bool feeding)
{
    std::vector<pollfd> fds(1);
    fds[0] = {wakeFd, POLLIN, 0};
    int device = 0;
    if (feeding && m_pcm) {
        device = alsa()->snd_pcm_poll_descriptors_count(m_pcm);
        if (device > 0) {
            fds.resize(1 + std::size_t(device));
            alsa()->snd_pcm_poll_descriptors(m_pcm, fds.data() + 1, unsigned(device));
        }
    }
    if (poll(fds.data(), nfds_t(fds.size()), -1) < 0)
        return;
    if (fds[0].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof count);
    }
    if (device > 0) {
        unsigned short events = 0;
        alsa()->snd_pcm_poll_descriptors_revents(m_pcm, fds.data() + 1, unsigned(device), &events);
        if (events & (POLLERR | POLLNVAL)) {
            if (alsa()->snd_pcm_recover(m_pcm, -EPIPE, 1) < 0)
                close();
        }
    }
}

} // namespace RufunariSound
