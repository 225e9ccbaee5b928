// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "tools/synth_sounds/recipe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace Synth {

namespace {

// Turns the text of a sound recipe into mono samples and packs those into a 16-bit WAV image in
// memory. Parsing goes line by line, checks each option against its limits and collects tones and
// noises in a recipe; the first error ends it with a message. Rendering adds every tone and then
// every noise into one buffer of doubles, shapes each with the same envelope, and only at the end
// scales the sum to the wanted peak and fades its tail. The noises share one random generator, so
// their order in the recipe affects the resulting bytes.
bool toNumber(const std::string &text, double &out)
{
    // An option written without a value, such as "freq=", ends up here as an empty text.
    if (text.empty())
        return false;
    std::size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (...) {
        // std::stod throws both for text that is no number and for one too large for a double;
        // either is simply a refusal here.
        return false;
    }
    // std::stod stops at the first character it cannot use, so "12abc" gives 12 with used at 2 of
    // 5 and is refused. It also reads "inf" and "nan", which the finite check keeps out.
    return used == text.size() && std::isfinite(out);
}

// "a:b" as two numbers.
bool toPair(const std::string &text, double &a, double &b)
{
    const std::size_t colon = text.find(':');
    return colon != std::string::npos && toNumber(text.substr(0, colon), a) &&
           toNumber(text.substr(colon + 1), b);
}

// The key=value options of one tone or noise line. Each reader erases the option it accepts, so
// whatever remains after all of them have run is an option the command does not know.
struct Line
{
    std::map<std::string, std::string> options;
    // Set by the reader that returned false; parse puts the file name and line number before it.
    std::string problem;

    // Takes option `key` as a number into `out`; a missing option keeps `out`.
    bool number(const std::string &key, double &out, double low, double high)
    {
        const auto it = options.find(key);
        if (it == options.end())
            return true;
        // Parsed into a local first, so a refused value leaves the caller's default untouched.
        double v = 0;
        if (!toNumber(it->second, v) || v < low || v > high) {
            problem =
                key + "=" + it->second + " is not a number from " + trim(low) + " to " + trim(high);
            return false;
        }
        out = v;
        options.erase(it);
        return true;
    }

    bool pair(const std::string &key, double &a, double &b)
    {
        const auto it = options.find(key);
        if (it == options.end())
            return true;
        if (!toPair(it->second, a, b) || a <= 0 || b < 0) {
            problem = key + "=" + it->second + " is not two positive numbers a:b";
            return false;
        }
        options.erase(it);
        return true;
    }

    // Reads the timing and loudness options tones and noises have in common. The lower limit on
    // len matters to render, which divides by it. A start plus a len may run past the recipe's
    // length; render cuts that off.
    bool shape(Shape &s, double length)
    {
        if (!options.count("len")) {
            problem = "len= is missing";
            return false;
        }
        return number("at", s.at, 0, length) && number("len", s.len, 0.001, length) &&
               number("attack", s.attack, 0, length) && number("decay", s.decay, 0, 1000) &&
               number("release", s.release, 0, length) && number("gain", s.gain, 0, 10);
    }

    // Call this last, after every reader for the command; any earlier and valid options would be
    // reported as unknown.
    bool noLeftovers()
    {
        if (options.empty())
            return true;
        problem = "unknown option " + options.begin()->first + "=";
        return false;
    }

    static std::string trim(double v)
    {
        // Stream formatting keeps limits short in messages: 22050 prints as "22050", where
        // std::to_string would give "22050.000000".
        std::ostringstream s;
        s << v;
        return s.str();
    }
};

// The small deterministic generator noise is made from: the same recipe must
// give the same bytes on every machine, which <random>'s distributions do not
// promise.
struct Random
{
    // Must not be zero: shifts and exclusive-ors of zero give zero again, and the noise would be
    // stuck at one value. The constructor therefore swaps a zero start for a fixed one.
    std::uint32_t state;
    explicit Random(std::uint32_t start) : state(start ? start : 0x9E3779B9u) {}
    double next() // -1..1
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483647.5 - 1.0;
    }
};

