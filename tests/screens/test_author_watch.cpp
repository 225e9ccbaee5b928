// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// An author's event played again on every save (--watch), and started at a line
// with the statements before it run without waiting (--line): the real game
// window and runner, with files changed on disk while a message waits.

#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/progress_record.h"
#include "screens/author_event.h"
#include "screens/author_panel.h"
#include "screens_support.h"
#include "stage/stage_state.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLibrary>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>
#include <utility>

using namespace Module1;

namespace {

QByteArray picture(QRgb colour)
{
    return oneColourBmp(QSize(600, 320), colour);
}

// What each wait showed, and a way for the test to act at a wait.
struct WaitLog
{
    QStringList seen;    ///< the message, or "choice", "pause", "title card"
    QList<QRgb> corners; ///< the stage's corner at each wait
    /// Called at each wait with its index; true answers the wait at once.
    std::function<bool(int)> atWait = [](int) { return true; };

    void install()
    {
        setWaitObserver([this](WaitKind kind) {
            Form1 *game = Form1::instance();
            switch (kind) {
            case WaitKind::Message:
                seen << game->lbl_Msg()->text();
                break;
            case WaitKind::Choice:
                seen << QStringLiteral("choice");
                break;
            case WaitKind::Pause:
                seen << QStringLiteral("pause");
                break;
            case WaitKind::TitleCard:
                seen << QStringLiteral("title card");
                break;
            }
            corners << game->layers().main.image().pixel(0, 0);
            if (atWait(int(seen.size()) - 1))
                answerAll(kind);
        });
    }

    static void answerAll(WaitKind kind)
    {
        RunnerSignals &wake = runnerSignals();
        switch (kind) {
        case WaitKind::Message:
            wake.f_Next = True;
            break;
        case WaitKind::Choice:
            wake.talk_No = 0;
            wake.f_Talk = True;
            break;
        case WaitKind::Pause:
        case WaitKind::TitleCard:
            Form1::instance()->setTimerEnabled(false);
            wake.f_Timer = True;
            break;
        }
    }
};

// Answers the wait that is in progress (a message): the test's way to let a run
// go on when nothing else has. Never after `context` is gone, so a test's timer
// cannot answer the next test's waits.
void answerMessageLater(int milliseconds, QObject *context)
{
    QTimer::singleShot(milliseconds, context, [] { runnerSignals().f_Next = True; });
}

// Waits, at most a few seconds, for the game window's author panel to show
// `text`; true when it does.
bool panelSays(const QString &text)
{
    return QTest::qWaitFor(
        [&] {
            const AuthorPanel *panel = AuthorPanel::ofGameWindow();
            return panel && panel->text().contains(text);
        },
        5000);
}

// What is written to stderr while it lives: what an author sees in the terminal.
class TerminalCapture
{
public:
    TerminalCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_terminal = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~TerminalCapture() { restore(); }
    QString said()
    {
        restore();
        // The terminal's descriptor shares the file's offset: read from the start.
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_terminal < 0)
            return;
        std::fflush(stderr);
        dup2(m_terminal, STDERR_FILENO);
        close(m_terminal);
        m_terminal = -1;
    }
    QTemporaryFile m_file;
    int m_terminal = -1;
};

constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Blue = 0xFF0000FFu;

} // namespace

class TestAuthorWatch : public QObject
{
    Q_OBJECT

private slots:
    void init() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void replaysOnChange_data();
    void replaysOnChange();
    void halfWrittenFileThenTheWholeOne();
    void closeBoxWinsOverASave();
    void replayShowsNoFrameOfThePlayBefore();
    void notesAFileMadeLater_data();
    void notesAFileMadeLater();
    void followsAReplacedFolder_data();
    void followsAReplacedFolder();
    void sourceSaveIsWrittenAndPlayed_data();
    void sourceSaveIsWrittenAndPlayed();
    void panelShowsWhatWasSkippedAndFound();
    void aPlayersGameHasNoPanel();
    void panelFitsItsFindings_data();
    void panelFitsItsFindings();
    void startsAtLine_data();
    void startsAtLine();
    void lineShowsTheStageOfAFullPlay_data();
    void lineShowsTheStageOfAFullPlay();
    void lineStartsOnlyTheSoundOfThePlace_data();
    void lineStartsOnlyTheSoundOfThePlace();
    void frameComesBeforeTheFindings();
    void anotherDaysSaveBringsTheFindingsAnew();
};

