// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/raster.h"

#include <QTest>

using namespace Raster;

// Rop passes through QVariant in addColumn and QFETCH, which needs this declaration at global
// scope, with the qualified name, ahead of the first data slot that uses it.
Q_DECLARE_METATYPE(Raster::Rop)

namespace {

QImage colour(int w, int h, QRgb fill)
{
    // RGB32 stores a pixel as one 32-bit word with 0xFF in the top byte, the same form qRgb()
    // returns, so the tests can compare stored words with qRgb() values directly.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Every pixel its own value, so a shifted or clipped transfer shows.
QImage numbered(int w, int h, quint32 base)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The step of 16 per row keeps values distinct only while w is at most 16. With base 0x200000,
    // pixel (2, 1) becomes 0xFF200012. clipping() gives source and destination different bases, so
    // a copied pixel cannot be mistaken for an untouched one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xFF000000u | (base + quint32(y * 16 + x)));
    return image;
}

// The string holds the rows one after another without separators and must have at least w * h
// characters, since its length is not checked. "11111011" at 4 x 2 is the row 1111 above the row
// 1011. A character other than '1' counts as 0.
MonoBitmap monoFromString(const char *bits, int w, int h)
{
    MonoBitmap m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.setPixel(x, y, bits[y * w + x] == '1');
    return m;
}

// Gives the bits in the order monoFromString() reads them, so a whole bitmap can be compared as
// one string and a failure prints both patterns.
QString monoToString(const MonoBitmap &m)
{
    QString s;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            s += m.pixel(x, y) ? u'1' : u'0';
    return s;
}

// Reads the stored word itself. QImage::pixel() forces the alpha byte of an RGB32 image to 0xFF
// and would hide a transfer that had changed it. Works only for images with 32 bits per pixel.
QRgb raw(const QImage &image, int x, int y)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
}

} // namespace

// Tests transfers between colour images and one-bit bitmaps, both plain and stretched. Each test
// wraps its surfaces in DeviceContexts, runs bitBlt() or stretchBlt(), then reads the result from
// the surface itself, because a context draws into the surface it was built on. A slot ending in
// _data fills a table, and Qt Test runs the slot of the same name once per row, where QFETCH must
// use the column's exact name and type.
class TestRaster : public QObject
{
    Q_OBJECT

private slots:
    void colourOperations_data();
    void colourOperations();
    void colourToMono_data();
    void colourToMono();
    void monoToColour_data();
    void monoToColour();
    void monoOperations_data();
    void monoOperations();
    void monoSpanAcrossWords();
    void wideRowsBothWays();
    void clipping_data();
    void clipping();
    void overlapWithinOneSurface();
    void stretchEnlarges();
    void stretchShrinksByAnd_data();
    void stretchShrinksByAnd();
    void stretchClipped();
    void stretchAgainstTheBlockRule_data();
    void stretchAgainstTheBlockRule();
    void stretchWithoutExtent();
    void contextColours();
    void unmakeableBitmap();
};

void TestRaster::colourOperations_data()
{
    QTest::addColumn<Rop>("rop");
    QTest::addColumn<QRgb>("expected");

    // destination CC AA 0F, source F0 55 33, channel by channel.
    QTest::newRow("SRCCOPY") << Rop::SrcCopy << qRgb(0xF0, 0x55, 0x33);
    // AND per channel: CC & F0 = C0, AA & 55 = 00, 0F & 33 = 03.
    QTest::newRow("SRCAND") << Rop::SrcAnd << qRgb(0xC0, 0x00, 0x03);
    QTest::newRow("SRCPAINT") << Rop::SrcPaint << qRgb(0xFC, 0xFF, 0x3F);
    // XOR per channel: CC ^ F0 = 3C, AA ^ 55 = FF, 0F ^ 33 = 3C.
    QTest::newRow("SRCINVERT") << Rop::SrcInvert << qRgb(0x3C, 0xFF, 0x3C);
    // Source AND inverted destination: F0 & 33 = 30, 55 & 55 = 55, 33 & F0 = 30. Swapping the
    // operands would give 0C AA 0C, so the row also fixes which side is inverted.
    QTest::newRow("SRCERASE") << Rop::SrcErase << qRgb(0x30, 0x55, 0x30);
}