// Second-order filter sections (the usual audio cookbook forms).
struct Biquad
{
    // Coefficients already divided by a0, which is why run does no division. The defaults pass the
    // input through unchanged.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. They belong to one signal, so each noise needs filters of
    // its own.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    enum Kind { Low, High, Band };
    static Biquad make(Kind kind, double freq, double q, int rate)
    {
        Biquad f;
        // The frequency is held to 0.45 of the rate, 9922.5 Hz at 22050, although a recipe may ask
        // for up to half the rate. At exactly half, the sine below would be practically zero and
        // the filter would degenerate.
        const double w = 2 * std::numbers::pi * std::min(freq, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        switch (kind) {
        case Low:
            f.b0 = (1 - c) / 2;
            f.b1 = 1 - c;
            f.b2 = (1 - c) / 2;
            break;
        case High:
            f.b0 = (1 + c) / 2;
            f.b1 = -(1 + c);
            f.b2 = (1 + c) / 2;
            break;
        case Band:
            f.b0 = alpha;
            f.b1 = 0;
            f.b2 = -alpha;
            break;
        }
        f.b0 /= a0;
        f.b1 /= a0;
        f.b2 /= a0;
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to move first, or both history slots would hold the newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Loudness of a sound t seconds after its own start: an exponential decay from gain, times a
// linear rise during attack and a linear fall during release. The ramps multiply, so they may
// overlap. With len 1 and release 0.2, t = 0.9 leaves 0.1 seconds and halves the value.
double envelope(const Shape &s, double t)
{
    double e = s.gain * std::exp(-s.decay * t);
    if (s.attack > 0 && t < s.attack)
        e *= t / s.attack;
    const double left = s.len - t;
    if (s.release > 0 && left < s.release)
        e *= std::max(0.0, left / s.release);
    return e;
}

} // namespace

bool parse(const std::string &text, const std::string &name, Recipe &recipe, std::string &error)
{
    recipe = Recipe();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    const auto fail = [&](const std::string &why) {
        error = name + ":" + std::to_string(number) + ": error: " + why;
        return false;
    };
    bool haveLength = false;
    while (std::getline(in, raw)) {
        ++number;
        if (const std::size_t hash = raw.find('#'); hash != std::string::npos)
            raw.erase(hash);
        std::istringstream words(raw);
        std::string command;
        if (!(words >> command))
            continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);

        if (command == "rate" || command == "length" || command == "peak" ||
            command == "noiseStart") {
            double v = 0;
            if (args.size() != 1 || !toNumber(args[0], v))
                return fail(command + " takes one number");
            if (command == "rate") {
                if (v != 22050 && v != 44100)
                    return fail("rate must be 22050 or 44100");
                recipe.rate = int(v);
            } else if (command == "length") {
                if (v < 0.3 || v > 30)
                    return fail("length must be 0.3 to 30 seconds");
                recipe.length = v;
                haveLength = true;
            } else if (command == "peak") {
                if (v <= 0 || v > 0.9)
                    return fail("peak must be above 0 and at most 0.9");
                recipe.peak = v;
            } else {
                if (v < 0 || v > 4294967295.0 || v != std::floor(v))
                    return fail("noiseStart must be a whole number");
                recipe.noiseStart = std::uint32_t(v);
            }
            continue;
        }
        if (command != "tone" && command != "noise")
            return fail("unknown command '" + command + "'");
        if (!haveLength)
            return fail("length must come before the first " + command);

        Line line;
        for (const std::string &arg : args) {
            const std::size_t eq = arg.find('=');
            if (eq == std::string::npos || eq == 0)
                return fail("'" + arg + "' is not key=value");
            line.options[arg.substr(0, eq)] = arg.substr(eq + 1);
        }
        if (command == "tone") {
            Tone tone;
            if (!line.options.count("freq"))
                return fail("freq= is missing");
            if (!line.shape(tone.shape, recipe.length) ||
                !line.number("freq", tone.freq, 20, recipe.rate / 2.0) ||
                !line.number("to", tone.to, 20, recipe.rate / 2.0))
                return fail(line.problem);
            if (const auto it = line.options.find("partials"); it != line.options.end()) {
                tone.partials.clear();
                std::istringstream list(it->second);
                for (std::string item; std::getline(list, item, ',');) {
                    Partial p;
                    if (!toPair(item, p.ratio, p.amplitude) || p.ratio <= 0)
                        return fail("partials=" + it->second + " is not a list of ratio:amplitude");
                    tone.partials.push_back(p);
                }
                line.options.erase(it);
            }
            if (!line.noLeftovers())
                return fail(line.problem);
            recipe.tones.push_back(tone);
        } else {
            Noise noise;
            if (!line.shape(noise.shape, recipe.length) ||
                !line.number("lowpass", noise.lowpass, 20, recipe.rate / 2.0) ||
                !line.number("highpass", noise.highpass, 20, recipe.rate / 2.0) ||
                !line.pair("band", noise.bandCentre, noise.bandQ) ||
                !line.number("density", noise.density, 0, recipe.rate) ||
                !line.pair("tremolo", noise.tremoloRate, noise.tremoloDepth) || !line.noLeftovers())
                return fail(line.problem);
            recipe.noises.push_back(noise);
        }
    }
    if (!haveLength)
        return fail("no length");
    if (recipe.tones.empty() && recipe.noises.empty())
        return fail("nothing to play");
    return true;
}

// Expects a recipe that parse accepted: it divides by the rate, the tone's frequency and its len
// without checking them.
std::vector<double> render(const Recipe &recipe)
{
    const int rate = recipe.rate;
    const std::size_t total = std::size_t(std::lround(recipe.length * rate));
    std::vector<double> mix(total, 0.0);
    const auto span = [&](const Shape &s, std::size_t &first, std::size_t &count) {
        first = std::size_t(std::lround(s.at * rate));
        count = std::size_t(std::lround(s.len * rate));
        // Cuts the sound at the end of the mix, and tests first so that the unsigned subtraction
        // cannot wrap. At 22050 Hz with length 1, at=0.9 and len=0.5 give first 19845 and count
        // 11025, cut to 2205.
        count = first >= total ? 0 : std::min(count, total - first);
    };

    for (const Tone &tone : recipe.tones) {
        std::size_t first, count;
        span(tone.shape, first, count);
        // One running phase per partial. Adding up small steps keeps the wave continuous while the
        // frequency glides.
        std::vector<double> phase(tone.partials.size(), 0.0);
        const double to = tone.to > 0 ? tone.to : tone.freq;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            // Glides by equal ratios in equal times: from 200 to 800 Hz it passes 400 halfway, not
            // 500. Without a target the ratio is 1 and the pitch stays put.
            const double f = tone.freq * std::pow(to / tone.freq, t / tone.shape.len);
            double v = 0;
            for (std::size_t k = 0; k < tone.partials.size(); ++k) {
                const double pf = f * tone.partials[k].ratio;
                // A partial at or above half the rate would fold back as a false lower tone, so it
                // is left out. Its phase still advances, ready for when a glide brings it down
                // again.
                if (pf < rate / 2.0)
                    v += tone.partials[k].amplitude * std::sin(phase[k]);
                phase[k] =
                    std::fmod(phase[k] + 2 * std::numbers::pi * pf / rate, 2 * std::numbers::pi);
            }
            mix[first + i] += v * envelope(tone.shape, t);
        }
    }

