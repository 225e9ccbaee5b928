// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Checks every picture the build ships in img/: that each name the story
// reads is there, of the right size and kind, that sprites have clean edges
// against the key colour and fit their stage column, and that the masks of
// type-1 views are pure black and white with the view white where they are.

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

enum class Family { Scene, MaskedView, Mask, Sprite };

struct Expected
{
    QString name;
    Family family;
};

// PREFIX followed by each number, two digits.
QStringList numbered(const char *prefix, std::initializer_list<std::pair<int, int>> ranges)
{
    QStringList names;
    for (const auto &[first, last] : ranges)
        for (int n = first; n <= last; ++n)
            names << QStringLiteral("%1%2")
                         .arg(QLatin1String(prefix))
                         .arg(n, 2, 10, QLatin1Char('0'));
    return names;
}

const QStringList kMaskedViews = numbered("view", {{1, 28}, {31, 37}});
// Opaque views: none is left; a view is an object drawn on nothing.

// A day sprite and the same figure at night.
struct NightPair
{
    QString day;
    QString night;
};

QList<NightPair> nightPairs()
{
    QList<NightPair> pairs;
    auto add = [&](const char *prefix, int first, int last, int offset) {
        const QStringList days = numbered(prefix, {{first, last}});
        const QStringList nights = numbered(prefix, {{first + offset, last + offset}});
        for (int i = 0; i < days.size(); ++i)
            pairs.append({days[i], nights[i]});
    };
    add("ruf", 1, 20, 20);   // uniform, yukata, her own clothes
    add("ruf", 41, 45, 20);  // her letter in her hands
    add("tani", 1, 7, 20);   // summer uniform
    add("tani", 11, 17, 40); // Saturday clothes
    add("tani", 31, 36, 10); // festival jinbei
    add("other", 3, 4, 20);  // the old lady of the bookshop
    add("other", 5, 6, 20);  // Rufuna's mother
    return pairs;
}

// Every name the story's picture statements may use.
QList<Expected> expectedPictures()
{
    QList<Expected> all;
    auto add = [&](const QStringList &names, Family family) {
        for (const QString &name : names)
            all.append({name, family});
    };
    add(numbered("scene", {{1, 33}}), Family::Scene);
    add(kMaskedViews, Family::MaskedView);
    for (const QString &view : kMaskedViews)
        all.append({QStringLiteral("mask_") + view, Family::Mask});
    add(numbered("ruf", {{1, 20}, {41, 45}}), Family::Sprite);
    add(numbered("tani", {{1, 7}, {11, 17}, {31, 36}}), Family::Sprite);
    add(numbered("other", {{1, 6}}), Family::Sprite);
    for (const NightPair &pair : nightPairs())
        all.append({pair.night, Family::Sprite});
    return all;
}

const QList<Expected> kPictures = expectedPictures();

// Poses that must share one head, so switching between them does not jump:
// every outfit of one character, by day and (apart) by night.
const QList<QStringList> kCharacters = {
    numbered("ruf", {{1, 20}, {41, 45}}),
    numbered("ruf", {{21, 40}, {61, 65}}),
    numbered("tani", {{1, 7}, {11, 17}, {31, 36}}),
    numbered("tani", {{21, 27}, {41, 46}, {51, 57}}),
    numbered("other", {{1, 2}}),
    numbered("other", {{3, 4}}),
    numbered("other", {{23, 24}}),
    numbered("other", {{5, 6}}),
    numbered("other", {{25, 26}}),
};

constexpr QRgb kKey = 0xFF0080;

QString imgPath(const QString &name)
{
    return QStringLiteral(RUFUNARI_IMG_DIR "/") + name;
}

