// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

class QWidget;

// The scale every window of the game is drawn at: the window size the player
// chose times the scale the desktop asks for (QT_SCALE_FACTOR).
namespace WindowScale {

/// The scale the desktop asks for in QT_SCALE_FACTOR, 1 when it asks for none.
qreal desktopScale();

/// Draws the windows at `chosen` times the desktop's scale from now on. Made
/// before any window (at start) it only sets the scale. With windows up, each
/// takes its new size at once, keeping its centre where it is on the screen as
/// far as the screen allows, and every control showing a built-in picture takes
/// the one drawn for the new density (UiResources::densityChanged). Nothing
/// else of a window changes: what it shows, its focus, a day in progress.
/// `front` (the window the size was chosen in) is shown on top of the others;
/// without it, the active window is.
void apply(qreal chosen, QWidget *front = nullptr);

/// True while apply() hides the shown windows to show them again at the new
/// scale: a hide that ends nothing.
bool isChanging();

} // namespace WindowScale
