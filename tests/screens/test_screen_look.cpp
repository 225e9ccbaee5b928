// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// What every screen is made of and where it lies, as created.

#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "ui/ui_resources.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

// Checks the screen windows in the state they are built in: size, flags and position, the place
// and hidden state of the listed controls, cursors and stacking of the hot spots, focus policy and
// pictures. Qt Test pairs a test with the function of the same name plus _data and runs it once
// per row, so a test fetches a window's name and gets that window through makeScreen. Controls are
// looked up by object name, so the names in the rows must match those the screens set. Only
// frame() shows a whole window; the other tests examine it unshown.
class TestScreenLook : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
    void elements_data();
    void elements();
    void hotSpots_data();
    void hotSpots();
    void nothingTakesTheFocus_data();
    void nothingTakesTheFocus();
    void pictures_data();
    void pictures();
};

void TestScreenLook::frame_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("client");
    // Sizes are of the client area alone; frame() adds the border itself.
    QTest::newRow("title screen") << "Form0" << QSize(221, 301);
    QTest::newRow("day select") << "Form2" << QSize(442, 301);
    QTest::newRow("next-day dialog") << "Form3" << QSize(221, 301);
    QTest::newRow("ending window") << "Form4" << QSize(221, 301);
}

void TestScreenLook::frame()
{
    QFETCH(QString, window);
    QFETCH(QSize, client);

    ScreensFixture fixture;
    ScreenWindow *form = makeScreen(window);
    QCOMPARE(form->objectName(), window);
    QCOMPARE(form->client()->size(), client);
    QCOMPARE(form->client()->pos(), QPoint(ScreenWindow::frameWidth, ScreenWindow::frameWidth));
    // The border lies on both sides of each axis, so the client size grows by twice frameWidth.
    // Minimum and maximum must both equal the result, which keeps the window from being resized.
    const QSize outer = client + QSize(2, 2) * ScreenWindow::frameWidth;
    QCOMPARE(form->size(), outer);
    QCOMPARE(form->minimumSize(), outer);
    QCOMPARE(form->maximumSize(), outer);

    // No title bar, out of the taskbar.
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form->windowType(), Qt::Tool);

    // Centred, before it is ever shown.
    QVERIFY(!form->isVisible());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel is allowed for rounding. A 221-pixel client plus two equal borders is always an
    // odd width, which has no exact middle in an area of even width.
    QVERIFY(qAbs(form->frameGeometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(form->frameGeometry().center().y() - area.center().y()) <= 1);
    form->showOnTop();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Asked again once the window is exposed, since showing it is the moment the desktop could
    // have moved it.
    QVERIFY(qAbs(form->frameGeometry().center().x() - area.center().x()) <= 1);

    // The program icon, given once the window has been drawn.
    QTRY_VERIFY(form->windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(!form->windowIcon().pixmap(32).isNull());
    // Only the sizes a window uses; the launcher's large ones are installed files.
    for (const QSize &size : form->windowIcon().availableSizes())
        QVERIFY2(size.width() <= UiResources::windowIconSize,
                 qPrintable(QString::number(size.width())));
}

void TestScreenLook::elements_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");

    // Names each row after its window and control, such as "Form2 menu(3)", so a failure says
    // which element is off. The character pointers are stored as QString, matching the columns.
    auto row = [](const char *window, const char *control, QRect geometry, bool shown) {
        QTest::addRow("%s %s", window, control) << window << control << geometry << shown;
    };
    row("Form0", "pic_title(0)", {0, 0, 220, 300}, true);
    row("Form0", "pic_title(1)", {0, 0, 220, 300}, false);
    row("Form0", "pic_title(2)", {0, 0, 220, 300}, false);
    row("Form0", "pic_title(3)", {0, 0, 220, 300}, false);
    // The spare default picture lies outside the client area.
    row("Form0", "pic_title(4)", {232, 0, 220, 300}, true);
    row("Form0", "Label1", {80, 168, 81, 17}, true);
    row("Form0", "Label2", {80, 192, 81, 17}, true);
    row("Form0", "Label3", {80, 216, 73, 25}, true);
    row("Form0", "Label4", {80, 248, 49, 25}, true);
    row("Form0", "Label5", {168, 280, 49, 17}, true);
    row("Form2", "Image1", {0, 0, 220, 300}, true);
    row("Form2", "Image2", {221, 0, 220, 300}, true);
    // The day select client is two halves of 221 pixels. The right picture starts at x 221, the
    // same column as Line1, whose height of 305 runs 4 pixels past the 301 of the client and is
    // clipped there.
    row("Form2", "Line1", {221, 0, 1, 305}, true);
    row("Form2", "Label1", {264, 240, 105, 25}, true);
    // The day images have their final geometry from the start but stay hidden, which is why
    // hotSpots() must show them before it can test their stacking.
    row("Form2", "menu(0)", {25, 60, 80, 30}, false);
    row("Form2", "menu(1)", {25, 105, 80, 35}, false);
    row("Form2", "menu(2)", {25, 155, 80, 35}, false);
    row("Form2", "menu(3)", {25, 205, 90, 35}, false);
    row("Form2", "menu(4)", {246, 60, 60, 35}, false);
    row("Form2", "menu(5)", {246, 110, 75, 30}, false);
    row("Form2", "menu(6)", {246, 160, 80, 30}, false);
    row("Form3", "picture", {0, 0, 220, 300}, true);
    row("Form3", "Label1", {72, 112, 89, 25}, true);
    row("Form3", "Label2", {72, 168, 105, 25}, true);
    row("Form4", "pic_end(0)", {0, 0, 220, 300}, false);
    row("Form4", "pic_end(1)", {0, 0, 220, 300}, false);
    row("Form4", "pic_end(2)", {0, 0, 220, 300}, false);
    row("Form4", "Label2", {112, 260, 97, 25}, true);
}

