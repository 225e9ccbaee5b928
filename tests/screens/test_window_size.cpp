// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The window size the player chose (1, 1.5 or 2 times) is the scale the game
// draws every window at, on top of whatever scale the desktop asks for. Chosen
// in the settings menu, it applies at once to the windows up, whichever they
// are, with the pictures drawn for the new density and a day in progress going
// on where it was; kept in preferences.ini, it is the scale of the real game at
// its next start. The progress store plays no part in it.

#include "engine/runner.h"
#include "progress/player_preferences.h"
#include "screens/author_event.h"
#include "screens/day_select.h"
#include "screens/ending_window.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/screen_window.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "ui/ui_resources.h"
#include "window/comfort_settings.h"
#include "window/form1.h"
#include "window/stage_view.h"
#include "window/window_scale.h"

#include <QApplication>
#include <QBackingStore>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

namespace {

QImage premultiplied(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(1);
    return out;
}

QString suffixFor(const QString &size)
{
    return size == u"2"     ? QStringLiteral("@2x")
           : size == u"1.5" ? QStringLiteral("@1.5x")
                            : QString();
}

// The window on the screen, in device pixels, and the buffer it is drawn from.
QRect onScreen(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    const qreal density = handle->devicePixelRatio();
    return QRect((QPointF(handle->geometry().topLeft()) * density).toPoint(),
                 (QSizeF(handle->geometry().size()) * density).toSize());
}
QSize drawingBuffer(QWidget *window)
{
    return (QSizeF(window->backingStore()->size()) * window->devicePixelRatioF()).toSize();
}

// A copy of the game in <root>/app, and a story folder of an author's in
// <root>/story, each with an empty day 1: an author's run of it ends at once.
bool makeGame(const QString &root)
{
    const QDir dir(root);
    if (!dir.mkpath(QStringLiteral("app/ibent")) || !dir.mkpath(QStringLiteral("story/ibent")) ||
        !QFile::copy(QStringLiteral(RUFUNARI_PROGRAM),
                     dir.filePath(QStringLiteral("app/rufunari"))))
        return false;
    for (const char *event : {"app/ibent/01", "story/ibent/01"}) {
        QFile file(dir.filePath(QString::fromLatin1(event)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// What the real game in <root>/app says of its scale when it starts with the
// configuration folder `configHome` (and the desktop asking for
// `desktopScale`, if given, on `screen`, a platform configuration, if given).
// With no arguments it is the game from its title screen, ended once it has
// said it; an author's run ends by itself.
QString scaleAtStart(const QString &root, const QString &configHome,
                     const QString &desktopScale = {}, const QString &screen = {},
                     const QStringList &arguments = {})
{
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // On the test's own screen, or on `screen` (a platform configuration).
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               screen.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : screen);
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("*.debug=false;qt.*=false;rufunari.screens.debug=true"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!desktopScale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), desktopScale);
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(root);
    game.start(QDir(root).filePath(QStringLiteral("app/rufunari")), arguments);
    if (!arguments.isEmpty()) {
        if (!game.waitForFinished(30000) || game.exitCode() != 0)
            return QStringLiteral("(the game did not end well)");
        return QString::fromUtf8(game.readAllStandardError());
    }
    QByteArray log;
    game.setReadChannel(QProcess::StandardError);
    while (!log.contains("windows drawn at") && game.waitForReadyRead(30000))
        log += game.readAllStandardError();
    game.kill();
    game.waitForFinished();
    return QString::fromUtf8(log + game.readAllStandardError());
}

QString scaleOfAFreshCopy(const QString &configHome, const QString &desktopScale = {},
                          const QString &screen = {})
{
    QTemporaryDir dir;
    if (!makeGame(dir.path()))
        return QStringLiteral("(the game cannot be copied)");
    return scaleAtStart(dir.path(), configHome, desktopScale, screen);
}

// The player's way to a size: the right button on `window`, then the keys
// through the menu to 画面の大きさ (its last entry) and down its list to the
// size (0: 1 倍, 1: 1.5 倍, 2: 2 倍).
void chooseSize(QWidget *window, int entry)
{
    const QPoint at(20, 20);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
    QCoreApplication::sendEvent(window, &right);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("comfortMenu"));
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Right);
    auto *sizes = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(sizes);
    QCOMPARE(sizes->objectName(), QStringLiteral("menuSize"));
    QCOMPARE(sizes->title(), QStringLiteral("画面の大きさ"));
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(sizes, Qt::Key_Down);
    QTest::keyClick(sizes, Qt::Key_Return);
    QVERIFY(!QApplication::activePopupWidget());
}

// Where each window's centre is on the screen, in device pixels.
QList<QPointF> centres(const QList<QWidget *> &windows)
{
    QList<QPointF> at;
    for (const QWidget *window : windows)
        at << QRectF(onScreen(window)).center();
    return at;
}

// The windows' design sizes: the ones they have at 1 倍.
QList<QSize> designSizes(const QList<QWidget *> &windows)
{
    QList<QSize> sizes;
    for (const QWidget *window : windows)
        sizes << window->size();
    return sizes;
}

// Each shown window at `factor` times its design size: on the screen and in the
// buffer it is drawn from; its centre, where `centres` says, on the same device
// pixel.
void checkWindowsAt(const QList<QWidget *> &windows, const QList<QSize> &design, qreal factor,
                    const QList<QPointF> &wantedCentres = {})
{
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QWidget *window = windows.at(i);
        QVERIFY2(window->isVisible(), qPrintable(window->objectName()));
        const QSize wanted = (QSizeF(design.at(i)) * factor * window->devicePixelRatioF()).toSize();
        const QRect shown = onScreen(window);
        QVERIFY2(std::abs(shown.width() - wanted.width()) <= 1 &&
                     std::abs(shown.height() - wanted.height()) <= 1,
                 qPrintable(QStringLiteral("%1 is %2 by %3 device pixels, not %4 by %5")
                                .arg(window->objectName())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
        // Sized anew when the window is next drawn.
        QTRY_COMPARE(drawingBuffer(window), shown.size());
        if (i < wantedCentres.size()) {
            // As near as a place in whole window pixels allows, there and back.
            const QPointF moved = QRectF(shown).center() - wantedCentres.at(i);
            QVERIFY2(std::abs(moved.x()) <= 2 && std::abs(moved.y()) <= 2,
                     qPrintable(QStringLiteral("%1 moved by %2,%3")
                                    .arg(window->objectName())
                                    .arg(moved.x())
                                    .arg(moved.y())));
        }
    }
}

} // namespace

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sizeIsTheScaleAtStart_data();
    void sizeIsTheScaleAtStart();
    void authorRunTakesItsStorysSize_data();
    void authorRunTakesItsStorysSize();
    void chosenSizeAppliesAtOnce_data();
    void chosenSizeAppliesAtOnce();
    void dayGoesOnAcrossAChange();
    void untouchedSizeChangesNothing();
    void bookmarkRibbonFollowsTheSize_data();
    void bookmarkRibbonFollowsTheSize();
    void promptIsWholeAtEverySize_data();
    void promptIsWholeAtEverySize();
    void messageBoxLinesStayWhole_data();
    void messageBoxLinesStayWhole();

private:
    void startFresh();
    std::unique_ptr<ScreensFixture> m_fixture;
};

