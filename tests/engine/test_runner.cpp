#include "engine/runner.h"
#include "progress/progress_record.h"
#include "support/autoplayer.h"
#include "support/fixtures.h"
#include "support/game_state.h"
#include "window/form1.h"
#include "window/stage_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Module1;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Plays event 1 with the autoplayer and returns what it showed.
struct Played
{
    QStringList messages;
    QList<int> markerLefts;
    QList<QStringList> choices;
    QStringList titles;
    QList<int> pauses;
};

Played play(const QString &script, QList<int> answers = {},
            AutoPlayer::NextBy how = AutoPlayer::NextBy::StageClick)
{
    AppFolder folder;
    folder.writeEvent(1, script);
    AutoPlayer player(std::move(answers));
    player.setNextBy(how);
    Form1::showWindow();
    const RunResult result = RunEvent(1);
    if (result != RunResult::Completed)
        qWarning("run did not complete");
    return {player.messages, player.markerLefts, player.choices, player.titles, player.pauses};
}

// Puts something that is not a regular file at `path`.
bool makeSpecial(const QString &path, const QString &kind)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == u"fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == u"folder")
        return QDir().mkpath(path);
    return QFile::link(kind, path);
}

} // namespace

class TestRunner : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetGameState(); }
    void cleanup() { resetGameState(); }

    void messagesAndMarkers_data();
    void messagesAndMarkers();
    void messageLeavesTheWindowClean();
    void lineBreaksInMessages();
    void everyWayOfAskingForTheNextMessage();
    void choices_data();
    void choices();
    void twoChoicesWaitForTheirOwnAnswers();
    void blockLengthsCountStatementsWhenExecutedAndLinesWhenSkipped();
    void flagBranches_data();
    void flagBranches();
    void branchInsideAChoiceRunsNested();
    void commentsAndZDoNothing();
    void titleCardBlacksOutTheStage();
    void pauseIntervals_data();
    void pauseIntervals();
    void pauseWaitsOnTheRealTimer();
    void zeroPauseEndsAtOnce_data();
    void zeroPauseEndsAtOnce();
    void missingOrEmptyFileReturnsAtOnce();
    void specialFilesCannotBeOpened_data();
    void specialFilesCannotBeOpened();
    void fileEndingInABranchDoesNotRecurse();
    void secondRunIsRefused();
    void quitEndsTheRunAtOnce();
    void waitingForAClickUsesAlmostNoCpu();
};

void TestRunner::messagesAndMarkers_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("marker");

    QTest::newRow("speech, left column") << "H00hello" << 18 << 0;
    QTest::newRow("speech, middle column") << "H01hello" << 218 << 0;
    QTest::newRow("thought, right column") << "H12hello" << 418 << 1;
    QTest::newRow("column 3 shows no marker") << "H03hello" << -1 << -1;
    QTest::newRow("column 9 shows no marker") << "H19hello" << -1 << -1;
    QTest::newRow("marker index 5 shows none") << "H51hello" << -1 << -1;
}

void TestRunner::messagesAndMarkers()
{
    QFETCH(QString, line);
    QFETCH(int, left);
    QFETCH(int, marker);

    AppFolder folder;
    folder.writeEvent(1, line);
    AutoPlayer player;
    // What the window shows while the message waits.
    QString text;
    bool prompt = false;
    QList<bool> shown;
    QPoint place;
    player.setInterceptor([&] {
        Form1 *form = Form1::instance();
        text = form->lbl_Msg()->text();
        prompt = form->lbl_Next()->isVisible();
        shown = {form->huki(0)->isVisible(), form->huki(1)->isVisible()};
        if (marker >= 0)
            place = form->huki(marker)->pos();
        return true;
    });
    Form1::showWindow();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(text, QStringLiteral("hello"));
    QVERIFY(prompt);
    QCOMPARE(shown, (QList<bool>{marker == 0, marker == 1}));
    // Only the horizontal place changes.
    if (marker >= 0)
        QCOMPARE(place, QPoint(left, marker == 0 ? 296 : 288));
    QCOMPARE(player.markerLefts, QList<int>{left});
}