void TestRaster::colourOperations()
{
    QFETCH(Rop, rop);
    QFETCH(QRgb, expected);

    QImage dstImage = colour(3, 2, qRgb(0xCC, 0xAA, 0x0F));
    QImage srcImage = colour(3, 2, qRgb(0xF0, 0x55, 0x33));
    DeviceContext dst(dstImage);
    DeviceContext src(srcImage);
    // The rectangle starts at column 1 of a three-pixel-wide surface, which leaves column 0 as the
    // untouched control.
    bitBlt(dst, 1, 0, 2, 2, src, 0, 0, rop);

    for (int y = 0; y < 2; ++y) {
        // Outside the rectangle nothing changes.
        QCOMPARE(raw(dstImage, 0, y), qRgb(0xCC, 0xAA, 0x0F));
        // The alpha byte stays 0xFF even where XOR or NOT would clear it.
        QCOMPARE(raw(dstImage, 1, y), expected);
        QCOMPARE(raw(dstImage, 2, y), expected);
    }
}

// Going from colour to mono, a pixel becomes 1 where it equals the source context's background
// colour and 0 elsewhere. The second source pixel differs from the key by one step of blue, so a
// comparison with any tolerance would fail the first row.
void TestRaster::colourToMono_data()
{
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QString>("bits");

    // Source row: key, key with blue off by one, white, black.
    QTest::newRow("key background") << qRgb(255, 0, 128) << "1000";
    QTest::newRow("white background") << qRgb(255, 255, 255) << "0010";
    QTest::newRow("black background") << qRgb(0, 0, 0) << "0001";
    QTest::newRow("no pixel matches") << qRgb(1, 2, 3) << "0000";
}

void TestRaster::colourToMono()
{
    QFETCH(QRgb, background);
    QFETCH(QString, bits);

    QImage srcImage(4, 1, QImage::Format_RGB32);
    srcImage.setPixel(0, 0, qRgb(255, 0, 128));
    srcImage.setPixel(1, 0, qRgb(255, 0, 129));
    srcImage.setPixel(2, 0, qRgb(255, 255, 255));
    srcImage.setPixel(3, 0, qRgb(0, 0, 0));
    DeviceContext src(srcImage);
    src.setBackColor(background);
    // The mask starts with both values in it, so the copy has to clear bits as well as set them:
    // for the key background 0101 must turn into 1000.
    MonoBitmap mask = monoFromString("0101", 4, 1);
    DeviceContext dst(mask);
    // Only the source's background colour counts: the mono context's own colours
    // play no part.
    dst.setBackColor(qRgb(1, 2, 3));
    bitBlt(dst, 0, 0, 4, 1, src, 0, 0, Rop::SrcCopy);
    QCOMPARE(monoToString(mask), bits);
}

// Going from mono to colour, a 1 bit stands for the destination's background colour and a 0 bit
// for its text colour. The operation then combines that colour with the pixel already there.
void TestRaster::monoToColour_data()
{
    QTest::addColumn<Rop>("rop");
    QTest::addColumn<QRgb>("forOne");
    QTest::addColumn<QRgb>("forZero");

    // Destination background 0F F0 3C, text 33 55 AA, over a destination of 5A 5A 5A.
    QTest::newRow("SRCCOPY") << Rop::SrcCopy << qRgb(0x0F, 0xF0, 0x3C) << qRgb(0x33, 0x55, 0xAA);
    // For a 1 bit: 5A & 0F = 0A, 5A & F0 = 50, 5A & 3C = 18. For a 0 bit: 5A & 33 = 12, 5A & 55 =
    // 50, 5A & AA = 0A.
    QTest::newRow("SRCAND") << Rop::SrcAnd << qRgb(0x0A, 0x50, 0x18) << qRgb(0x12, 0x50, 0x0A);
    QTest::newRow("SRCPAINT") << Rop::SrcPaint << qRgb(0x5F, 0xFA, 0x7E) << qRgb(0x7B, 0x5F, 0xFA);
}

