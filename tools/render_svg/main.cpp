// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Renders one SVG drawing to a picture file at an exact pixel size. The game's
// art lives in the repository as SVG text; the build turns it into the BMP, JPEG
// and PNG files the game reads.
//
//   render_svg INPUT.svg OUTPUT FORMAT WIDTH HEIGHT [--key RRGGBB] [--background RRGGBB]
//              [--tint RRGGBB] [--outline RRGGBB] [--colours N | --palette FILE]
//
// FORMAT is bmp, jpg or png; the output name is used as given (no extension is
// added). A bmp comes back pixel for pixel: RLE8 when the picture has at most
// 256 colours, 24 bits a pixel otherwise. --background fills the picture before drawing (default:
// transparent for png, white otherwise). --key makes a sprite: the drawing is rendered on
// transparency, every pixel that is at least half covered becomes the figure's own
// colour, fully opaque, and every other pixel becomes the key colour. Edges are
// thereby anti-aliased against the figure, never blended towards the key.
// --tint multiplies every drawn pixel by the colour, channel by channel (the
// key stays the key): the same figure in the light of another time of day.
// --outline (with --key) paints every figure pixel that touches the key, left,
// right, above or below, in the figure's line colour before any tint: the key
// is all or nothing, so a sprite's edge is a staircase against the scene, and
// an even line along it reads as the drawing's own contour.
// --colours N (with --key) stores the figure in at most N colours, the key one
// of them, chosen for this drawing (tools/palette.h), so that it fits an RLE8
// BMP; --palette FILE maps it onto the colours of FILE instead (one RRGGBB a
// line, as make_palette writes), which all poses of one character share so
// that their heads stay the same picture. Either way a pixel is the key exactly
// where it would be without, the outline colour stays exact, and the tint
// comes after: a night figure is its day figure in night light.

#include "tools/palette.h"
#include "tools/picture_tool.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

int fail(const QString &message)
{
    return PictureTool::fail("render_svg", message);
}

/// Each channel of c times the same channel of tint, rounded: white turns into
/// the tint, black stays black.
QRgb tinted(QRgb c, QRgb tint)
{
    auto mul = [](int a, int b) { return (a * b + 127) / 255; };
    return qRgb(mul(qRed(c), qRed(tint)), mul(qGreen(c), qGreen(tint)), mul(qBlue(c), qBlue(tint)));
}

/// The colours of a palette file: one RRGGBB a line. Nothing when a line is
/// not a colour or there is none.
std::optional<QList<QRgb>> readPalette(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QList<QRgb> colours;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<QRgb> c = PictureTool::readColour(line);
        if (!c)
            return std::nullopt;
        colours.append(*c & 0xFFFFFFu);
    }
    if (colours.isEmpty())
        return std::nullopt;
    return colours;
}

} // namespace