void TestRunner::messageLeavesTheWindowClean()
{
    play(QStringLiteral("H12a"));
    Form1 *form = Form1::instance();
    QCOMPARE(form->lbl_Msg()->text(), QString());
    QVERIFY(!form->huki(1)->isVisible());
    QVERIFY(!form->lbl_Next()->isVisible());
    QCOMPARE(runnerSignals().f_Next, False);
}

void TestRunner::lineBreaksInMessages()
{
    // 表 ends in the backslash byte; only the real backslash breaks the line.
    const Played p = play(QStringLiteral("H03表示\\二行目"));
    QCOMPARE(p.messages, QStringList{QStringLiteral("表示\n二行目")});
}

void TestRunner::everyWayOfAskingForTheNextMessage()
{
    // Stage click, prompt click and Space in turn: three messages, all answered.
    const Played p =
        play(QStringLiteral("H03one\nH03two\nH03three"), {}, AutoPlayer::NextBy::Rotate);
    QCOMPARE(p.messages, (QStringList{"one", "two", "three"}));
}

void TestRunner::choices_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("love");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("upper button runs block 1") << 0 << 2 << QStringList{"Thank you.", "after"};
    QTest::newRow("lower button runs block 2") << 1 << 0 << QStringList{"Too bad.", "after"};
}

void TestRunner::choices()
{
    QFETCH(int, answer);
    QFETCH(int, love);
    QFETCH(QStringList, messages);

    const Played p = play(QStringLiteral("F0201\nYes\nH09Not a statement\nG2\nH01Thank you.\n"
                                         "H03Too bad.\nH03after"),
                          {answer});
    QCOMPARE(p.choices, (QList<QStringList>{{"Yes", "H09Not a statement"}}));
    QCOMPARE(p.messages, messages);
    QCOMPARE(int(progress().t_Love), love);
    QCOMPARE(int(runnerSignals().talk_No), answer);
    Form1 *form = Form1::instance();
    QVERIFY(!form->btn_Talk(0)->isVisible());
    QVERIFY(!form->btn_Talk(1)->isVisible());
    QCOMPARE(form->btn_Talk(1)->text(), QStringLiteral("H09Not a statement"));
}

void TestRunner::twoChoicesWaitForTheirOwnAnswers()
{
    const Played p =
        play(QStringLiteral("F0101\na\nb\nG1\nG2\nF0101\nc\nd\nG4\nG8\nF0000\ne\nf"), {1, 0, 1});
    QCOMPARE(p.choices.size(), 3);
    QCOMPARE(int(progress().t_Love), 2 + 4);
    QCOMPARE(int(runnerSignals().talk_No), 1);
}

void TestRunner::blockLengthsCountStatementsWhenExecutedAndLinesWhenSkipped()
{
    // Block 1 is one statement (a choice with its own captions and blocks) but
    // four lines. Taken, the run goes on right after it; skipped, only its first
    // line is passed over and its captions run as statements.
    const QString script = QStringLiteral("F0101\nouter a\nouter b\n"
                                          "F0100\ninner a\ninner b\nG1\n"
                                          "H03block two\nH03end");
    const Played upper = play(script, {0, 0});
    QCOMPARE(upper.messages, QStringList{"end"});
    QCOMPARE(int(progress().t_Love), 1);

    resetGameState();
    const Played lower = play(script, {1});
    // Block 2 is "inner a"; then "inner b", "G1" and the message meant for
    // block 2 run at the top.
    QCOMPARE(lower.messages, (QStringList{"block two", "end"}));
    QCOMPARE(int(progress().t_Love), 1);
    QCOMPARE(lower.choices.size(), 1);
}

