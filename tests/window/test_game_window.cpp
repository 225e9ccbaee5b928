// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "support/autoplayer.h"
#include "support/fixtures.h"
#include "support/game_state.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Module1;

namespace {

QWidget *control(Form1 *form, const QString &name)
{
    if (name == QLatin1String("main"))
        return form->main();
    return form->findChild<QWidget *>(name);
}

// What the window shows over a control's place, as the player sees it: the
// control, what lies under it and what covers it.
QImage shownOver(Form1 *form, const QWidget *control)
{
    const QRect place(control->mapTo(form, QPoint(0, 0)), control->size());
    return form->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether some pixel is within `tolerance` of `colour` in every channel.
bool shows(const QImage &image, QColor colour, int tolerance = 0)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance &&
                qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

// Accessibility events seen while a handler is installed.
QList<QAccessible::Event> g_events;
QObject *g_eventSource = nullptr;
void recordAccessibility(QAccessibleEvent *event)
{
    if (event->object() == g_eventSource)
        g_events << event->type();
}

} // namespace

class TestGameWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetGameState(); }
    void cleanup() { resetGameState(); }

    void windowFrame();
    void controlsAtStart_data();
    void controlsAtStart();
    void looks();
    void stacking();
    void markersAreClippedToTheStage();
    void markerPictures();
    void handlers_data();
    void handlers();
    void clicksOnOtherControlsSetNothing_data();
    void clicksOnOtherControlsSetNothing();
    void spaceWorksWhateverHasTheFocus();
    void spaceInAnotherWindowAnswersNothing_data();
    void spaceInAnotherWindowAnswersNothing();
    void timerTickDisablesTheTimer();
    void surfacesStartInTheirBackColours();
    void hidingKeepsUnloadingResets();
    void stageIsScaledWithoutBlur();
    void messagesReachScreenReaders();
    void closeBoxIsOnlyReported();
};

void TestGameWindow::windowFrame()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QCOMPARE(form->windowTitle(), QStringLiteral("ルフナリ"));
    QCOMPARE(form->size(), QSize(604, 449));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    const QPoint centre = form->screen()->availableGeometry().center();
    QVERIFY(qAbs(form->geometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(form->geometry().center().y() - centre.y()) <= 1);
}

void TestGameWindow::controlsAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // relative to the window, or to the stage area
    QTest::addColumn<bool>("visible");

    QTest::newRow("main") << "main" << QRect(0, 0, 604, 324) << true;
    QTest::newRow("huki(0)") << "huki(0)" << QRect(88, 296, 32, 32) << false;
    QTest::newRow("huki(1)") << "huki(1)" << QRect(272, 288, 32, 32) << false;
    QTest::newRow("lbl_Title") << "lbl_Title" << QRect(184, 160, 225, 25) << false;
    QTest::newRow("Label2") << "Label2" << QRect(0, 320, 604, 129) << true;
    QTest::newRow("lbl_Msg") << "lbl_Msg" << QRect(8, 328, 585, 113) << true;
    QTest::newRow("btn_Talk(0)") << "btn_Talk(0)" << QRect(8, 384, 585, 25) << false;
    QTest::newRow("btn_Talk(1)") << "btn_Talk(1)" << QRect(8, 416, 585, 25) << false;
}

void TestGameWindow::controlsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);

    Form1::showWindow();
    QWidget *w = control(Form1::instance(), name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->isVisible(), visible);
}