QImage load(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

QRgb rgb(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

double distance(QRgb a, QRgb b)
{
    const double dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The pixels next to the key (4-neighbours) that look like the key mixed
// into the figure: either close to the key itself, or lying on the line from
// a figure pixel nearby towards the key, 20 to 90 percent of the way. That is
// what anti-aliasing against the key leaves on an edge; drawn over a scene it
// shows as a pink rim. A figure's own colours next to the key pass, pink ones
// included, as long as they are not a mix of their neighbour and the key.
QList<QPoint> pinkFringe(const QImage &sprite)
{
    QList<QPoint> found;
    const int w = sprite.width(), h = sprite.height();
    auto isKey = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && rgb(sprite, x, y) == kKey;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (isKey(x, y) ||
                !(isKey(x - 1, y) || isKey(x + 1, y) || isKey(x, y - 1) || isKey(x, y + 1)))
                continue;
            const QRgb p = rgb(sprite, x, y);
            bool blend = distance(p, kKey) < 48;
            for (int dy = -2; dy <= 2 && !blend; ++dy) {
                for (int dx = -2; dx <= 2 && !blend; ++dx) {
                    const int qx = x + dx, qy = y + dy;
                    if ((dx == 0 && dy == 0) || qx < 0 || qy < 0 || qx >= w || qy >= h ||
                        isKey(qx, qy))
                        continue;
                    const QRgb q = rgb(sprite, qx, qy);
                    if (distance(q, kKey) < 48)
                        continue;
                    const double kr = qRed(kKey) - qRed(q), kg = qGreen(kKey) - qGreen(q),
                                 kb = qBlue(kKey) - qBlue(q);
                    const double pr = qRed(p) - qRed(q), pg = qGreen(p) - qGreen(q),
                                 pb = qBlue(p) - qBlue(q);
                    const double t = (pr * kr + pg * kg + pb * kb) / (kr * kr + kg * kg + kb * kb);
                    if (t < 0.2 || t > 0.9)
                        continue;
                    const double er = pr - t * kr, eg = pg - t * kg, eb = pb - t * kb;
                    blend = std::sqrt(er * er + eg * eg + eb * eb) < 12;
                }
            }
            if (blend)
                found.append(QPoint(x, y));
        }
    }
    return found;
}

QString describe(const QImage &image, const QList<QPoint> &points)
{
    QStringList parts;
    for (const QPoint &p : points.mid(0, 5))
        parts << QStringLiteral("(%1,%2)=#%3")
                     .arg(p.x())
                     .arg(p.y())
                     .arg(rgb(image, p.x(), p.y()), 6, 16, QLatin1Char('0'));
    return QStringLiteral("%1 pixels, e.g. %2").arg(points.size()).arg(parts.join(u' '));
}

bool isFamily(const QString &name, Family family)
{
    for (const Expected &e : kPictures)
        if (e.family == family && e.name == name)
            return true;
    return false;
}

} // namespace

class TestShippedPictures : public QObject
{
    Q_OBJECT

private slots:
    void pictureIsShipped_data();
    void pictureIsShipped();
    void nothingUnlistedIsShipped();
    void spriteEdgesAreClean_data();
    void spriteEdgesAreClean();
    void spriteContourIsInked_data();
    void spriteContourIsInked();
    void spriteStandsInItsColumn_data();
    void spriteStandsInItsColumn();
    void posesShareOneHead_data();
    void posesShareOneHead();
    void nightSpriteIsTheDaySpriteInNightLight_data();
    void nightSpriteIsTheDaySpriteInNightLight();
    void maskedViewMatchesItsMask_data();
    void maskedViewMatchesItsMask();
    void sceneLeavesRoomForTheBalloon_data();
    void sceneLeavesRoomForTheBalloon();
    void fringeRuleTellsHardenedFromNaive_data();
    void fringeRuleTellsHardenedFromNaive();
};

void TestShippedPictures::pictureIsShipped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bitmapOnly");
    for (const Expected &e : kPictures) {
        QSize size;
        switch (e.family) {
        case Family::Scene:
            size = QSize(600, 320);
            break;
        case Family::MaskedView:
        case Family::Mask:
            size = QSize(320, 320);
            break;
        case Family::Sprite:
            size = QSize(200, 320);
            break;
        }
        // JPEG noise would break the exact key colour and the pure white and
        // black the masked overlay needs.
        const bool bitmapOnly = e.family == Family::Sprite || e.family == Family::Mask ||
                                e.family == Family::MaskedView;
        QTest::newRow(qPrintable(e.name)) << e.name << size << bitmapOnly;
    }
}

void TestShippedPictures::pictureIsShipped()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, bitmapOnly);

    const QString path = imgPath(name);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + QStringLiteral(" is missing")));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QByteArray kind = reader.format();
    if (bitmapOnly)
        QCOMPARE(kind, QByteArray("bmp"));
    else
        QVERIFY2(kind == "bmp" || kind == "jpeg", kind.constData());
    QCOMPARE(reader.size(), size);
    QVERIFY2(!reader.read().isNull(), qPrintable(reader.errorString()));
}