void TestWindowSize::init()
{
    WindowScale::apply(1);
}

void TestWindowSize::cleanup()
{
    m_fixture.reset();
    WindowScale::apply(1);
    Module1::flushComfortWrites();
}

void TestWindowSize::startFresh()
{
    m_fixture = std::make_unique<ScreensFixture>();
    ComfortSettings::instance().reload();
}

void TestWindowSize::sizeIsTheScaleAtStart_data()
{
    QTest::addColumn<QByteArray>("preferences"); // empty: no file
    QTest::addColumn<QString>("desktopScale");   // empty: none
    QTest::addColumn<QString>("screen");         // empty: the test's own
    QTest::addColumn<QString>("drawnAt");
    const QString laptop = QStringLiteral(RUFUNARI_LAPTOP_SCREEN);
    QTest::newRow("no preferences") << QByteArray() << ""
                                    << ""
                                    << "1";
    QTest::newRow("1") << QByteArray("size=1\n") << ""
                       << ""
                       << "1";
    QTest::newRow("1.5") << QByteArray("size=1.5\n") << ""
                         << ""
                         << "1.5";
    QTest::newRow("2") << QByteArray("size=2\n") << ""
                       << ""
                       << "2";
    QTest::newRow("2 on a desktop at 1.5") << QByteArray("size=2\n") << "1.5"
                                           << ""
                                           << "3";
    QTest::newRow("a size not offered") << QByteArray("size=7\n") << ""
                                        << ""
                                        << "1";
    // 1208 by 898 is taller than the laptop's screen; 1.5 fits.
    QTest::newRow("2 on a 1280 by 800 screen") << QByteArray("size=2\n") << "" << laptop << "1.5";
    QTest::newRow("1.5 on a 1280 by 800 screen")
        << QByteArray("size=1.5\n") << "" << laptop << "1.5";
}