void TestRunner::flagBranches_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("clear flag runs block 1")
        << "K20101\nH03clear\nH03set\nH03next" << QStringList{"clear", "next"};
    QTest::newRow("flag set by L runs block 2")
        << "L25\nK20101\nH03clear\nH03set\nH03next" << QStringList{"set", "next"};
    QTest::newRow("empty blocks") << "K20000\nH03next" << QStringList{"next"};
    QTest::newRow("flag 10 out of script reach keeps 0")
        << "L90\nK90102\nH03clear\nH03set\nH03set too" << QStringList{"clear"};
}

void TestRunner::flagBranches()
{
    QFETCH(QString, script);
    QFETCH(QStringList, messages);
    QCOMPARE(play(script).messages, messages);
}

void TestRunner::branchInsideAChoiceRunsNested()
{
    progress().ev_Flag[3] = 1;
    const Played p = play(QStringLiteral("F0200\nyes\nno\nK30101\nH03clear\nH03set\nH03in block\n"
                                         "H03after"),
                          {0});
    QCOMPARE(p.messages, (QStringList{"set", "in block", "after"}));
}

void TestRunner::commentsAndZDoNothing()
{
    const Played p = play(QStringLiteral("h01lower case\n\n   \n# comment\nZ\nＨ01full width\n"
                                         "H03after Z"));
    QCOMPARE(p.messages, QStringList{"after Z"});
    QCOMPARE(int(progress().t_Love), 0);
}

void TestRunner::titleCardBlacksOutTheStage()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("Iday one"));
    Form1::showWindow();
    Form1 *form = Form1::instance();
    form->layers().main.image().fill(qRgb(10, 200, 30));
    AutoPlayer player;
    bool titleShown = false;
    int interval = 0;
    QRgb stage = 0;
    player.setInterceptor([&] {
        titleShown = form->lbl_Title()->isVisible();
        interval = form->timerInterval();
        stage = form->layers().main.image().pixel(300, 100);
        return true;
    });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QVERIFY(titleShown);
    QCOMPARE(interval, 2000);
    QCOMPARE(stage, qRgb(0, 0, 0));
    QCOMPARE(player.titles, QStringList{"day one"});
    QVERIFY(!form->lbl_Title()->isVisible());
    QCOMPARE(form->layers().main.image().pixel(5, 5), qRgb(0, 0, 0));
}

void TestRunner::pauseIntervals_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("pauses");
    QTest::newRow("3 s") << "D3" << QList<int>{3000};
    QTest::newRow("32 s") << "D32" << QList<int>{32000};
    QTest::newRow("blanks around") << "D 5 " << QList<int>{5000};
}

void TestRunner::pauseIntervals()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, pauses);
    QCOMPARE(play(script).pauses, pauses);
}

void TestRunner::pauseWaitsOnTheRealTimer()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("D1"));
    Form1::showWindow();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QVERIFY2(clock.elapsed() >= 990, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!Form1::instance()->Timer1()->isActive());
}

void TestRunner::zeroPauseEndsAtOnce_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("D0") << "D0";
    // A fresh window's timer has interval 0, which a failed interval step keeps.
    QTest::newRow("D99 on a fresh window") << "D99";
    QTest::newRow("D-2 on a fresh window") << "D-2";
}

void TestRunner::zeroPauseEndsAtOnce()
{
    // Nothing answers the pause here: only the window's own timer can end it.
    QFETCH(QString, script);
    AppFolder folder;
    folder.writeEvent(1, script + QStringLiteral("\nH03after"));
    Form1::showWindow();
    Form1 *form = Form1::instance();
    QList<int> intervals;
    QStringList messages;
    setWaitObserver([&](WaitKind kind) {
        if (kind == WaitKind::Pause)
            intervals << form->timerInterval();
        if (kind == WaitKind::Message) {
            messages << form->lbl_Msg()->text();
            QTimer::singleShot(0, form, [form] { form->onStageClicked(); });
        }
    });
    // A pause that never ends would hang the suite; this ends the run instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { requestQuit(); });
    watchdog.start(5000);
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(intervals, QList<int>{0});
    QCOMPARE(messages, QStringList{"after"});
    QVERIFY(!form->Timer1()->isActive());
}

