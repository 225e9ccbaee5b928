// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "image_files.h"
#include "stage/picture_cache.h"
#include "stage/picture_loader.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ImageFiles;

Q_DECLARE_METATYPE(Picture::Type)

namespace {

constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Lime = 0xFF00FF00u;
constexpr QRgb Navy = 0xFF000080u;
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Key = 0xFFFF0080u;

// An odd width, so every row of a bitmap file needs padding, and one pixel of
// each colour in an irregular place, so a flipped or shifted decode shows.
QImage pattern(const QList<QRgb> &colours, int width = 7, int height = 5)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours[(x * x + 3 * y) % colours.size()]);
    image.setPixel(width - 1, 0, colours.last());
    return image;
}

QList<QRgb> sixteenColours()
{
    QList<QRgb> colours;
    for (int i = 0; i < 16; ++i)
        colours.append(qRgb(i * 16, 255 - i * 12, (i * 71) % 256));
    return colours;
}

QList<QRgb> manyColours(int n)
{
    QList<QRgb> colours;
    for (int i = 0; i < n; ++i)
        colours.append(qRgb(i, (i * 37) % 256, 255 - i));
    return colours;
}

QImage withAlpha(const QImage &image, int alpha)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, (out.pixel(x, y) & 0x00FFFFFFu) | (quint32(alpha) << 24));
    return out;
}

// An icon image of one colour with its top-left pixel masked out.
QImage iconImage(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(0, 0, 0x00000000u);
    return image;
}

bool sameMiddles(const QImage &a, const QImage &b, int block, int tolerance)
{
    if (a.size() != b.size())
        return false;
    for (int y = block / 2; y < a.height(); y += block)
        for (int x = block / 2; x < a.width(); x += block) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                qAbs(qBlue(p) - qBlue(q)) > tolerance)
                return false;
        }
    return true;
}

void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// A bitmap file from its header fields, for sizes no paint program would save:
// a grey palette for 1 to 8 bits, then `pixels` as they are.
QByteArray rawBmp(quint32 width, quint32 height, int bitsPerPixel, int compression,
                  const QByteArray &pixels)
{
    const int colours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    const quint32 offset = 14 + 40 + 4 * colours;
    QByteArray out("BM");
    putLe(out, offset + quint32(pixels.size()), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, 40, 4);
    putLe(out, width, 4);
    putLe(out, height, 4);
    putLe(out, 1, 2);
    putLe(out, quint32(bitsPerPixel), 2);
    putLe(out, quint32(compression), 4);
    putLe(out, quint32(pixels.size()), 4);
    putLe(out, 2835, 4);
    putLe(out, 2835, 4);
    putLe(out, quint32(colours), 4);
    putLe(out, 0, 4);
    for (int i = 0; i < colours; ++i)
        putLe(out, quint32(i * 255 / qMax(1, colours - 1)) * 0x010101u, 4);
    return out + pixels;
}

// The same bitmap with `gap` unused bytes between its palette and its pixels,
// as some paint programs leave them; the header says where the pixels start.
QByteArray withGapBeforePixels(QByteArray bytes, int gap)
{
    const auto field = [&bytes](int at) {
        quint32 value = 0;
        for (int i = 3; i >= 0; --i)
            value = value << 8 | quint8(bytes[at + i]);
        return value;
    };
    const quint32 offset = field(10);
    const quint32 fileSize = field(2);
    bytes.insert(offset, QByteArray(gap, '\x5a'));
    QByteArray header;
    putLe(header, fileSize + quint32(gap), 4);
    bytes.replace(2, 4, header);
    header.clear();
    putLe(header, offset + quint32(gap), 4);
    bytes.replace(10, 4, header);
    return bytes;
}

// A 1-bit bitmap of the given size, all of palette entry 0.
QByteArray monoBmp(int width, int height)
{
    const qsizetype rowBytes = (qsizetype(width) + 31) / 32 * 4;
    return rawBmp(quint32(width), quint32(height), 1, 0, QByteArray(rowBytes * height, '\0'));
}

} // namespace