void TestShippedPictures::nothingUnlistedIsShipped()
{
    // A picture under a name no statement reads is a misspelt one.
    const QStringList files = QDir(QStringLiteral(RUFUNARI_IMG_DIR)).entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        bool listed = false;
        for (const Expected &e : kPictures)
            listed = listed || file == e.name;
        QVERIFY2(listed, qPrintable(file + QStringLiteral(" is not a picture the story reads")));
    }
}

void TestShippedPictures::spriteEdgesAreClean_data()
{
    QTest::addColumn<QString>("name");
    for (const Expected &e : kPictures)
        if (e.family == Family::Sprite)
            QTest::newRow(qPrintable(e.name)) << e.name;
}

void TestShippedPictures::spriteEdgesAreClean()
{
    QFETCH(QString, name);
    const QImage sprite = load(imgPath(name));
    QVERIFY(!sprite.isNull());
    const QList<QPoint> fringe = pinkFringe(sprite);
    QVERIFY2(fringe.isEmpty(), qPrintable(describe(sprite, fringe)));
}

void TestShippedPictures::spriteContourIsInked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("night");
    QSet<QString> nights;
    for (const NightPair &pair : nightPairs())
        nights.insert(pair.night);
    for (const Expected &e : kPictures)
        if (e.family == Family::Sprite)
            QTest::newRow(qPrintable(e.name)) << e.name << nights.contains(e.name);
}

void TestShippedPictures::spriteContourIsInked()
{
    QFETCH(QString, name);
    QFETCH(bool, night);
    const QImage sprite = load(imgPath(name));
    QVERIFY(!sprite.isNull());
    // The key is all or nothing, so the figure's edge is a staircase; drawn in
    // the ink all along, it reads as the contour of the drawing. Every figure
    // pixel beside the key (the picture's own border is no edge) is the line.
    bool ok = false;
    QRgb line = QString::fromLatin1(RUFUNARI_SPRITE_LINE).toUInt(&ok, 16);
    QVERIFY(ok);
    if (night) {
        const QRgb tint = QString::fromLatin1(RUFUNARI_NIGHT_TINT).toUInt(&ok, 16);
        QVERIFY(ok);
        auto mul = [](int a, int b) { return (a * b + 127) / 255; };
        line = qRgb(mul(qRed(line), qRed(tint)), mul(qGreen(line), qGreen(tint)),
                    mul(qBlue(line), qBlue(tint))) &
               0xFFFFFFu;
    }
    const int w = sprite.width(), h = sprite.height();
    auto isKey = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && rgb(sprite, x, y) == kKey;
    };
    QList<QPoint> unlined;
    int edge = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (isKey(x, y) ||
                !(isKey(x - 1, y) || isKey(x + 1, y) || isKey(x, y - 1) || isKey(x, y + 1)))
                continue;
            ++edge;
            if (rgb(sprite, x, y) != line)
                unlined.append(QPoint(x, y));
        }
    }
    QVERIFY(edge > 0);
    QVERIFY2(unlined.isEmpty(), qPrintable(describe(sprite, unlined)));
}

void TestShippedPictures::spriteStandsInItsColumn_data()
{
    spriteEdgesAreClean_data();
}

void TestShippedPictures::spriteStandsInItsColumn()
{
    QFETCH(QString, name);
    const QImage sprite = load(imgPath(name));
    QVERIFY(!sprite.isNull());

    // The columns sit edge to edge, so a figure touching its sides would be
    // cut off against the next column; its head must not touch the top.
    constexpr int margin = 4;
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            const bool border = x < margin || x >= sprite.width() - margin || y == 0;
            if (border && rgb(sprite, x, y) != kKey)
                QFAIL(qPrintable(
                    QStringLiteral("figure at (%1,%2), inside the margin").arg(x).arg(y)));
        }
    }
    // It stands on the floor: the bottom edge cuts through the figure.
    int onBottom = 0;
    for (int x = 0; x < sprite.width(); ++x)
        onBottom += rgb(sprite, x, sprite.height() - 1) != kKey;
    QVERIFY2(onBottom >= 40, qPrintable(QString::number(onBottom)));
}

void TestShippedPictures::posesShareOneHead_data()
{
    QTest::addColumn<QStringList>("poses");
    for (const QStringList &poses : kCharacters)
        QTest::newRow(qPrintable(poses.first())) << poses;
}