void TestScreenLook::elements()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);

    ScreensFixture fixture;
    ScreenWindow *form = makeScreen(window);
    QWidget *widget = form->client()->findChild<QWidget *>(control);
    QVERIFY(widget);
    // findChild searches all levels, so this makes sure the control sits directly in the client
    // area; only then is its geometry in client coordinates.
    QCOMPARE(widget->parentWidget(), form->client());
    QCOMPARE(widget->geometry(), geometry);
    // isVisible() would be false for every control here, because the window itself is not shown.
    // isHidden() reports the control's own state.
    QCOMPARE(!widget->isHidden(), shown);
}

void TestScreenLook::hotSpots_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("title screen") << "Form0";
    QTest::newRow("day select") << "Form2";
    QTest::newRow("next-day dialog") << "Form3";
    QTest::newRow("ending window") << "Form4";
}

void TestScreenLook::hotSpots()
{
    QFETCH(QString, window);

    ScreensFixture fixture;
    ScreenWindow *form = makeScreen(window);
    const QImage hand = builtIn(QStringLiteral("hand"));
    QCOMPARE(hand.size(), QSize(32, 32));
    const QList<HotSpot *> spots = form->findChildren<HotSpot *>();
    QVERIFY(!spots.isEmpty());
    for (HotSpot *spot : spots) {
        const QCursor cursor = spot->cursor();
        QCOMPARE(cursor.shape(), Qt::BitmapCursor);
        // QImage comparison also fails on differing formats, so both sides are brought to ARGB32
        // and only the pixels count.
        QCOMPARE(cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 hand.convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(cursor.hotSpot(), UiResources::handHotSpot);
        QVERIFY(!spot->autoFillBackground());
        QVERIFY(spot->text().isEmpty());
        // Over the picture beneath: every hot spot is stacked above the pages,
        // the day images too once they are shown.
        spot->show();
        // childAt() skips hidden widgets and returns the topmost of the rest. For menu(0) at (25,
        // 60), 80 by 30, the point asked for is (64, 74).
        QCOMPARE(form->client()->childAt(spot->geometry().center()), spot);
        // Captionless ones draw nothing at all; day images show their strip.
        if (spot->objectName().startsWith(QLatin1String("menu(")))
            QCOMPARE(spot->pixmap().size(), spot->size());
        else
            QVERIFY(spot->pixmap().isNull());
    }
}

void TestScreenLook::nothingTakesTheFocus_data()
{
    // Same windows as for hotSpots(); a row added there is tested here too.
    hotSpots_data();
}

void TestScreenLook::nothingTakesTheFocus()
{
    QFETCH(QString, window);

    ScreensFixture fixture;
    ScreenWindow *form = makeScreen(window);
    const QList<QWidget *> children = form->findChildren<QWidget *>();
    // With no focus policy, neither Tab nor a click can move the focus to a child, so key presses
    // go to the window itself.
    for (QWidget *child : children)
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
}

void TestScreenLook::pictures_data()
{
    addPictureControlRows(false);
}

void TestScreenLook::pictures()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, picture);

    ScreensFixture fixture;
    ScreenWindow *form = makeScreen(window);
    // Matches type as well as name, so a control that is not a QLabel fails the check below.
    auto *label = form->client()->findChild<QLabel *>(control);
    QVERIFY(label);
    const QImage expected = builtIn(picture);
    QCOMPARE(shownImage(label), expected);
    // The picture must fill its label exactly, with no scaling or cropping. Together with
    // elements() this fixes the image sizes: day3 has to be 80 by 35.
    QCOMPARE(expected.size(), label->size());
}

// Supplies main() with a QApplication, which widgets need. The moc include has to follow because
// the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestScreenLook)
#include "test_screen_look.moc"
