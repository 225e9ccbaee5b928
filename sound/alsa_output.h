// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "output.h"

#include <atomic>
#include <memory>

// ALSA's own name for the handle, declared as its header declares it.
typedef struct _snd_pcm snd_pcm_t; // NOLINT(bugprone-reserved-identifier)

namespace RufunariSound {

/// The sound card's default device through ALSA, for a machine where no sound
/// server runs. The device is opened for the first sound that needs it and
/// kept while sounds keep its format; it is never waited for when busy, and
/// an opening that does not return (the default device is often the sound
/// server's own plug-in, and a server that never answers holds it) is given up
/// on after a second, or at once when `quitting` is set.
class AlsaOutput final : public Output
{
public:
    explicit AlsaOutput(const std::atomic<bool> &quitting) : m_quitting(quitting) {}
    ~AlsaOutput() override;

    bool start(const Format &format) override;
    std::size_t writable() override;
    void write(const float *frames, std::size_t count) override;
    void finish() override;
    void stop() override;
    bool alive() override { return m_pcm != nullptr; }
    void wait(int wakeFd, bool feeding) override;
    const char *name() const override { return "alsa"; }
    /// Lets the device go (a sound server has come back).
    void close();

    struct Opening;

private:
    snd_pcm_t *open(const Format &format);

    const std::atomic<bool> &m_quitting;
    snd_pcm_t *m_pcm = nullptr;
    Format m_format;
    /// An opening given up on and still not back: the device is not tried
    /// again until it is, so a device that never answers holds one thread.
    std::shared_ptr<Opening> m_stuck;
};

} // namespace RufunariSound