void TestGameWindow::looks()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();

    QCOMPARE(form->lbl_Msg()->text(), QString());
    QVERIFY(form->lbl_Msg()->wordWrap());
    QCOMPARE(form->lbl_Next()->text(), QStringLiteral("Click or Space key to Next"));
    QCOMPARE(form->lbl_Next()->pos(), QPoint(416, 424));
    QCOMPARE(form->lbl_Title()->text(), QStringLiteral("Label2"));
    QCOMPARE(form->lbl_Title()->alignment(), Qt::AlignCenter);

    // The colours as drawn. An empty message area is white from edge to edge
    // inside its frame; a message is black on that white; the prompt is blue
    // on it; a title card is white on the black stage.
    const QImage empty = shownOver(form, form->lbl_Msg());
    QVERIFY(!shows(empty, Qt::black, 100));
    QCOMPARE(empty.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(shownOver(form, form->Label2()).pixelColor(300, 4), QColor(Qt::white));
    form->setMessage(QStringLiteral("■■■■ ルフナ"));
    const QImage message = shownOver(form, form->lbl_Msg());
    QVERIFY(shows(message, Qt::black));
    QCOMPARE(message.pixelColor(message.width() - 2, message.height() - 2), QColor(Qt::white));
    form->setNextVisible(true);
    const QImage prompt = shownOver(form, form->lbl_Next());
    QVERIFY(shows(prompt, QColor(33, 94, 218), 10));
    QVERIFY(shows(prompt, Qt::white));
    form->setTitleVisible(true);
    const QImage title = shownOver(form, form->lbl_Title());
    QVERIFY(shows(title, Qt::white, 10));
    QVERIFY(shows(title, Qt::black));
    QCOMPARE(form->btn_Talk(0)->text(), QStringLiteral("Command1"));
    QCOMPARE(form->timerInterval(), 0);
    QVERIFY(!form->Timer1()->isActive());

    // Every text is bold, in the game's Gothic (the substitute where the
    // original face is not installed), at its own size.
    const QList<QPair<QWidget *, qreal>> sizes = {{form->lbl_Msg(), 12.0},
                                                  {form->lbl_Title(), 18.0},
                                                  {form->lbl_Next(), 9.75},
                                                  {form->btn_Talk(0), 11.25}};
    // Fontconfig names the substitute in the player's language ("IPA Pゴシック"
    // under a Japanese locale), so it is compared by the name it has here.
    const QString substitute = QFontInfo(QFont(QStringLiteral("IPAPGothic"))).family();
    for (const auto &[widget, points] : sizes) {
        const QFontInfo info(widget->font());
        QVERIFY2(info.family() == substitute || info.family() == QStringLiteral("ＭＳ Ｐゴシック"),
                 qPrintable(info.family()));
        QVERIFY(info.bold());
        QCOMPARE(widget->font().pointSizeF(), points);
    }
}

void TestGameWindow::stacking()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    const QPoint promptSpot = form->lbl_Next()->geometry().center();
    form->setNextVisible(true);
    QCOMPARE(form->childAt(promptSpot), form->lbl_Next());
    QCOMPARE(form->childAt(QPoint(100, 340)), form->lbl_Msg());
    // The lower answer button covers the prompt's place.
    form->setAnswerVisible(1, true);
    QCOMPARE(form->childAt(promptSpot), form->btn_Talk(1));
}

void TestGameWindow::markersAreClippedToTheStage()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    form->setMarkerVisible(0, true);
    QCOMPARE(form->huki(0)->parentWidget(), form->main()->canvas());
    QCOMPARE(form->main()->canvas()->geometry(), QRect(2, 2, 600, 320));
    // Only the upper 24 rows of the speech tail are on the stage.
    QCOMPARE(form->huki(0)->visibleRegion().boundingRect(), QRect(0, 0, 32, 24));
}

void TestGameWindow::markerPictures()
{
    Form1 *form = Form1::instance();
    for (int i = 0; i < 2; ++i) {
        const QImage img = form->huki(i)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(img.size(), QSize(32, 32));
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                ++opaque;
                // White, however much of the pixel the shape covers.
                QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 250);
            }
        }
        QVERIFY2(opaque > 60 && opaque < 600, qPrintable(QString::number(opaque)));
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    }
    // The speech tail rises from the bottom edge; the thought tail's circles grow
    // towards the bottom.
    const QImage speech = form->huki(0)->pixmap().toImage();
    QVERIFY(qAlpha(speech.pixel(6, 31)) > 0 || qAlpha(speech.pixel(10, 31)) > 0);
    const QImage thought = form->huki(1)->pixmap().toImage();
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < 32; ++x)
            n += qAlpha(thought.pixel(x, y)) > 127;
        return n;
    };
    QVERIFY(rowInk(5) < rowInk(13));
    QVERIFY(rowInk(13) < rowInk(24));
}

void TestGameWindow::handlers_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("talk");
    QTest::addColumn<int>("talkNo");

    // Signals start as f_Next 0, f_Talk 0, talk_No 7 (a value nothing sets).
    QTest::newRow("click on main") << "main" << -1 << 0 << 7;
    QTest::newRow("click on the stage border") << "border" << -1 << 0 << 7;
    QTest::newRow("click on lbl_Next") << "prompt" << -1 << 0 << 7;
    QTest::newRow("Space") << "space" << -1 << 0 << 7;
    QTest::newRow("Shift+Space") << "shift space" << -1 << 0 << 7;
    QTest::newRow("Enter does nothing") << "enter" << 0 << 0 << 7;
    QTest::newRow("a letter does nothing") << "letter" << 0 << 0 << 7;
    QTest::newRow("upper answer clears f_Next") << "answer 0" << 0 << -1 << 0;
    QTest::newRow("lower answer clears f_Next") << "answer 1" << 0 << -1 << 1;
}