void TestRunner::missingOrEmptyFileReturnsAtOnce()
{
    AppFolder folder;
    Form1::showWindow();
    QCOMPARE(RunEvent(5), RunResult::Completed); // no such file
    folder.writeEventBytes(6, QByteArray());
    QCOMPARE(RunEvent(6), RunResult::Completed);
    QVERIFY(!isRunning());
}

void TestRunner::specialFilesCannotBeOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to /dev/zero") << "/dev/zero";
    QTest::newRow("link to /dev/urandom") << "/dev/urandom";
    QTest::newRow("folder") << "folder";
}

// A FIFO would hold the run until something wrote to it, /dev/zero and
// /dev/urandom never end: each is a file that cannot be opened.
void TestRunner::specialFilesCannotBeOpened()
{
    QFETCH(QString, kind);
    AppFolder folder;
    Form1::showWindow();
    AutoPlayer player;

    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/ibent/05"), kind));
    QCOMPARE(RunEvent(5), RunResult::Completed);
    QCOMPARE(player.messages, QStringList());

    // A picture and a sound of that kind: the steps fail, the run goes on.
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/img/scene01"), kind));
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/img/ruf01"), kind));
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/snd/bell"), kind));
    folder.writeEvent(6, QStringLiteral("A01\nJ101\nEbell\nH00after\nZ"));
    QCOMPARE(RunEvent(6), RunResult::Completed);
    QCOMPARE(player.messages, QStringList{"after"});
    QVERIFY(Form1::instance()->layers().back.picture().isNone());
    QVERIFY(Form1::instance()->layers().chara[0].picture().isNone());
}

void TestRunner::fileEndingInABranchDoesNotRecurse()
{
    // The missing block lines would execute the branch itself again and again.
    AutoPlayer player;
    const Played p = play(QStringLiteral("G1\nK00101"));
    QCOMPARE(int(progress().t_Love), 1);
    resetGameState();
    const Played c = play(QStringLiteral("F0101"));
    QCOMPARE(c.choices, (QList<QStringList>{{"F0101", "F0101"}}));
}

void TestRunner::secondRunIsRefused()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H03first\nG1"));
    folder.writeEvent(2, QStringLiteral("G5"));
    AutoPlayer player;
    RunResult second = RunResult::Completed;
    player.setInterceptor([&] {
        second = RunEvent(2);
        return true;
    });
    Form1::showWindow();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(second, RunResult::Refused);
    QCOMPARE(int(progress().t_Love), 1);
}

void TestRunner::quitEndsTheRunAtOnce()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H03first\nG1\nH03second"));
    AutoPlayer player;
    player.setInterceptor([] {
        requestQuit();
        return false;
    });
    Form1::showWindow();
    QCOMPARE(RunEvent(1), RunResult::Aborted);
    QCOMPARE(int(progress().t_Love), 0);
    QCOMPARE(player.messages, QStringList{"first"});
    QCOMPARE(RunEvent(1), RunResult::Aborted);
}

void TestRunner::waitingForAClickUsesAlmostNoCpu()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H03wait here"));
    Form1::showWindow();
    Form1 *form = Form1::instance();
    // Nobody clicks for 600 ms; then a click ends the wait.
    QTimer::singleShot(600, form,
                       [form] { QTest::mouseClick(form->main()->canvas(), Qt::LeftButton); });
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuSeconds();
    QCOMPARE(RunEvent(1), RunResult::Completed);
    const double cpu = cpuSeconds() - cpuBefore;
    const double seconds = wall.elapsed() / 1000.0;
    QVERIFY(seconds >= 0.55);
    QVERIFY2(cpu < 0.25 * seconds,
             qPrintable(QStringLiteral("%1 s of CPU in %2 s").arg(cpu).arg(seconds)));
}

QTEST_MAIN(TestRunner)
#include "test_runner.moc"
