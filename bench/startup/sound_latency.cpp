// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// How long a sound statement takes to reach the sound server: from the call
// of PlaySound, the function the E statement calls, to the first samples the
// player hands the server (its first pa_stream_write for that sound), with
// the real player module and whatever server PULSE_SERVER names.
//
//   sound_latency [LATER]
//
// Plays chime.wav of the shipped story once (the first sound of a process:
// the module opens, the player's thread starts, it connects and makes a
// stream), then LATER times (10 by default) a round of sounds of the same
// format as the one before (the stream is kept) and of another rate (a new
// stream), each while the one before still plays. Prints one line a sound:
// "first MS", "same MS", "other MS"; "none" when nothing reached the server.
// Each sound is asked for from the main thread with its event loop running.
// This program draws no window, so the first sound's opening waits the whole
// time it may wait for one: "first" is the longest a first sound can take
// here (bench_startup times the game's own, in play). bench_startup runs it,
// with a server of its own.

#include "engine/app_folder.h"
#include "engine/sound.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <pulse/stream.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include <dlfcn.h>

namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::condition_variable g_written;
// Writes that begin a sound: the first on a stream, or the first after the
// stream was flushed. A write of the sound before, still under way when the
// next is asked for, is none of them.
unsigned g_starts = 0;
Clock::time_point g_lastStart;
const void *g_lastStream = nullptr;
std::set<const void *> g_flushed;

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD), name));
}

} // namespace

// Taken over from the client library, which the player module binds to after
// this executable; every call is passed on.
extern "C" __attribute__((visibility("default"))) int
pa_stream_write(pa_stream *s, const void *data, size_t nbytes, pa_free_cb_t freeCb, int64_t offset,
                pa_seek_mode_t seek)
{
    {
        const std::lock_guard lock(g_mutex);
        if (s != g_lastStream || g_flushed.erase(s)) {
            ++g_starts;
            g_lastStart = Clock::now();
        }
        g_lastStream = s;
    }
    g_written.notify_all();
    static const auto pass = real<decltype(&pa_stream_write)>("pa_stream_write");
    return pass(s, data, nbytes, freeCb, offset, seek);
}

extern "C" __attribute__((visibility("default"))) pa_operation *
pa_stream_flush(pa_stream *s, pa_stream_success_cb_t cb, void *userdata)
{
    {
        const std::lock_guard lock(g_mutex);
        g_flushed.insert(s);
    }
    static const auto pass = real<decltype(&pa_stream_flush)>("pa_stream_flush");
    return pass(s, cb, userdata);
}

namespace {

// Milliseconds from the call to the first write after it, or a negative
// number when none came within two seconds.
double measure(const char *name)
{
    unsigned before;
    {
        const std::lock_guard lock(g_mutex);
        before = g_starts;
    }
    Clock::time_point asked;
    bool written = false;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        asked = Clock::now();
        Module1::PlaySound(QString::fromLatin1(name));
    });
    std::thread waiter([&] {
        {
            std::unique_lock lock(g_mutex);
            written = g_written.wait_for(lock, std::chrono::seconds(2),
                                         [&] { return g_starts != before; });
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    waiter.join();
    if (!written)
        return -1;
    const std::lock_guard lock(g_mutex);
    return std::chrono::duration<double, std::milli>(g_lastStart - asked).count();
}

void print(const char *kind, double ms)
{
    if (ms < 0)
        std::printf("%s none\n", kind);
    else
        std::printf("%s %.3f\n", kind, ms);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int later = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    Module1::setAppFolder(QStringLiteral(RUFUNARI_APP));
    Module1::addSoundModuleFolder(QStringLiteral(SOUND_MODULE_DIR));
    // Once the writes of a sound have begun, the next comes in the middle of it.
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
    // chime and door are 22050 Hz, bell 44100 Hz.
    print("first", measure("chime.wav"));
    for (int i = 0; i < later; ++i) {
        pause();
        print("same", measure("door.wav"));
        pause();
        print("other", measure("bell.wav"));
        pause();
        print("same", measure("bell.wav"));
        pause();
        print("other", measure("chime.wav"));
    }
    Module1::stopSound();
    return 0;
}