void TestRaster::monoToColour()
{
    QFETCH(Rop, rop);
    QFETCH(QRgb, forOne);
    QFETCH(QRgb, forZero);

    MonoBitmap mask = monoFromString("10", 2, 1);
    DeviceContext src(mask);
    // The mono context's own colours play no part.
    src.setBackColor(qRgb(9, 9, 9));
    src.setTextColor(qRgb(7, 7, 7));
    QImage dstImage = colour(2, 1, qRgb(0x5A, 0x5A, 0x5A));
    DeviceContext dst(dstImage);
    dst.setBackColor(qRgb(0x0F, 0xF0, 0x3C));
    dst.setTextColor(qRgb(0x33, 0x55, 0xAA));
    bitBlt(dst, 0, 0, 2, 1, src, 0, 0, rop);
    QCOMPARE(raw(dstImage, 0, 0), forOne);
    QCOMPARE(raw(dstImage, 1, 0), forZero);
}

// The four columns hold the four possible pairs of destination and source bit, so each expected
// string is the complete truth table of its operation.
void TestRaster::monoOperations_data()
{
    QTest::addColumn<Rop>("rop");
    QTest::addColumn<QString>("expected");

    // destination 0011, source 0101
    QTest::newRow("SRCCOPY") << Rop::SrcCopy << "0101";
    QTest::newRow("SRCAND") << Rop::SrcAnd << "0001";
    QTest::newRow("SRCPAINT") << Rop::SrcPaint << "0111";
    QTest::newRow("SRCINVERT") << Rop::SrcInvert << "0110";
    // Only the second column has source 1 over destination 0, the one pair for which source AND
    // NOT destination gives 1.
    QTest::newRow("SRCERASE") << Rop::SrcErase << "0100";
}

void TestRaster::monoOperations()
{
    QFETCH(Rop, rop);
    QFETCH(QString, expected);

    MonoBitmap d = monoFromString("0011", 4, 1);
    MonoBitmap s = monoFromString("0101", 4, 1);
    DeviceContext dst(d);
    const DeviceContext src(s);
    bitBlt(dst, 0, 0, 4, 1, src, 0, 0, rop);
    QCOMPARE(monoToString(d), expected);
}

void TestRaster::monoSpanAcrossWords()
{
    // A span that starts and ends inside words, written from a source at another
    // bit offset: the bits around it keep their values.
    MonoBitmap d(100, 1);
    // Starting from all ones makes a cleared bit outside the span visible.
    d.fill(true);
    MonoBitmap s(100, 1);
    for (int x = 0; x < 100; ++x)
        s.setPixel(x, 0, x % 3 == 0);
    DeviceContext dst(d);
    const DeviceContext src(s);
    // Destination bits 30 to 69 take source bits 5 to 44. In 32-bit words that is the end of one
    // word, a whole word and the start of a third, with source and destination 25 bits apart.
    bitBlt(dst, 30, 0, 40, 1, src, 5, 0, Rop::SrcCopy);
    for (int x = 0; x < 100; ++x) {
        const bool inside = x >= 30 && x < 70;
        // Bit 30 reads source bit 5, which is 0, and bit 31 reads source bit 6, a multiple of 3
        // and so 1.
        const bool expected = inside ? (x - 30 + 5) % 3 == 0 : true;
        QVERIFY2(d.pixel(x, 0) == expected, qPrintable(QString::number(x)));
    }
}