class TestPictureLoader : public QObject
{
    Q_OBJECT

private slots:
    // First: writing a fixture through Qt (JPEG, PNG) loads every image plugin.
    void onlyTheNeededDecodersAreLoaded();
    void bitmaps_data();
    void bitmaps();
    void jpegs_data();
    void jpegs();
    void icon();
    void failures_data();
    void failures();
    void sizes_data();
    void sizes();
    void iconLimits_data();
    void iconLimits();
    void cacheKeepsWhatFitsItsBound_data();
    void cacheKeepsWhatFitsItsBound();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

QString TestPictureLoader::write(const QString &name, const QByteArray &bytes)
{
    QString path = QDir(m_dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

void TestPictureLoader::bitmaps_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QImage>("expected");
    // A BMP of 256 colours or fewer is held as its indices and palette (the GIF
    // reader gives colours).
    QTest::addColumn<bool>("palette");

    const QImage two = pattern({Navy, White});
    const QImage sixteen = pattern(sixteenColours(), 9, 6);
    const QImage many = pattern(manyColours(200), 17, 13);
    const QImage three = pattern({Red, Lime, Navy});

    QTest::newRow("bmp 1 bit") << "scene01" << bmp(two, 1) << two << true;
    QTest::newRow("bmp 4 bit") << "scene02" << bmp(sixteen, 4) << sixteen << true;
    QTest::newRow("bmp 8 bit") << "scene03" << bmp(many, 8) << many << true;
    QTest::newRow("bmp 24 bit") << "scene04" << bmp(many, 24) << many << false;
    QTest::newRow("bmp 32 bit") << "scene05" << bmp(many, 32) << many << false;
    QTest::newRow("bmp rle8") << "scene06" << bmp(many, 8, BmpCompression::Rle8) << many << true;
    QTest::newRow("bmp rle4") << "scene07" << bmp(sixteen, 4, BmpCompression::Rle4) << sixteen
                              << true;
    // Files larger than one read of the loader, with the pixels further on
    // than the header's end: the decoder skips ahead, then reads on.
    const QImage large = pattern(manyColours(200), 301, 157);
    QTest::newRow("bmp 8 bit, large, pixels after a gap")
        << "scene10" << withGapBeforePixels(bmp(large, 8), 3000) << large << true;
    QTest::newRow("bmp rle8, large, pixels after a gap")
        << "ruf02" << withGapBeforePixels(bmp(large, 8, BmpCompression::Rle8), 3000) << large
        << true;
    QTest::newRow("bmp 24 bit, large") << "scene11" << bmp(large, 24) << large << false;
    QTest::newRow("bmp top-down") << "scene08" << bmp(three, 24, BmpCompression::None, true)
                                  << three << false;
    // A half-transparent 32-bit file keeps its colours as stored, made opaque.
    QTest::newRow("bmp 32 bit with alpha")
        << "ruf01" << bmp(withAlpha(three, 0x80), 32, BmpCompression::None, false, true) << three
        << false;

    QTest::newRow("gif") << "view01" << gif({many}) << many << false;
    QTest::newRow("gif interlaced")
        << "view02" << gif({many}, {.interlaced = true, .transparent = {}}) << many << false;
    QTest::newRow("gif animated, first frame")
        << "view03" << gif({three, solid(7, 5, Navy), solid(7, 5, Red)}) << three << false;

    // Transparent GIF pixels keep the colour the palette gives them.
    QImage keyed = pattern({Key, Lime, Navy});
    QTest::newRow("gif transparent key")
        << "tani01" << gif({keyed}, {.interlaced = false, .transparent = Key}) << keyed << false;
    QTest::newRow("gif transparent other colour")
        << "tani02" << gif({keyed}, {.interlaced = false, .transparent = Lime}) << keyed << false;

    // The kind comes from the content, whatever the name says.
    QTest::newRow("bmp named gif") << "other01.gif" << bmp(three, 24) << three << false;
    QTest::newRow("gif named bmp") << "other02.bmp" << gif({three}) << three << false;
}

void TestPictureLoader::bitmaps()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QImage, expected);
    QFETCH(bool, palette);

