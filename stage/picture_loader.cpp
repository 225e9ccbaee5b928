// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/picture_loader.h"

#include "engine/app_folder.h"

#include <QImageReader>
#include <QList>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Bitmap pictures are opaque: a raster operation reads every byte of a pixel, so
// half-transparent colours would change what the stage shows. The colour channels
// are kept as stored (not blended with anything) and the alpha byte is set.
// That is also what a transparent GIF pixel becomes: the colour its palette gives
// the transparent index, opaque. A sprite saved with the key colour there stays
// keyed.
//
// A picture of 256 colours or fewer stays one index a pixel with its palette
// (made opaque the same way): a day sets out a dozen sprites at once, and at four
// bytes a pixel they would hold four times the memory. Whatever draws one turns
// it into colours as it draws.
QImage opaque(QImage image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        // Taken over from the reader, so the palette is changed in place, not
        // in a copy of every pixel.
        QImage indexed = std::move(image);
        QList<QRgb> colours = indexed.colorTable();
        for (QRgb &colour : colours)
            colour |= 0xFF000000u;
        indexed.setColorTable(colours);
        return indexed;
    }
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    straight.reinterpretAsFormat(QImage::Format_RGB32);
    return straight;
}

// Qt's readers hand back a partly filled picture for a file that stops early
// (the missing rows grey or black), which would put half a scene on the stage. So
// each kind is first checked for being whole, from its own structure.

quint32 byteAt(const QByteArray &d, qsizetype i)
{
    return quint8(d[i]);
}

quint32 le16(const QByteArray &d, qsizetype i)
{
    return byteAt(d, i) | byteAt(d, i + 1) << 8;
}

quint32 le32(const QByteArray &d, qsizetype i)
{
    return le16(d, i) | le16(d, i + 2) << 16;
}

// A run-length stream is whole when its end-of-bitmap code, or the end of its last
// row, is reached inside the file.
bool rleComplete(const QByteArray &d, qint64 at, qint64 rows, bool fourBit)
{
    qint64 rowsDone = 0;
    while (at + 1 < d.size()) {
        const quint32 count = byteAt(d, at);
        const quint32 code = byteAt(d, at + 1);
        at += 2;
        if (count > 0)
            continue;
        if (code == 0) {
            if (++rowsDone >= rows)
                return true;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            at += 2;
        } else {
            const qint64 bytes = fourBit ? (code + 1) / 2 : code;
            at += bytes + (bytes & 1);
        }
    }
    return false;
}

bool bmpComplete(const QByteArray &d)
{
    if (d.size() < 26)
        return false;
    const qint64 offset = le32(d, 10);
    const quint32 headerSize = le32(d, 14);
    qint64 width = 0;
    qint64 rows = 0;
    quint32 bpp = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = le16(d, 18);
        rows = le16(d, 20);
        bpp = le16(d, 24);
    } else if (headerSize >= 40 && d.size() >= 54) {
        width = qint32(le32(d, 18));
        rows = qAbs(qint64(qint32(le32(d, 22))));
        bpp = le16(d, 28);
        compression = le32(d, 30);
    } else {
        return false;
    }
    if (offset > d.size() || width < 0)
        return false;
    if (compression == 1 || compression == 2)
        return rleComplete(d, offset, rows, compression == 2);
    // width < 2^31 and bpp < 2^16 keep the row in range; the rows are checked
    // by division, since rows x row bytes can pass 2^63.
    const qint64 rowBytes = (width * bpp + 31) / 32 * 4;
    return rowBytes == 0 || rows <= (d.size() - offset) / rowBytes;
}

bool skipSubBlocks(const QByteArray &d, qint64 &at)
{
    while (at < d.size()) {
        const quint32 n = byteAt(d, at++);
        if (n == 0)
            return true;
        at += n;
    }
    return false;
}

// Only the first image counts: it is the one shown, and an animation cut after it
// still shows that frame whole.
bool gifComplete(const QByteArray &d)
{
    if (d.size() < 13)
        return false;
    const quint32 flags = byteAt(d, 10);
    qint64 at = 13;
    if (flags & 0x80)
        at += 3 * (2 << (flags & 7));
    while (at < d.size()) {
        const quint32 block = byteAt(d, at++);
        if (block == 0x21) {
            ++at;
            if (!skipSubBlocks(d, at))
                return false;
        } else if (block == 0x2C) {
            if (at + 9 > d.size())
                return false;
            const quint32 local = byteAt(d, at + 8);
            at += 9;
            if (local & 0x80)
                at += 3 * (2 << (local & 7));
            ++at;
            return skipSubBlocks(d, at);
        } else {
            return false;
        }
    }
    return false;
}

// Entropy-coded data cannot hold the end-of-image marker, so a whole file has
// one after its first scan; a cut progressive file has none.
bool jpegComplete(const QByteArray &d)
{
    const qsizetype scan = d.indexOf("\xFF\xDA");
    return scan >= 0 && d.indexOf("\xFF\xD9", scan + 2) >= 0;
}

bool icoComplete(const QByteArray &d)
{
    if (d.size() < 6)
        return false;
    const qint64 count = le16(d, 4);
    if (6 + 16 * count > d.size())
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * i;
        if (qint64(le32(d, entry + 8)) + le32(d, entry + 12) > d.size())
            return false;
    }
    return true;
}

// What an icon's directory claims is checked before anything is decoded. Its
// entries may all point at one image, so a file of a megabyte could otherwise
// have the same 256 x 256 image decoded 65,535 times. Each entry must have bytes
// of its own (none reaching into the directory or another entry), there are at
// most kMaxIconImages of them, and all of them together hold no more pixels than
// the largest picture the loader takes.
constexpr qint64 kMaxIconImages = 256;

