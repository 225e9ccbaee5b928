// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the build-time picture tools share: a display-less Qt start, their
// options, error lines named after the tool, and writing a picture so a broken
// build never leaves a half-written one behind.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

namespace PictureTool {

/// The tools draw text and read pictures but never open a window.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A package build runs with no login session, and Qt warns once a tool that
    // the runtime folder is not set: hundreds of lines in the build log. Each
    // tool gets a private one of its own, gone when it ends.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        if (runtime.isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
}

/// Takes the options that have a value ("--key RRGGBB") off `arguments`,
/// wherever they stand, leaving the positional ones in their order. `take` gets
/// each one of `names` that has a value after it, with that value, in the order
/// they stand; a name as the last argument has none and stays. Stops at the
/// first text `take` returns, and returns it: empty when every option was taken.
inline QString
takeOptions(QStringList &arguments, const QStringList &names,
            const std::function<QString(const QString &name, const QString &value)> &take)
{
    for (qsizetype i = 0; i < arguments.size();) {
        if (!names.contains(arguments[i]) || i + 1 == arguments.size()) {
            ++i;
            continue;
        }
        QString error = take(arguments[i], arguments[i + 1]);
        if (!error.isEmpty())
            return error;
        arguments.remove(i, 2);
    }
    return QString();
}

/// A colour written as six hexadecimal digits, RRGGBB, as the build writes
/// them in options and palette files; opaque. Nothing for any other text.
inline std::optional<QRgb> readColour(const QString &text)
{
    bool ok = false;
    const uint rgb = text.toUInt(&ok, 16);
    if (!ok || text.size() != 6)
        return std::nullopt;
    return 0xFF000000u | rgb;
}

/// Prints "TOOL: MESSAGE" to the error stream; returns the exit status 1.
inline int fail(const char *tool, const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", tool, qPrintable(message));
    return 1;
}

/// Writes beside the target and renames, so an interrupted build never leaves a
/// half-written picture that a later build would take as up to date.
inline bool saveReplacing(const QImage &image, const QString &path, const char *format,
                          int quality = -1)
{
    const QString temporary = path + QStringLiteral(".part");
    if (!image.save(temporary, format, quality))
        return false;
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

/// A picture of at most 256 colours as an 8-bit BMP compressed with RLE8, which
/// the game's picture loader reads (a mask, a flat drawing): every pixel comes
/// back exactly as given, in a fraction of the uncompressed size. Nothing when
/// the picture has more colours than a palette holds.
inline std::optional<QByteArray> rle8Bmp(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    QHash<QRgb, int> index;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x] & 0xFFFFFFu;
            if (!index.contains(c)) {
                if (palette.size() == 256)
                    return std::nullopt;
                index.insert(c, int(palette.size()));
                palette.append(c);
            }
        }
    }
    QByteArray bits;
    // Rows bottom up; each row as runs of one index (at most 255 long), then the
    // end-of-line code; the end-of-bitmap code after the last row.
    for (int y = image.height() - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width();) {
            const int value = index.value(line[x] & 0xFFFFFFu);
            int run = 1;
            while (x + run < image.width() && run < 255 &&
                   index.value(line[x + run] & 0xFFFFFFu) == value)
                ++run;
            bits.append(char(run));
            bits.append(char(value));
            x += run;
        }
        bits.append('\0');
        bits.append(y == 0 ? '\1' : '\0');
    }
    const auto le = [](QByteArray &to, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.append(char((v >> (8 * i)) & 0xFF));
    };
    const quint32 headers = 14 + 40 + 4 * quint32(palette.size());
    QByteArray file;
    file.append("BM");
    le(file, headers + quint32(bits.size()), 4);
    le(file, 0, 4);
    le(file, headers, 4);
    le(file, 40, 4); // BITMAPINFOHEADER
    le(file, quint32(image.width()), 4);
    le(file, quint32(image.height()), 4);
    le(file, 1, 2);                    // planes
    le(file, 8, 2);                    // bits per pixel
    le(file, 1, 4);                    // BI_RLE8
    le(file, quint32(bits.size()), 4); // compressed size
    le(file, 2835, 4);                 // 72 dpi
    le(file, 2835, 4);
    le(file, quint32(palette.size()), 4);
    le(file, 0, 4);
    for (const QRgb c : palette)
        le(file, c & 0xFFFFFFu, 4); // blue, green, red, 0
    file.append(bits);
    return file;
}

/// Writes a picture that must come back pixel for pixel (a sprite on its key
/// colour, a view and its mask) as the smallest BMP the game reads: RLE8 when
/// it has at most 256 colours, 24 bits a pixel otherwise. Replaces the target
/// as saveReplacing does.
inline bool saveLosslessBmp(const QImage &image, const QString &path)
{
    const std::optional<QByteArray> compressed = rle8Bmp(image);
    if (!compressed)
        return saveReplacing(image, path, "bmp");
    const QString temporary = path + QStringLiteral(".part");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(*compressed) != compressed->size() ||
        !file.flush())
        return false;
    file.close();
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

} // namespace PictureTool
