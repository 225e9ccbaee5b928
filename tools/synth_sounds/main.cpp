// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Renders one sound recipe to a WAV file.
//
//   synth_sounds RECIPE OUTPUT.wav

#include "tools/synth_sounds/recipe.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: synth_sounds RECIPE OUTPUT.wav\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: error: cannot read\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    Synth::Recipe recipe;
    std::string error;
    if (!Synth::parse(text.str(), argv[1], recipe, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::remove(argv[2]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes = Synth::wavFile(Synth::render(recipe), recipe.rate);
    // Written beside the target and renamed, so a failed write leaves no half file.
    const std::string partial = std::string(argv[2]) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: error: cannot write\n", argv[2]);
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "%s: error: cannot write\n", argv[2]);
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