bool icoWithinLimits(const QByteArray &d)
{
    const qint64 count = le16(d, 4);
    if (count == 0 || count > kMaxIconImages)
        return false;
    QList<std::pair<qint64, qint64>> spans;
    qint64 pixels = 0;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 entry = 6 + 16 * i;
        // A width or height byte of 0 stands for 256.
        const qint64 width = byteAt(d, entry) ? byteAt(d, entry) : 256;
        const qint64 height = byteAt(d, entry + 1) ? byteAt(d, entry + 1) : 256;
        pixels += width * height;
        const qint64 size = le32(d, entry + 8);
        const qint64 offset = le32(d, entry + 12);
        if (size == 0)
            return false;
        spans.append({offset, offset + size});
    }
    if (pixels > MaxPicturePixels)
        return false;
    std::sort(spans.begin(), spans.end());
    qint64 taken = 6 + 16 * count;
    for (const auto &[from, to] : spans) {
        if (from < taken)
            return false;
        taken = to;
    }
    return true;
}

bool complete(const QByteArray &format, const QByteArray &d)
{
    if (format == "bmp")
        return bmpComplete(d);
    if (format == "gif")
        return gifComplete(d);
    if (format == "jpeg" || format == "jpg")
        return jpegComplete(d);
    if (format == "ico")
        return icoComplete(d) && icoWithinLimits(d);
    return false;
}

bool usableSize(const QSize &size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= MaxPictureSide &&
           size.height() <= MaxPictureSide &&
           qint64(size.width()) * size.height() <= MaxPicturePixels;
}

std::optional<Picture> loadBitmap(QImageReader &reader)
{
    QImage image = reader.read();
    if (image.isNull() || !usableSize(image.size()))
        return std::nullopt;
    Picture picture;
    picture.type = Picture::Bitmap;
    picture.image = opaque(std::move(image));
    return picture;
}

// Every size the icon file holds must read; a damaged entry fails the whole load.
// An image larger than its directory entry said still counts as it came out.
std::optional<Picture> loadIcon(QImageReader &reader)
{
    const int count = std::max(1, reader.imageCount());
    Picture picture;
    picture.type = Picture::Icon;
    qint64 pixels = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            return std::nullopt;
        const QImage image = reader.read();
        if (image.isNull() || !usableSize(image.size()))
            return std::nullopt;
        pixels += qint64(image.width()) * image.height();
        if (pixels > MaxPicturePixels)
            return std::nullopt;
        picture.iconImages.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // The natural size is the first image in the file.
    picture.image = picture.iconImages.first();
    return picture;
}

// The bytes of a picture file, read by the decoders through the buffer of
// QIODevice. QBuffer is unbuffered, so a decoder that takes its file a byte at a
// time (a run-length bitmap: every sprite) went through the whole read path
// for each byte, which cost more than the decoding.
class PictureBytes : public QIODevice
{
public:
    explicit PictureBytes(const QByteArray &bytes) : m_bytes(bytes) {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

    bool seek(qint64 pos) override
    {
        // QIODevice first, for its buffer; it seeks again before it reads on
        // from anywhere else than where the last read ended.
        if (!QIODevice::seek(pos))
            return false;
        m_readTo = pos;
        return true;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, m_bytes.size() - m_readTo);
        if (n <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + m_readTo, size_t(n));
        m_readTo += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray &m_bytes;
    // Where the next readData starts.
    qint64 m_readTo = 0;
};

// The decoder a picture file needs, told from its first bytes as the decoders
// themselves tell it. Asking Qt to find out instead loads every image plugin it
// has (SVG among them) to put the question to each.
QByteArray formatOf(const QByteArray &d)
{
    if (d.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    if (d.startsWith("GIF87a") || d.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    if (d.startsWith("\xFF\xD8"))
        return QByteArrayLiteral("jpeg");
    // An icon directory: reserved 0, then type 1 (icon) or 2 (cursor).
    if (d.size() >= 4 && d[0] == 0 && d[1] == 0 && (d[2] == 1 || d[2] == 2) && d[3] == 0)
        return QByteArrayLiteral("ico");
    return {};
}

} // namespace

std::optional<Picture> LoadPicture(const QString &path)
{
    // Regular files only, and none larger than the largest picture the stage
    // takes could need: a FIFO or /dev/zero under a picture's name cannot hold
    // up or exhaust the game.
    std::optional<QByteArray> bytes = Module1::readDataFile(path, MaxPictureFileBytes);
    if (!bytes)
        return std::nullopt;
    QByteArray data = std::move(*bytes);

    PictureBytes device(data);
    device.open(QIODevice::ReadOnly);
    const QByteArray format = formatOf(data);
    if (format.isEmpty())
        return std::nullopt;
    QImageReader reader(&device, format);
    // Only the decoder named, and only if it takes the file.
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return std::nullopt;
    // The size the header claims is checked before anything is decoded: a file
    // of a few bytes can claim millions of rows.
    if (reader.size().isValid() && !usableSize(reader.size()))
        return std::nullopt;
    if (!complete(format, data))
        return std::nullopt;
    if (format == "ico")
        return loadIcon(reader);
    return loadBitmap(reader);
}

void PrepareSceneDecoder()
{
    // A reader made for the format loads its decoder, even with nothing to read.
    const QByteArray none;
    PictureBytes nothing(none);
    nothing.open(QIODevice::ReadOnly);
    QImageReader reader(&nothing, "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.canRead();
}
