// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// A picture surface on its own: assigning a picture, clearing, starting and
// refreshing, on plain images.

#include "stage/picture_surface.h"

#include <QTest>

class TestPictureSurface : public QObject
{
    Q_OBJECT

private slots:
    void operations();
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

QTEST_GUILESS_MAIN(TestPictureSurface)
#include "test_picture_surface.moc"