void TestShippedPictures::posesShareOneHead()
{
    QFETCH(QStringList, poses);
    // The top of the head, down to above the eyes, is the same picture in every
    // pose of one character: a pose that moved the head would jump on the stage.
    constexpr int rows = 24;
    QImage first;
    int top = -1;
    for (const QString &pose : poses) {
        const QImage sprite = load(imgPath(pose));
        QVERIFY(!sprite.isNull());
        int y = 0;
        while (y < sprite.height()) {
            bool figure = false;
            for (int x = 0; x < sprite.width() && !figure; ++x)
                figure = rgb(sprite, x, y) != kKey;
            if (figure)
                break;
            ++y;
        }
        QVERIFY(y < sprite.height() - rows);
        const QImage head = sprite.copy(0, y, sprite.width(), rows);
        if (first.isNull()) {
            first = head;
            top = y;
            continue;
        }
        QVERIFY2(
            y == top,
            qPrintable(QStringLiteral("%1: head top at %2, not %3").arg(pose).arg(y).arg(top)));
        QVERIFY2(head == first, qPrintable(pose + QStringLiteral(": the head differs")));
    }
}

void TestShippedPictures::nightSpriteIsTheDaySpriteInNightLight_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");
    for (const NightPair &pair : nightPairs())
        QTest::newRow(qPrintable(pair.night)) << pair.day << pair.night;
}

void TestShippedPictures::nightSpriteIsTheDaySpriteInNightLight()
{
    QFETCH(QString, day);
    QFETCH(QString, night);
    const QImage light = load(imgPath(day));
    const QImage dark = load(imgPath(night));
    QVERIFY(!light.isNull());
    QVERIFY(!dark.isNull());
    QCOMPARE(dark.size(), light.size());

    // The same outline (the key exactly where the day figure has it), every
    // figure pixel darkened by the same light, and no figure pixel turned into
    // the key on the way.
    bool ok = false;
    const QRgb tint = QString::fromLatin1(RUFUNARI_NIGHT_TINT).toUInt(&ok, 16);
    QVERIFY(ok);
    auto mul = [](int a, int b) { return (a * b + 127) / 255; };
    int darker = 0, figure = 0;
    for (int y = 0; y < light.height(); ++y) {
        for (int x = 0; x < light.width(); ++x) {
            const QRgb d = rgb(light, x, y), n = rgb(dark, x, y);
            if (d == kKey) {
                if (n != kKey)
                    QFAIL(qPrintable(
                        QStringLiteral("(%1,%2): the night figure is wider").arg(x).arg(y)));
                continue;
            }
            ++figure;
            if (n == kKey)
                QFAIL(qPrintable(
                    QStringLiteral("(%1,%2): a hole in the night figure").arg(x).arg(y)));
            const QRgb want = qRgb(mul(qRed(d), qRed(tint)), mul(qGreen(d), qGreen(tint)),
                                   mul(qBlue(d), qBlue(tint))) &
                              0xFFFFFFu;
            // One step off where the tinted colour hit the key exactly.
            if ((n ^ want) > 1)
                QFAIL(qPrintable(QStringLiteral("(%1,%2): #%3, not #%4 in night light")
                                     .arg(x)
                                     .arg(y)
                                     .arg(n, 6, 16, QLatin1Char('0'))
                                     .arg(want, 6, 16, QLatin1Char('0'))));
            darker += qGray(n) < qGray(d);
        }
    }
    QVERIFY(figure > 0);
    QVERIFY2(darker * 2 > figure, "the night light must darken the figure");
}

void TestShippedPictures::maskedViewMatchesItsMask_data()
{
    QTest::addColumn<QString>("view");
    for (const Expected &e : kPictures)
        if (e.family == Family::MaskedView) {
            QVERIFY(isFamily(QStringLiteral("mask_") + e.name, Family::Mask));
            QTest::newRow(qPrintable(e.name)) << e.name;
        }
}

void TestShippedPictures::maskedViewMatchesItsMask()
{
    QFETCH(QString, view);
    const QImage picture = load(imgPath(view));
    const QImage mask = load(imgPath(QStringLiteral("mask_") + view));
    QVERIFY(!picture.isNull());
    QVERIFY(!mask.isNull());
    QCOMPARE(mask.size(), picture.size());

    // The overlay is (mask AND NOT scene) XOR view: where the mask is white a
    // view pixel that is not white would turn the scene into its inverse.
    int white = 0, black = 0;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb m = rgb(mask, x, y);
            if (m == 0xFFFFFF) {
                ++white;
                if (rgb(picture, x, y) != 0xFFFFFF)
                    QFAIL(qPrintable(QStringLiteral("view not white under white mask at (%1,%2)")
                                         .arg(x)
                                         .arg(y)));
            } else if (m == 0x000000) {
                ++black;
            } else {
                QFAIL(qPrintable(
                    QStringLiteral("mask pixel #%1 at (%2,%3) is neither black nor white")
                        .arg(m, 6, 16, QLatin1Char('0'))
                        .arg(x)
                        .arg(y)));
            }
        }
    }
    // All white would hide the view, all black would make it a plain square.
    QVERIFY(white > 0);
    QVERIFY(black > 0);
}

