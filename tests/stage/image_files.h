// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

#include <optional>

// Picture files written byte by byte, the way paint programs of the time saved
// them, so the loader tests need no binary fixtures. Palettes are built from the
// image's own colours in order of first appearance.

namespace ImageFiles {

enum class BmpCompression { None, Rle8, Rle4 };

/// A Windows bitmap file at 1, 4, 8, 24 or 32 bits per pixel; RLE8 needs 8 bits
/// and RLE4 4 bits. 32 bits with `alphaMask` writes a header with an alpha channel
/// mask (the pixels' own alpha); without it the fourth byte is 0, as most programs
/// write it. `topDown` stores the first row first.
QByteArray bmp(const QImage &image, int bitsPerPixel,
               BmpCompression compression = BmpCompression::None, bool topDown = false,
               bool alphaMask = false);

struct GifOptions
{
    bool interlaced = false;
    /// Pixels of this colour are written with the transparent index; the palette
    /// keeps the colour itself for that index.
    std::optional<QRgb> transparent;
};

/// A GIF89a file with one image per frame (all the size of the first), sharing
/// one global palette; more than one frame adds the looping extension.
QByteArray gif(const QList<QImage> &frames, const GifOptions &options = {});

/// A JPEG file written by Qt's writer, progressive or baseline.
QByteArray jpeg(const QImage &image, bool progressive, int quality = 95);

/// An icon file holding every image (ARGB32) as a 32-bit entry with its AND mask;
/// a pixel with alpha 0 is masked out.
QByteArray ico(const QList<QImage> &images);

/// Any other file Qt can write (PNG), for the kinds the game must refuse.
QByteArray qtWritten(const QImage &image, const char *format);

/// An RGB32 image of one colour.
QImage solid(int width, int height, QRgb colour);

} // namespace ImageFiles
