// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The game window in fullscreen, on a 1920 by 1080 screen: F11 and Alt+Enter
// toggle it, the stage and the message area take the largest whole multiple of
// their design that fits, centred on black, the choice is kept for the next
// start, and a screen reader hears it. Run at the desktop's scale 1 and 1.5.

#include "progress/player_preferences.h"
#include "support/game_state.h"
#include "support/store_fixture.h"
#include "window/comfort_settings.h"
#include "window/form1.h"
#include "window/stage_view.h"
#include "window/window_scale.h"

#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <memory>

using namespace Module1;

class TestFullScreen : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<StoreFixture>();
        resetGameState();
        ComfortSettings::instance().reload();
    }
    void cleanup()
    {
        Form1::unload();
        flushComfortWrites();
        m_store.reset();
        ComfortSettings::instance().reload();
    }

    void wholeStep_data();
    void wholeStep();
    void keysToggleFullScreen_data();
    void keysToggleFullScreen();
    void keptForTheNextStart();
    void sizesTheScreenCannotHoldAreNotOffered();

private:
    std::unique_ptr<StoreFixture> m_store;
};

void TestFullScreen::wholeStep_data()
{
    QTest::addColumn<QSize>("room"); // device pixels
    QTest::addColumn<int>("step");
    QTest::newRow("a 1280 by 800 laptop") << QSize(1280, 800) << 1;
    QTest::newRow("full HD") << QSize(1920, 1080) << 2;
    QTest::newRow("twice the design exactly") << QSize(1208, 898) << 2;
    QTest::newRow("a pixel short of twice, across") << QSize(1207, 2000) << 1;
    QTest::newRow("a pixel short of twice, down") << QSize(2000, 897) << 1;
    QTest::newRow("2560 by 1440") << QSize(2560, 1440) << 3;
    QTest::newRow("4K") << QSize(3840, 2160) << 4;
    QTest::newRow("smaller than the design") << QSize(800, 400) << 1;
}

void TestFullScreen::wholeStep()
{
    QFETCH(QSize, room);
    QFETCH(int, step);
    QCOMPARE(WindowScale::wholeStep(room, Form1::DesignSize), step);
}

void TestFullScreen::keysToggleFullScreen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F11") << int(Qt::Key_F11) << int(Qt::NoModifier);
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier);
    QTest::newRow("Alt+keypad Enter")
        << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier);
}

void TestFullScreen::keysToggleFullScreen()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Form1::showWindow();
    Form1 *game = Form1::instance();
    QVERIFY(QTest::qWaitForWindowExposed(game));
    game->setMessage(QStringLiteral("一つめ。"));
    StageCanvas *stage = game->main()->canvas();
    const QSize windowed = game->size();
    const qreal density = game->devicePixelRatioF();
    const QRect screen = game->screen()->geometry();

    QTest::keyClick(stage, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(game->isFullScreen());
    QTRY_COMPARE(game->geometry(), screen);
    // 1920 by 1080 device pixels hold the design twice, whatever the desktop's
    // scale: the stage in blocks of 2 by 2, centred.
    QCOMPARE(game->fullScreenStep(), 2);
    QTRY_COMPARE(stage->step(), 2);
    QCOMPARE(stage->drawnArea().size(), QSize(1200, 640));
    const QPointF stageAt = QPointF(stage->mapTo(game, QPoint(0, 0))) * density;
    QVERIFY2(std::abs(stageAt.x() - (1920 - 1208) / 2.0 - 4) <= 1.5 &&
                 std::abs(stageAt.y() - (1080 - 898) / 2.0 - 4) <= 1.5,
             qPrintable(QStringLiteral("the stage at %1,%2").arg(stageAt.x()).arg(stageAt.y())));
    // The message area with it, its words twice as large.
    QCOMPARE(qRound(game->lbl_Msg()->width() * density), 585 * 2);
    QCOMPARE(game->lbl_Msg()->font().pointSizeF() * density, 24.0);
    const QImage shot = game->grab().toImage();
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::black));
    QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(Qt::black));
    const QPoint message = game->lbl_Msg()->geometry().bottomRight() - QPoint(4, 4);
    QCOMPARE(shot.pixelColor((QPointF(message) * density).toPoint()), QColor(Qt::white));
    QCOMPARE(stage->accessibleName(), QStringLiteral("全画面表示になりました。一つめ。"));
    flushComfortWrites();
    QVERIFY(loadPreferences().fullScreen);

    // And back, with the same key: the window as it was.
    QTest::keyClick(stage, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!game->isFullScreen());
    QTRY_COMPARE(game->size(), windowed);
    QTRY_COMPARE(stage->step(), int(std::floor(density + 1e-6)));
    QCOMPARE(game->lbl_Msg()->geometry(), QRect(8, 328, 585, 113));
    QCOMPARE(stage->accessibleName(), QStringLiteral("ウィンドウ表示になりました。一つめ。"));
    flushComfortWrites();
    QVERIFY(!loadPreferences().fullScreen);
}

// The next game window (the next day, the next start) fills the screen at once.
void TestFullScreen::keptForTheNextStart()
{
    Form1::showWindow();
    QVERIFY(QTest::qWaitForWindowExposed(Form1::instance()));
    QTest::keyClick(Form1::instance()->main()->canvas(), Qt::Key_F11);
    QTRY_VERIFY(Form1::instance()->isFullScreen());
    Form1::unload();
    flushComfortWrites();
    ComfortSettings::instance().reload();

    Form1::showWindow();
    Form1 *game = Form1::instance();
    QVERIFY(QTest::qWaitForWindowExposed(game));
    QTRY_VERIFY(game->isFullScreen());
    QTRY_COMPARE(game->main()->canvas()->step(), 2);
}

// 1208 by 898 fits the 1920 by 1080 screen, not the 1280 by 720 it is at the
// desktop's 1.5: there 2 倍 is not offered, and asked for (a kept choice) the
// window takes the largest size that fits.
void TestFullScreen::sizesTheScreenCannotHoldAreNotOffered()
{
    Form1::showWindow();
    Form1 *game = Form1::instance();
    QVERIFY(QTest::qWaitForWindowExposed(game));
    const bool small = game->screen()->geometry().height() < 1000;
    std::unique_ptr<QMenu> menu(ComfortSettings::instance().menu(game, [] {}));
    QCOMPARE(menu->findChild<QAction *>(QStringLiteral("actionSize20"))->isEnabled(), !small);
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("actionSize15"))->isEnabled());
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("actionSize10"))->isEnabled());

    WindowScale::apply(2);
    QCOMPARE(game->size(), small ? QSize(906, 674) : QSize(1208, 898));
    WindowScale::apply(1);
    QCOMPARE(game->size(), Form1::DesignSize);
}

QTEST_MAIN(TestFullScreen)
#include "test_fullscreen.moc"
