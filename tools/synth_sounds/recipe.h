// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sound effect as the repository keeps it: a short text recipe of tones and
// noises laid on a timeline, rendered to 16-bit mono PCM at build time.
//
//   # comment
//   rate 22050              sample rate: 22050 or 44100
//   length 1.6              seconds, 0.3 to 30 (a long rain lasts a scene)
//   peak 0.45               the loudest sample, as a fraction of full scale
//   noiseStart 7            noise generator start (the same recipe always gives the same file)
//   tone  at=0 len=1.2 freq=659 [to=440] [partials=1:1,2:0.3] [attack= decay= release= gain=]
//   noise at=0 len=0.3 [lowpass=Hz] [highpass=Hz] [band=Hz:q] [density=per second]
//         [tremolo=Hz:depth] [attack= decay= release= gain=]
//
// Every event is shaped by a linear attack, an exponential decay (per second)
// and a linear release at its end. A tone glides from freq to `to`; a noise
// with a density is that many random clicks a second instead of a hiss.

namespace Synth {

struct Shape
{
    double at = 0;
    double len = 0;
    double attack = 0.005;
    double decay = 0;
    double release = 0.01;
    double gain = 1;
};

struct Partial
{
    double ratio = 1;
    double amplitude = 1;
};

struct Tone
{
    Shape shape;
    double freq = 0;
    double to = 0; // 0: no glide
    std::vector<Partial> partials{{1, 1}};
};

struct Noise
{
    Shape shape;
    double lowpass = 0;
    double highpass = 0;
    double bandCentre = 0;
    double bandQ = 1;
    double density = 0;
    double tremoloRate = 0;
    double tremoloDepth = 0;
};

struct Recipe
{
    int rate = 22050;
    double length = 0;
    double peak = 0.5;
    std::uint32_t noiseStart = 1;
    std::vector<Tone> tones;
    std::vector<Noise> noises;
};

/// Reads a recipe; on failure returns false with "NAME:LINE: error: ..." in `error`.
bool parse(const std::string &text, const std::string &name, Recipe &recipe, std::string &error);

/// Renders the recipe to samples in -1..1, normalised to its peak.
std::vector<double> render(const Recipe &recipe);

/// A RIFF/WAVE file of 16-bit mono PCM.
std::vector<std::uint8_t> wavFile(const std::vector<double> &samples, int rate);

} // namespace Synth