int main(int argc, char **argv)
{
    PictureTool::useOffscreenPlatform();
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    std::optional<QRgb> key;
    std::optional<QRgb> background;
    std::optional<QRgb> tint;
    std::optional<QRgb> outline;
    int colours = 0;
    QString paletteFile;
    const QHash<QString, std::optional<QRgb> *> colourOptions{
        {QStringLiteral("--key"), &key},
        {QStringLiteral("--background"), &background},
        {QStringLiteral("--tint"), &tint},
        {QStringLiteral("--outline"), &outline}};
    const QString wrong = PictureTool::takeOptions(
        args,
        colourOptions.keys() +
            QStringList{QStringLiteral("--colours"), QStringLiteral("--palette")},
        [&](const QString &name, const QString &value) {
            if (name == QLatin1String("--colours")) {
                colours = value.toInt();
                if (colours < 2 || colours > 256)
                    return QStringLiteral("--colours takes 2 to 256, not %1").arg(value);
            } else if (name == QLatin1String("--palette")) {
                paletteFile = value;
            } else {
                const std::optional<QRgb> colour = PictureTool::readColour(value);
                if (!colour)
                    return QStringLiteral("bad colour %1").arg(value);
                *colourOptions.value(name) = colour;
            }
            return QString();
        });
    if (!wrong.isEmpty())
        return fail(wrong);
    if (args.size() != 5)
        return fail(QStringLiteral(
            "usage: render_svg INPUT.svg OUTPUT bmp|jpg|png WIDTH HEIGHT [--key RRGGBB] "
            "[--background RRGGBB] [--tint RRGGBB] [--outline RRGGBB] [--colours N | --palette "
            "FILE]"));

    const QString input = args[0];
    const QString output = args[1];
    const QByteArray format = args[2].toLower().toLatin1();
    const int width = args[3].toInt();
    const int height = args[4].toInt();
    if (format != "bmp" && format != "jpg" && format != "png")
        return fail(QStringLiteral("unknown format %1").arg(args[2]));
    if (width <= 0 || height <= 0)
        return fail(QStringLiteral("bad size %1 x %2").arg(args[3], args[4]));
    if (outline && !key)
        return fail(QStringLiteral("--outline draws along the key; give --key too"));
    if ((colours || !paletteFile.isEmpty()) && !key)
        return fail(QStringLiteral("--colours and --palette keep the key exact; give --key too"));
    if (colours && !paletteFile.isEmpty())
        return fail(QStringLiteral("give --colours or --palette, not both"));
    std::optional<QList<QRgb>> palette;
    if (!paletteFile.isEmpty()) {
        palette = readPalette(paletteFile);
        if (!palette)
            return fail(QStringLiteral("%1: not a palette file").arg(paletteFile));
    }

    QSvgRenderer renderer(input);
    if (!renderer.isValid())
        return fail(QStringLiteral("%1: not a readable SVG drawing").arg(input));

    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (key)
        canvas.fill(Qt::transparent);
    else if (background)
        canvas.fill(*background);
    else
        canvas.fill(format == "png" ? QColor(Qt::transparent) : QColor(Qt::white));
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&p, QRectF(0, 0, width, height));
    }

    QImage out;
    if (key) {
        out = QImage(width, height, QImage::Format_RGB32);
        const QImage straight = canvas.convertToFormat(QImage::Format_ARGB32);
        auto covered = [&](int x, int y) {
            return qAlpha(reinterpret_cast<const QRgb *>(straight.constScanLine(y))[x]) >= 128;
        };
        // The picture's own border is not an edge: a figure runs on past the
        // bottom of its column.
        auto onEdge = [&](int x, int y) {
            return (x > 0 && !covered(x - 1, y)) || (x + 1 < width && !covered(x + 1, y)) ||
                   (y > 0 && !covered(x, y - 1)) || (y + 1 < height && !covered(x, y + 1));
        };
        // The figure's own colours first, the contour drawn along the key.
        for (int y = 0; y < height; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                QRgb c = src[x] | 0xFF000000u;
                if (outline && covered(x, y) && onEdge(x, y))
                    c = *outline;
                dst[x] = qAlpha(src[x]) >= 128 ? c : *key;
            }
        }
        if (colours) {
            Palette::Histogram histogram;
            Palette::count(histogram, out, *key);
            QList<QRgb> pinned;
            if (outline)
                pinned.append(*outline);
            palette = Palette::choose(histogram, colours - 1, pinned, *key);
        }
        std::optional<Palette::Nearest> nearest;
        if (palette) {
            QList<QRgb> figure = *palette;
            figure.removeAll(*key & 0xFFFFFFu); // the key is for the clear pixels alone
            nearest.emplace(figure);
        }
        for (int y = 0; y < height; ++y) {
            const QRgb *src = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
            QRgb *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if (qAlpha(src[x]) < 128)
                    continue;
                QRgb c = dst[x];
                if (nearest)
                    c = (*nearest)(c) | 0xFF000000u;
                if (tint)
                    c = tinted(c, *tint);
                // A figure pixel that happens to be the key colour would vanish
                // in the game; nudge it one step.
                if (c == *key)
                    c ^= 0x00000001u;
                dst[x] = c;
            }
        }
    } else {
        out =
            canvas.convertToFormat(format == "png" ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (tint) {
            for (int y = 0; y < height; ++y) {
                QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
                for (int x = 0; x < width; ++x)
                    line[x] = (line[x] & 0xFF000000u) | (tinted(line[x], *tint) & 0xFFFFFFu);
            }
        }
    }

    const bool saved = format == "bmp" ? PictureTool::saveLosslessBmp(out, output)
                                       : PictureTool::saveReplacing(out, output, format.constData(),
                                                                    format == "jpg" ? 92 : -1);
    if (!saved)
        return fail(QStringLiteral("%1: cannot write").arg(output));
    return 0;
}
