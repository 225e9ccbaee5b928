#include "engine/game_window_port.h"

namespace Module1 {

namespace {
std::function<GameWindowPort *()> g_provider;
}

void setGameWindowProvider(std::function<GameWindowPort *()> provider)
{
    g_provider = std::move(provider);
}

GameWindowPort *gameWindow()
{
    return g_provider ? g_provider() : nullptr;
}

} // namespace Module1