void TestGameWindow::handlers()
{
    QFETCH(QString, input);
    QFETCH(int, next);
    QFETCH(int, talk);
    QFETCH(int, talkNo);

    Form1::showWindow();
    Form1 *form = Form1::instance();
    form->setNextVisible(true);
    form->setAnswerVisible(0, true);
    form->setAnswerVisible(1, true);
    runnerSignals().talk_No = 7;
    runnerSignals().f_Next = input.startsWith(QLatin1String("answer")) ? True : False;
    runnerSignals().f_Talk = False;

    if (input == QLatin1String("main"))
        QTest::mouseClick(form->main()->canvas(), Qt::LeftButton, {}, QPoint(300, 100));
    else if (input == QLatin1String("border"))
        QTest::mouseClick(form->main(), Qt::LeftButton, {}, QPoint(1, 1));
    else if (input == QLatin1String("prompt"))
        QTest::mouseClick(form->lbl_Next(), Qt::LeftButton);
    else if (input == QLatin1String("space"))
        QTest::keyClick(form, Qt::Key_Space);
    else if (input == QLatin1String("shift space"))
        QTest::keyClick(form, Qt::Key_Space, Qt::ShiftModifier);
    else if (input == QLatin1String("enter"))
        QTest::keyClick(form, Qt::Key_Return);
    else if (input == QLatin1String("letter"))
        QTest::keyClick(form, Qt::Key_Q); // A, S and M are the player's comforts
    else
        QTest::mouseClick(form->btn_Talk(input.back().digitValue()), Qt::LeftButton);

    QCOMPARE(int(runnerSignals().f_Next), next);
    QCOMPARE(int(runnerSignals().f_Talk), talk);
    QCOMPARE(int(runnerSignals().talk_No), talkNo);
}

void TestGameWindow::clicksOnOtherControlsSetNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Label2") << "Label2";
    QTest::newRow("lbl_Msg") << "lbl_Msg";
    QTest::newRow("shown huki(0)") << "huki(0)";
    QTest::newRow("shown huki(1)") << "huki(1)";
    QTest::newRow("shown lbl_Title") << "lbl_Title";
}

void TestGameWindow::clicksOnOtherControlsSetNothing()
{
    QFETCH(QString, name);
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QWidget *w = control(form, name);
    w->show();
    runnerSignals().f_Next = False;
    // Click near the top, where even the clipped marker is on the stage.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, 4));
    QCOMPARE(int(runnerSignals().f_Next), 0);
}

void TestGameWindow::spaceWorksWhateverHasTheFocus()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    form->setAnswerVisible(0, true);
    QApplication::setActiveWindow(form);
    form->btn_Talk(0)->setFocus();
    QVERIFY(form->btn_Talk(0)->hasFocus());
    runnerSignals().f_Next = False;
    QTest::keyPress(form->btn_Talk(0), Qt::Key_Space);
    QCOMPARE(int(runnerSignals().f_Next), -1);
    QTest::keyRelease(form->btn_Talk(0), Qt::Key_Space);

    // Holding the key down: the system repeats the press, and every repeat
    // asks for the next message again.
    for (int repeat = 0; repeat < 3; ++repeat) {
        runnerSignals().f_Next = False;
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(form->main()->canvas(), &held);
        QVERIFY(held.isAutoRepeat());
        QCOMPARE(int(runnerSignals().f_Next), -1);
    }
}

void TestGameWindow::spaceInAnotherWindowAnswersNothing_data()
{
    QTest::addColumn<bool>("overTheGame"); // a dialog of the game window, or a window of its own
    QTest::newRow("a dialog over the game window") << true;
    QTest::newRow("another window of the game") << false;
}

// Space is the game window's: pressed in a box over it (the store's warning, say)
// or in another of the game's windows, it asks for no message.
void TestGameWindow::spaceInAnotherWindowAnswersNothing()
{
    QFETCH(bool, overTheGame);
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QWidget other(overTheGame ? form : nullptr, overTheGame ? Qt::Dialog : Qt::Window);
    QPushButton button(QStringLiteral("OK"), &other);
    other.show();
    QApplication::setActiveWindow(&other);
    button.setFocus();
    QVERIFY(button.hasFocus());

    runnerSignals().f_Next = False;
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&other, Qt::Key_Space);
    QCOMPARE(int(runnerSignals().f_Next), 0);
    // The game window itself still answers it.
    QTest::keyClick(form, Qt::Key_Space);
    QCOMPARE(int(runnerSignals().f_Next), -1);
}

void TestGameWindow::timerTickDisablesTheTimer()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QVERIFY(form->setTimerInterval(20));
    QVERIFY(!form->setTimerInterval(-1000));
    QCOMPARE(form->timerInterval(), 20);
    runnerSignals().f_Next = True;
    runnerSignals().f_Timer = False;
    form->setTimerEnabled(true);
    QTRY_COMPARE(int(runnerSignals().f_Timer), -1);
    QCOMPARE(int(runnerSignals().f_Next), 0);
    // One tick per enabling: a timer that is not active sends no second tick.
    QVERIFY(!form->Timer1()->isActive());

    // The tick handler disables the timer itself, whatever kind of timer
    // delivered the tick: here it arrives while the timer still runs.
    form->setTimerInterval(60000);
    form->setTimerEnabled(true);
    QVERIFY(form->Timer1()->isActive());
    form->onTimerTick();
    QVERIFY(!form->Timer1()->isActive());
}

