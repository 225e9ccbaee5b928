// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The pictures built into the windows, read back from the executable's own
// resources. The windows lay transparent hot spots over these pictures, so an
// option drawn a few pixels off, a grade mark over a menu word or a day strip
// whose ruling does not meet its page's is a fault a player sees.

#include "screens/screen_window.h"
#include "screens/screens_support.h"
#include "ui/ui_resources.h"

#include <QImage>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <array>
#include <vector>

namespace {

QImage load(const QString &name)
{
    return QImage(QStringLiteral(":/ui/%1.png").arg(name)).convertToFormat(QImage::Format_ARGB32);
}

// Pen and stamp ink: the dark blue of the writing, the red of the marks.
// Paper, ruling, margin and cover cloth are all far lighter.
bool isInk(QRgb c)
{
    return qAlpha(c) == 255 && qGray(c) < 140;
}

int inkIn(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isInk(image.pixel(x, y));
    return n;
}

QRect inkBounds(const QImage &image, const QRect &area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool samePaper(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

// Opaque blobs of a marker, four-connected, each as its bounding box and size.
struct Blob
{
    QRect bounds;
    int pixels = 0;
};

std::vector<Blob> blobs(const QImage &image)
{
    std::vector<Blob> found;
    std::vector<bool> seen(image.width() * image.height());
    for (int y0 = 0; y0 < image.height(); ++y0) {
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (seen[y0 * image.width() + x0] || qAlpha(image.pixel(x0, y0)) < 128)
                continue;
            Blob blob;
            std::vector<QPoint> todo{{x0, y0}};
            seen[y0 * image.width() + x0] = true;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                blob.bounds |= QRect(p, QSize(1, 1));
                ++blob.pixels;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (!image.rect().contains(q) || seen[q.y() * image.width() + q.x()] ||
                        qAlpha(image.pixel(q)) < 128)
                        continue;
                    seen[q.y() * image.width() + q.x()] = true;
                    todo.push_back(q);
                }
            }
            found.push_back(blob);
        }
    }
    return found;
}

} // namespace

class TestUiPictures : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void denserDrawings_data();
    void denserDrawings();
    void optionsLieOnTheirHotSpots_data();
    void optionsLieOnTheirHotSpots();
    void rankPicturesAddOnlyTheirMark_data();
    void rankPicturesAddOnlyTheirMark();
    void dayStripsAreCutFromTheirPage_data();
    void dayStripsAreCutFromTheirPage();
    void markersAreWhiteOnTransparency_data();
    void markersAreWhiteOnTransparency();
    void speechTailRisesToTheUpperRight();
    void thoughtBubblesGrowTowardsTheBottom();
    void handPointsWithItsHotPoint_data();
    void handPointsWithItsHotPoint();

private:
    // The writing of an option under its hot spot, in the picture's pixels.
    static void optionUnder(const QImage &image, const QRect &hotSpot);
};

const char *const Pages[] = {"title_default",  "title_excellent",  "title_good",  "title_poor",
                             "nextday",        "ending_excellent", "ending_good", "ending_fail",
                             "dayselect_left", "dayselect_right"};

// The pages, the cursor, the markers and the icons by their sizes. The day
// strips are as large as the day images of day select that show them
// (dayStripsAreCutFromTheirPage).
void TestUiPictures::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const char *name : Pages)
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(220, 300);
    for (const char *name : {"hand", "huki0", "huki1"})
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(32, 32);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString name = QStringLiteral("icon%1").arg(size);
        QTest::newRow(qPrintable(name)) << name << QSize(size, size);
    }
}

void TestUiPictures::sizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    const QImage image = load(name);
    QVERIFY2(!image.isNull(), qPrintable(name + QStringLiteral(" is not built in")));
    QCOMPARE(image.size(), size);
}

