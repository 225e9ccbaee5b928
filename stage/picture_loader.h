// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "stage/picture.h"

#include <QString>
#include <QtGlobal>

#include <optional>

/// The largest picture the loader takes. The stage is 600 x 320 and a sprite
/// is squeezed into 200 x 320, so a picture of more than 4096 pixels a side or
/// 4 megapixels in all is of no use to any stage; it is refused, so that every
/// picture accepted draws in a few milliseconds and holds at most 16 MB.
constexpr int MaxPictureSide = 4096;
constexpr qint64 MaxPicturePixels = 4 * 1024 * 1024;
/// The longest file a picture may be: room for the largest picture the loader
/// takes at 32 bits a pixel, with its palette and headers.
constexpr qint64 MaxPictureFileBytes = 4 * MaxPicturePixels + 1024 * 1024;

/// Loads the picture file at `path`, telling its kind from the content, never
/// from a name extension. BMP, GIF (first frame) and JPEG give an opaque bitmap
/// picture; ICO gives an icon picture with every size it holds (at most 256
/// sizes, each with bytes of its own, 4 megapixels in all). A missing file,
/// one that is not a regular file (a FIFO, a device), another kind, a truncated
/// or damaged one, or one larger than the limits above gives nothing.
std::optional<Picture> LoadPicture(const QString &path);

/// Loads the JPEG decoder, which every scene of the shipped story needs, so the
/// first scene of a day does not wait for it. The others load with the first
/// picture of their kind.
void PrepareSceneDecoder();
