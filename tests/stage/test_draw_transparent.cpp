// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/draw_transparent.h"
#include "stage/stage_state.h"

#include <QRandomGenerator>
#include <QTest>

using DrawEffect::DrawTransparent;
using Raster::DeviceContext;

namespace {

constexpr QRgb Key = 0xFFFF0080u;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Blue = 0xFF0000FFu;
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

// The 4 x 4 sprite: K key, R red, B black, W white, N a near-key (254, 0, 128).
// The key inside the figure (2, 1) must be transparent as well.
const char *const SpriteRows[4] = {"KRRK", "RBKR", "RWNR", "KRRK"};

QRgb spriteColour(char c)
{
    switch (c) {
    case 'K':
        return Key;
    case 'R':
        return Red;
    case 'B':
        return Black;
    case 'W':
        return White;
    default:
        return qRgb(254, 0, 128);
    }
}

Picture bitmapPicture(const QImage &image)
{
    Picture p;
    p.type = Picture::Bitmap;
    p.image = image.convertToFormat(QImage::Format_RGB32);
    return p;
}

// The sprite as a 24-bit file gives it, or as a file of 256 colours or fewer:
// indices and a palette.
Picture sprite(bool palette = false)
{
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, spriteColour(SpriteRows[y][x]));
    Picture picture = bitmapPicture(image);
    if (palette)
        picture.image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    return picture;
}

// A destination whose every pixel differs, so "unchanged" means something.
QImage background(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(40 + x * 9, 60 + y * 11, 200 - x - y));
    return image;
}

QRgb raw(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

// What the sprite drawn at (ox, oy), scaled by `scale`, leaves at (x, y).
QRgb expectedAt(const QImage &before, int x, int y, int ox, int oy, int scale)
{
    const int sx = (x - ox) / scale;
    const int sy = (y - oy) / scale;
    if (x < ox || y < oy || sx >= 4 || sy >= 4 || SpriteRows[sy][sx] == 'K')
        return before.pixel(x, y);
    return spriteColour(SpriteRows[sy][sx]);
}

Picture iconPicture(const QList<QImage> &sizes)
{
    Picture p;
    p.type = Picture::Icon;
    for (const QImage &image : sizes)
        p.iconImages.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    p.image = p.iconImages.first();
    return p;
}

// An icon image of one colour with a masked-out top-left pixel and one
// half-covered pixel at the top right.
QImage iconImage(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(0, 0, 0x00000000u);
    image.setPixel(size - 1, 0, (colour & 0x00FFFFFFu) | 0x80000000u);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class TestDrawTransparent : public QObject
{
    Q_OBJECT

private slots:
    void keyedAtNaturalSize_data();
    void keyedAtNaturalSize();
    void stretched();
    void shrinkingCombinesKey();
    void clippedAtTheEdges();
    void keyColourIsReadEachCall();
    void destinationColoursRestored();
    void drawsNothing();
    void iconAtNaturalSize();
    void iconResized_data();
    void iconResized();
    void onePassIsTheSixTransfers_data();
    void onePassIsTheSixTransfers();
};

void TestDrawTransparent::keyedAtNaturalSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("palette");

    QTest::newRow("given as natural") << 4 << 4 << false;
    QTest::newRow("zero by zero") << 0 << 0 << false;
    // Either dimension 0 or less: both natural, the other one ignored.
    QTest::newRow("width 0") << 0 << 9 << false;
    QTest::newRow("height 0") << 9 << 0 << false;
    QTest::newRow("negative width") << -1 << 8 << false;
    QTest::newRow("negative height") << 8 << -5 << false;
    QTest::newRow("palette picture") << 4 << 4 << true;
    QTest::newRow("palette picture, zero by zero") << 0 << 0 << true;
}

void TestDrawTransparent::keyedAtNaturalSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, palette);

    const QImage before = background(9, 9);
    QImage image = before;
    DeviceContext dc(image);
    const Picture picture = sprite(palette);
    QCOMPARE(picture.image.format() == QImage::Format_Indexed8, palette);
    DrawTransparent(dc, 2, 3, width, height, picture);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            QVERIFY2(raw(image, x, y) == expectedAt(before, x, y, 2, 3, 1),
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
}

void TestDrawTransparent::stretched()
{
    // A 4 x 4 sprite drawn at 8 x 8: every pixel a 2 x 2 block, the key blocks
    // transparent.
    const QImage before = background(12, 12);
    for (const bool palette : {false, true}) {
        QImage image = before;
        DeviceContext dc(image);
        DrawTransparent(dc, 1, 2, 8, 8, sprite(palette));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                QVERIFY2(
                    raw(image, x, y) == expectedAt(before, x, y, 1, 2, 2),
                    qPrintable(
                        QStringLiteral("(%1, %2)%3").arg(x).arg(y).arg(palette ? " palette" : "")));
    }
}

