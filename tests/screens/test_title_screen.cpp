// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The title screen through its hot spots: start-up, a new game's first day, the
// introductions, the version box, quitting, and what it refuses while a day plays.

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/store_testing.h"
#include "screens/day_select.h"
#include "screens/hot_spot.h"
#include "screens/next_day_dialog.h"
#include "screens/title_screen.h"
#include "screens_support.h"
#include "stage/stage_state.h"
#include "support/autoplayer.h"
#include "window/form1.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Module1;

class TestTitleScreen : public QObject
{
    Q_OBJECT

private slots:
    // First: reading a picture without naming its format loads every image
    // plugin, and the later tests do.
    void titleLoadsOnlyTheSceneDecoder();
    void startUpShowsTheLastEnding_data();
    void startUpShowsTheLastEnding();
    void newGamePlaysDayOne();
    void gameWindowIsMadeWhileTheTitleWaits();
    void introductions();
    void versionBox();
    void quitBoxAsksInJapanese();
    void quit_data();
    void quit();
    void gameWindowCloseBoxEndsTheGame();
    void refusesWhileADayPlays_data();
    void refusesWhileADayPlays();
    void unwritableStoreIsToldOnce();
    void storeWarningLeavesTheWritesGoing();
};

// The title and the game window made behind it draw only built-in PNG pictures,
// which Qt reads itself. The one image plugin loaded is the JPEG decoder, ahead
// of the first scene; SVG, GIF and the others stay out.
void TestTitleScreen::titleLoadsOnlyTheSceneDecoder()
{
    ScreensFixture fixture;
    fixture.writeStory();
    Form0::showWindow();
    QTRY_VERIFY(Form1::exists());
    QVERIFY(!Form0::instance()->pic_title(0)->pixmap().isNull());

    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/"))
            plugins.append(QString::fromUtf8(line.mid(line.lastIndexOf('/') + 1)));
    plugins.removeDuplicates();
    QVERIFY2(plugins.size() == 1 && plugins.first().contains(QLatin1String("qjpeg")),
             qPrintable(plugins.join(u' ')));
}

void TestTitleScreen::startUpShowsTheLastEnding_data()
{
    QTest::addColumn<QString>("storedRank");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("rank");

    QTest::newRow("first start") << QString() << "title_default" << 0;
    QTest::newRow("no ending yet") << "0"
                                   << "title_default" << 0;
    QTest::newRow("rank 1") << "1"
                            << "title_poor" << 1;
    QTest::newRow("rank 2") << "2"
                            << "title_good" << 2;
    QTest::newRow("rank 3") << "3"
                            << "title_excellent" << 3;
    QTest::newRow("rank 7") << "7"
                            << "title_default" << 7;
    QTest::newRow("negative rank") << "-1"
                                   << "title_default" << -1;
    QTest::newRow("garbage") << "three"
                             << "title_default" << 0;
}

void TestTitleScreen::startUpShowsTheLastEnding()
{
    QFETCH(QString, storedRank);
    QFETCH(QString, picture);
    QFETCH(int, rank);

    ScreensFixture fixture;
    QMap<QString, QString> store{{"day_Cnt", "5"}, {"t_Love", "13"}, {"t_Love23", "9"}};
    if (!storedRank.isNull())
        store.insert(QStringLiteral("game_Rank"), storedRank);
    fixture.writeStore(store);
    Module1::stageState().key_Color = 0;
    progress().t_Love = 99;

    Form0::showWindow();
    Form0 *title = Form0::instance();
    QVERIFY(title->isVisible());
    QCOMPARE(Module1::stageState().key_Color, qRgb(255, 0, 128));
    QCOMPARE(int(progress().game_Rank), rank);
    QCOMPARE(progress().day_Cnt, qint16(5));
    QCOMPARE(progress().t_Love, qint16(13));
    QCOMPARE(progress().t_Love2[3], qint16(9));
    QCOMPARE(shownImage(title->pic_title(0)), builtIn(picture));
    // The hidden covers are not decoded at start, only read when a rank needs one.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(title->pic_title(i)->pixmap().isNull());
    // The four covers really differ, so the comparison above tells them apart.
    QVERIFY(builtIn("title_default") != builtIn("title_poor"));
    QVERIFY(builtIn("title_good") != builtIn("title_excellent"));
    QVERIFY(builtIn("title_poor") != builtIn("title_good"));
}

