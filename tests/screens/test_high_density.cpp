// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The windows on a high-density screen: run at QT_SCALE_FACTOR 2 and 1.5, and at
// 1 for the plain screen. The game's own pictures are the ones drawn for that
// density, painted pixel for pixel and taking the room of the plain ones; on a
// plain screen they are the plain pictures, as ever. The stage is drawn in
// whole steps of device pixels, enlarged without blending.

#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "ui/ui_resources.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

QString suffixFor(qreal density)
{
    if (qFuzzyCompare(density, 2))
        return QStringLiteral("@2x");
    if (qFuzzyCompare(density, 1.5))
        return QStringLiteral("@1.5x");
    return {};
}

QImage premultiplied(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(1);
    return out;
}

// How a label looks on the screen, in device pixels: painted the way the
// window paints it, on transparency where it shows none of its own.
QImage painted(QLabel *label)
{
    label->show();
    return premultiplied(label->grab().toImage());
}

// Lettering, told by the core of its strokes. Of the pixels the ink touches
// (darker than the paper by a fifth of the way to the ink), the share fully
// inked (within a fifth of the ink): drawn at a density, a stroke is that many
// times wider while its edges stay one pixel wide, so the share grows; an
// enlarged picture keeps its share (blocks) or lowers it (blur).
double coreShare(const QImage &image, const QRect &area)
{
    int light = 0;
    int dark = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            light = std::max(light, g);
            dark = std::min(dark, g);
        }
    const int margin = (light - dark) / 5;
    int touched = 0;
    int core = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int g = qGray(image.pixel(x, y));
            if (g >= light - margin)
                continue;
            ++touched;
            core += g <= dark + margin;
        }
    return touched ? double(core) / touched : 0;
}

// Of the two by two blocks, on the even grid, that the ink touches: the share
// whose four pixels are one colour. A picture doubled pixel by pixel is made of
// nothing else.
double blockShare(const QImage &image, const QRect &area)
{
    int touched = 0;
    int uniform = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb a = image.pixel(x, y);
            if (qGray(a) > 200 && qGray(image.pixel(x + 1, y + 1)) > 200)
                continue;
            ++touched;
            uniform += a == image.pixel(x + 1, y) && a == image.pixel(x, y + 1) &&
                       a == image.pixel(x + 1, y + 1);
        }
    return touched ? double(uniform) / touched : 1;
}

} // namespace

class TestHighDensity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void letteringIsDrawnAtTheDensity_data();
    void letteringIsDrawnAtTheDensity();
    void dayStripsMeetTheirPageRuling();
    void handCursor();
    void programIcon();
    void plainPictureWhereNoDenserIsBuiltIn();
    void stageKeepsWholePixels();
    void overlaysKeepToTheStage();

private:
    qreal m_density = 1;
};

void TestHighDensity::initTestCase()
{
    m_density = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (!qFuzzyCompare(m_density, 1) && !qFuzzyCompare(m_density, 2) &&
        !qFuzzyCompare(m_density, 1.5))
        QSKIP("run with QT_SCALE_FACTOR 1, 1.5 or 2");
    QCOMPARE(UiResources::screenDensity(), m_density);
}

void TestHighDensity::pictures_data()
{
    addPictureControlRows(true);
}

// Each picture control holds the drawing made for the density and paints it
// pixel for pixel in the room of the plain picture; on a plain screen, the
// plain picture exactly as built in.
void TestHighDensity::pictures()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, picture);

    ScreensFixture fixture;
    QWidget *form = makeWindow(window);
    auto *label = form->findChild<QLabel *>(control);
    QVERIFY(label);
    const QSize room = label->size();
    const QPixmap held = qobject_cast<const PictureLabel *>(label)
                             ? qobject_cast<const PictureLabel *>(label)->picture()
                             : label->pixmap();
    const QImage drawn(QStringLiteral(":/ui/%1%2.png").arg(picture, suffixFor(m_density)));
    QVERIFY(!drawn.isNull());
    QCOMPARE(held.devicePixelRatio(), m_density);
    QCOMPARE(premultiplied(held.toImage()), premultiplied(drawn));
    // The same room as the plain picture, to a device pixel.
    QVERIFY(qAbs(held.width() / m_density - room.width()) < 1);
    QVERIFY(qAbs(held.height() / m_density - room.height()) < 1);

    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QImage shown = painted(label);
    QCOMPARE(label->size(), room);
    QCOMPARE(shown.size(),
             QSize(qRound(room.width() * m_density), qRound(room.height() * m_density)));
    // A denser drawing of an odd size is half a pixel larger than its room;
    // the label shows it from its top left corner.
    QCOMPARE(shown, premultiplied(drawn).copy(QRect(QPoint(0, 0), shown.size())));
}

