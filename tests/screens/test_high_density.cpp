// The windows on a high-density screen: run at QT_SCALE_FACTOR 2 and 1.5. The
// game's own pictures are the ones drawn for that density, taking the room of
// the plain ones; the stage stays whole stage pixels, enlarged without blending.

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
#include <QTest>

namespace {

QWidget *make(const QString &window)
{
    if (window == QLatin1String("Form0"))
        return Form0::instance();
    if (window == QLatin1String("Form1"))
        return Form1::instance();
    if (window == QLatin1String("Form2"))
        return Form2::instance();
    if (window == QLatin1String("Form3"))
        return Form3::instance();
    return Form4::instance();
}

QString suffixFor(qreal density)
{
    return qFuzzyCompare(density, 2) ? QStringLiteral("@2x") : QStringLiteral("@1.5x");
}

} // namespace

class TestHighDensity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
    void handCursor();
    void stageKeepsWholePixels();

private:
    qreal m_density = 1;
};

void TestHighDensity::initTestCase()
{
    m_density = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (!qFuzzyCompare(m_density, 2) && !qFuzzyCompare(m_density, 1.5))
        QSKIP("run with QT_SCALE_FACTOR 2 or 1.5");
    QCOMPARE(UiResources::screenDensity(), m_density);
}

void TestHighDensity::pictures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("picture");
    auto row = [](const char *window, const char *control, const char *picture) {
        QTest::addRow("%s %s", window, control) << window << control << picture;
    };
    row("Form0", "pic_title(0)", "title_default");
    row("Form0", "pic_title(2)", "title_good");
    row("Form0", "pic_title(4)", "title_default");
    row("Form1", "huki(0)", "huki0");
    row("Form1", "huki(1)", "huki1");
    row("Form2", "Image1", "dayselect_left");
    row("Form2", "Image2", "dayselect_right");
    row("Form2", "menu(1)", "day2");
    row("Form2", "menu(4)", "day5");
    row("Form3", "picture", "nextday");
    row("Form4", "pic_end(0)", "ending_excellent");
    row("Form4", "pic_end(2)", "ending_fail");
}

void TestHighDensity::pictures()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, picture);

    ScreensFixture fixture;
    QWidget *form = make(window);
    auto *label = form->findChild<QLabel *>(control);
    QVERIFY(label);
    const QSize room = label->size();
    const QPixmap shown = qobject_cast<const PictureLabel *>(label)
                              ? qobject_cast<const PictureLabel *>(label)->picture()
                              : label->pixmap();
    const QImage drawn(QStringLiteral(":/ui/%1%2.png").arg(picture, suffixFor(m_density)));
    QVERIFY(!drawn.isNull());
    QCOMPARE(shown.devicePixelRatio(), m_density);
    QImage expected = drawn.convertToFormat(QImage::Format_ARGB32);
    expected.setDevicePixelRatio(m_density);
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32), expected);
    // The same room as the plain picture, to a device pixel.
    QVERIFY(qAbs(shown.width() / m_density - room.width()) < 1);
    QVERIFY(qAbs(shown.height() / m_density - room.height()) < 1);
    QCOMPARE(label->size(), room);
}

void TestHighDensity::handCursor()
{
    ScreensFixture fixture;
    const QCursor cursor = Form0::instance()->Label1()->cursor();
    QCOMPARE(cursor.pixmap().devicePixelRatio(), m_density);
    QCOMPARE(cursor.pixmap().size(), QSize(qRound(32 * m_density), qRound(32 * m_density)));
}

void TestHighDensity::stageKeepsWholePixels()
{
    ScreensFixture fixture;
    Form1 *game = Form1::instance();
    QImage &stage = game->layers().main.image();
    // Neighbours all differ, so any blending of two shows.
    for (int y = 0; y < stage.height(); ++y)
        for (int x = 0; x < stage.width(); ++x)
            stage.setPixel(x, y, qRgb((x * 37) & 0xFF, (y * 53) & 0xFF, ((x + y) * 11) & 0xFF));
    game->show();
    QVERIFY(QTest::qWaitForWindowExposed(game));
    const QImage grabbed =
        game->main()->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(grabbed.width(), qRound(600 * m_density));

    // Every screen pixel is one whole stage pixel: the one under it, or at a
    // rounding edge its neighbour.
    int off = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x) {
            const QRgb c = grabbed.pixel(x, y) | 0xFF000000u;
            const int sx = int(x / m_density);
            const int sy = int(y / m_density);
            bool whole = false;
            for (int dy = -1; dy <= 1 && !whole; ++dy)
                for (int dx = -1; dx <= 1 && !whole; ++dx) {
                    const QPoint p(sx + dx, sy + dy);
                    whole = stage.rect().contains(p) && (stage.pixel(p) | 0xFF000000u) == c;
                }
            off += !whole;
        }
    QCOMPARE(off, 0);
}

QTEST_MAIN(TestHighDensity)
#include "test_high_density.moc"