    const std::optional<Picture> picture = LoadPicture(write(name, bytes));
    QVERIFY(picture);
    QCOMPARE(picture->type, Picture::Bitmap);
    const QImage &image = picture->image;
    if (palette)
        QVERIFY2(image.format() == QImage::Format_Indexed8 ||
                     image.format() == QImage::Format_Mono ||
                     image.format() == QImage::Format_MonoLSB,
                 qPrintable(QStringLiteral("held at format %1").arg(int(image.format()))));
    else
        QCOMPARE(image.format(), QImage::Format_RGB32);
    QCOMPARE(image.size(), expected.size());
    // What a raster transfer reads: the pixel as stored, or its palette colour,
    // alpha byte and all.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb raw = palette ? image.color(image.pixelIndex(x, y))
                                     : reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
            if (raw != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(raw, 8, 16, QChar(u'0'))
                                     .arg(expected.pixel(x, y), 8, 16, QChar(u'0'))));
        }
}

void TestPictureLoader::jpegs_data()
{
    QTest::addColumn<bool>("progressive");
    QTest::newRow("baseline") << false;
    QTest::newRow("progressive") << true;
}

void TestPictureLoader::jpegs()
{
    QFETCH(bool, progressive);
    // The middle of a solid block as large as a colour-subsampled unit survives the
    // compression nearly unchanged.
    QImage blocks(64, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            blocks.setPixel(x, y, (x / 16 + y / 16) % 2 ? White : Navy);

    const std::optional<Picture> picture =
        LoadPicture(write(QStringLiteral("scene09"), jpeg(blocks, progressive)));
    QVERIFY(picture);
    QCOMPARE(picture->type, Picture::Bitmap);
    QCOMPARE(picture->image.format(), QImage::Format_RGB32);
    QVERIFY(sameMiddles(picture->image, blocks, 16, 8));
}

void TestPictureLoader::icon()
{
    const QList<QImage> sizes = {iconImage(16, Red), iconImage(32, Lime), iconImage(48, Navy)};
    const std::optional<Picture> picture = LoadPicture(write(QStringLiteral("icon"), ico(sizes)));
    QVERIFY(picture);
    QCOMPARE(picture->type, Picture::Icon);
    QCOMPARE(picture->iconImages.size(), 3);
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QImage &image = picture->iconImages[i];
        QCOMPARE(image.size(), sizes[i].size());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(image.pixel(1, 1), sizes[i].pixel(1, 1));
    }
    QCOMPARE(picture->image.size(), QSize(16, 16));
}

void TestPictureLoader::failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QImage three = pattern({Red, Lime, Navy}, 40, 30);
    const QList<std::pair<const char *, QByteArray>> complete = {
        {"bmp", bmp(three, 24)},
        {"bmp rle8", bmp(three, 8, BmpCompression::Rle8)},
        {"gif", gif({three})},
        {"gif interlaced", gif({three}, {.interlaced = true, .transparent = {}})},
        {"jpeg", jpeg(three, false)},
        {"jpeg progressive", jpeg(three, true)},
        {"ico", ico({iconImage(16, Red), iconImage(32, Lime)})},
    };
    for (const auto &[kind, bytes] : complete) {
        QTest::addRow("%s cut in half", kind) << "half" << bytes.left(bytes.size() / 2);
        QTest::addRow("%s cut before its end", kind) << "short" << bytes.left(bytes.size() - 4);
        QTest::addRow("%s header only", kind) << "head" << bytes.left(12);
    }

    QTest::newRow("missing") << QString() << QByteArray();
    QTest::newRow("empty") << "empty" << QByteArray();
    QByteArray garbage;
    for (int i = 0; i < 600; ++i)
        garbage.append(char((i * 7919 + 13) % 251));
    QTest::newRow("garbage") << "garbage" << garbage;
    QTest::newRow("BM then garbage") << "bm" << QByteArray("BM") + garbage;
    QTest::newRow("text") << "text" << QByteArray("A01\r\nB1011\r\n");
    QTest::newRow("png") << "png" << qtWritten(three, "PNG");
}

void TestPictureLoader::failures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const QString path = name.isEmpty() ? QDir(m_dir.path()).filePath(QStringLiteral("nothing"))
                                        : write(name, bytes);
    QVERIFY(!LoadPicture(path));
}

