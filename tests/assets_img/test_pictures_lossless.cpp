// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The pictures stored without loss come back from the game's own picture
// loader exactly as they were drawn. Each sprite and masked view of img/ is
// drawn again from its recipe (the build's list of render_svg calls) into a
// PNG, which Qt writes without loss, and the shipped file's decoded pixels
// must equal it: a sprite whose key colour or edge changed by one step would
// show a fringe or a hole on the stage. The masks are cut from the views and
// checked against them by test_shipped_pictures.

#include "stage/picture_loader.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPicturesLossless : public QObject
{
    Q_OBJECT

private slots:
    void drawingComesBackExactly_data();
    void drawingComesBackExactly();
    void masksAreCompressed();

private:
    QTemporaryDir m_dir;
};

void TestPicturesLossless::drawingComesBackExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");

    QFile recipes(QStringLiteral(RUFUNARI_PICTURE_RECIPES));
    QVERIFY2(recipes.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(recipes.fileName()));
    int lossless = 0;
    while (!recipes.atEnd()) {
        const QStringList fields =
            QString::fromUtf8(recipes.readLine()).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 5 || fields[2] != QLatin1String("bmp"))
            continue; // scenes are JPEG, where a few steps of noise do not matter
        // render_svg DRAWING OUTPUT png WIDTH HEIGHT OPTIONS...
        QStringList arguments{fields[1], m_dir.filePath(fields[0] + QStringLiteral(".png")),
                              QStringLiteral("png")};
        arguments += fields.mid(3);
        QTest::newRow(qPrintable(fields[0])) << fields[0] << arguments;
        ++lossless;
    }
    // Every sprite and masked view is a bmp recipe; an empty list would test nothing.
    QVERIFY(lossless >= 50);
}

void TestPicturesLossless::drawingComesBackExactly()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);

    QProcess render;
    render.start(QStringLiteral(RUFUNARI_RENDER_SVG), arguments);
    QVERIFY(render.waitForFinished(60000));
    QVERIFY2(render.exitCode() == 0, render.readAllStandardError().constData());
    const QImage drawn = QImage(arguments[1]).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!drawn.isNull());

    const std::optional<Picture> shipped = LoadPicture(QStringLiteral(RUFUNARI_IMG_DIR "/") + name);
    QVERIFY2(shipped, "the game cannot load the shipped picture");
    QCOMPARE(shipped->type, Picture::Bitmap);
    const QImage decoded = shipped->image.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(decoded.size(), drawn.size());
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb *want = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        const QRgb *got = reinterpret_cast<const QRgb *>(decoded.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            if ((want[x] & 0xFFFFFFu) != (got[x] & 0xFFFFFFu))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, drawn %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'))
                                     .arg(want[x] & 0xFFFFFFu, 6, 16, QLatin1Char('0'))));
        }
    }
}

// A mask is two colours in long runs; stored as RLE8 it takes a few kilobytes
// where 24 bits a pixel took 300, and the game still loads it.
void TestPicturesLossless::masksAreCompressed()
{
    const QString path = QStringLiteral(RUFUNARI_IMG_DIR "/mask_view01");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(34);
    QCOMPARE(header.left(2), QByteArray("BM"));
    QCOMPARE(int(quint8(header[28])), 8); // bits per pixel
    QCOMPARE(int(quint8(header[30])), 1); // BI_RLE8
    QVERIFY2(file.size() < 32 * 1024, qPrintable(QString::number(file.size())));
    const std::optional<Picture> mask = LoadPicture(path);
    QVERIFY(mask);
    QCOMPARE(mask->image.size(), QSize(320, 320));
}

QTEST_GUILESS_MAIN(TestPicturesLossless)
#include "test_pictures_lossless.moc"