void TestUiPictures::denserDrawings_data()
{
    QTest::addColumn<QString>("name");
    QStringList names;
    for (const char *name : Pages)
        names += QString::fromLatin1(name);
    for (int day = 1; day <= 7; ++day)
        names += QStringLiteral("day%1").arg(day);
    names += {QStringLiteral("hand"), QStringLiteral("huki0"), QStringLiteral("huki1")};
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// For high-density screens each picture is drawn again at one and a half and at
// twice its pixels: the same drawing (shrunk back, it is the plain picture), but
// drawn, not enlarged, so its lettering has the finer edges of its density.
void TestUiPictures::denserDrawings()
{
    QFETCH(QString, name);

    const QImage plain = load(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!plain.isNull(), qPrintable(name + QStringLiteral(" is not built in")));
    const QSize size = plain.size();
    for (const auto &[suffix, dense] :
         {std::pair{"@1.5x", QSize((size.width() * 3 + 1) / 2, (size.height() * 3 + 1) / 2)},
          std::pair{"@2x", size * 2}}) {
        const QImage drawn =
            load(name + QLatin1String(suffix)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY2(!drawn.isNull(), qPrintable(name + QLatin1String(suffix) + " is not built in"));
        QCOMPARE(drawn.size(), dense);

        const QImage shrunk = drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage blocky = plain.scaled(dense, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QImage smooth = plain.scaled(dense, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        auto channels = [](QRgb c) {
            return std::array<int, 4>{qRed(c), qGreen(c), qBlue(c), qAlpha(c)};
        };
        qint64 apart = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const auto a = channels(plain.pixel(x, y));
                const auto b = channels(shrunk.pixel(x, y));
                for (int k = 0; k < 4; ++k)
                    apart += std::abs(a[k] - b[k]);
            }
        // Pixels where the drawing differs clearly from an enlargement: its edges.
        // A copy: clang does not let a lambda capture a structured binding.
        auto share = [&, dense = dense](const QImage &enlarged) {
            int edges = 0;
            for (int y = 0; y < dense.height(); ++y)
                for (int x = 0; x < dense.width(); ++x) {
                    const auto a = channels(drawn.pixel(x, y));
                    const auto b = channels(enlarged.pixel(x, y));
                    for (int k = 0; k < 4; ++k)
                        if (std::abs(a[k] - b[k]) > 40) {
                            ++edges;
                            break;
                        }
                }
            return double(edges) / (dense.width() * dense.height());
        };
        const double meanApart = double(apart) / (4.0 * size.width() * size.height());
        const QString what = name + QLatin1String(suffix);
        // Shrunk back, within a few levels of the plain picture on average.
        QVERIFY2(meanApart < 4,
                 qPrintable(what + QStringLiteral(" differs from its plain picture")));
        // Drawn pictures differ from either enlargement at a few per mille of
        // their pixels at least (at 5 to 90 for the shipped ones); an
        // enlargement is the same as one of them.
        QVERIFY2(share(blocky) > 0.002 && share(smooth) > 0.002,
                 qPrintable(what + QStringLiteral(" is the plain picture enlarged")));
    }
}

void TestUiPictures::optionsLieOnTheirHotSpots_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");    // the picture control beneath
    QTest::addColumn<QString>("name");    // the picture it shows
    QTest::addColumn<QString>("hotSpot"); // the hot spot's control

    auto row = [](const char *what, const char *window, const QString &page, const char *name,
                  const char *spot) {
        QTest::addRow("%s: %s", name, what)
            << QString::fromLatin1(window) << page << QString::fromLatin1(name)
            << QString::fromLatin1(spot);
    };
    // The title screen's menu must stay readable under every grade mark.
    const char *const titles[] = {"title_default", "title_excellent", "title_good", "title_poor"};
    for (int i = 0; i < 4; ++i) {
        const QString page = QStringLiteral("pic_title(%1)").arg(i);
        row("new game", "Form0", page, titles[i], "Label1");
        row("continue", "Form0", page, titles[i], "Label2");
        row("introductions", "Form0", page, titles[i], "Label3");
        row("quit", "Form0", page, titles[i], "Label4");
        row("maker's mark", "Form0", page, titles[i], "Label5");
    }
    row("go on", "Form3", QStringLiteral("picture"), "nextday", "Label1");
    row("cover", "Form3", QStringLiteral("picture"), "nextday", "Label2");
    const char *const endings[] = {"ending_excellent", "ending_good", "ending_fail"};
    for (int i = 0; i < 3; ++i)
        row("cover", "Form4", QStringLiteral("pic_end(%1)").arg(i), endings[i], "Label2");
    row("cover", "Form2", QStringLiteral("Image2"), "dayselect_right", "Label1");
}

// Each hot spot where the live window places it over its picture: a hot spot
// moved in the window, or an option moved in the drawing, leaves the writing
// outside the click area.
void TestUiPictures::optionsLieOnTheirHotSpots()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, hotSpot);

    ScreensFixture fixture;
    const ScreenWindow *form = makeScreen(window);
    const QWidget *picture = form->client()->findChild<QWidget *>(page);
    const QWidget *spot = form->client()->findChild<QWidget *>(hotSpot);
    QVERIFY(picture && spot);
    const QImage image = load(name);
    QVERIFY(!image.isNull());
    QCOMPARE(picture->size(), image.size());
    const QRect placed = spot->geometry().translated(-picture->pos());
    QVERIFY2(image.rect().contains(placed), qPrintable(QStringLiteral("the hot spot lies off "
                                                                      "the picture")));
    optionUnder(image, placed);
}

