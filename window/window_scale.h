// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

class QScreen;
class QWidget;

// The window size the player chose (1, 1.5 or 2 times): the game draws its
// windows at that scale itself, on top of the scale the desktop asks for
// (QT_SCALE_FACTOR, which Qt applies). Each window is made at its design size
// and handed to follow(); from then on its size, its controls' places and
// fonts, its frames and its pictures are the design's times the scale. The
// game window in fullscreen has a scale of its own (setScale).
namespace WindowScale {

/// The scale the desktop asks for in QT_SCALE_FACTOR, 1 when it asks for none.
qreal desktopScale();

/// The window size in use: the one chosen, or the largest that fits the
/// screen where the chosen one does not.
qreal chosen();

/// The scale `widget`'s window is drawn at: chosen(), or the one set for it.
qreal of(const QWidget *widget);

/// Whether the game window at `scale` times its design size, with the
/// desktop's frame, fits the free area of `screen` (the primary one when not
/// given). 1 always fits.
bool fits(qreal scale, const QScreen *screen = nullptr);

/// Draws the windows at `chosen` times their design size from now on (the
/// largest that fits where it does not). Each window followed takes its new
/// size at once, keeping its centre where it is on the screen as far as the
/// screen allows, and every control showing a built-in picture takes the one
/// drawn for the new density (UiResources::densityChanged). Nothing else of a
/// window changes: what it shows, its focus, a day in progress. `front`, the
/// window the size was chosen in, is raised.
void apply(qreal chosen, QWidget *front = nullptr);

/// Notes `window`, made at its design size with all its controls, and brings
/// it to the scale in use. Controls placed by someone else (the stage's
/// overlays, see markPlaced) keep their places but take the scale's fonts.
void follow(QWidget *window);

/// Gives `window` (followed) a scale of its own: its controls at `scale`
/// times their design places, shifted by `offset`, its own size left to the
/// caller. A scale of 0 returns it to chosen() and its design size.
void setScale(QWidget *window, qreal scale, QPoint offset = {});

/// `control`'s place is set by whoever shows it, at the scale of its window.
void markPlaced(QWidget *control);

/// The largest whole number of times `design` fits in `room` (both in device
/// pixels), at least 1.
int wholeStep(QSize room, QSize design);

/// `design` at `scale`: each edge of the rectangle scaled and rounded, so
/// controls that touch at the design size touch at every scale.
QRect scaled(const QRect &design, qreal scale);

} // namespace WindowScale
