// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Makes the mask of a view drawn through the masked overlay (view type 1).
//
//   view_mask VIEW MASK
//
// The overlay shows the scene only where the mask is white and the view is
// white, so the mask is cut from the rendered view itself: white exactly where
// the view is pure white, black everywhere else. Cutting it from the pixels
// rather than drawing it separately means the two can never disagree along an
// edge. MASK is written as a BMP without extension, only black and white, in
// RLE8: its long runs of one colour take a few kilobytes instead of 300.

#include "tools/picture_tool.h"

#include <QGuiApplication>
#include <QImage>

namespace {

int fail(const QString &message)
{
    return PictureTool::fail("view_mask", message);
}

} // namespace

int main(int argc, char **argv)
{
    PictureTool::useOffscreenPlatform();
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2)
        return fail(QStringLiteral("usage: view_mask VIEW MASK"));

    const QImage view = QImage(args[0]).convertToFormat(QImage::Format_RGB32);
    if (view.isNull())
        return fail(QStringLiteral("%1: not a readable picture").arg(args[0]));

    QImage mask(view.size(), QImage::Format_RGB32);
    for (int y = 0; y < view.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(view.constScanLine(y));
        QRgb *dst = reinterpret_cast<QRgb *>(mask.scanLine(y));
        for (int x = 0; x < view.width(); ++x)
            dst[x] = (src[x] & 0x00FFFFFFu) == 0x00FFFFFFu ? 0xFFFFFFFFu : 0xFF000000u;
    }

    if (!PictureTool::saveLosslessBmp(mask, args[1]))
        return fail(QStringLiteral("%1: cannot write").arg(args[1]));
    return 0;
}