void TestUiPictures::optionUnder(const QImage &image, const QRect &hotSpot)
{
    // Written there: real strokes, spread over most of the spot's width.
    const int inside = inkIn(image, hotSpot);
    QVERIFY2(inside >= hotSpot.width() * hotSpot.height() / 20,
             qPrintable(QStringLiteral("only %1 ink pixels").arg(inside)));
    const QRect bounds = inkBounds(image, hotSpot);
    QVERIFY2(bounds.width() * 10 >= hotSpot.width() * 7,
             qPrintable(QStringLiteral("writing spans %1 of %2 pixels")
                            .arg(bounds.width())
                            .arg(hotSpot.width())));
    QVERIFY(bounds.height() >= 8);
    QVERIFY2(
        std::abs(bounds.center().y() - hotSpot.center().y()) <= 4,
        qPrintable(
            QStringLiteral("writing from row %1 to %2").arg(bounds.top()).arg(bounds.bottom())));

    // And not spilling over: a word cut by the spot's edge is only partly
    // clickable.
    const QRect ring = hotSpot.adjusted(-3, -3, 3, 3);
    const int around = inkIn(image, ring) - inside;
    QVERIFY2(around == 0, qPrintable(QStringLiteral("%1 ink pixels just outside").arg(around)));
}

void TestUiPictures::rankPicturesAddOnlyTheirMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("otherRank");

    QTest::newRow("excellent") << "title_excellent"
                               << "title_good";
    QTest::newRow("good") << "title_good"
                          << "title_poor";
    QTest::newRow("poor") << "title_poor"
                          << "title_excellent";
}

void TestUiPictures::rankPicturesAddOnlyTheirMark()
{
    QFETCH(QString, name);
    QFETCH(QString, otherRank);

    const QImage cover = load(QStringLiteral("title_default"));
    const QImage ranked = load(name);
    const QImage other = load(otherRank);
    QVERIFY(!cover.isNull() && !ranked.isNull() && !other.isNull());

    const QRect upperRight(150, 0, 70, 80);
    int red = 0;
    int differentFromOther = 0;
    for (int y = 0; y < cover.height(); ++y) {
        for (int x = 0; x < cover.width(); ++x) {
            const QRgb c = ranked.pixel(x, y);
            if (!upperRight.contains(x, y)) {
                if (c != cover.pixel(x, y))
                    QFAIL(qPrintable(
                        QStringLiteral("differs from the cover at %1, %2").arg(x).arg(y)));
                continue;
            }
            red += qRed(c) > 170 && qGreen(c) < 110 && qBlue(c) < 120;
            differentFromOther += c != other.pixel(x, y);
        }
    }
    QVERIFY2(red >= 150, qPrintable(QStringLiteral("%1 red pixels in the mark").arg(red)));
    QVERIFY(differentFromOther >= 50);
}