void TestRaster::wideRowsBothWays()
{
    // Rows long enough for the word-at-a-time paths, at offsets that are not
    // multiples of 32, there and back.
    constexpr QRgb Key = qRgb(255, 0, 128);
    // The pattern repeats every 21 pixels, which does not divide 32, so a word put in the wrong
    // place does not happen to match.
    auto isKey = [](int i) { return i % 3 == 0 || i % 7 == 0; };
    QImage row(75, 2, QImage::Format_RGB32);
    for (int i = 0; i < 75; ++i) {
        row.setPixel(i, 0, isKey(i) ? Key : qRgb(i, 255 - i, 7));
        // The second row is the pattern moved by one pixel, so mixing up the rows shows. The other
        // pixels have blue 7 or 0 against the key's 128 and can never equal it.
        row.setPixel(i, 1, isKey(i + 1) ? Key : qRgb(255, i, 0));
    }
    DeviceContext src(row);
    src.setBackColor(Key);
    MonoBitmap mask(120, 2);
    DeviceContext maskDc(mask);
    // Bits 13 to 87 are written. The mask was never filled, so the zeros expected around them also
    // rely on a new MonoBitmap starting at 0.
    bitBlt(maskDc, 13, 0, 75, 2, src, 0, 0, Rop::SrcCopy);
    for (int x = 0; x < 120; ++x) {
        const bool inside = x >= 13 && x < 88;
        QCOMPARE(mask.pixel(x, 0), inside && isKey(x - 13));
        QCOMPARE(mask.pixel(x, 1), inside && isKey(x - 13 + 1));
    }

    QImage back(70, 2, QImage::Format_RGB32);
    back.fill(qRgb(9, 9, 9));
    DeviceContext backDc(back);
    backDc.setBackColor(qRgb(10, 20, 30));
    backDc.setTextColor(qRgb(40, 50, 60));
    // The mask context is now the source. Columns 1 to 69 read mask bits 20 to 88, hence x + 19
    // below. Column 1 reads bit 20, which came from pixel 7, a key, and gets the background
    // colour; bit 88 lies just past the copied span and gives the text colour.
    bitBlt(backDc, 1, 0, 69, 2, maskDc, 20, 0, Rop::SrcCopy);
    for (int y = 0; y < 2; ++y) {
        QCOMPARE(raw(back, 0, y), qRgb(9, 9, 9));
        for (int x = 1; x < 70; ++x)
            QCOMPARE(raw(back, x, y), mask.pixel(x + 19, y) ? qRgb(10, 20, 30) : qRgb(40, 50, 60));
    }
}

void TestRaster::clipping_data()
{
    QTest::addColumn<QRect>("destination");
    QTest::addColumn<QPoint>("source");

    // Destination surface 6 x 5, source surface 4 x 4.
    QTest::newRow("inside both") << QRect(1, 1, 3, 2) << QPoint(0, 1);
    QTest::newRow("left of the destination") << QRect(-2, 0, 4, 4) << QPoint(0, 0);
    QTest::newRow("past the destination's corner") << QRect(4, 3, 4, 4) << QPoint(0, 0);
    // Column x reads source column x - 3 and row y reads row y - 2, so only columns 3 and 4 of
    // rows 2 to 4 change.
    QTest::newRow("left of and above the source") << QRect(1, 1, 4, 4) << QPoint(-2, -1);
    QTest::newRow("past the source's right") << QRect(0, 0, 6, 5) << QPoint(2, 1);
    // Both surfaces cut the rectangle: row 0 reads source row 3, the last one, so only pixels (0,
    // 0) to (3, 0) are written.
    QTest::newRow("outside both at once") << QRect(-1, -1, 8, 8) << QPoint(-1, 2);
    QTest::newRow("beyond the destination") << QRect(6, 0, 3, 3) << QPoint(0, 0);
    QTest::newRow("beyond the source") << QRect(0, 0, 3, 3) << QPoint(4, 0);
    // Destination column 0 would read source column 4000000000, which does not fit in 32 bits.
    // Nothing may be written, and a wrapped sum must not appear to land inside the source.
    QTest::newRow("far out") << QRect(-2000000000, 0, 2100000000, 2) << QPoint(2000000000, 0);
}