void TestPictureLoader::sizes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // invalid when the picture must be refused

    // 120 bytes: an end-of-bitmap code right away is a whole RLE4 picture of
    // 32 million pixels, each drawn by every B that shows it.
    QTest::newRow("RLE4 of 4 x 8,257,538 in 120 bytes")
        << rawBmp(4, 8257538, 4, 2, QByteArray("\x00\x01", 2)) << QSize();
    QTest::newRow("4096 wide") << monoBmp(4096, 1) << QSize(4096, 1);
    QTest::newRow("4097 wide") << monoBmp(4097, 1) << QSize();
    QTest::newRow("4096 tall") << monoBmp(1, 4096) << QSize(1, 4096);
    QTest::newRow("4097 tall") << monoBmp(1, 4097) << QSize();
    QTest::newRow("2048 x 2048, 4 megapixels") << monoBmp(2048, 2048) << QSize(2048, 2048);
    QTest::newRow("2048 x 2049") << monoBmp(2048, 2049) << QSize();
    // Width x depth x height passes 2^63: the completeness check must not
    // overflow on its way to refusing it.
    QTest::newRow("claims 2^31 x 2^31 at 32 bits")
        << rawBmp(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, QByteArray(64, '\0')) << QSize();
    QTest::newRow("claims 2^31 x 2^31 at 65535 bits")
        << rawBmp(0x7FFFFFFF, 0x7FFFFFFF, 0xFFFF, 0, QByteArray(64, '\0')) << QSize();
    QTest::newRow("negative width")
        << rawBmp(0xFFFFFFF0u, 4, 1, 0, QByteArray(64, '\0')) << QSize();
}

void TestPictureLoader::sizes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);

    const std::optional<Picture> picture = LoadPicture(write(QStringLiteral("sized"), bytes));
    if (!size.isValid()) {
        QVERIFY(!picture);
        return;
    }
    QVERIFY(picture);
    QCOMPARE(picture->image.size(), size);
}

namespace {

// An icon file whose directory has `entries` entries all pointing at the bytes
// of one image, the first entry of `file`.
QByteArray sharedEntries(const QByteArray &file, int entries)
{
    const QByteArray entry = file.mid(6, 16);
    const QByteArray image = file.mid(int(quint8(file[18]) | quint8(file[19]) << 8), -1);
    QByteArray out = file.left(4);
    out.append(char(entries & 0xFF)).append(char(entries >> 8));
    const quint32 offset = 6 + 16 * quint32(entries);
    for (int i = 0; i < entries; ++i) {
        out += entry.left(12);
        for (int b = 0; b < 4; ++b)
            out.append(char(offset >> (8 * b)));
    }
    return out + image;
}

} // namespace

void TestPictureLoader::iconLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("images"); // 0 when the icon must be refused

    const QImage large = iconImage(256, Red);
    const QByteArray one = ico({large});
    // 1.3 MB that would decode to 17 GB.
    QTest::newRow("65,535 entries on one 256 x 256 image") << sharedEntries(one, 65535) << 0;
    QTest::newRow("two entries on the same bytes") << sharedEntries(one, 2) << 0;
    QTest::newRow("64 sizes of 256 x 256: 4 megapixels") << ico(QList<QImage>(64, large)) << 64;
    QTest::newRow("65 sizes of 256 x 256") << ico(QList<QImage>(65, large)) << 0;
    QTest::newRow("256 sizes of 1 x 1") << ico(QList<QImage>(256, iconImage(1, Lime))) << 256;
    QTest::newRow("257 sizes of 1 x 1") << ico(QList<QImage>(257, iconImage(1, Lime))) << 0;
}

void TestPictureLoader::iconLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, images);

    const std::optional<Picture> picture = LoadPicture(write(QStringLiteral("icon"), bytes));
    if (images == 0) {
        QVERIFY(!picture);
        return;
    }
    QVERIFY(picture);
    QCOMPARE(picture->type, Picture::Icon);
    QCOMPARE(picture->iconImages.size(), images);
}

// The image plugins this process has mapped, by file name.
QStringList mappedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/maps");
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at < 0)
            continue;
        const QString file = QString::fromUtf8(line.mid(at + 14));
        if (!plugins.contains(file))
            plugins.append(file);
    }
    return plugins;
}

