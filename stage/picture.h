// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QList>
#include <QtGlobal>

/// A picture object as the picture loader returns it and the picture surfaces
/// hold it. Bitmap pictures (BMP, GIF, JPEG files) are opaque: 32-bit colour,
/// or for a file of 256 colours or fewer its indices and palette; icon pictures
/// keep their own transparency and every size the file holds.
struct Picture
{
    /// The kinds the picture loader makes: none (no picture, or a file it could
    /// not read), a bitmap or an icon.
    enum Type : qint16 { None, Bitmap, Icon };

    Type type = None;
    /// Bitmap: Format_RGB32, or Format_Indexed8 / Format_Mono / Format_MonoLSB with
    /// every palette colour opaque. Icon: the natural-size image,
    /// Format_ARGB32_Premultiplied.
    QImage image;
    /// Icon only: every image the icon file holds, the natural one included.
    QList<QImage> iconImages;

    bool isNone() const { return type == None; }
    int width() const { return image.width(); }
    int height() const { return image.height(); }
};
