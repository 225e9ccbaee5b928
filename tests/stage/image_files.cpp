// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "image_files.h"

#include <QBuffer>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

namespace ImageFiles {

namespace {

// Low byte first, as BMP, GIF and ICO all want it: 0x1234 goes out as 34 12. The shifts make this
// hold whatever the byte order of the host.
void put16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

// Overwrites four bytes that are already in `out` and never grows it, so the space must have been
// written first. bmp() uses it to fill in a file size known only at the end.
void set32(QByteArray &out, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, out.data() + at);
}

// Colours stand in order of first appearance across the images, which fixes the index each one
// gets. Alpha is forced to opaque, so pixels differing only in alpha share one entry. Too many
// colours ends the program instead of yielding a wrong picture.
QList<QRgb> paletteOf(const QList<QImage> &images, int maxColours)
{
    QList<QRgb> palette;
    for (const QImage &image : images)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y) | 0xFF000000u;
                if (!palette.contains(c))
                    palette.append(c);
            }
    if (palette.size() > maxColours)
        qFatal("fixture has %d colours, the format holds %d", int(palette.size()), maxColours);
    return palette;
}

// Forces alpha just as paletteOf() does, or a translucent pixel would miss its entry. A colour not
// in the palette gives -1, which gif() relies on.
int indexOf(const QList<QRgb> &palette, QRgb c)
{
    return int(palette.indexOf(c | 0xFF000000u));
}

// RLE8 and RLE4 rows: encoded runs, with absolute mode for stretches of three or
// more differing pixels, which is what real encoders mix.
void rleRow(QByteArray &out, const QList<int> &row, bool fourBit)
{
    qsizetype i = 0;
    while (i < row.size()) {
        qsizetype run = 1;
        while (i + run < row.size() && run < 255 && row[i + run] == row[i])
            ++run;
        // A run of two or more is cheapest as a pair: 5 5 5 becomes 03 05. One or two pixels left
        // at the end come here too, since they are too few for absolute mode.
        if (run >= 2 || row.size() - i < 3) {
            out.append(char(run));
            // A 4-bit run alternates between the two halves of its byte, so a single colour has to
            // fill both.
            out.append(char(fourBit ? (row[i] << 4) | row[i] : row[i]));
            i += run;
            continue;
        }
        // Counts pixels up to the one that starts a run, leaving that one to the run: in 1 2 3 4 4
        // the stretch is 1 2 3. The count must fit a byte, hence 255.
        qsizetype literal = 0;
        while (i + literal < row.size() && literal < 255 &&
               (i + literal + 1 >= row.size() || row[i + literal + 1] != row[i + literal]))
            ++literal;
        // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and a jump, so a
        // shorter stretch goes out one pixel at a time as a run of 1.
        if (literal < 3) {
            out.append(char(1));
            out.append(char(fourBit ? (row[i] << 4) | row[i] : row[i]));
            ++i;
            continue;
        }
        out.append(char(0));
        out.append(char(literal));
        QByteArray body;
        for (qsizetype k = 0; k < literal; ++k) {
            // Two 4-bit pixels share a byte, the first in the high half: 1 2 3 gives 12 30.
            if (!fourBit)
                body.append(char(row[i + k]));
            else if (k % 2 == 0)
                body.append(char(row[i + k] << 4));
            else
                body[body.size() - 1] = char(body.back() | row[i + k]);
        }
        out.append(body);
        // Absolute data must end on a 16-bit boundary. The pad is not in the count: 1 2 3 in RLE8
        // is 00 03 01 02 03 00.
        if (body.size() % 2)
            out.append(char(0));
        i += literal;
    }
    // 00 00 ends the line. bmp() replaces the last of these with the end of the bitmap.
    out.append(char(0));
    out.append(char(0));
}

