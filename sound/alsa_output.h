// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "output.h"

typedef struct _snd_pcm snd_pcm_t;

namespace RufunariSound {

/// The sound card's default device through ALSA, for a machine where no sound
/// server runs. The device is opened for the first sound that needs it and
/// kept while sounds keep its format; it is never waited for when busy.
class AlsaOutput final : public Output
{
public:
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

private:
    snd_pcm_t *m_pcm = nullptr;
    Format m_format;
};

} // namespace RufunariSound