    // One generator for all noises, so two equal noise lines draw different samples. Adding or
    // lengthening a noise changes those after it.
    Random random(recipe.noiseStart);
    for (const Noise &noise : recipe.noises) {
        std::size_t first, count;
        span(noise.shape, first, count);
        std::vector<Biquad> filters;
        if (noise.lowpass > 0)
            filters.push_back(Biquad::make(Biquad::Low, noise.lowpass, 0.707, rate));
        if (noise.highpass > 0)
            filters.push_back(Biquad::make(Biquad::High, noise.highpass, 0.707, rate));
        if (noise.bandCentre > 0)
            filters.push_back(Biquad::make(Biquad::Band, noise.bandCentre, noise.bandQ, rate));
        for (std::size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate;
            double v = random.next();
            if (noise.density > 0) {
                // A click where the dice say so; its height is random too.
                const double chance = noise.density / rate;
                // A second draw decides whether this sample is a click. With density 441 at 22050
                // Hz the chance is 0.02, about 441 clicks a second. The zeros between still go
                // through the filters, which lets each click ring out.
                v = (random.next() * 0.5 + 0.5) < chance ? v * 8 : 0.0;
            }
            for (Biquad &f : filters)
                v = f.run(v);
            // Swings the volume between 1 and 1 - depth, starting midway: a depth of 0.4 starts at
            // 0.8 and moves between 0.6 and 1.
            if (noise.tremoloRate > 0)
                v *= 1 - noise.tremoloDepth *
                             (0.5 + 0.5 * std::sin(2 * std::numbers::pi * noise.tremoloRate * t));
            mix[first + i] += v * envelope(noise.shape, t);
        }
    }

    // Scaling by the loudest sample makes gains and amplitudes count only relative to each other;
    // a mix of pure silence is left alone to avoid dividing by zero.
    double loudest = 0;
    for (double v : mix)
        loudest = std::max(loudest, std::abs(v));
    if (loudest > 0)
        for (double &v : mix)
            v *= recipe.peak / loudest;
    // The last few milliseconds go to silence, so a sound cut off by the next
    // one or by its own end never clicks.
    const std::size_t fade = std::min<std::size_t>(total, std::size_t(rate / 100));
    // Runs backwards from the last sample, which becomes exactly 0. At 22050 Hz the fade covers
    // 220 samples.
    for (std::size_t i = 0; i < fade; ++i)
        mix[total - 1 - i] *= double(i) / fade;
    return mix;
}

std::vector<std::uint8_t> wavFile(const std::vector<double> &samples, int rate)
{
    std::vector<std::uint8_t> out;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    const auto u16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    const auto tag = [&](const char *t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(t[i]));
    };
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    // The size of everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(std::uint32_t(rate));
    // Bytes per second, at two bytes a sample; the next two fields are bytes per sample frame and
    // bits per sample.
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (double v : samples) {
        // The clamp keeps the value within 16 bits, since the cast below would wrap a larger one.
        // Full scale is 32767 both ways, so -1 becomes -32767.
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(std::uint16_t(std::int16_t(s)));
    }
    return out;
}

} // namespace Synth
