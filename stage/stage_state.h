// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRgb>
#include <QtGlobal>

namespace Module1 {

/// What the stage keeps apart from the game window's layers: it belongs to the
/// program, so a game window made anew finds it as the last one left it. A new
/// state is the program-start state; a test starts from one by assigning
/// `stageState() = {}`.
struct StageState
{
    /// A view is in force (-1) or not (0). Only the view statement writes it.
    qint16 view_On = 0;
    /// The type of the last view shown, kept when the view is removed.
    qint16 view_Type = 0;
    /// The sprite key colour: pixels of a bitmap picture in exactly this colour
    /// are left out when it is drawn. The title screen sets it at start-up.
    QRgb key_Color = qRgb(255, 0, 128);
};

/// The program's stage state.
StageState &stageState();

} // namespace Module1
