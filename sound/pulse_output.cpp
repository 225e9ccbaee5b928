// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "pulse_output.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <unistd.h>

namespace RufunariSound {

namespace {

// A server on this machine answers in a millisecond or two; one that has not
// answered in a second is hung, and the sound is not worth waiting for.
constexpr auto GiveUpAfter = std::chrono::seconds(1);
// How far ahead the server holds a sound. A volume change is heard after at
// most this long; a new sound is heard at once, since the queue is dropped.
constexpr pa_usec_t Queued = 200 * PA_USEC_PER_MSEC;

void emptyWake(pa_mainloop_api *, pa_io_event *, int fd, pa_io_event_flags_t, void *)
{
    std::uint64_t count;
    [[maybe_unused]] const ssize_t n = read(fd, &count, sizeof count);
}

void forget(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseOutput::PulseOutput(const std::atomic<bool> &quitting) : m_quitting(quitting) {}

PulseOutput::~PulseOutput()
{
    dropContext();
    if (m_loop)
        pa_mainloop_free(m_loop); // frees the wake event with it
}

bool PulseOutput::connect(int wakeFd)
{
    if (alive())
        return true;
    dropContext();
    if (!m_loop) {
        m_loop = pa_mainloop_new();
        if (!m_loop)
            return false;
        pa_mainloop_api *api = pa_mainloop_get_api(m_loop);
        m_wakeEvent = api->io_new(api, wakeFd, PA_IO_EVENT_INPUT, emptyWake, nullptr);
    }
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "ルフナリ");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "rufunari");
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    m_context = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), "ルフナリ", props);
    pa_proplist_free(props);
    if (!m_context)
        return false;
    // Never start a server: a desktop without one stays silent, quickly.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        !waitFor([](PulseOutput &o) {
            return !PA_CONTEXT_IS_GOOD(pa_context_get_state(o.m_context)) ||
                   pa_context_get_state(o.m_context) == PA_CONTEXT_READY;
        }) ||
        !alive()) {
        dropContext();
        return false;
    }
    return true;
}

bool PulseOutput::waitFor(bool (*done)(PulseOutput &))
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + GiveUpAfter;
    while (!done(*this)) {
        // The wake descriptor is one of the loop's events: the program ending
        // ends the poll below at once.
        if (m_quitting)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0 || pa_mainloop_prepare(m_loop, int(left.count())) < 0 ||
            pa_mainloop_poll(m_loop) < 0 || pa_mainloop_dispatch(m_loop) < 0)
            return false;
    }
    return true;
}

bool PulseOutput::start(const Format &format)
{
    if (!alive())
        return false;
    ++m_sound;
    // The sound before has been stopped, its queue dropped: a stream of the
    // same format is simply used again.
    if (!m_stream || format != m_format || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        dropStream();
        const pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32LE, std::uint32_t(format.rate),
                                        std::uint8_t(format.channels)};
        pa_channel_map map;
        pa_channel_map_init_extend(&map, sampleSpec.channels, PA_CHANNEL_MAP_WAVEEX);
        m_stream = pa_stream_new(m_context, "sound effect", &sampleSpec, &map);
        if (!m_stream)
            return false;
        pa_buffer_attr attr;
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = std::uint32_t(pa_usec_to_bytes(Queued, &sampleSpec));
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr,
                                       nullptr) < 0 ||
            !waitFor([](PulseOutput &o) {
                return pa_stream_get_state(o.m_stream) != PA_STREAM_CREATING &&
                       pa_stream_get_state(o.m_stream) != PA_STREAM_UNCONNECTED;
            }) ||
            pa_stream_get_state(m_stream) != PA_STREAM_READY) {
            dropStream();
            return false;
        }
        m_format = format;
        m_frameBytes = pa_frame_size(&sampleSpec);
        m_corked = false;
    }
    if (m_corked) {
        forget(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        m_corked = false;
    }
    return true;
}

std::size_t PulseOutput::writable()
{
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return 0;
    const std::size_t bytes = pa_stream_writable_size(m_stream);
    return bytes == std::size_t(-1) ? 0 : bytes / m_frameBytes;
}

void PulseOutput::write(const float *frames, std::size_t count)
{
    if (m_stream)
        pa_stream_write(m_stream, frames, count * m_frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void PulseOutput::finish()
{
    if (!m_stream)
        return;
    // Once played out the stream is corked, so the server can let the card
    // sleep; a sound started meanwhile keeps it going.
    const unsigned sound = m_sound;
    m_drainedSound = sound;
    forget(pa_stream_drain(
        m_stream,
        [](pa_stream *stream, int success, void *self) {
            auto *output = static_cast<PulseOutput *>(self);
            if (success && output->m_drainedSound == output->m_sound && !output->m_corked) {
                forget(pa_stream_cork(stream, 1, nullptr, nullptr));
                output->m_corked = true;
            }
        },
        this));
}

void PulseOutput::stop()
{
    ++m_sound;
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return;
    forget(pa_stream_flush(m_stream, nullptr, nullptr));
    if (!m_corked) {
        forget(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        m_corked = true;
    }
}

bool PulseOutput::alive()
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

void PulseOutput::wait(int, bool)
{
    // The wake descriptor is one of the loop's own events.
    if (pa_mainloop_iterate(m_loop, 1, nullptr) < 0 || !alive()) {
        dropContext();
        return;
    }
    if (m_stream && pa_stream_get_state(m_stream) != PA_STREAM_READY)
        dropStream();
}

void PulseOutput::dropStream()
{
    if (!m_stream)
        return;
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_corked = false;
}

void PulseOutput::dropContext()
{
    dropStream();
    if (!m_context)
        return;
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

} // namespace RufunariSound
