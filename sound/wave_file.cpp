// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "wave_file.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RufunariSound {

namespace {

// The outputs are asked for no more; a file claiming more is damaged.
constexpr int MaxChannels = 8;
constexpr int MinRate = 1000;
constexpr int MaxRate = 384000;

bool isWave(int format)
{
    const int container = format & SF_FORMAT_TYPEMASK;
    return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX ||
           container == SF_FORMAT_RF64;
}

} // namespace

std::unique_ptr<WaveFile> WaveFile::open(const std::string &path)
{
    // Non-blocking, so a FIFO put in a sound's place cannot hold the player up;
    // only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file)
        return nullptr; // sf_open_fd has closed the descriptor
    // libsndfile reads AIFF, FLAC, Ogg and more by their content; the story's
    // sounds are wave files, and a file of another kind is refused as the
    // player before this one refused it.
    if (!isWave(info.format) || info.channels < 1 || info.channels > MaxChannels ||
        info.samplerate < MinRate || info.samplerate > MaxRate) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<WaveFile>(new WaveFile(file, {info.samplerate, info.channels}));
}

WaveFile::~WaveFile()
{
    sf_close(m_file);
}

std::size_t WaveFile::read(float *out, std::size_t frames)
{
    const sf_count_t got = sf_readf_float(m_file, out, sf_count_t(frames));
    return got > 0 ? std::size_t(got) : 0;
}

} // namespace RufunariSound