void TestWindowSize::sizeIsTheScaleAtStart()
{
    QFETCH(QByteArray, preferences);
    QFETCH(QString, desktopScale);
    QFETCH(QString, screen);
    QFETCH(QString, drawnAt);
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Rufunari")));
    if (!preferences.isEmpty()) {
        QFile file(config.filePath(QStringLiteral("Rufunari/preferences.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(preferences);
    }
    const QString log = scaleOfAFreshCopy(config.path(), desktopScale, screen);
    QVERIFY2(log.contains(QStringLiteral("windows drawn at %1 device pixels a pixel").arg(drawnAt)),
             qPrintable(log));
    QVERIFY(!QFile::exists(config.filePath(QStringLiteral("Rufunari/Rufunari.ini"))));
}

void TestWindowSize::authorRunTakesItsStorysSize_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("storyPreferences"); // empty: no file
    QTest::addColumn<QString>("drawnAt");
    const QStringList story{"--story", "story", "--event", "01"};
    QTest::newRow("--story with no preferences") << story << QByteArray() << "1";
    QTest::newRow("--story with its own") << story << QByteArray("size=1.5\n") << "1.5";
    QTest::newRow("--event of the story beside the game")
        << QStringList{"--event", "01"} << QByteArray() << "1";
}

// The game's own preferences say 2; an author's run of a story takes the size
// from the story's own preferences, as its menu does.
void TestWindowSize::authorRunTakesItsStorysSize()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, storyPreferences);
    QFETCH(QString, drawnAt);
    QTemporaryDir root;
    QVERIFY(makeGame(root.path()));
    const QString configHome = root.filePath(QStringLiteral("config"));
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    writeFile(configHome + QStringLiteral("/Rufunari/preferences.ini"), "size=2\n");
    if (!storyPreferences.isEmpty()) {
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
        const QString storyConfig = storyConfigFolder(root.filePath(QStringLiteral("story")));
        qputenv("XDG_CONFIG_HOME", before);
        writeFile(storyConfig + QStringLiteral("/Rufunari/preferences.ini"), storyPreferences);
    }
    const QString log = scaleAtStart(root.path(), configHome, {}, {}, arguments);
    QVERIFY2(log.contains(QStringLiteral("windows drawn at %1 device pixels a pixel").arg(drawnAt)),
             qPrintable(log));
}

void TestWindowSize::chosenSizeAppliesAtOnce_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // a picture the window shows
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("size");
    const struct
    {
        const char *window, *control, *picture;
    } shown[] = {
        {"Form0", "pic_title(0)", "title_default"},
        {"Form2", "menu(0)", "day1"},
        {"Form3", "picture", "nextday"},
        {"Form4", "pic_end(0)", "ending_excellent"},
        {"Form1", "huki(0)", "huki0"},
    };
    for (const auto &s : shown) {
        QTest::addRow("%s at 2", s.window) << s.window << s.control << s.picture << 2 << "2";
        QTest::addRow("%s at 1.5", s.window) << s.window << s.control << s.picture << 1 << "1.5";
    }
}

