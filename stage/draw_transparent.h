// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "stage/picture.h"
#include "stage/raster.h"

#include <QRgb>
#include <QtGlobal>

namespace DrawEffect {

/// Draws `picture` onto `destination` with its top left at (x, y), stretched to
/// width x height, or at its natural size when either is 0 or less. Bitmap pixels
/// in the stage state's key_Color show the destination; icons use their own mask and are resized
/// from the closest size they hold. Other picture types draw nothing. The
/// destination's background and text colours are the same afterwards.
void DrawTransparent(Raster::DeviceContext &destination, qint32 x, qint32 y, qint32 width,
                     qint32 height, const Picture &picture);

} // namespace DrawEffect
