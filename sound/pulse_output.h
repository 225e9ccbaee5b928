// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "output.h"

#include <atomic>

typedef struct pa_mainloop pa_mainloop;
typedef struct pa_context pa_context;
typedef struct pa_stream pa_stream;
typedef struct pa_io_event pa_io_event;

namespace RufunariSound {

/// The desktop's sound server through the PulseAudio client library (PipeWire
/// serves the same protocol). One connection for the program and one stream,
/// kept between sounds of the same format, so a later sound costs a flush and
/// a write; a stream is made anew only when the format changes.
class PulseOutput final : public Output
{
public:
    /// Every wait for the server ends as soon as `quitting` is set.
    explicit PulseOutput(const std::atomic<bool> &quitting);
    ~PulseOutput() override;

    /// Connects unless connected; never starts a server. False at once when
    /// none runs, after a second when one does not answer.
    bool connect(int wakeFd);

    bool start(const Format &format) override;
    std::size_t writable() override;
    void write(const float *frames, std::size_t count) override;
    void finish() override;
    void stop() override;
    bool alive() override;
    void wait(int wakeFd, bool feeding) override;
    const char *name() const override { return "pulse"; }

private:
    bool waitFor(bool (*done)(PulseOutput &));
    void dropStream();
    void dropContext();

    const std::atomic<bool> &m_quitting;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_io_event *m_wakeEvent = nullptr;
    Format m_format;
    std::size_t m_frameBytes = 0;
    unsigned m_sound = 0; // counts the sounds started, so a late drain knows its own
    unsigned m_drainedSound = 0;
    bool m_corked = false;
};

} // namespace RufunariSound
