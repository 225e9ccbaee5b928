// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Chooses the colours all the sprites of one character are stored in.
//
//   make_palette OUTPUT SIZE --key RRGGBB [--keep RRGGBB]... PICTURE...
//
// The PICTUREs are the character's poses drawn in full colour on the key
// (render_svg ... png ... --key). OUTPUT gets at most SIZE - 1 colours, one
// RRGGBB a line, for render_svg --palette: the key is the last entry of the
// stored picture's palette and never one of these. The --keep colours (the
// contour line) are entries exactly. One palette for every pose means a colour
// of the drawing is stored the same way in each, so the head the poses share
// stays one picture and does not flicker when the pose changes.

#include "tools/palette.h"
#include "tools/picture_tool.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

namespace {

int fail(const QString &message)
{
    return PictureTool::fail("make_palette", message);
}

} // namespace

int main(int argc, char **argv)
{
    PictureTool::useOffscreenPlatform();
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    std::optional<QRgb> key;
    QList<QRgb> keep;
    const auto takeColour = [&](const QString &name, const QString &value) {
        const std::optional<QRgb> colour = PictureTool::readColour(value);
        if (!colour)
            return QStringLiteral("bad colour %1").arg(value);
        if (name == QLatin1String("--key"))
            key = colour;
        else
            keep.append(*colour);
        return QString();
    };
    const QString wrong = PictureTool::takeOptions(
        args, {QStringLiteral("--key"), QStringLiteral("--keep")}, takeColour);
    if (!wrong.isEmpty())
        return fail(wrong);
    bool sized = false;
    const int size = args.size() >= 2 ? args[1].toInt(&sized) : 0;
    if (!key || args.size() < 3 || !sized)
        return fail(QStringLiteral(
            "usage: make_palette OUTPUT SIZE --key RRGGBB [--keep RRGGBB]... PICTURE..."));
    if (size < 2 || size > 256)
        return fail(QStringLiteral("SIZE is 2 to 256, not %1").arg(args[1]));

    Palette::Histogram histogram;
    for (const QString &path : args.mid(2)) {
        const QImage picture(path);
        if (picture.isNull())
            return fail(QStringLiteral("%1: not a readable picture").arg(path));
        Palette::count(histogram, picture, *key);
    }
    const QList<QRgb> palette = Palette::choose(histogram, size - 1, keep, *key);

    QByteArray text;
    for (const QRgb c : palette)
        text += QByteArray::number(c & 0xFFFFFFu, 16).rightJustified(6, '0').toUpper() + '\n';
    const QString temporary = args[0] + QStringLiteral(".part");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
        return fail(QStringLiteral("%1: cannot write").arg(args[0]));
    file.close();
    QFile::remove(args[0]);
    if (!QFile::rename(temporary, args[0]))
        return fail(QStringLiteral("%1: cannot write").arg(args[0]));
    return 0;
}