void TestHighDensity::letteringIsDrawnAtTheDensity_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRect>("lettering"); // in the picture's own pixels
    QTest::newRow("title options") << "Form0"
                                   << "pic_title(0)"
                                   << "title_default" << QRect(80, 168, 81, 73);
    QTest::newRow("next-day options") << "Form3"
                                      << "picture"
                                      << "nextday" << QRect(72, 112, 105, 81);
    QTest::newRow("day strip") << "Form2"
                               << "menu(2)"
                               << "day3" << QRect(0, 0, 80, 35);
    QTest::newRow("ending card") << "Form4"
                                 << "pic_end(1)"
                                 << "ending_good" << QRect(112, 260, 97, 25);
}

// The hand-written lettering of a picture, as the window paints it, has the
// fine edges of the density it is drawn for: not the plain picture enlarged,
// neither in blocks nor blurred.
void TestHighDensity::letteringIsDrawnAtTheDensity()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, picture);
    QFETCH(QRect, lettering);
    if (qFuzzyCompare(m_density, 1))
        QSKIP("a plain screen shows the plain picture (pictures)");

    ScreensFixture fixture;
    QWidget *form = makeWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    auto *label = form->findChild<QLabel *>(control);
    QVERIFY(label);
    const QImage shown = painted(label).convertToFormat(QImage::Format_RGB32);
    const QImage plain = builtIn(picture).convertToFormat(QImage::Format_RGB32);
    const QRect dense((QPointF(lettering.topLeft()) * m_density).toPoint(),
                      (QSizeF(lettering.size()) * m_density).toSize());

    // Drawn at 1.5 or 2, the strokes of the shipped pictures have 1.8 to 4
    // times the enlarged pictures' share of fully inked pixels.
    const double drawnCore = coreShare(shown, dense);
    for (const auto mode : {Qt::FastTransformation, Qt::SmoothTransformation}) {
        const QImage enlarged = plain.scaled(shown.size(), Qt::IgnoreAspectRatio, mode);
        const double enlargedCore = coreShare(enlarged, dense);
        QVERIFY2(drawnCore > 1.5 * enlargedCore,
                 qPrintable(QStringLiteral("%1 of the ink fully inked, enlarged %2 (%3)")
                                .arg(drawnCore)
                                .arg(enlargedCore)
                                .arg(mode == Qt::FastTransformation ? "in blocks" : "smoothly")));
    }
    if (qFuzzyCompare(m_density, 2)) {
        const double blocks = blockShare(shown, dense);
        QVERIFY2(
            blocks < 0.6,
            qPrintable(QStringLiteral("%1 of the inked 2x2 blocks are one colour").arg(blocks)));
    }
}

// A day strip is cut from the paper of the page it lies on: where it starts,
// the page's rules go on in it without a step, also where the strip lies half
// a device pixel off its page's grid.
void TestHighDensity::dayStripsMeetTheirPageRuling()
{
    ScreensFixture fixture;
    Form2 *form = Form2::instance();
    form->offerDays(7);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QImage window = premultiplied(form->grab().toImage());

    for (int k = 0; k < 7; ++k) {
        const QWidget *strip = form->menu(k);
        const QRect r(strip->mapTo(form, QPoint(0, 0)), strip->size());
        const int left = qRound(r.left() * m_density);
        int steps = 0;
        QString where;
        for (int y = qRound(r.top() * m_density) + 1; y < qRound(r.bottom() * m_density) - 1; ++y) {
            const QRgb page = window.pixel(left - 2, y);
            const QRgb inside = window.pixel(left + 1, y);
            if (std::abs(qRed(page) - qRed(inside)) > 12 ||
                std::abs(qGreen(page) - qGreen(inside)) > 12 ||
                std::abs(qBlue(page) - qBlue(inside)) > 12) {
                ++steps;
                where += QStringLiteral(" %1").arg(y);
            }
        }
        QVERIFY2(
            steps == 0,
            qPrintable(
                QStringLiteral("day %1: the rules step at device rows%2").arg(k + 1).arg(where)));
    }
}

void TestHighDensity::handCursor()
{
    ScreensFixture fixture;
    const QCursor cursor = Form0::instance()->Label1()->cursor();
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.pixmap().devicePixelRatio(), m_density);
    QCOMPARE(cursor.pixmap().size(), QSize(qRound(32 * m_density), qRound(32 * m_density)));
    QCOMPARE(premultiplied(cursor.pixmap().toImage()),
             premultiplied(builtIn(QStringLiteral("hand") + suffixFor(m_density))));
}

// The icon comes in sizes of its own; a window asks for the one that fills its
// room in device pixels.
void TestHighDensity::programIcon()
{
    const QIcon icon = UiResources::programIcon();
    const int side = qRound(32 * m_density);
    const QPixmap pixmap = icon.pixmap(QSize(32, 32), m_density);
    QCOMPARE(pixmap.size(), QSize(side, side));
    QCOMPARE(premultiplied(pixmap.toImage()),
             premultiplied(builtIn(QStringLiteral("icon%1").arg(side))));
}

// A picture without denser drawings (the icon's sizes) is the plain one, in its
// plain room; an unknown one is no picture and no crash.
void TestHighDensity::plainPictureWhereNoDenserIsBuiltIn()
{
    const QPixmap plain = UiResources::picture(QStringLiteral("icon32"));
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    QCOMPARE(premultiplied(plain.toImage()), premultiplied(builtIn(QStringLiteral("icon32"))));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read the built-in picture"));
    QVERIFY(UiResources::picture(QStringLiteral("no_such_picture")).isNull());
}