// The window the size is chosen in, and the title screen behind it, take the
// new size at once, each keeping its centre where it was on the screen; what they show is drawn for
// the new density, the hand cursor too; the choice is in preferences.ini, and the real game starts
// with it next time.
void TestWindowSize::chosenSizeAppliesAtOnce()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, picture);
    QFETCH(int, entry);
    QFETCH(QString, size);
    startFresh();
    QList<QWidget *> shown;
    if (window != u"Form0") {
        Form0::instance()->show();
        shown << Form0::instance();
    }
    QWidget *form = makeWindow(window);
    if (window == u"Form2")
        Form2::instance()->offerDays(7);
    if (window == u"Form4")
        Form4::instance()->showCard(3);
    if (window == u"Form1")
        Form1::instance()->setMarkerVisible(0, true);
    form->show();
    shown << form;
    for (QWidget *w : std::as_const(shown))
        QVERIFY(QTest::qWaitForWindowExposed(w));
    const QList<QSize> design = designSizes(shown);
    checkWindowsAt(shown, design, 1);
    const QList<QPointF> before = centres(shown);
    auto *label = form->findChild<QLabel *>(control);
    QVERIFY(label);
    const QSize room = label->size();

    chooseSize(form, entry);
    const qreal factor = size.toDouble();
    const qreal density = form->devicePixelRatioF();
    checkWindowsAt(shown, design, factor, before);
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // The picture drawn for the density, pixel for pixel, in its room at the
    // new size.
    const QImage drawn = premultiplied(builtIn(picture + suffixFor(size)));
    QCOMPARE(premultiplied(label->pixmap().toImage()), drawn);
    QVERIFY(std::abs(label->width() * density - room.width() * factor) <= 1 &&
            std::abs(label->height() * density - room.height() * factor) <= 1);
    const QImage painted = premultiplied(label->grab().toImage());
    QCOMPARE(painted, drawn.copy(QRect(QPoint(0, 0), painted.size())));
    if (auto *spot = form->findChild<HotSpot *>()) {
        const QPixmap hand = spot->cursor().pixmap();
        QCOMPARE((hand.deviceIndependentSize() * density).toSize(),
                 (QSizeF(32, 32) * factor).toSize());
        QCOMPARE(premultiplied(hand.toImage()),
                 premultiplied(builtIn(QStringLiteral("hand") + suffixFor(size))));
    }

    if (window == u"Form1") {
        // The stage in whole steps for the new density, its marker kept over
        // the same point of the picture.
        StageCanvas *stage = Form1::instance()->main()->canvas();
        const int k = int(std::floor(factor));
        QCOMPARE(stage->step(), k);
        const QRect drawn = stage->drawnArea();
        QCOMPARE(drawn.size(), QSize(600, 320) * k);
        const QPointF marker =
            QRectF(label->geometry()).center() * density - QPointF(drawn.topLeft());
        QVERIFY2((marker - QPointF(104, 312) * k).manhattanLength() <= 2 * factor,
                 qPrintable(QStringLiteral("the marker is at %1,%2 of the picture")
                                .arg(marker.x())
                                .arg(marker.y())));
    }

    Module1::flushComfortWrites();
    QCOMPARE(Module1::loadPreferences().scale(), factor);
    QVERIFY(!QFileInfo::exists(m_fixture->storeFile()));
    const QString configHome = QFileInfo(m_fixture->storeFolder()).path();
    const QString log = scaleOfAFreshCopy(configHome);
    QVERIFY2(log.contains(QStringLiteral("windows drawn at %1 device pixels a pixel").arg(size)),
             qPrintable(log));

    // And back: the plain pictures, the plain size.
    chooseSize(form, 0);
    checkWindowsAt(shown, design, 1, before);
    QCOMPARE(premultiplied(label->pixmap().toImage()), premultiplied(builtIn(picture)));
}