void TestUiPictures::dayStripsAreCutFromTheirPage_data()
{
    QTest::addColumn<int>("day");
    for (int day = 1; day <= 7; ++day)
        QTest::addRow("day%d", day) << day;
}

// Each strip where day select's live day image shows it, on the page beneath.
void TestUiPictures::dayStripsAreCutFromTheirPage()
{
    QFETCH(int, day);

    ScreensFixture fixture;
    const ScreenWindow *form = makeScreen(QStringLiteral("Form2"));
    const QWidget *image =
        form->client()->findChild<QWidget *>(QStringLiteral("menu(%1)").arg(day - 1));
    const QWidget *left = form->client()->findChild<QWidget *>(QStringLiteral("Image1"));
    const QWidget *right = form->client()->findChild<QWidget *>(QStringLiteral("Image2"));
    QVERIFY(image && left && right);
    const bool onLeft = left->geometry().contains(image->geometry());
    QVERIFY2(onLeft || right->geometry().contains(image->geometry()),
             "the day image lies on neither page");
    const QWidget *page = onLeft ? left : right;

    const QImage strip = load(QStringLiteral("day%1").arg(day));
    const QImage paper =
        load(onLeft ? QStringLiteral("dayselect_left") : QStringLiteral("dayselect_right"));
    QVERIFY(!strip.isNull() && !paper.isNull());
    QCOMPARE(strip.size(), image->size());
    const QPoint at = image->pos() - page->pos();
    const QRect area(at, strip.size());

    // A day not reached yet is a hidden strip: the page must be blank there.
    QCOMPARE(inkIn(paper, area), 0);
    QVERIFY(inkIn(strip, strip.rect()) >= 60);

    // Row by row the strip shows the page's own paper, so its rules continue
    // the page's: a rule one pixel off leaves two rows with no match at all.
    // The writing covers some of a row, never most of it.
    for (int y = 0; y < strip.height(); ++y) {
        int matching = 0;
        for (int x = 0; x < strip.width(); ++x)
            matching += samePaper(strip.pixel(x, y), paper.pixel(at.x() + x, at.y() + y));
        if (matching * 3 < strip.width())
            QFAIL(qPrintable(QStringLiteral("row %1: %2 of %3 pixels are the page's")
                                 .arg(y)
                                 .arg(matching)
                                 .arg(strip.width())));
    }
}

void TestUiPictures::markersAreWhiteOnTransparency_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("speech") << "huki0";
    QTest::newRow("thought") << "huki1";
}

void TestUiPictures::markersAreWhiteOnTransparency()
{
    QFETCH(QString, name);

    const QImage marker = load(name);
    QVERIFY(!marker.isNull());
    int opaque = 0;
    for (int y = 0; y < marker.height(); ++y) {
        for (int x = 0; x < marker.width(); ++x) {
            const QRgb c = marker.pixel(x, y);
            if (qAlpha(c) == 0)
                continue;
            if (qRed(c) < 250 || qGreen(c) < 250 || qBlue(c) < 250)
                QFAIL(qPrintable(QStringLiteral("colour %1 at %2, %3")
                                     .arg(c, 8, 16, QLatin1Char('0'))
                                     .arg(x)
                                     .arg(y)));
            opaque += qAlpha(c) == 255;
        }
    }
    QVERIFY(opaque >= 60);
    // Enough stage left to see around it.
    QVERIFY(opaque <= 32 * 32 / 2);
}