// Every kind is read by its own decoder alone; the others Qt has (SVG, TIFF,
// WebP...) cost memory and stay out, even for a file no decoder takes. The
// fixtures are written here byte by byte; JPEG has only Qt's writer, which would
// load them all itself.
void TestPictureLoader::onlyTheNeededDecodersAreLoaded()
{
    const QDir pluginDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/imageformats"));
    QStringList others;
    for (const QString &file : pluginDir.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        if (!file.contains(QLatin1String("qgif")) && !file.contains(QLatin1String("qico")) &&
            !file.contains(QLatin1String("qjpeg")))
            others.append(file);
    }
    if (others.isEmpty())
        QSKIP("no image plugin beyond the ones the game reads with is installed");

    const QImage three = pattern({Red, Lime, Navy});
    QVERIFY(LoadPicture(write(QStringLiteral("a"), bmp(three, 24))));
    QVERIFY(LoadPicture(write(QStringLiteral("b"), gif({three}))));
    QVERIFY(LoadPicture(write(QStringLiteral("c"), ico({iconImage(16, Red)}))));
    QVERIFY(!LoadPicture(
        write(QStringLiteral("d"), QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                              "width=\"4\" height=\"4\"/>"))));

    const QStringList mapped = mappedImagePlugins();
    // The maps do show plugins: the GIF and icon decoders have to be there.
    QVERIFY2(mapped.filter(QStringLiteral("qgif")).size() == 1 &&
                 mapped.filter(QStringLiteral("qico")).size() == 1,
             qPrintable(mapped.join(u' ')));
    for (const QString &other : others)
        QVERIFY2(mapped.filter(other).isEmpty(),
                 qPrintable(QStringLiteral("%1 was loaded").arg(other)));
}

// The cache hands back the picture it decoded (the same pixels) while the
// pictures nothing else holds fit its bound; once a new one takes them past
// it, the one used longest ago is decoded anew. A week's scenes would otherwise all stay in memory.
void TestPictureLoader::cacheKeepsWhatFitsItsBound_data()
{
    QTest::addColumn<int>("height"); // of each of the two 600-pixel-wide pictures
    QTest::addColumn<bool>("firstKept");
    QTest::addColumn<qint64>("bound"); // set by setPictureCacheBytes; 0 the default
    // 4 bytes a pixel once decoded.
    const int fitting = int(PictureCacheBytes / (2 * 600 * 4)) - 1;
    QTest::newRow("both fit") << fitting << true << qint64(0);
    QTest::newRow("one fits, not both") << fitting + 2 << false << qint64(0);
    QTest::newRow("both fit a watch's bound")
        << fitting + 2 << true << qint64(4 * PictureCacheBytes);
    QTest::newRow("a bound below one: the default") << fitting << true << qint64(-1);
}

void TestPictureLoader::cacheKeepsWhatFitsItsBound()
{
    QFETCH(int, height);
    QFETCH(bool, firstKept);
    QFETCH(qint64, bound);
    clearPictureCache();
    setPictureCacheBytes(bound);
    QImage image(600, height, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const QString first = write(QStringLiteral("cache_first.bmp"), ImageFiles::bmp(image, 24));
    image.fill(qRgb(30, 20, 10));
    const QString second = write(QStringLiteral("cache_second.bmp"), ImageFiles::bmp(image, 24));
    qint64 firstKey = 0;
    {
        const std::optional<Picture> a = LoadPictureCached(first);
        QVERIFY(a);
        firstKey = a->image.cacheKey();
        // Used again while the caller holds it: the same pixels.
        QCOMPARE(LoadPictureCached(first)->image.cacheKey(), firstKey);
    }
    QVERIFY(LoadPictureCached(second));
    // The bound is kept as a picture is added; a small one adds next to nothing.
    const QString third =
        write(QStringLiteral("cache_third.bmp"), ImageFiles::bmp(image.copy(0, 0, 1, 1), 24));
    QVERIFY(LoadPictureCached(third));
    const std::optional<Picture> again = LoadPictureCached(first);
    QVERIFY(again);
    QCOMPARE(again->image.cacheKey() == firstKey, firstKept);
    QCOMPARE(again->image.pixel(0, 0), qRgb(10, 20, 30));
    setPictureCacheBytes(0);
    clearPictureCache();
}

QTEST_MAIN(TestPictureLoader)
#include "test_picture_loader.moc"