void TestDrawTransparent::shrinkingCombinesKey()
{
    // Drawn at 2 x 2, each pixel ANDs a 2 x 2 block. Top left: key and red and
    // black give black, drawn opaque. Top right: key AND red AND key gives
    // (255, 0, 0): red. A block of key and white keeps the key: transparent.
    QImage image(2, 2, QImage::Format_RGB32);
    const QImage blockImage = [] {
        QImage s(4, 4, QImage::Format_RGB32);
        const char *rows[4] = {"KRRK", "RBKR", "KWKK", "WKKW"};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                s.setPixel(x, y, spriteColour(rows[y][x]));
        return s;
    }();
    image.fill(qRgb(10, 20, 30));
    DeviceContext dc(image);
    DrawTransparent(dc, 0, 0, 2, 2, bitmapPicture(blockImage));
    QCOMPARE(raw(image, 0, 0), Black);
    QCOMPARE(raw(image, 1, 0), Red);
    QCOMPARE(raw(image, 0, 1), qRgb(10, 20, 30));
    QCOMPARE(raw(image, 1, 1), qRgb(10, 20, 30));
}

void TestDrawTransparent::clippedAtTheEdges()
{
    for (const QPoint at : {QPoint(-2, -1), QPoint(4, 5), QPoint(-3, 4)}) {
        const QImage before = background(6, 7);
        QImage image = before;
        DeviceContext dc(image);
        DrawTransparent(dc, at.x(), at.y(), 0, 0, sprite());
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 6; ++x)
                QVERIFY2(raw(image, x, y) == expectedAt(before, x, y, at.x(), at.y(), 1),
                         qPrintable(QStringLiteral("at (%1, %2): (%3, %4)")
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(x)
                                        .arg(y)));
    }
}

void TestDrawTransparent::keyColourIsReadEachCall()
{
    const QRgb saved = Module1::stageState().key_Color;
    Module1::stageState().key_Color = qRgb(255, 0, 0);
    QImage image = background(4, 4);
    const QImage before = image;
    DeviceContext dc(image);
    DrawTransparent(dc, 0, 0, 0, 0, sprite());
    Module1::stageState().key_Color = saved;
    // Red shows the destination now, and the old key is an ordinary colour.
    QCOMPARE(raw(image, 1, 0), before.pixel(1, 0));
    QCOMPARE(raw(image, 0, 0), Key);
}

void TestDrawTransparent::destinationColoursRestored()
{
    QImage image = background(6, 6);
    DeviceContext dc(image);
    dc.setBackColor(qRgb(12, 34, 56));
    dc.setTextColor(qRgb(78, 90, 12));
    DrawTransparent(dc, 1, 1, 4, 4, sprite());
    QCOMPARE(dc.backColor(), qRgb(12, 34, 56));
    QCOMPARE(dc.textColor(), qRgb(78, 90, 12));
    // The hole was punched with white and black all the same: the drawing does
    // not depend on what the colours were.
    const QImage before = background(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            QCOMPARE(raw(image, x, y), expectedAt(before, x, y, 1, 1, 1));
}

void TestDrawTransparent::drawsNothing()
{
    // A picture that is none draws nothing, even with an image left in it.
    Picture p = sprite();
    p.type = Picture::None;
    const QImage before = background(6, 6);
    QImage image = before;
    DeviceContext dc(image);
    DrawTransparent(dc, 0, 0, 6, 6, p);
    QCOMPARE(image, before);
}

void TestDrawTransparent::iconAtNaturalSize()
{
    // Its own mask decides; a key-coloured icon pixel is drawn like any other.
    QImage first = iconImage(4, Key);
    const Picture icon = iconPicture({first, iconImage(8, Blue)});
    const QImage before = background(6, 6);
    QImage image = before;
    DeviceContext dc(image);
    DrawTransparent(dc, 1, 1, 0, 0, icon);
    QCOMPARE(raw(image, 1, 1), before.pixel(1, 1));
    QCOMPARE(raw(image, 2, 2), Key);
    QCOMPARE(raw(image, 4, 4), Key);
    QCOMPARE(raw(image, 5, 5), before.pixel(5, 5));
    // Half covered: half the icon's colour over half the destination's.
    const QRgb under = before.pixel(4, 1);
    const QRgb half = raw(image, 4, 1);
    QVERIFY(qAbs(qRed(half) - (0x80 * 255 / 255 + qRed(under) * 127 / 255)) <= 1);
    QVERIFY(qAbs(qGreen(half) - qGreen(under) * 127 / 255) <= 1);
    QCOMPARE(qAlpha(half), 255);
}

void TestDrawTransparent::iconResized_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QRgb>("colour");

    // The icon holds 4 x 4 red and 8 x 8 blue.
    QTest::newRow("exact large size") << 8 << Blue;
    QTest::newRow("exact small size") << 4 << Red;
    QTest::newRow("closer to the small one") << 5 << Red;
    QTest::newRow("closer to the large one") << 7 << Blue;
    QTest::newRow("as close to both: the larger") << 6 << Blue;
    QTest::newRow("larger than both") << 12 << Blue;
}

