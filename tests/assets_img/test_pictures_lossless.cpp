// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The pictures stored without loss come back from the game's own picture
// loader exactly as they were drawn. Each sprite and masked view of img/ is
// drawn again from its recipe (the build's list of render_svg calls) into a
// PNG, which Qt writes without loss, and the shipped file's decoded pixels
// must equal it: a sprite whose key colour or edge changed by one step would
// show a fringe or a hole on the stage. The masks are cut from the views and
// checked against them by test_shipped_pictures.
//
// Sprites and views are drawn in at most 256 colours so that they fit an RLE8
// BMP. The key must come through that exactly: a clear pixel that took another
// colour would show as a speck round the figure, a figure pixel that took the
// key as a hole through it.

#include "stage/picture_loader.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

QImage render(const QStringList &arguments)
{
    QProcess render;
    render.start(QStringLiteral(RUFUNARI_RENDER_SVG), arguments);
    if (!render.waitForFinished(60000) || render.exitCode() != 0) {
        qWarning("%s", render.readAllStandardError().constData());
        return {};
    }
    return QImage(arguments[1]).convertToFormat(QImage::Format_RGB32);
}

/// Each recipe's render_svg options, without the colour count or palette.
QStringList fullColour(QStringList arguments)
{
    for (const auto option : {QLatin1String("--colours"), QLatin1String("--palette")}) {
        const qsizetype at = arguments.indexOf(option);
        if (at >= 0)
            arguments.remove(at, 2);
    }
    return arguments;
}

} // namespace

class TestPicturesLossless : public QObject
{
    Q_OBJECT

private slots:
    void drawingComesBackExactly_data();
    void drawingComesBackExactly();
    void masksAreCompressed();
    void keyColourSurvivesQuantizing_data();
    void keyColourSurvivesQuantizing();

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

void TestPicturesLossless::keyColourSurvivesQuantizing_data()
{
    // The picture as stored: the shipped one, or else drawn from ARGUMENTS.
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("key");
    // The mean distance (in RGB steps) a figure pixel may move; the fixtures
    // are squeezed into a few colours to force near-key colours onto others.
    QTest::addColumn<double>("meanShift");

    QFile recipes(QStringLiteral(RUFUNARI_PICTURE_RECIPES));
    QVERIFY(recipes.open(QIODevice::ReadOnly | QIODevice::Text));
    int quantized = 0;
    while (!recipes.atEnd()) {
        const QStringList fields =
            QString::fromUtf8(recipes.readLine()).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (!fields.contains(QLatin1String("--colours")) &&
            !fields.contains(QLatin1String("--palette")))
            continue;
        QStringList arguments{fields[1], m_dir.filePath(fields[0] + QStringLiteral(".q.png")),
                              QStringLiteral("png")};
        arguments += fields.mid(3);
        const QString key = fields[fields.indexOf(QLatin1String("--key")) + 1];
        QTest::newRow(qPrintable(fields[0])) << fields[0] << arguments << key << 2.5;
        ++quantized;
    }
    // Every sprite and masked view is stored in 256 colours.
    QVERIFY(quantized >= 50);

    // Colours one step from the key, filling the figure and blended along its
    // edges, on the pink key of the sprites and the white one of the views.
    const struct
    {
        const char *name, *key, *fills[3];
    } fixtures[] = {{"pink beside the key", "FF0080", {"#ff0080", "#fe0080", "#ff0181"}},
                    {"white beside the key", "FFFFFF", {"#ffffff", "#fefefe", "#fffffe"}}};
    for (const auto &f : fixtures) {
        const QString svg = m_dir.filePath(QString::fromLatin1(f.name) + QStringLiteral(".svg"));
        QFile file(svg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                           "<circle cx=\"14\" cy=\"14\" r=\"11.3\" fill=\"%1\"/>"
                           "<rect x=\"20.5\" y=\"6.3\" width=\"15\" height=\"30\" fill=\"%2\" "
                           "transform=\"rotate(12 28 20)\"/>"
                           "<circle cx=\"14\" cy=\"30\" r=\"8.6\" fill=\"%3\" opacity=\"0.8\"/>"
                           "<circle cx=\"30\" cy=\"30\" r=\"4\" fill=\"#3b3350\"/></svg>")
                .arg(QLatin1String(f.fills[0]), QLatin1String(f.fills[1]),
                     QLatin1String(f.fills[2]))
                .toUtf8());
        file.close();
        QTest::newRow(f.name) << QString()
                              << QStringList{svg,
                                             m_dir.filePath(QString::fromLatin1(f.name) +
                                                            QStringLiteral(".png")),
                                             QStringLiteral("png"),
                                             QStringLiteral("40"),
                                             QStringLiteral("40"),
                                             QStringLiteral("--key"),
                                             QLatin1String(f.key),
                                             QStringLiteral("--colours"),
                                             QStringLiteral("3")}
                              << QString::fromLatin1(f.key) << 255.0;
    }
}

void TestPicturesLossless::keyColourSurvivesQuantizing()
{
    QFETCH(QString, shipped);
    QFETCH(QStringList, arguments);
    QFETCH(QString, key);
    QFETCH(double, meanShift);

    QImage stored;
    if (shipped.isEmpty()) {
        stored = render(arguments);
    } else {
        const std::optional<Picture> picture =
            LoadPicture(QStringLiteral(RUFUNARI_IMG_DIR "/") + shipped);
        QVERIFY2(picture, "the game cannot load the shipped picture");
        stored = picture->image.convertToFormat(QImage::Format_RGB32);
    }
    QStringList full = fullColour(arguments);
    full[1] += QStringLiteral(".full.png");
    const QImage drawn = render(full);
    QVERIFY(!stored.isNull());
    QVERIFY(!drawn.isNull());
    QCOMPARE(stored.size(), drawn.size());

    const QRgb clear = key.toUInt(nullptr, 16);
    QSet<QRgb> colours;
    double shift = 0;
    int figure = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb want = drawn.pixel(x, y) & 0xFFFFFFu, got = stored.pixel(x, y) & 0xFFFFFFu;
            colours.insert(got);
            if ((want == clear) != (got == clear))
                QFAIL(qPrintable(QStringLiteral("(%1,%2) drawn #%3, stored #%4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(want, 6, 16, QLatin1Char('0'))
                                     .arg(got, 6, 16, QLatin1Char('0'))));
            if (want == clear)
                continue;
            ++figure;
            const double dr = qRed(want) - qRed(got), dg = qGreen(want) - qGreen(got),
                         db = qBlue(want) - qBlue(got);
            shift += std::sqrt(dr * dr + dg * dg + db * db);
        }
    }
    QVERIFY(figure > 0);
    QVERIFY(colours.contains(clear));
    QVERIFY2(colours.size() <= 256, qPrintable(QString::number(colours.size())));
    QVERIFY2(shift / figure <= meanShift, qPrintable(QString::number(shift / figure)));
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