// A size chosen in the middle of a day: the message stays as it was, the
// day's log keeps what was read, the day goes on from it to its end, and the
// progress store sees nothing of it.
void TestWindowSize::dayGoesOnAcrossAChange()
{
    startFresh();
    m_fixture->app.writeEvent(1, QStringLiteral("H03一つめ。\nH03二つめ。\nH03三つめ。\n"));
    Form0::instance()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form0::instance()));

    QStringList seen;
    QString afterChange;
    QString logAfterChange;
    QMap<QString, QString> storeBefore;
    QMap<QString, QString> storeAfter;
    Module1::setWaitObserver([&](Module1::WaitKind kind) {
        Form1 *game = Form1::instance();
        if (kind != Module1::WaitKind::Message) {
            QTimer::singleShot(0, game, [game] { game->onTimerTick(); });
            return;
        }
        seen << game->lbl_Msg()->text();
        QTimer::singleShot(0, game, [&, game] {
            if (seen.size() == 2) {
                storeBefore = m_fixture->storedText();
                chooseSize(game, 2);
                afterChange = game->lbl_Msg()->text();
                storeAfter = m_fixture->storedText();
                // The day's log still holds what was read before the change.
                QTest::keyClick(game, Qt::Key_PageUp);
                if (auto *log = QApplication::activeModalWidget()
                                    ? QApplication::activeModalWidget()->findChild<QTextBrowser *>(
                                          QStringLiteral("messageLogList"))
                                    : nullptr) {
                    logAfterChange = log->toPlainText();
                    QTest::keyClick(log, Qt::Key_Escape);
                }
            }
            QTest::mouseClick(game->main()->canvas(), Qt::LeftButton, {}, QPoint(300, 100));
        });
    });
    clickHotSpot(Form0::instance()->Label1()); // はじめから: day 1
    QTRY_VERIFY(!Module1::isRunning() && seen.size() >= 3);
    Module1::setWaitObserver({});

    QCOMPARE(seen, QStringList({QStringLiteral("一つめ。"), QStringLiteral("二つめ。"),
                                QStringLiteral("三つめ。")}));
    QCOMPARE(afterChange, QStringLiteral("二つめ。"));
    QVERIFY2(logAfterChange.contains(QStringLiteral("一つめ。")) &&
                 logAfterChange.contains(QStringLiteral("二つめ。")),
             qPrintable(logAfterChange));
    QCOMPARE(storeAfter, storeBefore);
    // The day ended as any day does: the next-day page, drawn at the new size.
    QTRY_VERIFY(visibleWindows().contains(QStringLiteral("Form3")));
    checkWindowsAt({Form3::instance()}, {QSize(227, 307)}, 2);
    QCOMPARE(m_fixture->storedText().value(QStringLiteral("day_Cnt")), QStringLiteral("2"));
}

// With the size never chosen, the menu offers 1 倍 as the one in use; opening
// it, or choosing 1 倍 again, makes no window anew, writes no file and leaves
// every window at its design size.
void TestWindowSize::untouchedSizeChangesNothing()
{
    startFresh();
    Form0 *title = Form0::instance();
    title->show();
    QVERIFY(QTest::qWaitForWindowExposed(title));
    const WId native = title->winId();
    const QList<QSize> design = designSizes({title});
    checkWindowsAt({title}, design, 1);

    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 20),
                            title->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(title, &right);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    auto *one = menu->findChild<QAction *>(QStringLiteral("actionSize10"));
    QVERIFY(one && one->isChecked());
    menu->close();

    chooseSize(title, 0);
    Module1::flushComfortWrites();
    QCOMPARE(title->winId(), native);
    QVERIFY(!QFileInfo::exists(Module1::preferencesFile()));
    checkWindowsAt({title}, design, 1);
    QCOMPARE(
        premultiplied(
            title->findChild<PictureLabel *>(QStringLiteral("pic_title(0)"))->pixmap().toImage()),
        premultiplied(builtIn(QStringLiteral("title_default"))));
}

void TestWindowSize::bookmarkRibbonFollowsTheSize_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("markedFirst"); // marked at 1, then the size chosen
    QTest::addColumn<int>("day");
    QTest::newRow("1.5, marked before") << 1 << true << 1;
    QTest::newRow("2, marked before") << 2 << true << 1;
    QTest::newRow("1.5, marked after") << 1 << false << 6;
    QTest::newRow("2, marked after") << 2 << false << 4;
}