void TestTitleScreen::newGamePlaysDayOne()
{
    ScreensFixture fixture;
    fixture.writeStory();
    // An earlier game reached the best ending.
    fixture.writeStore(
        {{"day_Cnt", "8"}, {"game_Rank", "3"}, {"t_Love", "30"}, {"t_Love25", "20"}});
    progress().ev_Flag.fill(1);
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();

    AutoPlayer player({0});
    QMap<QString, QString> storedDuringDay;
    bool titleOpenDuringDay = false;
    QImage titleDuringDay;
    bool gameWindowShown = false;
    player.setInterceptor([&] {
        storedDuringDay = fixture.storedText();
        titleOpenDuringDay = title && title->isVisible();
        titleDuringDay = shownImage(title->pic_title(0));
        gameWindowShown = Form1::exists() && Form1::instance()->isVisible();
        return true;
    });
    clickHotSpot(title->Label1());

    QCOMPARE(player.messages, QStringList{"day 1"});
    // NewGame had stored the reset before the day began; the score was not written.
    QCOMPARE(storedDuringDay.value("day_Cnt"), QStringLiteral("1"));
    QCOMPARE(storedDuringDay.value("game_Rank"), QStringLiteral("0"));
    QCOMPARE(storedDuringDay.value("t_Love25"), QStringLiteral("0"));
    QCOMPARE(storedDuringDay.value("t_Love"), QStringLiteral("30"));
    QVERIFY(gameWindowShown);
    QVERIFY(titleOpenDuringDay);
    QCOMPARE(progress().ev_Flag[0], qint16(0));
    QCOMPARE(progress().ev_Flag[10], qint16(1));

    // The day's end: stored, the game window hidden but kept, the dialog up.
    const QMap<QString, QString> stored = fixture.storedText();
    QCOMPARE(stored.value("t_Love"), QStringLiteral("4"));
    QCOMPARE(stored.value("t_Love21"), QStringLiteral("4"));
    QCOMPARE(stored.value("day_Cnt"), QStringLiteral("2"));
    QCOMPARE(progress().day_Cnt, qint16(2));
    QVERIFY(Form1::exists());
    QVERIFY(!Form1::instance()->isVisible());
    QVERIFY(Form3::exists());
    QVERIFY(Form3::instance()->isVisible());
    // The title screen stays open underneath, still showing the earlier ending.
    QVERIFY(title && title->isVisible());
    QCOMPARE(shownImage(title->pic_title(0)), builtIn("title_excellent"));
    QCOMPARE(titleDuringDay, builtIn("title_excellent"));
    QCOMPARE(progress().game_Rank, qint16(0));
}

void TestTitleScreen::gameWindowIsMadeWhileTheTitleWaits()
{
    ScreensFixture fixture;
    fixture.writeStory();
    QVERIFY(!Form1::exists());
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();
    // Once the title is drawn: made, but neither shown nor known to the
    // desktop (no native window, so nothing a screen reader could find).
    QTRY_VERIFY(Form1::exists());
    QPointer<Form1> made = Form1::instance();
    QVERIFY(!made->isVisible());
    QVERIFY(!made->testAttribute(Qt::WA_WState_Created));
    QVERIFY(title->isVisible() && title->isActiveWindow());

    // The new game plays in the window made ahead, from its design state.
    AutoPlayer player({0});
    QPointer<Form1> shown;
    player.setInterceptor([&] {
        if (Form1::instance()->isVisible())
            shown = Form1::instance();
        return true;
    });
    clickHotSpot(title->Label1());
    QCOMPARE(player.messages, QStringList{"day 1"});
    QVERIFY(made);
    QCOMPARE(shown, made);
}