void TestRaster::clipping()
{
    QFETCH(QRect, destination);
    QFETCH(QPoint, source);

    const QImage before = numbered(6, 5, 0x100000);
    QImage dstImage = before;
    QImage srcImage = numbered(4, 4, 0x200000);
    DeviceContext dst(dstImage);
    const DeviceContext src(srcImage);
    bitBlt(dst, destination.x(), destination.y(), destination.width(), destination.height(), src,
           source.x(), source.y(), Rop::SrcCopy);

    // A pixel takes its source only where destination and source pixel both exist.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            // 64-bit sums keep the expectation itself correct for the far out row.
            const qint64 sx = qint64(source.x()) + x - destination.x();
            const qint64 sy = qint64(source.y()) + y - destination.y();
            const bool inRect = x >= destination.x() &&
                                qint64(x) < qint64(destination.x()) + destination.width() &&
                                y >= destination.y() && y < destination.y() + destination.height();
            const bool inSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 4;
            const QRgb expected =
                inRect && inSource ? srcImage.pixel(int(sx), int(sy)) : before.pixel(x, y);
            QVERIFY2(raw(dstImage, x, y) == expected,
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
        }
}

void TestRaster::overlapWithinOneSurface()
{
    // Shifting a surface onto itself reads every pixel before it is overwritten.
    const QImage before = numbered(5, 1, 0x10);
    QImage image = before;
    DeviceContext dc(image);
    // One context serves as source and destination. A plain left-to-right copy in place would
    // spread pixel 0 over the whole row.
    bitBlt(dc, 1, 0, 4, 1, dc, 0, 0, Rop::SrcCopy);
    QCOMPARE(raw(image, 0, 0), before.pixel(0, 0));
    for (int x = 1; x < 5; ++x)
        QCOMPARE(raw(image, x, 0), before.pixel(x - 1, 0));
}

void TestRaster::stretchEnlarges()
{
    // 3 x 2 onto 7 x 4: each destination pixel repeats the nearest source pixel to
    // its left and above (x * 3 / 7, y * 2 / 4).
    QImage srcImage = numbered(3, 2, 0x300000);
    QImage dstImage = colour(7, 4, qRgb(0, 0, 0));
    DeviceContext dst(dstImage);
    const DeviceContext src(srcImage);
    stretchBlt(dst, 0, 0, 7, 4, src, 0, 0, 3, 2, Rop::SrcCopy);
    // x = 2 gives 6 / 7 = 0 and x = 3 gives 9 / 7 = 1, so the source columns repeat three, two and
    // two times.
    const int column[7] = {0, 0, 0, 1, 1, 2, 2};
    const int row[4] = {0, 0, 1, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x)
            QCOMPARE(raw(dstImage, x, y), srcImage.pixel(column[x], row[y]));
}

void TestRaster::stretchShrinksByAnd_data()
{
    QTest::addColumn<QRgb>("left");
    QTest::addColumn<QRgb>("right");
    QTest::addColumn<QRgb>("expected");

    QTest::newRow("black wins over white") << qRgb(255, 255, 255) << qRgb(0, 0, 0) << qRgb(0, 0, 0);
    QTest::newRow("white keeps white")
        << qRgb(255, 255, 255) << qRgb(255, 255, 255) << qRgb(255, 255, 255);
    // F0 & 3C = 30, 0F & FF = 0F, FF & 81 = 81. The result is neither input colour, so picking one
    // pixel of the block or averaging would fail.
    QTest::newRow("colours combine bit by bit")
        << qRgb(0xF0, 0x0F, 0xFF) << qRgb(0x3C, 0xFF, 0x81) << qRgb(0x30, 0x0F, 0x81);
}