void TestShippedPictures::sceneLeavesRoomForTheBalloon_data()
{
    QTest::addColumn<QString>("name");
    for (const Expected &e : kPictures)
        if (e.family == Family::Scene)
            QTest::newRow(qPrintable(e.name)) << e.name;
}

void TestShippedPictures::sceneLeavesRoomForTheBalloon()
{
    QFETCH(QString, name);
    const QImage scene = load(imgPath(name));
    QVERIFY(!scene.isNull());
    // The white balloon tail rises from the bottom edge under the speaker's
    // column; on a white floor it would vanish.
    for (int column = 0; column < 3; ++column) {
        int nearWhite = 0, total = 0;
        for (int y = scene.height() - 32; y < scene.height(); ++y) {
            for (int x = column * 200; x < column * 200 + 200; ++x) {
                const QRgb c = rgb(scene, x, y);
                nearWhite += qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230;
                ++total;
            }
        }
        QVERIFY2(nearWhite * 4 < total,
                 qPrintable(QStringLiteral("column %1: %2 of %3 pixels near white")
                                .arg(column)
                                .arg(nearWhite)
                                .arg(total)));
    }
}

void TestShippedPictures::fringeRuleTellsHardenedFromNaive_data()
{
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QString>("fill");
    QTest::newRow("ink on skin") << "#3b3350"
                                 << "#fff0e6";
    QTest::newRow("hair ink on lavender") << "#6a5e98"
                                          << "#dbd5ec";
    QTest::newRow("black on navy") << "#16161e"
                                   << "#272a36";
    QTest::newRow("red on red") << "#d8343f"
                                << "#e0434d";
    QTest::newRow("white on white") << "#ffffff"
                                    << "#f4f4fb";
}

void TestShippedPictures::fringeRuleTellsHardenedFromNaive()
{
    QFETCH(QString, outline);
    QFETCH(QString, fill);
    // A disc and a thin slanted bar: round and diagonal edges at every coverage.
    const QByteArray svg =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                       "viewBox=\"0 0 48 48\"><circle cx=\"22\" cy=\"24\" r=\"14.3\" fill=\"%2\" "
                       "stroke=\"%1\" stroke-width=\"1.7\"/><path d=\"M30 6 L 44 40\" "
                       "stroke=\"%1\" stroke-width=\"2.6\"/></svg>")
            .arg(outline, fill)
            .toUtf8();

    // Drawn the naive way, anti-aliased straight onto the key colour.
    QImage naive(48, 48, QImage::Format_RGB32);
    naive.fill(QColor(0xFF, 0x00, 0x80));
    {
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QPainter painter(&naive);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, 48, 48));
    }
    const QList<QPoint> naiveFringe = pinkFringe(naive);
    QVERIFY2(naiveFringe.size() >= 10, qPrintable(describe(naive, naiveFringe)));

    // The same drawing through the build's renderer, as every sprite is made.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile source(dir.filePath(QStringLiteral("fixture.svg")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write(svg);
    source.close();
    const QString out = dir.filePath(QStringLiteral("fixture"));
    QProcess render;
    render.start(QStringLiteral(RUFUNARI_RENDER_SVG),
                 {source.fileName(), out, QStringLiteral("bmp"), QStringLiteral("48"),
                  QStringLiteral("48"), QStringLiteral("--key"), QStringLiteral("FF0080")});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage hardened = load(out);
    QCOMPARE(hardened.size(), QSize(48, 48));
    QVERIFY(rgb(hardened, 0, 0) == kKey);
    const QList<QPoint> hardenedFringe = pinkFringe(hardened);
    QVERIFY2(hardenedFringe.isEmpty(), qPrintable(describe(hardened, hardenedFringe)));
}

QTEST_MAIN(TestShippedPictures)
#include "test_shipped_pictures.moc"