void TestDrawTransparent::iconResized()
{
    QFETCH(int, size);
    QFETCH(QRgb, colour);

    const Picture icon = iconPicture({iconImage(4, Red), iconImage(8, Blue)});
    const QImage before = background(16, 16);
    QImage image = before;
    DeviceContext dc(image);
    DrawTransparent(dc, 2, 2, size, size, icon);
    QCOMPARE(raw(image, 2 + size / 2, 2 + size - 1), colour);
    QCOMPARE(raw(image, 2 + size, 2 + size), before.pixel(2 + size, 2 + size));
    QCOMPARE(raw(image, 2 + size - 1, 2 + size), before.pixel(2 + size - 1, 2 + size));
    // The masked-out corner stays transparent at any size.
    QCOMPARE(raw(image, 2, 2), before.pixel(2, 2));
}

QTEST_MAIN(TestDrawTransparent)

void TestDrawTransparent::onePassIsTheSixTransfers_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QPoint>("at");

    const QList<std::pair<const char *, QPoint>> places{{"inside", {5, 3}},
                                                        {"over the left and top", {-7, -4}},
                                                        {"over the right", {30, 2}},
                                                        {"over the bottom", {2, 20}},
                                                        {"wholly outside", {-40, 0}}};
    const QList<std::pair<const char *, QImage::Format>> formats{
        {"32-bit", QImage::Format_RGB32},
        {"32-bit, its alpha byte not read", QImage::Format_ARGB32},
        {"palette", QImage::Format_Indexed8}};
    for (const auto &[kind, format] : formats)
        for (const auto &[name, at] : places)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(kind, name))) << format << at;
}

// The sprite at its own size is drawn in one pass; here it is held against the
// transfers the blit is made of (natural copy, mask, black-out, hole, paint)
// on random pixels, a tenth of them the key and some a near-key.
void TestDrawTransparent::onePassIsTheSixTransfers()
{
    using Raster::MemoryContext;
    using Raster::Rop;
    QFETCH(QImage::Format, format);
    QFETCH(QPoint, at);

    QRandomGenerator random{quint32(format)};
    const auto anyColour = [&] {
        const quint32 roll = random.bounded(10);
        if (roll == 0)
            return Key;
        if (roll == 1)
            return Key ^ 0x00000100u;
        return 0xFF000000u | random.bounded(0x01000000u);
    };
    QImage bitmap(24, 18, format == QImage::Format_Indexed8 ? QImage::Format_RGB32 : format);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            reinterpret_cast<quint32 *>(bitmap.scanLine(y))[x] =
                format == QImage::Format_ARGB32
                    ? (anyColour() & 0x00FFFFFFu) | random.bounded(256u) << 24
                    : anyColour();
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < 40; ++i)
            table << anyColour();
        table[3] = Key;
        bitmap = QImage(24, 18, QImage::Format_Indexed8);
        bitmap.setColorTable(table);
        // Index 45 lies past the palette.
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                bitmap.scanLine(y)[x] = uchar(random.bounded(10) == 0 ? 45 : random.bounded(40));
    }
    QImage destination(32, 24, QImage::Format_RGB32);
    for (int y = 0; y < destination.height(); ++y)
        for (int x = 0; x < destination.width(); ++x)
            destination.setPixel(x, y, 0xFF000000u | random.bounded(0x01000000u));

    QImage expected = destination;
    {
        DeviceContext dst(expected);
        const int w = bitmap.width();
        const int h = bitmap.height();
        MemoryContext colour(MemoryContext::Kind::Colour, w, h);
        Raster::drawBitmap(colour.dc(), 0, 0, bitmap);
        MemoryContext mask(MemoryContext::Kind::Mono, w, h);
        colour.dc().setBackColor(Key);
        Raster::bitBlt(mask.dc(), 0, 0, w, h, colour.dc(), 0, 0, Rop::SrcCopy);
        colour.dc().setBackColor(Black);
        colour.dc().setTextColor(White);
        Raster::bitBlt(colour.dc(), 0, 0, w, h, mask.dc(), 0, 0, Rop::SrcAnd);
        dst.setBackColor(White);
        dst.setTextColor(Black);
        Raster::bitBlt(dst, at.x(), at.y(), w, h, mask.dc(), 0, 0, Rop::SrcAnd);
        Raster::bitBlt(dst, at.x(), at.y(), w, h, colour.dc(), 0, 0, Rop::SrcPaint);
    }

    Picture picture;
    picture.type = Picture::Bitmap;
    picture.image = bitmap;
    DeviceContext dc(destination);
    DrawTransparent(dc, at.x(), at.y(), 0, 0, picture);
    // Word for word: the alpha byte of the surface is part of what is compared.
    for (int y = 0; y < destination.height(); ++y)
        for (int x = 0; x < destination.width(); ++x)
            QVERIFY2(raw(destination, x, y) == raw(expected, x, y),
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
}

#include "test_draw_transparent.moc"