void TestRaster::stretchShrinksByAnd()
{
    QFETCH(QRgb, left);
    QFETCH(QRgb, right);
    QFETCH(QRgb, expected);

    // 4 x 2 onto 2 x 1: each destination pixel combines a 2 x 2 block.
    QImage srcImage(4, 2, QImage::Format_RGB32);
    srcImage.fill(qRgb(255, 255, 255));
    // The two test pixels sit diagonally in the left block, so combining only one row or one
    // column would miss one of them. The other pixels are white and leave an AND unchanged.
    srcImage.setPixel(0, 1, left);
    srcImage.setPixel(1, 0, right);
    QImage dstImage = colour(2, 1, qRgb(9, 9, 9));
    DeviceContext dst(dstImage);
    const DeviceContext src(srcImage);
    stretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 4, 2, Rop::SrcCopy);
    QCOMPARE(raw(dstImage, 0, 0), expected);
    QCOMPARE(raw(dstImage, 1, 0), qRgb(255, 255, 255));

    // Mono shrinks the same way: any 0 in the block gives 0.
    MonoBitmap m = monoFromString("11111011", 4, 2);
    MonoBitmap out(2, 1);
    DeviceContext monoDst(out);
    stretchBlt(monoDst, 0, 0, 2, 1, DeviceContext(m), 0, 0, 4, 2, Rop::SrcCopy);
    // The left block is 1, 1, 1, 0 and gives 0; the right block is all ones and gives 1.
    QCOMPARE(monoToString(out), QStringLiteral("01"));
}

void TestRaster::stretchAgainstTheBlockRule_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QRect>("from");
    QTest::addColumn<QSize>("destination");
    QTest::addColumn<QRect>("to");

    // One axis shrinking while the other grows is the sprite case: a tall thin
    // picture squeezed into 200 x 320.
    QTest::newRow("tall thin, wider and shorter")
        << QSize(3, 50) << QRect(0, 0, 3, 50) << QSize(7, 4) << QRect(0, 0, 7, 4);
    QTest::newRow("wide flat, narrower and taller")
        << QSize(50, 3) << QRect(0, 0, 50, 3) << QSize(4, 7) << QRect(0, 0, 4, 7);
    QTest::newRow("both shrink unevenly")
        << QSize(13, 11) << QRect(0, 0, 13, 11) << QSize(4, 3) << QRect(0, 0, 4, 3);
    QTest::newRow("part of the source")
        << QSize(10, 30) << QRect(2, 5, 6, 20) << QSize(9, 4) << QRect(0, 0, 9, 4);
    // Destination rows run from -3 to 1, so only rows 0 and 1 are written and the rest must keep
    // the filler.
    QTest::newRow("off the destination's top left")
        << QSize(20, 15) << QRect(0, 0, 20, 15) << QSize(6, 4) << QRect(-2, -3, 9, 5);
    // Each of the three columns spans two source columns: 5 and 6, then 7 and 8, then 9 and 10.
    // The source ends at column 7, so the middle one combines column 7 alone and the last one
    // stays untouched.
    QTest::newRow("source rectangle past its edge")
        << QSize(8, 8) << QRect(5, 5, 6, 6) << QSize(3, 9) << QRect(0, 0, 3, 9);
    QTest::newRow("across 32-bit words")
        << QSize(70, 5) << QRect(1, 0, 69, 5) << QSize(9, 3) << QRect(0, 0, 9, 3);
}

