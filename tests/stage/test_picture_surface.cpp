// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// A picture surface on its own: assigning a picture, clearing, starting and
// refreshing, on plain images; and the stage's layers kept for later.

#include "stage/picture_surface.h"
#include "stage/stage_layers.h"

#include <cstring>

#include <QTest>

class TestPictureSurface : public QObject
{
    Q_OBJECT

private slots:
    void operations();
    void indexedPictureDrawn_data();
    void indexedPictureDrawn();
    void keptLayers_data();
    void keptLayers();
};

void TestPictureSurface::operations()
{
    PictureSurface surface(4, 2, qRgb(255, 255, 255));
    Picture small;
    small.type = Picture::Bitmap;
    small.image = QImage(2, 3, QImage::Format_RGB32); // taller than the surface
    small.image.fill(qRgb(200, 10, 10));

    surface.assign(small);
    QCOMPARE(surface.image().pixel(1, 1), qRgb(200, 10, 10));
    QCOMPARE(surface.image().pixel(2, 0), qRgb(255, 255, 255));

    surface.image().setPixel(3, 1, qRgb(1, 2, 3));
    surface.image().setPixel(0, 0, qRgb(1, 2, 3));
    surface.clear(); // the assigned picture comes back, the drawing goes
    QCOMPARE(surface.image().pixel(0, 0), qRgb(200, 10, 10));
    QCOMPARE(surface.image().pixel(3, 1), qRgb(255, 255, 255));

    surface.start();
    QCOMPARE(surface.image().pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(surface.picture().type, Picture::Bitmap);

    int refreshed = 0;
    surface.setRefreshHandler([&] { ++refreshed; });
    surface.refresh();
    QCOMPARE(refreshed, 1);
}

namespace {

Picture bitmap(int width, int height, QRgb colour)
{
    Picture picture;
    picture.type = Picture::Bitmap;
    picture.image = QImage(width, height, QImage::Format_RGB32);
    picture.image.fill(colour);
    return picture;
}

// As a view file comes: one index a pixel, with its palette.
Picture indexedBitmap(int width, int height, QRgb colour)
{
    Picture picture;
    picture.type = Picture::Bitmap;
    picture.image = QImage(width, height, QImage::Format_Indexed8);
    picture.image.setColorTable({qRgb(0, 0, 0), colour});
    picture.image.fill(1);
    return picture;
}

} // namespace

void TestPictureSurface::indexedPictureDrawn_data()
{
    QTest::addColumn<QList<QRgb>>("palette");
    QTest::newRow("a full palette") << QList<QRgb>{qRgb(9, 8, 7), qRgb(250, 1, 2), qRgb(3, 4, 5)};
    QTest::newRow("colours with alpha") << QList<QRgb>{qRgba(9, 8, 7, 0), qRgba(250, 1, 2, 128)};
    QTest::newRow("indices past the palette") << QList<QRgb>{qRgb(30, 60, 90)};
    QTest::newRow("no palette") << QList<QRgb>{};
}

// A picture of one index a pixel is drawn a row at a time from its palette: the
// surface holds what Qt's own conversion to colours gives, pixel for pixel.
void TestPictureSurface::indexedPictureDrawn()
{
    QFETCH(QList<QRgb>, palette);
    Picture picture;
    picture.type = Picture::Bitmap;
    picture.image = QImage(7, 3, QImage::Format_Indexed8);
    picture.image.setColorTable(palette);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 7; ++x)
            picture.image.scanLine(y)[x] = uchar((x * 37 + y * 101) % 256 % (x < 3 ? 3 : 256));
    }
    PictureSurface surface(6, 4, qRgb(255, 255, 255)); // narrower, taller
    surface.assign(picture);
    const QImage expected = picture.image.convertToFormat(QImage::Format_RGB32);
    // The stored words, alpha byte and all (pixel() would make every one opaque).
    for (int y = 0; y < 4; ++y) {
        const auto *row = reinterpret_cast<const quint32 *>(surface.image().constScanLine(y));
        for (int x = 0; x < 6; ++x) {
            const quint32 want =
                y < 3 ? reinterpret_cast<const quint32 *>(expected.constScanLine(y))[x]
                      : 0xFFFFFFFFu;
            QVERIFY2(row[x] == want, qPrintable(QStringLiteral("%1,%2: %3 for %4")
                                                    .arg(x)
                                                    .arg(y)
                                                    .arg(row[x], 8, 16)
                                                    .arg(want, 8, 16)));
        }
    }
}

void TestPictureSurface::keptLayers_data()
{
    QTest::addColumn<bool>("drawnOn");
    QTest::newRow("the stage shows its scene alone") << false;
    QTest::newRow("the stage drawn on over its scene") << true;
}

// What a day started from is kept while the day goes on: the kept layers show
// the very pixels they had, yet hold no image of a view the stage has since
// replaced, and a stage showing its scene alone keeps the scene's own image.
void TestPictureSurface::keptLayers()
{
    QFETCH(bool, drawnOn);
    StageLayers layers;
    layers.back.assign(bitmap(600, 320, qRgb(20, 40, 60)));
    QImage &stage = layers.main.image();
    const QImage &scene = layers.back.image();
    for (int y = 0; y < 320; ++y)
        std::memcpy(stage.scanLine(y), scene.constScanLine(y), 600 * 4);
    if (drawnOn)
        stage.setPixel(5, 5, qRgb(255, 0, 0));
    layers.view.assign(indexedBitmap(320, 320, qRgb(70, 80, 90)));
    const QImage viewShown = layers.view.image();
    const QImage stageShown = layers.main.image().copy();

    StageLayers kept = layers.kept();
    // The day goes on: another view, the stage drawn over.
    layers.view.assign(indexedBitmap(320, 320, qRgb(1, 2, 3)));
    QCOMPARE(layers.view.image().pixel(0, 0), qRgb(1, 2, 3));
    layers.main.image().fill(qRgb(0, 0, 255));

    QVERIFY(viewShown.isDetached()); // held by this test alone
    QCOMPARE(kept.view.image(), viewShown);
    QCOMPARE(kept.main.image(), stageShown);
    QCOMPARE(kept.back.image(), layers.back.image());
    QCOMPARE(kept.main.image().constBits() == layers.back.image().constBits(), !drawnOn);
    QCOMPARE(kept.view_mask.image().pixel(0, 0), qRgb(0, 0, 0));
}

QTEST_GUILESS_MAIN(TestPictureSurface)
#include "test_picture_surface.moc"
