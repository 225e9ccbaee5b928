// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Preloaded into the game by bench_startup for the runs that time its first
// sound: notes when the first sound statement runs (the game looks at the
// file in snd/ before it asks the player for it) and when the sound player
// first hands samples to the server (its first pa_stream_write), in the file
// RUFUNARI_BENCH_FIRST_WRITE names: "E NS" and "write NS", nanoseconds of the
// monotonic clock. Every call is passed on.

#include <pulse/stream.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

void note(const char *what)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char *path = std::getenv("RUFUNARI_BENCH_FIRST_WRITE")) {
        if (std::FILE *out = std::fopen(path, "a")) {
            std::fprintf(out, "%s %lld\n", what,
                         (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fclose(out);
        }
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int stat(const char *path, struct stat *buf)
{
    static std::atomic<bool> noted{false};
    if (path && std::strstr(path, "/snd/") && !noted.exchange(true))
        note("E");
    using Stat = int (*)(const char *, struct stat *);
    static const auto pass = reinterpret_cast<Stat>(dlsym(RTLD_NEXT, "stat"));
    return pass(path, buf);
}

extern "C" __attribute__((visibility("default"))) int
pa_stream_write(pa_stream *s, const void *data, size_t nbytes, pa_free_cb_t freeCb, int64_t offset,
                pa_seek_mode_t seek)
{
    static std::atomic<bool> noted{false};
    if (!noted.exchange(true))
        note("write");
    using Write = decltype(&pa_stream_write);
    static const auto pass = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "pa_stream_write"));
    return pass(s, data, nbytes, freeCb, offset, seek);
}