void TestAuthorWatch::replaysOnChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QList<QRgb>>("corners");

    const QList<QRgb> replayed{Red, Red, Red};
    const QRgb black = qRgb(0, 0, 0);
    QTest::newRow("event file written in place")
        << "ibent/01" << QStringList{"one", "uno", "two"} << QList<QRgb>{Red, black, black};
    QTest::newRow("event file renamed over")
        << "rename ibent/01" << QStringList{"one", "uno", "two"} << QList<QRgb>{Red, black, black};
    QTest::newRow("the scene it shows")
        << "img/scene01" << QStringList{"one", "one", "two"} << QList<QRgb>{Red, Blue, Blue};
    QTest::newRow("the sound it plays")
        << "snd/bell.wav" << QStringList{"one", "one", "two"} << replayed;
    QTest::newRow("a picture it does not name")
        << "img/scene02" << QStringList{"one", "two"} << QList<QRgb>{Red, Red};
}

// The first message waits while a file changes; a replay starts the event again
// in the same window, on a stage as a new window has it.
void TestAuthorWatch::replaysOnChange()
{
    QFETCH(QString, change);
    QFETCH(QStringList, seen);
    QFETCH(QList<QRgb>, corners);

    ScreensFixture fixture;
    // Whether a sound plays is not what is tested; a changed file is.
    setSoundVolume(0);
    AppFolder &app = fixture.app;
    app.writeFile(QStringLiteral("img/scene01"), picture(Red));
    app.writeFile(QStringLiteral("img/scene02"), picture(Red));
    app.writeFile(QStringLiteral("snd/bell.wav"), "RIFF");
    app.writeEvent(1, QStringLiteral("A01\nEbell.wav\nH09one\nH09two\n"));

    QObject context;
    WaitLog log;
    Form1 *gameBefore = nullptr;
    log.atWait = [&](int wait) {
        if (wait != 0)
            return true;
        gameBefore = Form1::instance();
        // No scene: a replay starts on the black stage of a new window.
        const QString uno = QStringLiteral("Ebell.wav\nH09uno\nH09two\n");
        if (change == u"ibent/01") {
            app.writeEvent(1, uno);
        } else if (change == u"rename ibent/01") {
            app.writeFile(QStringLiteral("ibent/01.new"), cp932(uno).replace("\n", "\r\n"));
            // As editors save: a new file renamed over the old one.
            const QDir dir(app.path());
            std::rename(QFile::encodeName(dir.filePath(QStringLiteral("ibent/01.new"))),
                        QFile::encodeName(dir.filePath(QStringLiteral("ibent/01"))));
        } else {
            app.writeFile(change, picture(Blue));
        }
        // Without a replay the message is answered after a while.
        answerMessageLater(2000, &context);
        return false;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    QCOMPARE(log.seen, seen);
    QCOMPARE(log.corners, corners);
    QVERIFY(Form1::exists());
    QCOMPARE(Form1::instance(), gameBefore); // the same window throughout
    QVERIFY(Form1::instance()->isVisible());
    setWaitObserver({});
}

// A save caught half-way plays as far as it goes, or is cut short by the write
// that completes it; the whole file then plays from its start.
void TestAuthorWatch::halfWrittenFileThenTheWholeOne()
{
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    app.writeEvent(1, QStringLiteral("H09one\nH09two\n"));
    const QByteArray whole = cp932(QStringLiteral("H09うの\r\nF0101\r\nはい\r\nいいえ\r\nG3\r\n"
                                                  "G4\r\nH09どす\r\n"));

    bool completed = false;
    QObject context;
    WaitLog log;
    log.atWait = [&](int wait) {
        if (wait == 0) {
            // Cut inside a double-byte character, then inside a choice.
            app.writeEventBytes(1, whole.left(7));
            QTimer::singleShot(150, &context, [&] { app.writeEventBytes(1, whole.left(20)); });
            QTimer::singleShot(300, &context, [&] {
                app.writeEventBytes(1, whole);
                completed = true;
            });
            return false;
        }
        // Each message of a half-written file waits until the next write.
        return completed;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    QVERIFY2(log.seen.size() >= 3, qPrintable(log.seen.join(u'|')));
    QCOMPARE(
        log.seen.mid(log.seen.size() - 3),
        (QStringList{QStringLiteral("うの"), QStringLiteral("choice"), QStringLiteral("どす")}));
    QCOMPARE(progress().t_Love, qint16(3));
    setWaitObserver({});
}

// A save and the close box in the same moment (the replay is asked for, and the
// close box comes before the wait has seen it): the program ends, and the event
// does not start again.
void TestAuthorWatch::closeBoxWinsOverASave()
{
    ScreensFixture fixture;
    fixture.app.writeEvent(1, QStringLiteral("H09one\nH09two\n"));
    WaitLog log;
    log.atWait = [&](int wait) {
        if (wait > 0)
            return true;
        fixture.app.writeEvent(1, QStringLiteral("H09uno\nH09two\n"));
        // Long enough for the save to settle and the replay to be asked for.
        QTest::qWait(300);
        emit Form1::instance()->closeBoxClicked();
        return false;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    QCOMPARE(log.seen, QStringList{"one"});
    QVERIFY(quitRequested());
    setWaitObserver({});
}

// What the screen shows at `onStage` (a stage pixel) once the window has painted
// what it was asked to: the window's drawing buffer, not the stage's layers.
QRgb shownOnScreen(const QPoint &onStage)
{
    Form1 *game = Form1::instance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
    // The platform's grab of a window reads its drawing buffer as it stands.
    const QImage screen = game->screen()->grabWindow(game->winId()).toImage();
    const QPoint at = game->main()->canvas()->mapTo(game, onStage) * game->devicePixelRatio();
    return screen.pixel(at);
}

// A replay's frames come from its own stage only: no picture of the play before
// lingers under its first title card, and no marker's place shows through.
void TestAuthorWatch::replayShowsNoFrameOfThePlayBefore()
{
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    app.writeFile(QStringLiteral("img/scene01"), picture(Red));
    // Marker 0 stands at stage pixels 88-119 across, 296-327 down.
    app.writeEvent(1, QStringLiteral("A01\nH01one\n"));

    const QPoint corner(20, 250);
    const QPoint marker(104, 310);
    QObject context;
    QList<QRgb> shownAtCorner;
    QList<QRgb> shownAtMarker;
    WaitLog log;
    log.atWait = [&](int wait) {
        shownAtCorner << shownOnScreen(corner);
        shownAtMarker << shownOnScreen(marker);
        if (wait != 0)
            return true;
        app.writeEvent(1, QStringLiteral("I二日目\nH09two\n"));
        answerMessageLater(2000, &context);
        return false;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    QCOMPARE(log.seen, (QStringList{"one", "title card", "two"}));
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(shownAtCorner, (QList<QRgb>{Red, black, black}));
    QCOMPARE(shownAtMarker.mid(1), (QList<QRgb>{black, black}));
    setWaitObserver({});
}

void TestAuthorWatch::notesAFileMadeLater_data()
{
    QTest::addColumn<QString>("made");
    QTest::newRow("a scene into img/") << "img/scene03";
    QTest::newRow("a sound into snd/") << "snd/chime.wav";
    QTest::newRow("img/ itself, with the scene") << "img/scene03 with img/";
}

// A picture or sound the event names that is not there when the watch begins:
// made later, it plays the event again.
void TestAuthorWatch::notesAFileMadeLater()
{
    QFETCH(QString, made);
    ScreensFixture fixture;
    setSoundVolume(0);
    AppFolder &app = fixture.app;
    const bool folderToo = made.endsWith(QStringLiteral(" with img/"));
    if (folderToo) {
        made = made.section(u' ', 0, 0);
        QVERIFY(QDir(app.path()).rmdir(QStringLiteral("img")));
    }
    app.writeEvent(1, QStringLiteral("A03\nEchime.wav\nH09one\nH09two\n"));

    QObject context;
    WaitLog log;
    log.atWait = [&](int wait) {
        if (wait != 0)
            return true;
        // Once the watch has settled on the story as it began.
        QTimer::singleShot(200, &context, [&] {
            app.writeFile(made, made.startsWith(u"img") ? picture(Blue) : QByteArray("RIFF"));
        });
        answerMessageLater(2000, &context);
        return false;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    QCOMPARE(log.seen, (QStringList{"one", "one", "two"}));
    if (made.startsWith(u"img"))
        QCOMPARE(log.corners.value(1), Blue);
    setWaitObserver({});
}

void TestAuthorWatch::followsAReplacedFolder_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("saidGone");
    QTest::newRow("ibent/ renamed over") << "rename" << false;
    QTest::newRow("ibent/ removed and made again") << "remake" << false;
    QTest::newRow("ibent/ gone for a while") << "away" << true;
}

// ibent/ replaced while the first message waits (a save of git checkout or
// rsync): the watch follows the new folder, so the save after that, written in
// place, plays the event again too. A folder that stays away is said to be.
void TestAuthorWatch::followsAReplacedFolder()
{
    QFETCH(QString, how);
    QFETCH(bool, saidGone);
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    app.writeEvent(1, QStringLiteral("H09one\nH09end\n"));
    QDir story(app.path());

    QObject context;
    QString statusWhileGone;
    bool replaced = true;
    WaitLog log;
    log.atWait = [&](int wait) {
        if (wait == 0) {
            if (how == u"rename") {
                app.writeFile(QStringLiteral("ibent.new/01"), cp932(QStringLiteral("H09two\r\n")));
                replaced = story.rename(QStringLiteral("ibent"), QStringLiteral("ibent.old")) &&
                           story.rename(QStringLiteral("ibent.new"), QStringLiteral("ibent"));
            } else {
                replaced = QDir(story.filePath(QStringLiteral("ibent"))).removeRecursively();
                if (how == u"away") {
                    // Longer than a replacement takes: the window says so.
                    if (panelSays(QStringLiteral("ibent/ is gone")))
                        statusWhileGone = AuthorPanel::ofGameWindow()->status();
                }
                app.writeEvent(1, QStringLiteral("H09two\n"));
            }
        } else if (wait == 1) {
            // In place, into the folder that came instead.
            app.writeEvent(1, QStringLiteral("H09three\n"));
        } else {
            return true;
        }
        answerMessageLater(3000, &context);
        return false;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    QVERIFY(replaced);
    QCOMPARE(log.seen, (QStringList{"one", "two", "three"}));
    QCOMPARE(!statusWhileGone.isEmpty(), saidGone);
    if (saidGone)
        QVERIFY2(statusWhileGone.contains(QStringLiteral("waiting for it to come back")),
                 qPrintable(statusWhileGone));
    setWaitObserver({});
}

void TestAuthorWatch::sourceSaveIsWrittenAndPlayed_data()
{
    QTest::addColumn<int>("line");      // --line; 0 for none
    QTest::addColumn<QString>("saved"); // what the source of 01 holds after the save
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("said");   // in the window
    QTest::addColumn<bool>("linkedOut"); // ibent/01 a link to a file outside the story

    // The source saved while "two" (line 2) waits.
    QTest::newRow("at the line being played")
        << 0 << "H09one\nH09zwei\nH09three\n"
        << QStringList{"one", "two", "zwei", "three"} << true << "" << false;
    QTest::newRow("at the line --line gives")
        << 3 << "H09one\nH09two\nH09drei\n"
        << QStringList{"three", "drei"} << true << "" << false;
    QTest::newRow("a character the event file cannot hold")
        << 0 << "H09one\nH09〜\nH09three\n"
        << QStringList{"one", "two", "three"} << false
        << "ibent/01.rfn:2:4: error: character U+301C" << false;
    QTest::newRow("an event file that is a link out of the story")
        << 0 << "H09one\nH09zwei\nH09three\n"
        << QStringList{"one", "two", "three"} << false << "ibent/01 is a link" << true;
}

// A save of the source is checked, written to its event file whole, and plays
// the event again at the line; a source that does not encode leaves the event
// file as it was, and the window says why.
void TestAuthorWatch::sourceSaveIsWrittenAndPlayed()
{
    QFETCH(int, line);
    QFETCH(QString, saved);
    QFETCH(QStringList, seen);
    QFETCH(bool, written);
    QFETCH(QString, said);
    QFETCH(bool, linkedOut);
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    const QString before = QStringLiteral("H09one\nH09two\nH09three\n");
    app.writeFile(QStringLiteral("ibent/01.rfn"), before.toUtf8());
    app.writeEvent(1, before);
    QString eventFile = QDir(app.path()).filePath(QStringLiteral("ibent/01"));
    QTemporaryDir outside;
    if (linkedOut) {
        const QString target = outside.filePath(QStringLiteral("01"));
        QVERIFY(QFile::rename(eventFile, target));
        QVERIFY(QFile::link(target, eventFile));
        eventFile = target;
    }
    const auto eventBytes = [&] {
        QFile file(eventFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray old = eventBytes();

    QObject context;
    QString panelAfterSave;
    WaitLog log;
    log.atWait = [&](int wait) {
        if (log.seen.last() != u"two" && !(line == 3 && wait == 0))
            return true;
        if (wait > 1)
            return true;
        app.writeFile(QStringLiteral("ibent/01.rfn"), saved.toUtf8());
        if (!written) {
            if (panelSays(QStringLiteral("ibent/01 is kept as it was")))
                panelAfterSave = AuthorPanel::ofGameWindow()->text();
            return true;
        }
        answerMessageLater(3000, &context);
        return false;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    start.line = line;
    TerminalCapture terminal;
    playAuthorEvent(start);
    const QString told = terminal.said();

    QCOMPARE(log.seen, seen);
    if (written) {
        QCOMPARE(eventBytes(), cp932(saved).replace("\n", "\r\n"));
    } else {
        QCOMPARE(eventBytes(), old);
        QVERIFY2(panelAfterSave.contains(said), qPrintable(panelAfterSave));
        // The old event file plays on, and nothing says the checker found
        // nothing under the error.
        QVERIFY2(panelAfterSave.contains(
                     QStringLiteral("ibent/01 as it was before the save is kept and plays on")),
                 qPrintable(panelAfterSave));
        QVERIFY2(!panelAfterSave.contains(QStringLiteral("finds nothing")),
                 qPrintable(panelAfterSave));
        // The terminal hears the same, a line each.
        QVERIFY2(told.contains(u'\n' + said), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("ibent/01 is kept as it was")), qPrintable(told));
    }
    setWaitObserver({});
}

// In an author's run the window lists what the game skipped and what the
// checker finds in the event, at the source's lines, and says when the event is
// over that it waits for a change.
void TestAuthorWatch::panelShowsWhatWasSkippedAndFound()
{
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    // img/scene09 does not exist.
    const QString source = QStringLiteral("A09\nH09hello\n");
    app.writeFile(QStringLiteral("ibent/01.rfn"), source.toUtf8());
    app.writeEvent(1, source);

    QString atMessage;
    WaitLog log;
    log.atWait = [&](int) {
        if (panelSays(QStringLiteral("ibent/01.rfn:1:2: error:")))
            atMessage = AuthorPanel::ofGameWindow()->text();
        return true;
    };
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    TerminalCapture terminal;
    playAuthorEvent(start);
    const QString told = terminal.said();

    // The checker's findings go to the terminal too, a line each, as a compiler says them.
    QVERIFY2(told.contains(QStringLiteral("\nibent/01.rfn:1:2: error:")), qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("ibent/01 is over")), qPrintable(told));
    QVERIFY2(atMessage.contains(QStringLiteral("ibent/01.rfn:1:1: img/scene09 cannot be loaded")),
             qPrintable(atMessage));
    QVERIFY2(atMessage.contains(QStringLiteral("img/scene09 does not exist")),
             qPrintable(atMessage));
    AuthorPanel *panel = AuthorPanel::ofGameWindow();
    QVERIFY(panel && panel->isVisible());
    QVERIFY2(panel->status().contains(QStringLiteral("ibent/01 is over")) &&
                 panel->status().contains(QStringLiteral("waits for a change")),
             qPrintable(panel->status()));
    // F9 hides it and brings it back.
    Form1 *game = Form1::instance();
    game->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(game));
    QTest::keyClick(game, Qt::Key_F9);
    QVERIFY(panel->isHidden());
    QTest::keyClick(game, Qt::Key_F9);
    QVERIFY(panel->isVisible());
    setWaitObserver({});
}

// A player's game shows none of it, whatever the event skips.
void TestAuthorWatch::aPlayersGameHasNoPanel()
{
    ScreensFixture fixture;
    fixture.app.writeFile(QStringLiteral("ibent/01.rfn"), "A09\nH09hello\n");
    fixture.app.writeEvent(1, QStringLiteral("A09\nH09hello\n"));
    WaitLog log;
    log.install();
    Form1::showWindow();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(log.seen, QStringList{"hello"});
    QVERIFY(!Form1::instance()->findChild<AuthorPanel *>());
    setWaitObserver({});
}

void TestAuthorWatch::panelFitsItsFindings_data()
{
    QTest::addColumn<int>("findings");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("two long findings: all shown, wrapped") << 2 << false;
    QTest::newRow("many findings: it stops growing and scrolls") << 40 << true;
}

// Long findings wrap, and the panel grows with them up to its room over the
// upper part of the stage; past that its list scrolls, never sideways.
void TestAuthorWatch::panelFitsItsFindings()
{
    QFETCH(int, findings);
    QFETCH(bool, scrolls);
    ScreensFixture fixture;
    Form1::showWindow();
    AuthorPanel *panel = AuthorPanel::of(Form1::instance());
    QStringList lines;
    for (int i = 0; i < findings; ++i)
        lines += QStringLiteral("ibent/01.rfn:%1:1: error: G五 is no choice answer: an answer is "
                                "the digit 1 for the upper caption or 5 for the lower one, and "
                                "this line ends here %1")
                     .arg(i + 1);
    // A watch of a test before may still play once in this folder.
    QTest::qWait(100);
    panel->setLines(AuthorPanel::Part::Skipped, {});
    const int heightBefore = panel->height();
    panel->setLines(AuthorPanel::Part::Findings, lines);
    panel->setStatus(QStringLiteral("ibent/01 plays."));
    QCoreApplication::processEvents();
    auto *list = panel->findChild<QAbstractScrollArea *>(QStringLiteral("authorLines"));
    QVERIFY(list);
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QVERIFY(panel->height() > heightBefore);
    // Clear of the message area and the lower half of the stage.
    QVERIFY2(panel->geometry().bottom() < 160, qPrintable(QString::number(panel->height())));
    QCOMPARE(list->verticalScrollBar()->isVisible(), scrolls);
    if (scrolls) // it still shows several whole lines
        QVERIFY(list->viewport()->height() >= 4 * list->fontMetrics().lineSpacing());
    else
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
}

void TestAuthorWatch::startsAtLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("firstWait");
    QTest::addColumn<QRgb>("corner");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("said"); // in the terminal and the panel

    // 1 A01, 2 H09a, 3 F0101, 4-5 captions, 6 G1 (upper), 7 G5 (lower), 8 H09b,
    // 9 I, 10 H09c
    QTest::newRow("line 1") << 1 << "a" << Red << 1 << "";
    QTest::newRow("a caption: the choice waits") << 4 << "choice" << Red << 1 << "";
    QTest::newRow("block 1: the upper answer") << 6 << "b" << Red << 1 << "";
    QTest::newRow("block 2: the lower answer") << 7 << "b" << Red << 5 << "";
    QTest::newRow("after a title card") << 10 << "c" << qRgb(0, 0, 0) << 1 << "";
    QTest::newRow("past the end: nothing waits")
        << 99 << "" << qRgb(0, 0, 0) << 1
        << "Line 99 is past the end of ibent/01, which has 10 lines: every statement of it "
           "runs without waiting, and the play ends.";
}

void TestAuthorWatch::startsAtLine()
{
    QFETCH(int, line);
    QFETCH(QString, firstWait);
    QFETCH(QRgb, corner);
    QFETCH(int, score);
    QFETCH(QString, said);

    ScreensFixture fixture;
    fixture.app.writeFile(QStringLiteral("img/scene01"), picture(Red));
    fixture.app.writeEvent(1, QStringLiteral("A01\nH09a\nF0101\nup\ndown\nG1\nG5\nH09b\nI二日目\n"
                                             "H09c\n"));
    WaitLog log;
    log.install();

    AuthorEvent start;
    start.event = 1;
    start.line = line;
    TerminalCapture terminal;
    playAuthorEvent(start);
    const QString told = terminal.said();

    QCOMPARE(log.seen.value(0), firstWait);
    if (said.isEmpty()) {
        QVERIFY2(!told.contains(QStringLiteral("past the end")), qPrintable(told));
    } else {
        QVERIFY2(told.contains(said), qPrintable(told));
        QVERIFY2(AuthorPanel::ofGameWindow()->text().contains(said),
                 qPrintable(AuthorPanel::ofGameWindow()->text()));
    }
    if (!firstWait.isEmpty())
        QCOMPARE(log.corners.value(0), corner);
    QCOMPARE(int(progress().t_Love), score);
    setWaitObserver({});
}

// A picture file of the size given: `colour` with a band of `band` across its
// middle third (the sprite key colour in a sprite shows the stage through it).
QByteArray banded(QSize size, QRgb colour, QRgb band)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = size.height() / 3; y < 2 * size.height() / 3; ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, band);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void TestAuthorWatch::lineShowsTheStageOfAFullPlay_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");

    // 1 J101102, 2 A01, 3 B1010, 4 B1021, 5 H09one, 6 C011, 7 B1012, 8 J103,
    // 9 H09two, 10 I, 11 B1030, 12 H09three, 13 C000, 14 A02, 15 C022,
    // 16 B1031, 17 H09four
    QTest::newRow("two columns over the scene") << 5 << "one";
    QTest::newRow("a masked view, a sprite set after a column") << 9 << "two";
    QTest::newRow("between waits: the next one") << 6 << "two";
    QTest::newRow("a column over a title card's black") << 12 << "three";
    QTest::newRow("a view that takes the mask before") << 17 << "four";
}

// The stage at the line, played with the statements before it run without
// drawing, is the very stage a play from the start shows there.
void TestAuthorWatch::lineShowsTheStageOfAFullPlay()
{
    QFETCH(int, line);
    QFETCH(QString, shown);

    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    const QSize sceneSize(600, 320);
    const QSize spriteSize(200, 320);
    const QRgb key = stageState().key_Color;
    app.writeFile(QStringLiteral("img/scene01"), banded(sceneSize, Red, 0xFF808000u));
    app.writeFile(QStringLiteral("img/scene02"), banded(sceneSize, Blue, 0xFF008080u));
    app.writeFile(QStringLiteral("img/ruf01"), banded(spriteSize, 0xFF00FF00u, key));
    app.writeFile(QStringLiteral("img/ruf02"), banded(spriteSize, key, 0xFFFFFF00u));
    app.writeFile(QStringLiteral("img/ruf03"), banded(spriteSize, 0xFF804020u, key));
    app.writeFile(QStringLiteral("img/view01"), banded(QSize(320, 320), 0xFF102030u, Red));
    app.writeFile(QStringLiteral("img/mask_view01"),
                  banded(QSize(320, 320), 0xFFFFFFFFu, 0xFF000000u));
    app.writeFile(QStringLiteral("img/view02"), banded(QSize(320, 320), 0xFFC0C0C0u, Blue));
    app.writeEvent(1, QStringLiteral("J101102\nA01\nB1010\nB1021\nH09one\nC011\nB1012\nJ103\n"
                                     "H09two\nI二日目\nB1030\nH09three\nC000\nA02\nC022\n"
                                     "B1031\nH09four\n"));

    // What the stage and the message are at the first wait of a play at the
    // line or below it.
    const auto play = [&](int startLine) {
        destroyAllWindows();
        stageState() = {};
        QImage stage;
        QString message;
        setWaitObserver([&](WaitKind kind) {
            if (stage.isNull() && runState().file.lineNumber() >= line) {
                stage = Form1::instance()->layers().main.image().copy();
                message = Form1::instance()->lbl_Msg()->text();
            }
            WaitLog::answerAll(kind);
        });
        AuthorEvent start;
        start.event = 1;
        start.line = startLine;
        playAuthorEvent(start);
        setWaitObserver({});
        return std::make_pair(stage, message);
    };
    const auto [full, fullMessage] = play(0);
    const auto [fromLine, lineMessage] = play(line);

    QCOMPARE(fullMessage, shown);
    QCOMPARE(lineMessage, shown);
    QVERIFY(!full.isNull());
    QCOMPARE(fromLine, full);
}

// The sounds the fake player beside the test was asked to play or stop since
// the last call, with the fixture's folder written <app>.
QStringList soundsAsked(const ScreensFixture &fixture)
{
    using TakeLog = const char *(*)();
    const QString module = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(FAKE_SOUND_MODULE_NAME));
    const auto take = reinterpret_cast<TakeLog>(QLibrary::resolve(module, "fakeSoundTakeLog"));
    if (!take)
        return {QStringLiteral("no fake player at ") + module};
    QString log = QString::fromUtf8(take());
    log.replace(QDir(fixture.app.path()).canonicalPath(), QStringLiteral("<app>"));
    log.replace(fixture.app.path(), QStringLiteral("<app>"));
    QStringList asked;
    for (const QString &line : log.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("volume")))
            asked << line;
    }
    return asked;
}

