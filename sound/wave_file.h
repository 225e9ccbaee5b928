// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace RufunariSound {

/// How a sound's frames are laid out: every output plays 32-bit float frames
/// of this rate and channel count.
struct Format
{
    int rate = 0;
    int channels = 0;
    bool operator==(const Format &other) const
    {
        return rate == other.rate && channels == other.channels;
    }
    bool operator!=(const Format &other) const { return !(*this == other); }
};

/// A wave file read a piece at a time, as float frames in -1..1, whatever its
/// sample encoding: 8-bit unsigned to 32-bit PCM, 32- and 64-bit float, A-law,
/// mu-law, IMA and Microsoft ADPCM, GSM 6.10.
class WaveFile
{
public:
    /// The file at `path`, or nothing when it is no regular file, no wave file
    /// (RIFF/RIFX WAVE, WAVE_FORMAT_EXTENSIBLE, RF64) or one no output can take.
    static std::unique_ptr<WaveFile> open(const std::string &path);
    ~WaveFile();
    WaveFile(const WaveFile &) = delete;
    WaveFile &operator=(const WaveFile &) = delete;

    Format format() const { return m_format; }
    /// Reads up to `frames` frames into `out`; fewer at the end, 0 after it
    /// (or where the file turns out damaged: the sound ends there).
    std::size_t read(float *out, std::size_t frames);

private:
    WaveFile(SNDFILE *file, Format format) : m_file(file), m_format(format) {}

    SNDFILE *m_file;
    Format m_format;
};

} // namespace RufunariSound