void TestGameWindow::surfacesStartInTheirBackColours()
{
    StageLayers &l = Form1::instance()->layers();
    const QList<QPair<PictureSurface *, QRgb>> surfaces = {{&l.main, qRgb(0, 0, 0)},
                                                           {&l.back, qRgb(255, 255, 255)},
                                                           {&l.view, qRgb(255, 255, 255)},
                                                           {&l.view_mask, qRgb(0, 0, 0)},
                                                           {&l.chara[19], qRgb(255, 255, 255)}};
    for (const auto &[surface, colour] : surfaces) {
        QCOMPARE(surface->image().pixel(0, 0), colour);
        QCOMPARE(surface->image().pixel(surface->size().width() - 1, 10), colour);
        QVERIFY(surface->picture().isNone());
    }
    QCOMPARE(l.main.size(), QSize(600, 320));
    QCOMPARE(l.view.size(), QSize(320, 320));
    QCOMPARE(l.chara[0].size(), QSize(200, 320));
    QVERIFY(l.chara[0].tag.isEmpty());
}

void TestGameWindow::hidingKeepsUnloadingResets()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("D4\nH03kept"));
    Form1::showWindow();
    {
        AutoPlayer player;
        QCOMPARE(RunEvent(1), RunResult::Completed);
    }
    Form1 *form = Form1::instance();
    form->layers().main.image().fill(qRgb(9, 99, 199));
    form->layers().chara[3].tag = QStringLiteral("105");
    form->setMessage(QStringLiteral("still here"));

    Form1::hideWindow();
    QVERIFY(Form1::exists());
    Form1::showWindow();
    QCOMPARE(Form1::instance(), form);
    QCOMPARE(form->layers().main.image().pixel(10, 10), qRgb(9, 99, 199));
    QCOMPARE(form->layers().chara[3].tag, QStringLiteral("105"));
    QCOMPARE(form->lbl_Msg()->text(), QStringLiteral("still here"));
    QCOMPARE(form->timerInterval(), 4000); // kept across runs

    Form1::unload();
    QVERIFY(!Form1::exists());
    Form1::showWindow();
    form = Form1::instance();
    QCOMPARE(form->layers().main.image().pixel(10, 10), qRgb(0, 0, 0));
    QVERIFY(form->layers().chara[3].tag.isEmpty());
    QCOMPARE(form->lbl_Msg()->text(), QString());
    QCOMPARE(form->timerInterval(), 0);
}

void TestGameWindow::stageIsScaledWithoutBlur()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QImage &stage = form->layers().main.image();
    // A one-pixel checkerboard shows any smoothing at once.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 600; ++x)
            stage.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));

    QImage shown(1200, 640, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2.0);
    shown.fill(Qt::red);
    form->main()->canvas()->render(&shown);
    for (int y = 0; y < 640; y += 37) {
        for (int x = 0; x < 1200; x += 41) {
            const QRgb expected = ((x / 2) + (y / 2)) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            QCOMPARE(shown.pixel(x, y), expected);
        }
    }
}

void TestGameWindow::messagesReachScreenReaders()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QAccessibleInterface *msg = QAccessible::queryAccessibleInterface(form->lbl_Msg());
    QVERIFY(msg);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(form->btn_Talk(0));
    QVERIFY(button);

    g_events.clear();
    g_eventSource = form->lbl_Msg();
    QAccessible::installUpdateHandler(recordAccessibility);
    form->setMessage(QStringLiteral("おはよう"));
    form->setAnswerCaption(0, QStringLiteral("はい"));
    QAccessible::installUpdateHandler(nullptr);

    // Events reach the handler only where the platform runs an accessibility
    // bridge; the offscreen test platform has none.
    if (QAccessible::isActive())
        QVERIFY(g_events.contains(QAccessible::NameChanged));
    QCOMPARE(msg->text(QAccessible::Name), QStringLiteral("おはよう"));
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("はい"));
}

// The window says its close box was clicked and goes; what that means (the
// game ends) is for whoever listens, so on its own it ends nothing.
void TestGameWindow::closeBoxIsOnlyReported()
{
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QSignalSpy reported(form, &Form1::closeBoxClicked);
    QVERIFY(form->close());
    QCOMPARE(reported.count(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(!quitRequested());
}

QTEST_MAIN(TestGameWindow)
#include "test_game_window.moc"