void TestTitleScreen::introductions()
{
    ScreensFixture fixture;
    fixture.app.writeEvent(0, QStringLiteral("G5\nL31\nH03introduction\n"));
    fixture.writeStore({{"day_Cnt", "4"}, {"game_Rank", "2"}, {"t_Love", "13"}});
    const QByteArray storeBefore = [&] {
        QFile f(fixture.storeFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();

    AutoPlayer player;
    bool gameWindowShown = false;
    player.setInterceptor([&] {
        gameWindowShown = Form1::exists() && Form1::instance()->isVisible();
        return true;
    });
    QPointer<Form1> before = Form1::instance();
    clickHotSpot(title->Label3());

    QCOMPARE(player.messages, QStringList{"introduction"});
    QVERIFY(gameWindowShown);
    QCOMPARE(progress().day_Cnt, qint16(4));
    QCOMPARE(progress().game_Rank, qint16(2));
    QCOMPARE(progress().t_Love, qint16(18)); // the file's own G5, in memory only
    QCOMPARE(progress().ev_Flag[3], qint16(1));
    // The game window is destroyed: the next game starts on a fresh one.
    QVERIFY(!Form1::exists());
    QVERIFY(before.isNull());
    QVERIFY(title && title->isVisible());
    QCOMPARE(shownImage(title->pic_title(0)), builtIn("title_good"));
    QFile f(fixture.storeFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), storeBefore);
}

void TestTitleScreen::versionBox()
{
    ScreensFixture fixture;
    Form0::showWindow();
    Form0 *title = Form0::instance();
    const QStringList windowsBefore = visibleWindows();

    MessageBoxes boxes;
    clickHotSpot(title->Label5());

    QCOMPARE(boxes.seen.size(), 1);
    const MessageBoxes::Seen &box = boxes.seen.first();
    QCOMPARE(box.title, QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    QCOMPARE(box.text, QStringLiteral("ルフナリ Ver.1.10"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.buttonCount, 1);
    QCOMPARE(box.buttonTexts, QStringList{QStringLiteral("OK")});
    QVERIFY(box.modal);
    QCOMPARE(visibleWindows(), windowsBefore);
    QVERIFY(!Form1::exists() || !Form1::instance()->isVisible());
    QVERIFY(!QFile::exists(fixture.storeFile()));
}

// The box Escape opens on the title reads in Japanese, whatever the desktop's
// language, and its No (the default) keeps the game.
void TestTitleScreen::quitBoxAsksInJapanese()
{
    ScreensFixture fixture;
    Form0::showWindow();
    MessageBoxes boxes;
    QTest::keyClick(Form0::instance(), Qt::Key_Escape);
    QCOMPARE(boxes.seen.size(), 1);
    const MessageBoxes::Seen &box = boxes.seen.first();
    QCOMPARE(box.objectName, QStringLiteral("quitBox"));
    QCOMPARE(box.text, QStringLiteral("ゲームをおわりますか？"));
    QStringList texts = box.buttonTexts;
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
    QVERIFY(!quitRequested());
}

void TestTitleScreen::quit_data()
{
    QTest::addColumn<int>("during");
    QTest::newRow("at the title") << -1;
    QTest::newRow("during day 1") << 1;
    QTest::newRow("during the introductions") << 0;
}

void TestTitleScreen::quit()
{
    QFETCH(int, during);

    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "3"}, {"t_Love", "8"}});
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();
    QMap<QString, QString> storedAtQuit;

    AutoPlayer player({0});
    int waitsAfterQuit = 0;
    player.setInterceptor([&] {
        if (quitRequested()) {
            ++waitsAfterQuit;
            return false;
        }
        storedAtQuit = fixture.storedText();
        clickHotSpot(title->Label4());
        // Left unanswered: the quit alone must end the wait.
        return false;
    });

    if (during < 0) {
        storedAtQuit = fixture.storedText();
        clickHotSpot(title->Label4());
    } else {
        clickHotSpot(during == 1 ? title->Label1() : title->Label3());
    }

    QVERIFY(quitRequested());
    QCOMPARE(waitsAfterQuit, 0);
    QCOMPARE(player.messages.size(), during < 0 ? 0 : 1);
    QCOMPARE(visibleWindows(), QStringList());
    // Nothing ran after the run: no day end, no dialog, no store write.
    QVERIFY(!Form3::exists());
    QCOMPARE(fixture.storedText(), storedAtQuit);
    if (during == 1) {
        QCOMPARE(storedAtQuit.value("day_Cnt"), QStringLiteral("1"));
        QCOMPARE(storedAtQuit.value("t_Love"), QStringLiteral("8"));
    }
    QCOMPARE(RunEvent(2), RunResult::Aborted);
}