// Variable-width LZW as GIF decoders expect it. Every pixel goes out as a literal
// code, with a clear code before the table would widen the codes: valid, if not
// small, and enough for fixtures of a few hundred pixels.
QByteArray lzw(const QList<int> &indices, int minCodeSize)
{
    QByteArray out;
    quint32 acc = 0;
    int bits = 0;
    const int width = minCodeSize + 1;
    auto putCode = [&](int code) {
        acc |= quint32(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.append(char(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    const int clear = 1 << minCodeSize;
    // A decoder adds an entry for each code after the first since a clear, starting at clear + 2.
    // Stopping after clear - 2 literals keeps its next entry at 2 * clear - 1 at most, one short
    // of where it would start reading wider codes.
    const int perClear = clear - 2;
    putCode(clear);
    int sinceClear = 0;
    for (int index : indices) {
        if (sinceClear == perClear) {
            putCode(clear);
            sinceClear = 0;
        }
        putCode(index);
        ++sinceClear;
    }
    putCode(clear + 1);
    if (bits > 0)
        out.append(char(acc & 0xFF));
    return out;
}

// The four passes of an interlaced GIF, in the order the rows are stored: a height of 10 gives 0
// 8, 4, 2 6, 1 3 5 7 9. Passes that start below the picture add nothing.
QList<int> interlacedRows(int height)
{
    QList<int> rows;
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < height; y += step)
            rows.append(y);
    return rows;
}

} // namespace

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The RLE kinds write palette indices, so Rle8 goes with a bpp of 8 and Rle4 with 4. `alphaMask`
// matters only at 32 bits, where it selects the longer header that declares an alpha channel.
QByteArray bmp(const QImage &source, int bpp, BmpCompression compression, bool topDown,
               bool alphaMask)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    const bool indexed = bpp <= 8;
    const QList<QRgb> palette = indexed ? paletteOf({image}, 1 << bpp) : QList<QRgb>();
    const bool v4 = bpp == 32 && alphaMask;

    QByteArray pixels;
    for (int r = 0; r < h; ++r) {
        const int y = topDown ? r : h - 1 - r;
        QList<int> row;
        for (int x = 0; x < w; ++x)
            row.append(indexed ? indexOf(palette, image.pixel(x, y)) : 0);
        if (compression != BmpCompression::None) {
            rleRow(pixels, row, compression == BmpCompression::Rle4);
            continue;
        }
        QByteArray line;
        if (indexed) {
            quint32 acc = 0;
            int bits = 0;
            // The leftmost pixel lands in the highest bits. At 4 bits, 1 2 3 gives 12, and the 3
            // left over is shifted up to 30. The test for exactly 8 bits needs a bpp that divides
            // 8.
            for (int index : row) {
                acc = (acc << bpp) | quint32(index);
                bits += bpp;
                if (bits == 8) {
                    line.append(char(acc));
                    acc = 0;
                    bits = 0;
                }
            }
            if (bits > 0)
                line.append(char(acc << (8 - bits)));
        } else {
            for (int x = 0; x < w; ++x) {
                const QRgb c = image.pixel(x, y);
                line.append(char(qBlue(c)));
                line.append(char(qGreen(c)));
                line.append(char(qRed(c)));
                if (bpp == 32)
                    line.append(char(alphaMask ? qAlpha(c) : 0));
            }
        }
        // Uncompressed rows fill whole groups of four bytes: three pixels at 24 bits take 9 bytes
        // and 3 of padding.
        while (line.size() % 4)
            line.append(char(0));
        pixels.append(line);
    }
    if (compression != BmpCompression::None) {
        // The last row ended with 00 00. Those two bytes give way to 00 01, the end of the bitmap.
        pixels.chop(2);
        pixels.append(char(0));
        pixels.append(char(1));
    }

    const quint32 headerSize = v4 ? 108 : 40;
    // Where the pixels start: 14 bytes of file header, the info header and four bytes a colour.
    // Three colours give 14 + 40 + 12 = 66.
    const quint32 offset = 14 + headerSize + quint32(palette.size()) * 4;
    QByteArray out("BM");
    put32(out, 0);
    put32(out, 0);
    put32(out, offset);
    put32(out, headerSize);
    put32(out, quint32(w));
    // A negative height tells the reader that the first stored row is the top one, matching the
    // choice of `y` above.
    put32(out, quint32(topDown ? -h : h));
    put16(out, 1);
    put16(out, quint16(bpp));
    put32(out, v4                                    ? 3
               : compression == BmpCompression::Rle8 ? 1
               : compression == BmpCompression::Rle4 ? 2
                                                     : 0);
    put32(out, quint32(pixels.size()));
    put32(out, 2835);
    put32(out, 2835);
    // The real number of colours, since the table may be shorter than 1 << bpp; a zero here would
    // mean a full table.
    put32(out, quint32(palette.size()));
    put32(out, 0);
    if (v4) {
        // Masks for red, green, blue and alpha. They fit the bytes written as blue, green, red,
        // alpha once these are read as one little-endian number.
        put32(out, 0x00FF0000u);
        put32(out, 0x0000FF00u);
        put32(out, 0x000000FFu);
        put32(out, 0xFF000000u);
        put32(out, 0x73524742u); // 'sRGB'
        out.append(QByteArray(36 + 12, '\0'));
    }
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    out.append(pixels);
    set32(out, 2, quint32(out.size()));
    return out;
}

// The frames share one palette and the size of the first, so there must be at least one, and later
// ones must be no smaller.
QByteArray gif(const QList<QImage> &frames, const GifOptions &options)
{
    QList<QImage> rgb;
    for (const QImage &f : frames)
        rgb.append(f.convertToFormat(QImage::Format_RGB32));
    QList<QRgb> palette = paletteOf(rgb, 256);
    // The table size must be a power of two: 5 colours take 3 bits and 8 entries, the last three
    // filled with black. The header stores the bits less one.
    int tableBits = 1;
    while ((1 << tableBits) < palette.size())
        ++tableBits;
    const int w = rgb.first().width();
    const int h = rgb.first().height();
    int transparentIndex = -1;
    // A colour that occurs in no frame leaves -1, and the frames are then written without
    // transparency.
    if (options.transparent)
        transparentIndex = indexOf(palette, *options.transparent);

    QByteArray out("GIF89a");
    put16(out, quint16(w));
    put16(out, quint16(h));
    out.append(char(0x80 | (7 << 4) | (tableBits - 1)));
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (rgb.size() > 1) {
        out.append("\x21\xFF\x0B"
                   "NETSCAPE2.0",
                   14);
        // A loop count of zero repeats for ever. The length is given because the bytes contain
        // zeros, at which a plain string would end.
        out.append("\x03\x01\x00\x00\x00", 5);
    }
    for (const QImage &frame : rgb) {
        out.append("\x21\xF9\x04", 3);
        out.append(char((1 << 2) | (transparentIndex >= 0 ? 1 : 0)));
        put16(out, 10);
        out.append(char(transparentIndex >= 0 ? transparentIndex : 0));
        out.append(char(0));

        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, quint16(w));
        put16(out, quint16(h));
        out.append(char(options.interlaced ? 0x40 : 0));

        QList<int> rowOrder;
        if (options.interlaced) {
            rowOrder = interlacedRows(h);
        } else {
            for (int y = 0; y < h; ++y)
                rowOrder.append(y);
        }
        QList<int> indices;
        for (int y : rowOrder)
            for (int x = 0; x < w; ++x)
                indices.append(indexOf(palette, frame.pixel(x, y)));
        const int minCodeSize = std::max(2, tableBits);
        out.append(char(minCodeSize));
        const QByteArray data = lzw(indices, minCodeSize);
        // Data goes in blocks of at most 255 bytes, each after its length: 600 bytes make 255, 255
        // and 90. The zero after the loop ends the chain.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray jpeg(const QImage &image, bool progressive, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write JPEG fixture: %s", qPrintable(writer.errorString()));
    return bytes;
}

QByteArray ico(const QList<QImage> &images)
{
    QList<QByteArray> entries;
    for (const QImage &source : images) {
        const QImage image = source.convertToFormat(QImage::Format_ARGB32);
        const int w = image.width();
        const int h = image.height();
        QByteArray dib;
        put32(dib, 40);
        put32(dib, quint32(w));
        // An icon's header counts the colour rows and the mask rows together, so the height is
        // doubled.
        put32(dib, quint32(2 * h));
        put16(dib, 1);
        put16(dib, 32);
        put32(dib, 0);
        put32(dib, 0);
        put32(dib, 0);
        put32(dib, 0);
        put32(dib, 0);
        put32(dib, 0);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const QRgb c = image.pixel(x, y);
                dib.append(char(qBlue(c)));
                dib.append(char(qGreen(c)));
                dib.append(char(qRed(c)));
                dib.append(char(qAlpha(c)));
            }
        // One mask bit a pixel, in rows of whole 32-bit units: a width of 16 takes 4 bytes, 33
        // takes 8. A set bit marks a fully transparent pixel; x = 10 is bit 0x20 of byte 1.
        const int maskBytes = ((w + 31) / 32) * 4;
        for (int y = h - 1; y >= 0; --y) {
            QByteArray line(maskBytes, '\0');
            for (int x = 0; x < w; ++x)
                if (qAlpha(image.pixel(x, y)) == 0)
                    line[x / 8] = char(line[x / 8] | (0x80 >> (x % 8)));
            dib.append(line);
        }
        entries.append(dib);
    }

    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, quint16(images.size()));
    // The first image follows the 6-byte header and a 16-byte entry for each image, so two images
    // start at 38. Later offsets add up the sizes, and the data must be appended in the same
    // order.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        // A side of 256 does not fit the byte and wraps to 0, which is how the format spells 256.
        out.append(char(images[i].width() & 0xFF));
        out.append(char(images[i].height() & 0xFF));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(entries[i].size()));
        put32(out, offset);
        offset += quint32(entries[i].size());
    }
    for (const QByteArray &e : entries)
        out.append(e);
    return out;
}

QByteArray qtWritten(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot write %s fixture", format);
    return bytes;
}

} // namespace ImageFiles