// The ribbon beside the bookmarked day's image, scaled as the image is,
// whether the day was marked before or after the size was chosen; its word
// whole in it. And back at 1 where it started.
void TestWindowSize::bookmarkRibbonFollowsTheSize()
{
    QFETCH(int, entry);
    QFETCH(bool, markedFirst);
    QFETCH(int, day);
    startFresh();
    Form2 *form = Form2::instance();
    form->offerDays(7);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    if (markedFirst)
        form->markBookmark(day);
    const QRect designImage = form->menu(day - 1)->geometry();
    chooseSize(form, entry);
    if (!markedFirst)
        form->markBookmark(day);
    const qreal factor = entry == 2 ? 2 : 1.5;

    QLabel *ribbon = form->bookmarkRibbon();
    QVERIFY(ribbon && ribbon->isVisible());
    const QRect image = form->menu(day - 1)->geometry();
    QCOMPARE(image, WindowScale::scaled(designImage, factor));
    const QRect at = ribbon->geometry();
    QVERIFY2(
        at.left() > image.right() && at.left() - image.right() <= qRound(8 * factor),
        qPrintable(
            QStringLiteral("ribbon at x %1, image ends at %2").arg(at.left()).arg(image.right())));
    QVERIFY(std::abs(at.center().y() - image.center().y()) <= 2);
    QVERIFY(std::abs(at.width() - 40 * factor) <= 1 && std::abs(at.height() - 18 * factor) <= 1);
    QCOMPARE(ribbon->fontInfo().pointSizeF(), form->menu(day - 1)->fontInfo().pointSizeF());
    const QSize words = ribbon->fontMetrics().size(0, ribbon->text());
    QVERIFY2(
        words.width() <= at.width() && words.height() <= at.height(),
        qPrintable(QStringLiteral("しおり needs %1 by %2").arg(words.width()).arg(words.height())));

    chooseSize(form, 0);
    QCOMPARE(ribbon->geometry(), WindowScale::scaled(at, 1 / factor));
}

void TestWindowSize::promptIsWholeAtEverySize_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("1") << 0;
    QTest::newRow("1.5") << 1;
    QTest::newRow("2") << 2;
}

// The game window's prompt, its font scaled with the window, shows all of its
// words at each size: a scaled font is not quite the design's times the scale.
void TestWindowSize::promptIsWholeAtEverySize()
{
    QFETCH(int, entry);
    startFresh();
    Form1 *form = Form1::instance();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QPoint designAt = form->lbl_Next()->pos();
    chooseSize(form, entry);
    const qreal factor = entry == 2 ? 2 : entry == 1 ? 1.5 : 1;
    QLabel *prompt = form->lbl_Next();
    prompt->show();
    const int needed = prompt->fontMetrics().horizontalAdvance(prompt->text());
    QVERIFY2(needed <= prompt->contentsRect().width(),
             qPrintable(QStringLiteral("the words need %1, the prompt has %2")
                            .arg(needed)
                            .arg(prompt->contentsRect().width())));
    QCOMPARE(prompt->pos(), WindowScale::scaled(QRect(designAt, QSize(1, 1)), factor).topLeft());
    QVERIFY(prompt->geometry().right() < form->width());
}

void TestWindowSize::messageBoxLinesStayWhole_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("1") << 0;
    QTest::newRow("1.5") << 1;
    QTest::newRow("2") << 2;
}

// The bookmark's question, as day select asks it, shows its two lines as they
// are written, none broken in the middle of a word, at each size.
void TestWindowSize::messageBoxLinesStayWhole()
{
    QFETCH(int, entry);
    startFresh();
    Form2 *form = Form2::instance();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    chooseSize(form, entry);
    const QString question = QStringLiteral("一日目にはしおりがはさんであります。\n"
                                            "しおりのところから続けますか？");
    QMessageBox box(QMessageBox::Question, QStringLiteral("ルフナリ"), question,
                    QMessageBox::NoButton, form);
    box.addButton(QStringLiteral("しおりから"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("はじめから"), QMessageBox::ActionRole);
    box.addButton(QStringLiteral("やめる"), QMessageBox::RejectRole);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    QCOMPARE(text->font().pointSizeF(), QApplication::font().pointSizeF());
    const QFontMetrics metrics(text->font());
    const int room = text->contentsRect().width();
    const int asShown =
        metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, question).height();
    const int asWritten =
        metrics.boundingRect(QRect(0, 0, 100000, 10000), Qt::TextWordWrap, question).height();
    QVERIFY2(asShown == asWritten,
             qPrintable(QStringLiteral("the lines take %1 in %2 across, %3 whole")
                            .arg(asShown)
                            .arg(room)
                            .arg(asWritten)));
    QVERIFY(box.frameGeometry().width() <= box.screen()->availableGeometry().width());
}

QTEST_MAIN(TestWindowSize)
#include "test_window_size.moc"