// Every destination pixel against the rule itself: the AND of the source pixels
// its span covers, for colour and for mono surfaces.
void TestRaster::stretchAgainstTheBlockRule()
{
    QFETCH(QSize, source);
    QFETCH(QRect, from);
    QFETCH(QSize, destination);
    QFETCH(QRect, to);

    // Each source pixel clears a bit of its own, so the AND shows which pixels
    // were combined.
    QImage srcImage(source, QImage::Format_RGB32);
    MonoBitmap srcMono(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            // Within a row the cleared bit moves on by 7 modulo 24, so it repeats only after 24
            // columns; down a column it repeats after 8 rows. Pixel (1, 1) clears bit 10.
            srcImage.setPixel(x, y, 0xFF000000u | (0xFFFFFFu & ~(1u << ((x * 7 + y * 3) % 24))));
            srcMono.setPixel(x, y, (x * 5 + y * 3) % 7 != 0);
        }
    const QRgb filler = qRgb(1, 2, 3);
    QImage expected(destination, QImage::Format_RGB32);
    expected.fill(filler);
    // A dash marks a pixel the stretch must leave alone; the mono check below replaces it with the
    // destination's fill.
    QString expectedMono(destination.width() * destination.height(), u'-');
    // Gives the half-open source range of destination step i. Shrinking 13 to 4, step 1 covers 13
    // / 4 = 3 up to 26 / 4 = 6, so pixels 3, 4 and 5. Enlarging 3 to 7, step 1 would be empty, and
    // lo + 1 keeps it at pixel 0. The surface's limits are applied last, so clipping shortens a
    // span without moving the others.
    auto span = [](int i, int n, int s, int origin, int limit) {
        const qint64 lo = qint64(i) * s / n;
        const qint64 hi = std::max(lo + 1, qint64(i + 1) * s / n);
        return std::pair<qint64, qint64>(std::max<qint64>(origin + lo, 0),
                                         std::min<qint64>(origin + hi, limit));
    };
    for (int j = 0; j < to.height(); ++j)
        for (int i = 0; i < to.width(); ++i) {
            const int dx = to.x() + i;
            const int dy = to.y() + j;
            const auto [u0, u1] = span(i, to.width(), from.width(), from.x(), source.width());
            const auto [v0, v1] = span(j, to.height(), from.height(), from.y(), source.height());
            // A pixel off the destination, or one whose whole span lies off the source, keeps its
            // old value.
            if (dx < 0 || dy < 0 || dx >= destination.width() || dy >= destination.height() ||
                u0 >= u1 || v0 >= v1)
                continue;
            // All ones is the neutral start for AND. The alpha byte stays 0xFF because each source
            // word has it set.
            quint32 c = ~0u;
            bool bit = true;
            for (qint64 v = v0; v < v1; ++v)
                for (qint64 u = u0; u < u1; ++u) {
                    c &= raw(srcImage, int(u), int(v));
                    bit = bit && srcMono.pixel(int(u), int(v));
                }
            expected.setPixel(dx, dy, c);
            expectedMono[dy * destination.width() + dx] = bit ? u'1' : u'0';
        }

    QImage dstImage = colour(destination.width(), destination.height(), filler);
    DeviceContext dst(dstImage);
    stretchBlt(dst, to.x(), to.y(), to.width(), to.height(), DeviceContext(srcImage), from.x(),
               from.y(), from.width(), from.height(), Rop::SrcCopy);
    // Comparing whole images also checks that pixels outside the stretch still hold the filler.
    QCOMPARE(dstImage, expected);

    // Mono: a white destination and a black one show which pixels were written.
    for (bool white : {true, false}) {
        MonoBitmap dstMono(destination.width(), destination.height());
        dstMono.fill(white);
        DeviceContext monoDc(dstMono);
        stretchBlt(monoDc, to.x(), to.y(), to.width(), to.height(), DeviceContext(srcMono),
                   from.x(), from.y(), from.width(), from.height(), Rop::SrcCopy);
        QString want = expectedMono;
        want.replace(u'-', white ? u'1' : u'0');
        QCOMPARE(monoToString(dstMono), want);
    }
}