// Every stage pixel is a block of k by k device pixels, k the most that fits
// (1 at 1 and 1.5, 2 at 2), the stage centred on black in the canvas, which
// keeps the room of the plain stage; a click on the black is the stage's.
void TestHighDensity::stageKeepsWholePixels()
{
    ScreensFixture fixture;
    Form1 *game = Form1::instance();
    QImage &stage = game->layers().main.image();
    // Neighbours all differ, so any blending of two, or any pixel drawn twice,
    // shows.
    for (int y = 0; y < stage.height(); ++y)
        for (int x = 0; x < stage.width(); ++x)
            stage.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 11) & 0xFF));
    game->show();
    QVERIFY(QTest::qWaitForWindowExposed(game));
    StageCanvas *canvas = game->main()->canvas();
    QCOMPARE(canvas->size(), QSize(600, 320));
    const QImage grabbed = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.size(), QSize(qRound(600 * m_density), qRound(320 * m_density)));

    const int k = int(std::floor(m_density));
    QCOMPARE(canvas->step(), k);
    const QPoint origin((grabbed.width() - 600 * k) / 2, (grabbed.height() - 320 * k) / 2);
    QCOMPARE(canvas->drawnArea(), QRect(origin, QSize(600 * k, 320 * k)));
    int off = 0;
    QString first;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x) {
            const int sx = (x - origin.x()) / k;
            const int sy = (y - origin.y()) / k;
            const bool onStage = x >= origin.x() && y >= origin.y() && sx < 600 && sy < 320;
            const QRgb want = onStage ? stage.pixel(sx, sy) | 0xFF000000u : qRgb(0, 0, 0);
            if ((grabbed.pixel(x, y) | 0xFF000000u) != want && off++ == 0)
                first = QStringLiteral("device pixel %1,%2").arg(x).arg(y);
        }
    QVERIFY2(
        off == 0,
        qPrintable(QStringLiteral("%1 device pixels off, the first at %2").arg(off).arg(first)));

    QSignalSpy clicks(canvas, &StageCanvas::clicked);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(clicks.count(), 1);
}

// The balloon markers and the title card keep to the point of the stage they
// stand on, wherever the stage is drawn, and are cut to its picture; where the
// stage fills the canvas they are where they always were.
void TestHighDensity::overlaysKeepToTheStage()
{
    ScreensFixture fixture;
    Form1 *game = Form1::instance();
    game->show();
    QVERIFY(QTest::qWaitForWindowExposed(game));
    StageCanvas *canvas = game->main()->canvas();
    QVERIFY(game->placeMarker(0, 200));
    QVERIFY(game->setMarkerVisible(0, true));
    game->lbl_Title()->show();
    const int k = canvas->step();
    const QRect drawn = canvas->drawnArea();
    const auto onScreen = [&](const QPointF &stagePoint) {
        return QPointF(drawn.topLeft()) + stagePoint * k;
    };
    const auto centreOf = [&](const QWidget *w) {
        return QRectF(QRectF(w->geometry()).topLeft() * m_density, QSizeF(w->size()) * m_density)
            .center();
    };
    const QPointF marker = centreOf(game->huki(0));
    const QPointF markerWanted = onScreen(QPointF(216, 312));
    QVERIFY2(std::abs(marker.x() - markerWanted.x()) <= m_density &&
                 std::abs(marker.y() - markerWanted.y()) <= m_density,
             qPrintable(QStringLiteral("marker centred at %1,%2, its stage point at %3,%4")
                            .arg(marker.x())
                            .arg(marker.y())
                            .arg(markerWanted.x())
                            .arg(markerWanted.y())));
    const QPointF title = centreOf(game->lbl_Title());
    const QPointF titleWanted = onScreen(QPointF(296.5, 172.5));
    QVERIFY(std::abs(title.x() - titleWanted.x()) <= m_density &&
            std::abs(title.y() - titleWanted.y()) <= m_density);

    // The part of the marker that shows ends at the bottom of the picture.
    QRegion visible = game->huki(0)->visibleRegion();
    if (!game->huki(0)->mask().isEmpty())
        visible &= game->huki(0)->mask();
    const QRect shown = visible.boundingRect().translated(game->huki(0)->pos());
    QVERIFY2(std::abs((shown.bottom() + 1) * m_density - (drawn.bottom() + 1)) < m_density,
             qPrintable(QStringLiteral("the marker shows down to %1, the picture ends at %2")
                            .arg((shown.bottom() + 1) * m_density)
                            .arg(drawn.bottom() + 1)));
    if (qFuzzyCompare(qreal(k), m_density)) {
        QCOMPARE(game->huki(0)->geometry(), QRect(200, 296, 32, 32));
        QCOMPARE(game->lbl_Title()->geometry(), QRect(184, 160, 225, 25));
    }
}

QTEST_MAIN(TestHighDensity)
#include "test_high_density.moc"
