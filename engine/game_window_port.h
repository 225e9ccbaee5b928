// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/stage_port.h"

#include <QString>

#include <functional>

namespace Module1 {

/// What the script runner sets on the game window. The window implements it; the
/// runner never sees a widget. Each call is one step of a statement.
class GameWindowPort
{
public:
    virtual ~GameWindowPort() = default;

    virtual void setMessage(const QString &text) = 0;
    /// Moves balloon marker `marker` to `left` inside the stage; false when there
    /// is no such marker (only 0 and 1 exist).
    virtual bool placeMarker(int marker, int left) = 0;
    virtual bool setMarkerVisible(int marker, bool visible) = 0;
    virtual void setNextVisible(bool visible) = 0;
    virtual void setTitle(const QString &text) = 0;
    virtual void setTitleVisible(bool visible) = 0;
    virtual void setAnswerCaption(int index, const QString &text) = 0;
    virtual void setAnswerVisible(int index, bool visible) = 0;
    /// The wait timer's interval in milliseconds; false for a negative interval,
    /// which the timer refuses.
    virtual bool setTimerInterval(int milliseconds) = 0;
    virtual int timerInterval() const = 0;
    virtual void setTimerEnabled(bool enabled) = 0;
    /// Gives the stage the keyboard focus; false when it cannot take it.
    virtual bool focusStage() = 0;
    /// The stage the picture statements draw on.
    virtual StagePort &stage() = 0;
};

/// The game window the runner plays in. The provider creates the window when it
/// does not exist yet, the way using a control of a window creates it.
void setGameWindowProvider(std::function<GameWindowPort *()> provider);
GameWindowPort *gameWindow();

} // namespace Module1