void TestAuthorWatch::lineStartsOnlyTheSoundOfThePlace_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("asked"); // by the time the line's wait is shown
    QTest::addColumn<QString>("skipped");   // said in the panel

    // 1 Efirst.wav, 2 H09a, 3 Emissing.wav, 4 Esecond.wav, 5 H09b, 6 H09c
    const QString missing = QStringLiteral("ibent/01:3: snd/missing.wav cannot be played");
    QTest::newRow("after the first sound") << 2 << QStringList{"play <app>/snd/first.wav"} << "";
    QTest::newRow("after three: the last one, and the one missing said")
        << 5 << QStringList{"play <app>/snd/second.wav"} << missing;
    QTest::newRow("a message further on")
        << 6 << QStringList{"play <app>/snd/second.wav"} << missing;
    QTest::newRow("past the end: the last sound, and the play is over")
        << 99 << QStringList{"play <app>/snd/second.wav"} << missing;
}

// The statements before the line start no sound of their own: the place's,
// the last one asked for, starts once it is reached (or once the file ends
// before the line), and one that cannot play is still said at its statement.
void TestAuthorWatch::lineStartsOnlyTheSoundOfThePlace()
{
    QFETCH(int, line);
    QFETCH(QStringList, asked);
    QFETCH(QString, skipped);

    ScreensFixture fixture;
    fixture.app.writeFile(QStringLiteral("snd/first.wav"), "RIFF first");
    fixture.app.writeFile(QStringLiteral("snd/second.wav"), "RIFF second");
    fixture.app.writeEvent(
        1, QStringLiteral("Efirst.wav\nH09a\nEmissing.wav\nEsecond.wav\nH09b\nH09c\n"));
    // The player open before the play, so that each sound is noted as it comes.
    PlaySound(QStringLiteral("first.wav"));
    QTRY_VERIFY(soundPlayerLoaded());
    stopSound();
    QTRY_COMPARE(soundsAsked(fixture).value(0, QStringLiteral("play")).left(4),
                 QStringLiteral("play"));

    QStringList heard;
    QString panel;
    bool waited = false;
    const auto look = [&] {
        QTest::qWait(50);
        heard = soundsAsked(fixture);
        panel = AuthorPanel::ofGameWindow()->text();
    };
    setWaitObserver([&](WaitKind kind) {
        if (!waited)
            look();
        waited = true;
        WaitLog::answerAll(kind);
    });
    AuthorEvent start;
    start.event = 1;
    start.line = line;
    playAuthorEvent(start);
    setWaitObserver({});
    if (!waited)
        look();

    QCOMPARE(heard, asked);
    // Played to its end, as a play from the start is: the window is put away.
    QVERIFY(Form1::instance()->isHidden());
    if (skipped.isEmpty())
        QVERIFY2(!panel.contains(QStringLiteral("cannot be played")), qPrintable(panel));
    else
        QVERIFY2(panel.contains(skipped), qPrintable(panel));
}

