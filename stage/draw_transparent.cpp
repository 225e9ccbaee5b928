// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/draw_transparent.h"

#include "stage/stage_state.h"

#include <cstdlib>
#include <optional>

namespace DrawEffect {

using namespace Raster;

namespace {

// A colour value as the device uses it. Plain red, green, blue values pass
// unchanged; the alpha byte is not part of a colour.
QRgb deviceColour(QRgb colour)
{
    return colour | 0xFF000000u;
}

// The size the icon holds that is closest to width x height; on a tie the larger
// one, so that scaling shrinks rather than blows up a small image.
const QImage &closestIconImage(const Picture &picture, int width, int height)
{
    const QImage *best = &picture.image;
    qint64 bestDistance = -1;
    for (const QImage &candidate : picture.iconImages) {
        const qint64 distance = std::llabs(qint64(candidate.width()) - width) +
                                std::llabs(qint64(candidate.height()) - height);
        const bool larger =
            qint64(candidate.width()) * candidate.height() > qint64(best->width()) * best->height();
        if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && larger)) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    return *best;
}

void drawIconPicture(DeviceContext &destination, qint32 x, qint32 y, qint32 width, qint32 height,
                     const Picture &picture)
{
    if (width > 0 && height > 0) {
        const QImage &closest = closestIconImage(picture, width, height);
        // Nearest-pixel scaling, like the bitmap stretch: the mask stays a mask
        // instead of growing a half-transparent fringe.
        const QImage copy =
            closest.size() == QSize(width, height)
                ? closest
                : closest.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        drawIcon(destination, x, y, copy);
    } else {
        drawIcon(destination, x, y, picture.image);
    }
}

void drawBitmapPicture(DeviceContext &destination, qint32 x, qint32 y, qint32 width, qint32 height,
                       const Picture &picture, QRgb key)
{
    const int naturalWidth = picture.image.width();
    const int naturalHeight = picture.image.height();
    const MemoryContext::Kind compatible = MemoryContext::compatibleKind(destination);

    // At its own size on a colour device the transfers below come to one rule a
    // pixel, the key keeping the destination and any other colour replacing it:
    // every sprite of the story is drawn so, in one pass over the strip.
    const bool naturalSize =
        (width <= 0 || height <= 0) || (width == naturalWidth && height == naturalHeight);
    if (naturalSize && compatible == MemoryContext::Kind::Colour) {
        drawKeyed(destination, x, y, picture.image, key);
        return;
    }

    // Natural copy: the picture's bitmap at its own size. It and the colour copy
    // are written whole before they are read (the stretch covers all of the
    // colour copy when there is a picture to stretch), so they need no clearing.
    const bool whole = naturalWidth > 0 && naturalHeight > 0;
    const auto contents =
        whole ? MemoryContext::Contents::Undefined : MemoryContext::Contents::Cleared;
    // On a colour device a bitmap picture's pixels already are that copy (the
    // stretch sets every alpha byte), and it is only read: they serve as it is.
    std::optional<MemoryContext> natural;
    QImage shared;
    std::optional<DeviceContext> sharedDc;
    const DeviceContext *naturalDc = nullptr;
    if (compatible == MemoryContext::Kind::Colour &&
        picture.image.format() == QImage::Format_RGB32) {
        shared = picture.image;
        naturalDc = &sharedDc.emplace(shared);
    } else {
        natural.emplace(compatible, naturalWidth, naturalHeight, contents);
        drawBitmap(natural->dc(), 0, 0, picture.image);
        naturalDc = &natural->dc();
    }

    const int w = width > 0 && height > 0 ? width : naturalWidth;
    const int h = width > 0 && height > 0 ? height : naturalHeight;

    MemoryContext colour(compatible, w, h, contents);
    MemoryContext mask(MemoryContext::Kind::Mono, w, h);
    stretchBlt(colour.dc(), 0, 0, w, h, *naturalDc, 0, 0, naturalWidth, naturalHeight,
               Rop::SrcCopy);
    // Only the colour copy and the mask are held during the transfers below.
    sharedDc.reset();
    natural.reset();

    // Mask: key pixels 1, all others 0.
    colour.dc().setBackColor(key);
    bitBlt(mask.dc(), 0, 0, w, h, colour.dc(), 0, 0, Rop::SrcCopy);

    // Black out the key in the colour copy: a 1 bit brings black, a 0 bit white.
    colour.dc().setBackColor(Black);
    colour.dc().setTextColor(White);
    bitBlt(colour.dc(), 0, 0, w, h, mask.dc(), 0, 0, Rop::SrcAnd);

    // Punch the hole (white keeps the destination, black clears it), then paint
    // the picture into it; the blacked-out key leaves the destination as it was.
    const QRgb oldBack = destination.setBackColor(White);
    const QRgb oldText = destination.setTextColor(Black);
    bitBlt(destination, x, y, w, h, mask.dc(), 0, 0, Rop::SrcAnd);
    bitBlt(destination, x, y, w, h, colour.dc(), 0, 0, Rop::SrcPaint);
    destination.setBackColor(oldBack);
    destination.setTextColor(oldText);
}

} // namespace

void DrawTransparent(DeviceContext &destination, qint32 x, qint32 y, qint32 width, qint32 height,
                     const Picture &picture)
{
    const QRgb key = deviceColour(Module1::stageState().key_Color);
    switch (picture.type) {
    case Picture::Bitmap:
        drawBitmapPicture(destination, x, y, width, height, picture, key);
        break;
    case Picture::Icon:
        drawIconPicture(destination, x, y, width, height, picture);
        break;
    case Picture::None:
        break;
    }
}

} // namespace DrawEffect
