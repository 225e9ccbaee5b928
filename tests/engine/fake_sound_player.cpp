// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// A sound player module that plays nothing and notes what it was asked, for the
// sound statement's tests. It carries the real player's file name and lies
// beside its test, where the game looks for the player first.

#include <chrono>
#include <string>
#include <thread>

namespace {
std::string g_log;

// Opens slowly, as the real player does with the libraries under it, so the
// sound statements made meanwhile are seen waiting for it.
const bool g_opened = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}();
} // namespace

extern "C" {

__attribute__((visibility("default"))) void rufunariSoundPlay(const char *utf8Path)
{
    g_log += "play ";
    g_log += utf8Path;
    g_log += '\n';
}

__attribute__((visibility("default"))) void rufunariSoundStop()
{
    g_log += "stop\n";
}

__attribute__((visibility("default"))) void rufunariSoundSetVolume(int volume)
{
    g_log += "volume " + std::to_string(volume) + '\n';
}

/// What was asked since the last call, one request a line; then forgets it.
__attribute__((visibility("default"))) const char *fakeSoundTakeLog()
{
    static std::string taken;
    taken.swap(g_log);
    g_log.clear();
    return taken.c_str();
}

} // extern "C"
