// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "wave_file.h"

#include <cstddef>

namespace RufunariSound {

/// Where the player's frames go: the desktop's sound server or a sound card.
/// Every call comes from the player's own thread, and none of them waits on the
/// other end for long: a server that does not answer is given up on.
class Output
{
public:
    virtual ~Output() = default;
    /// Drops whatever is still queued and gets ready for a sound of `format`.
    /// False when this output cannot play now (no server, no device).
    virtual bool start(const Format &format) = 0;
    /// How many frames can be written now without waiting.
    virtual std::size_t writable() = 0;
    virtual void write(const float *frames, std::size_t count) = 0;
    /// Everything of the sound has been written: let it play out.
    virtual void finish() = 0;
    /// Drops the sound playing at once.
    virtual void stop() = 0;
    /// Whether the output is still there (a server can go away).
    virtual bool alive() = 0;
    /// Sleeps until the output can take more frames (when `feeding`), has
    /// something of its own to do, or `wakeFd` becomes readable.
    virtual void wait(int wakeFd, bool feeding) = 0;
    virtual const char *name() const = 0;
};

} // namespace RufunariSound