// The close box of the game window ends the game the way the quit option does:
// the day in progress is not stored.
void TestTitleScreen::gameWindowCloseBoxEndsTheGame()
{
    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "3"}, {"t_Love", "8"}});
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();
    QMap<QString, QString> storedAtClose;

    AutoPlayer player({0});
    int waitsAfterClose = 0;
    player.setInterceptor([&] {
        if (quitRequested()) {
            ++waitsAfterClose;
            return false;
        }
        storedAtClose = fixture.storedText();
        Form1::instance()->close();
        // Left unanswered when the close ended the game; otherwise answered, so
        // the day plays on and the checks below fail.
        return !quitRequested();
    });
    clickHotSpot(title->Label1());

    QVERIFY(quitRequested());
    QCOMPARE(waitsAfterClose, 0);
    QCOMPARE(player.messages.size(), 1);
    QCOMPARE(visibleWindows(), QStringList());
    QVERIFY(!Form3::exists());
    QCOMPARE(fixture.storedText(), storedAtClose);
    QCOMPARE(storedAtClose.value("day_Cnt"), QStringLiteral("1"));
}

void TestTitleScreen::refusesWhileADayPlays_data()
{
    QTest::addColumn<QString>("spot");
    QTest::newRow("new game") << "Label1";
    QTest::newRow("continue") << "Label2";
    QTest::newRow("introductions") << "Label3";
}

void TestTitleScreen::refusesWhileADayPlays()
{
    QFETCH(QString, spot);

    ScreensFixture fixture;
    fixture.writeStory();
    fixture.writeStore({{"day_Cnt", "6"}, {"game_Rank", "1"}, {"t_Love", "20"}});
    Form0::showWindow();
    QPointer<Form0> title = Form0::instance();

    AutoPlayer player({0});
    int clicks = 0;
    QMap<QString, QString> storedBefore;
    QMap<QString, QString> storedAfter;
    bool titleShownAfter = false;
    bool daySelectMade = true;
    qint16 scoreAfter = 0;
    qint16 dayAfter = 0;
    player.setInterceptor([&] {
        if (clicks++ == 0) {
            // The player uncovers the title screen and clicks it mid-day.
            progress().t_Love = 77;
            storedBefore = fixture.storedText();
            clickHotSpot(title->findChild<HotSpot *>(spot));
            storedAfter = fixture.storedText();
            titleShownAfter = title && title->isVisible();
            daySelectMade = Form2::exists();
            scoreAfter = progress().t_Love;
            dayAfter = progress().day_Cnt;
        }
        return true;
    });
    clickHotSpot(title->Label1());

    QVERIFY(!storedBefore.isEmpty());
    QCOMPARE(storedAfter, storedBefore);
    QVERIFY(titleShownAfter);
    QVERIFY(!daySelectMade);
    QCOMPARE(scoreAfter, qint16(77)); // the record was not reloaded
    QCOMPARE(dayAfter, qint16(1));
    // Only day 1 played, once, and it ended as usual.
    QCOMPARE(player.messages, QStringList{"day 1"});
    QCOMPARE(progress().t_Love, qint16(81));
    QCOMPARE(progress().day_Cnt, qint16(2));
    QVERIFY(Form3::exists() && Form3::instance()->isVisible());
    QVERIFY(title && title->isVisible());
    // Between days the title screen works again.
    QVERIFY(!isRunning());
}