// Calls `painted` as the object it filters is painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(std::function<void()> painted) : m_painted(std::move(painted)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

// A replay's message is drawn before the story is checked for its findings,
// which on a long story takes many times as long as the replay itself.
void TestAuthorWatch::frameComesBeforeTheFindings()
{
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    // Neither scene exists: each is a finding.
    app.writeEvent(1, QStringLiteral("A08\nH09one\n"));
    QLabel *message = Form1::instance()->lbl_Msg();
    bool painted = false;
    QString panelWhenPainted;
    PaintWatch watch([&] {
        if (!painted && message->text() == u"two") {
            painted = true;
            panelWhenPainted = AuthorPanel::ofGameWindow()->text();
        }
    });
    message->installEventFilter(&watch);
    WaitLog log;
    QList<bool> findingsCame;
    log.atWait = [&](int wait) {
        if (wait == 0) {
            // The first play's findings are in; the save brings another.
            findingsCame << panelSays(QStringLiteral("img/scene08 does not exist"));
            app.writeEvent(1, QStringLiteral("A07\nH09two\n"));
            return false;
        }
        findingsCame << panelSays(QStringLiteral("img/scene07 does not exist"));
        return true;
    };
    log.install();
    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);
    setWaitObserver({});
    message->removeEventFilter(&watch);

    QCOMPARE(log.seen, (QStringList{"one", "two"}));
    QCOMPARE(findingsCame, (QList<bool>{true, true}));
    QVERIFY(painted);
    QVERIFY2(!panelWhenPainted.contains(QStringLiteral("img/scene07 does not exist")),
             qPrintable(panelWhenPainted));
}

// A finding of the event may stand on another day: a save of that day brings
// the event's findings anew while it waits, and does not play it again.
void TestAuthorWatch::anotherDaysSaveBringsTheFindingsAnew()
{
    ScreensFixture fixture;
    AppFolder &app = fixture.app;
    app.writeEvent(1, QStringLiteral("L51\nH03hello\n"));
    app.writeEvent(2, QStringLiteral("H03day 2\n"));
    const QString untested = QStringLiteral("flag 5 is set here but no K statement");
    QList<bool> said;
    WaitLog log;
    log.atWait = [&](int) {
        said << panelSays(untested);
        app.writeEvent(2, QStringLiteral("K50101\nH03set\nH03not set\n"));
        said << QTest::qWaitFor(
            [&] { return !AuthorPanel::ofGameWindow()->text().contains(untested); }, 5000);
        return true;
    };
    log.install();
    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);
    setWaitObserver({});

    QCOMPARE(log.seen, QStringList{"hello"});
    QCOMPARE(said, (QList<bool>{true, true}));
}

QTEST_MAIN(TestAuthorWatch)
#include "test_author_watch.moc"