void TestRaster::stretchClipped()
{
    // A stretch that runs off the destination gives the same pixels where it lands
    // as the whole stretch does.
    QImage srcImage = numbered(4, 4, 0x400000);
    QImage whole = colour(8, 8, qRgb(0, 0, 0));
    DeviceContext wholeDc(whole);
    const DeviceContext src(srcImage);
    stretchBlt(wholeDc, 0, 0, 8, 8, src, 0, 0, 4, 4, Rop::SrcCopy);

    QImage part = colour(5, 5, qRgb(1, 1, 1));
    DeviceContext partDc(part);
    // The scale must come from the full 8 x 8 rectangle. Pixel (0, 0) here is (3, 2) of the whole
    // and shows source (1, 1); restarting the scale at the visible corner would show source (0,
    // 0).
    stretchBlt(partDc, -3, -2, 8, 8, src, 0, 0, 4, 4, Rop::SrcCopy);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            QCOMPARE(raw(part, x, y), whole.pixel(x + 3, y + 2));

    // A source rectangle partly outside its surface leaves the destination pixels
    // that would read outside alone.
    QImage edge = colour(4, 2, qRgb(1, 1, 1));
    DeviceContext edgeDc(edge);
    // Two source columns spread over four: columns 0 and 1 read source column 3, while columns 2
    // and 3 would read column 4, which does not exist.
    stretchBlt(edgeDc, 0, 0, 4, 2, src, 3, 0, 2, 1, Rop::SrcCopy);
    QCOMPARE(raw(edge, 0, 0), srcImage.pixel(3, 0));
    QCOMPARE(raw(edge, 1, 1), srcImage.pixel(3, 0));
    QCOMPARE(raw(edge, 2, 0), qRgb(1, 1, 1));
    QCOMPARE(raw(edge, 3, 1), qRgb(1, 1, 1));
}

// A zero or negative width or height on either side makes the stretch do nothing; in particular, a
// negative size does not mirror the picture.
void TestRaster::stretchWithoutExtent()
{
    QImage srcImage = numbered(4, 4, 0x500000);
    const QImage before = colour(4, 4, qRgb(1, 1, 1));
    QImage dstImage = before;
    DeviceContext dst(dstImage);
    const DeviceContext src(srcImage);
    stretchBlt(dst, 0, 0, 0, 4, src, 0, 0, 4, 4, Rop::SrcCopy);
    stretchBlt(dst, 0, 0, 4, -4, src, 0, 0, 4, 4, Rop::SrcCopy);
    stretchBlt(dst, 0, 0, 4, 4, src, 0, 0, -4, 4, Rop::SrcCopy);
    QCOMPARE(dstImage, before);
}

// A new context has a white background and black text, and each setter returns the colour it
// replaced, so a caller can put it back afterwards.
void TestRaster::contextColours()
{
    QImage image = colour(1, 1, 0);
    DeviceContext dc(image);
    QCOMPARE(dc.backColor(), qRgb(255, 255, 255));
    QCOMPARE(dc.textColor(), qRgb(0, 0, 0));
    QCOMPARE(dc.setBackColor(qRgb(1, 2, 3)), qRgb(255, 255, 255));
    QCOMPARE(dc.setTextColor(qRgb(4, 5, 6)), qRgb(0, 0, 0));
    QCOMPARE(dc.backColor(), qRgb(1, 2, 3));
    QCOMPARE(dc.textColor(), qRgb(4, 5, 6));
}

void TestRaster::unmakeableBitmap()
{
    // A bitmap that cannot be made is null; transfers to and from it do nothing.
    MemoryContext huge(MemoryContext::Kind::Colour, 100000, 100000);
    MemoryContext hugeMask(MemoryContext::Kind::Mono, 100000, 100000);
    QVERIFY(huge.colourBitmap().isNull());
    QVERIFY(hugeMask.monoBitmap().isNull());
    const QImage before = numbered(4, 4, 0x600000);
    QImage image = before;
    DeviceContext dc(image);
    bitBlt(dc, 0, 0, 4, 4, huge.dc(), 0, 0, Rop::SrcCopy);
    bitBlt(dc, 0, 0, 4, 4, hugeMask.dc(), 0, 0, Rop::SrcAnd);
    // Here the null bitmap is the destination, so the check is that the call returns normally; the
    // other three transfers are covered by comparing the image.
    bitBlt(huge.dc(), 0, 0, 4, 4, dc, 0, 0, Rop::SrcCopy);
    stretchBlt(dc, 0, 0, 4, 4, huge.dc(), 0, 0, 100000, 100000, Rop::SrcCopy);
    QCOMPARE(image, before);
}

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
QTEST_MAIN(TestRaster)
#include "test_raster.moc"