void TestTitleScreen::unwritableStoreIsToldOnce()
{
    ScreensFixture fixture;
    fixture.writeStory();
    // Where the store's folder should be, a file is in the way.
    QDir().mkpath(QFileInfo(fixture.storeFolder()).path());
    {
        QFile blocker(fixture.storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("in the way");
    }
    installStoreWarning();
    resetStoreFailure();
    auto uninstall = qScopeGuard([] {
        setStoreFailureObserver({});
        resetStoreFailure();
    });

    Form0::showWindow();
    Form0 *title = Form0::instance();
    AutoPlayer player({0, 0});
    MessageBoxes boxes;
    clickHotSpot(title->Label1());

    // The refusal comes back from the writer's thread, as an event of the
    // loop: the day may be over before it is told. It is waited for as such.
    QVERIFY(boxes.waitFor(1));
    QCOMPARE(boxes.seen.size(), 1);
    const MessageBoxes::Seen &box = boxes.seen.first();
    QCOMPARE(box.objectName, QStringLiteral("storeWarning"));
    QVERIFY2(box.text.contains(fixture.storeFile()), qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(box.modal);

    // The game went on: day 1 played and ended, the next day too, told only once.
    QCOMPARE(player.messages, QStringList{"day 1"});
    QCOMPARE(progress().day_Cnt, qint16(2));
    QVERIFY(Form3::exists());
    clickHotSpot(Form3::instance()->Label1());
    QCOMPARE(player.messages, (QStringList{"day 1", "day 2"}));
    QCOMPARE(progress().day_Cnt, qint16(3));
    QCOMPARE(progress().t_Love2[2], qint16(8));
    // Whatever day 2's writes had to tell has been told once they are flushed
    // and the events they posted delivered: no second box is up or was seen.
    flushProgressWrites();
    QCoreApplication::sendPostedEvents();
    const QWidgetList windows = QApplication::topLevelWidgets();
    QVERIFY(std::none_of(windows.begin(), windows.end(), [](const QWidget *w) {
        return w->objectName() == QStringLiteral("storeWarning") && w->isVisible();
    }));
    QCOMPARE(boxes.seen.size(), 1);
}

void TestTitleScreen::storeWarningLeavesTheWritesGoing()
{
    ScreensFixture fixture;
    QDir().mkpath(QFileInfo(fixture.storeFolder()).path());
    {
        QFile blocker(fixture.storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    installStoreWarning();
    resetStoreFailure();
    auto uninstall = qScopeGuard([] {
        setStoreFailureObserver({});
        resetStoreFailure();
    });

    // Should the box wait for the player, this closes it, and the write that
    // showed it returns only then.
    bool closedByTimer = false;
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            closedByTimer = true;
            box->done(0);
        }
    });
    closer.start(1500);

    NewGame(); // its first write fails; eight more follow it

    QVERIFY(!closedByTimer);
    QPointer<QMessageBox> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"storeWarning" && window->isVisible())
            shown = qobject_cast<QMessageBox *>(window);
    }
    QVERIFY(shown);
    QVERIFY(shown->isModal());
    QCOMPARE(progress().day_Cnt, qint16(1));
    closer.stop();
    shown->close();
    QTRY_VERIFY(!shown);
}

QTEST_MAIN(TestTitleScreen)
#include "test_title_screen.moc"
