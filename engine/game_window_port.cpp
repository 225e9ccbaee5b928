// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/game_window_port.h"

namespace Module1 {

namespace {
// A function-local static: the game window registers itself during static
// initialisation, possibly before this file's globals would be constructed.
std::function<GameWindowPort *()> &provider()
{
    static std::function<GameWindowPort *()> p;
    return p;
}
} // namespace

void setGameWindowProvider(std::function<GameWindowPort *()> newProvider)
{
    provider() = std::move(newProvider);
}

GameWindowPort *gameWindow()
{
    return provider() ? provider()() : nullptr;
}

} // namespace Module1