void TestUiPictures::speechTailRisesToTheUpperRight()
{
    const QImage tail = load(QStringLiteral("huki0"));
    QVERIFY(!tail.isNull());

    // The stage clips the marker to its top 24 rows; the tail must meet the
    // lowest of them broadly, as if it came out of the message area.
    auto opaqueColumns = [&](int y) {
        QList<int> xs;
        for (int x = 0; x < tail.width(); ++x)
            if (qAlpha(tail.pixel(x, y)) >= 128)
                xs << x;
        return xs;
    };
    const QList<int> base = opaqueColumns(23);
    QVERIFY2(base.size() >= 8,
             qPrintable(QStringLiteral("%1 pixels wide at row 23").arg(base.size())));
    QVERIFY(!opaqueColumns(31).isEmpty());

    int top = 0;
    while (top < 24 && opaqueColumns(top).isEmpty())
        ++top;
    QVERIFY2(top <= 6, qPrintable(QStringLiteral("tip only at row %1").arg(top)));
    QVERIFY(opaqueColumns(top).first() > base.last());
}

void TestUiPictures::thoughtBubblesGrowTowardsTheBottom()
{
    const QImage bubbles = load(QStringLiteral("huki1"));
    QVERIFY(!bubbles.isNull());

    std::vector<Blob> found = blobs(bubbles);
    QCOMPARE(found.size(), size_t(3));
    std::sort(found.begin(), found.end(),
              [](const Blob &a, const Blob &b) { return a.bounds.top() < b.bounds.top(); });
    for (size_t i = 1; i < found.size(); ++i) {
        QVERIFY(found[i].bounds.top() > found[i - 1].bounds.bottom());
        QVERIFY(found[i].pixels > found[i - 1].pixels * 3 / 2);
    }
}

void TestUiPictures::handPointsWithItsHotPoint_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<qreal>("density");
    QTest::newRow("plain") << "" << 1.0;
    QTest::newRow("one and a half") << "@1.5x" << 1.5;
    QTest::newRow("twice") << "@2x" << 2.0;
}

void TestUiPictures::handPointsWithItsHotPoint()
{
    QFETCH(QString, suffix);
    QFETCH(qreal, density);

    const QImage hand = load(QStringLiteral("hand") + suffix);
    QVERIFY(!hand.isNull());
    // The hot point in the picture's own pixels, as the cursor is made from it.
    const QPoint hot(qRound(UiResources::handHotSpot.x() * density),
                     qRound(UiResources::handHotSpot.y() * density));
    const int px = qRound(density); // about one pixel of the plain picture

    // The cursor clicks where the fingertip is: the hot point is on the
    // hand's topmost outline, with the white finger right below it.
    QVERIFY(isInk(hand.pixel(hot)));
    for (int y = 0; y < hot.y(); ++y)
        for (int x = 0; x < hand.width(); ++x)
            QVERIFY2(qAlpha(hand.pixel(x, y)) < 128,
                     qPrintable(QStringLiteral("above it at %1, %2").arg(x).arg(y)));
    const QRgb finger = hand.pixel(hot + QPoint(0, 3 * px));
    QCOMPARE(qAlpha(finger), 255);
    QVERIFY(qGray(finger) > 240);

    // White inside a dark outline, on transparency.
    int white = 0, dark = 0, clear = 0;
    for (int y = 0; y < hand.height(); ++y) {
        for (int x = 0; x < hand.width(); ++x) {
            const QRgb c = hand.pixel(x, y);
            clear += qAlpha(c) == 0;
            white += qAlpha(c) == 255 && qGray(c) > 240;
            dark += isInk(c);
        }
    }
    const double area = density * density;
    QVERIFY(white >= 150 * area);
    QVERIFY(dark >= 50 * density);
    QVERIFY(clear >= 300 * area);
    QCOMPARE(qAlpha(hand.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(hand.pixel(hand.width() - 1, 0)), 0);
}

QTEST_MAIN(TestUiPictures)
#include "test_ui_pictures.moc"
