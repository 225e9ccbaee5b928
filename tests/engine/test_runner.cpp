// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The script runner on a game window without widgets: choices and their
// blocks, flag branches, comments, the title card, pauses, files that cannot be
// played, a second run and the program ending. What the real window shows and
// how a player answers it is tests/window/test_window_waits.

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "support/fake_game_window.h"
#include "support/fixtures.h"
#include "support/fresh_state.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace Module1;

namespace {

// Plays event 1 on the fake window and returns what it showed.
struct Played
{
    QStringList messages;
    QList<int> markerLefts;
    // One entry per choice, holding its two captions with the upper button's first.
    QList<QStringList> choices;
    QStringList titles;
    // In milliseconds: the script line D3 is expected here as 3000.
    QList<int> pauses;
};

// Writes `script` as event 1 into an app folder that lasts for this call, runs it with a fake
// player that gives `answers` in order (0 upper button, 1 lower), and copies out what the player
// recorded before the player goes. The run state is not reset here: a second play() in one test
// goes on with the love count of the first unless restart() comes between.
Played play(FakeGameWindow &window, const QString &script, QList<int> answers = {})
{
    AppFolder folder;
    folder.writeEvent(1, script);
    FakePlayer player(window, std::move(answers));
    // Every script here plays to its end; one that does not fails its test.
    if (RunEvent(1) != RunResult::Completed)
        QTest::qFail("RunEvent(1) did not complete", __FILE__, __LINE__);
    // qFail() records the failure but does not leave the function, so the caller still gets what
    // was shown and goes on to its own comparisons. The QFAIL macro returns without a value and
    // would not compile here.
    return {player.messages, player.markerLefts, player.choices, player.titles, player.pauses};
}

// Puts something that is not a regular file at `path`.
bool makeSpecial(const QString &path, const QString &kind)
{
    // Neither mkfifo() nor a symbolic link creates missing parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == u"fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == u"folder")
        return QDir().mkpath(path);
    // Any other kind is the target of a symbolic link: "/dev/zero" gives a link named `path` that
    // points there. QFile::link() takes the target first.
    return QFile::link(kind, path);
}

} // namespace

// Runs short scripts through RunEvent() and compares what the fake player recorded, the love count
// and the window's state with fixed expectations. Many tests go through play(); where one must
// look in during a step, or needs files other than a plain event 1, it sets up AppFolder and
// FakePlayer itself. The run state is global, so init() and cleanup() reset it around each test
// function and data row, and restart() does the same inside a test that plays twice.
class TestRunner : public QObject
{
    Q_OBJECT

private slots:
    void init() { restart(); }
    void cleanup()
    {
        m_window.reset();
        startFreshState();
    }

    void choices_data();
    void choices();
    void twoChoicesWaitForTheirOwnAnswers();
    void blockLengthsCountStatementsWhenExecutedAndLinesWhenSkipped();
    void characterFieldsAsDecoded_data();
    void characterFieldsAsDecoded();
    void flagBranches_data();
    void flagBranches();
    void branchInsideAChoiceRunsNested();
    void commentsAndZDoNothing();
    void titleCardBlacksOutTheStage();
    void pauseIntervals_data();
    void pauseIntervals();
    void missingOrEmptyFileReturnsAtOnce();
    void specialFilesCannotBeOpened_data();
    void specialFilesCannotBeOpened();
    void fileEndingInABranchDoesNotRecurse();
    void secondRunIsRefused();
    void quitEndsTheRunAtOnce();

private:
    // A program start: fresh run state and a new game window with empty layers.
    void restart()
    {
        // Assigning the new window directly would build it before the old one is destroyed. This
        // reset keeps two from being alive at once, and startFreshState() runs while there is
        // none.
        m_window.reset();
        startFreshState();
        m_window = std::make_unique<FakeGameWindow>();
    }
    // The reference is good until restart() or cleanup() destroys the window, so a test that keeps
    // it in a local must fetch it again after restart().
    FakeGameWindow &window() { return *m_window; }

    std::unique_ptr<FakeGameWindow> m_window;
};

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

    // F0201 gives block 1 two statements and block 2 one. Answer 0 runs G2 and "Thank you.", then
    // skips "Too bad."; answer 1 skips two lines and shows "Too bad." with the love count still 0.
    // Both go on to "after".
    const Played p = play(window(),
                          QStringLiteral("F0201\nYes\nH09Not a statement\nG2\nH01Thank you.\n"
                                         "H03Too bad.\nH03after"),
                          {answer});
    // The second caption has the form of a message statement. It must be taken as text, so it is
    // missing from the expected messages.
    QCOMPARE(p.choices, (QList<QStringList>{{"Yes", "H09Not a statement"}}));
    QCOMPARE(p.messages, messages);
    QCOMPARE(int(progress().t_Love), love);
    QCOMPARE(int(runnerSignals().talk_No), answer);
    FakeGameWindow &form = window();
    QVERIFY(!form.answerVisible[0]);
    QVERIFY(!form.answerVisible[1]);
    QCOMPARE(form.answerCaption[1], QStringLiteral("H09Not a statement"));
}

void TestRunner::twoChoicesWaitForTheirOwnAnswers()
{
    const Played p =
        play(window(), QStringLiteral("F0101\na\nb\nG1\nG2\nF0101\nc\nd\nG4\nG8\nF0000\ne\nf"),
             {1, 0, 1});
    // Answers 1, 0, 1 pick G2, then G4, then an empty block. The amounts 1, 2, 4 and 8 give a
    // different sum for each pair of picks (5, 9, 6 or 10), so 6 proves both answers. talk_No
    // keeps the last answer.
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
    // With the upper button twice, the inner choice and its G1 make up the single statement of
    // block 1. Block 2 is then one line, "H03block two", which is skipped, and "end" is left.
    const Played upper = play(window(), script, {0, 0});
    QCOMPARE(upper.messages, QStringList{"end"});
    QCOMPARE(int(progress().t_Love), 1);

    // Without this the love count of 1 from the first play would carry over and the second would
    // end at 2.
    restart();
    const Played lower = play(window(), script, {1});
    // Block 2 is "inner a"; then "inner b", "G1" and the message meant for
    // block 2 run at the top.
    QCOMPARE(lower.messages, (QStringList{"block two", "end"}));
    QCOMPARE(int(progress().t_Love), 1);
    QCOMPARE(lower.choices.size(), 1);
}

void TestRunner::characterFieldsAsDecoded_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("characters");

    // One digit of character, two of pose, one of column: B1052 reads as 1, 05, 2.
    QTest::newRow("character, pose, column") << "B1052" << QStringList{"1 5 2"};
    QTest::newRow("two-digit pose") << "B2103" << QStringList{"2 10 3"};
    QTest::newRow("empty column") << "B0001" << QStringList{"0 0 1"};
    QTest::newRow("short line keeps pose and column at the top")
        << "B2051\nB1" << QStringList{"2 5 1", "1 5 1"};
    // Just the pose "x5" fails and stays at 5; the column after it is still read as 2.
    QTest::newRow("pose that is no number keeps the last")
        << "B2051\nB1x52" << QStringList{"2 5 1", "1 5 2"};
    QTest::newRow("in a block every field starts at 0")
        << "B2051\nF0100\na\nb\nB1" << QStringList{"2 5 1", "1 0 0"};
}

void TestRunner::characterFieldsAsDecoded()
{
    QFETCH(QString, script);
    QFETCH(QStringList, characters);
    play(window(), script);
    QCOMPARE(window().characters, characters);
}

void TestRunner::flagBranches_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("messages");

    // K20101 tests flag 2 and gives both blocks a length of one.
    QTest::newRow("clear flag runs block 1")
        << "K20101\nH03clear\nH03set\nH03next" << QStringList{"clear", "next"};
    // L25 gives flag 2 the value 5, which has to count as set just as 1 does.
    QTest::newRow("flag set by L runs block 2")
        << "L25\nK20101\nH03clear\nH03set\nH03next" << QStringList{"set", "next"};
    QTest::newRow("empty blocks") << "K20000\nH03next" << QStringList{"next"};
    // The lengths are 01 and 02: "clear" runs, then both lines of block 2 are skipped and the file
    // is at its end.
    QTest::newRow("flag 10 out of script reach keeps 0")
        << "L90\nK90102\nH03clear\nH03set\nH03set too" << QStringList{"clear"};
}

void TestRunner::flagBranches()
{
    QFETCH(QString, script);
    QFETCH(QStringList, messages);
    QCOMPARE(play(window(), script).messages, messages);
}

void TestRunner::branchInsideAChoiceRunsNested()
{
    progress().ev_Flag[3] = 1;
    // K30101 and its two block lines count as one statement of the choice's block, which makes "in
    // block" the second. Flag 3 is set beforehand, so "clear" is skipped.
    const Played p = play(window(),
                          QStringLiteral("F0200\nyes\nno\nK30101\nH03clear\nH03set\nH03in block\n"
                                         "H03after"),
                          {0});
    QCOMPARE(p.messages, (QStringList{"set", "in block", "after"}));
}

void TestRunner::commentsAndZDoNothing()
{
    const Played p =
        play(window(), QStringLiteral("h01lower case\n\n   \n# comment\nZ\nＨ01full width\n"
                                      "H03after Z"));
    // Z does not end the event: the line after it still runs.
    QCOMPARE(p.messages, QStringList{"after Z"});
    QCOMPARE(int(progress().t_Love), 0);
}

void TestRunner::titleCardBlacksOutTheStage()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("Iday one"));
    FakeGameWindow &form = window();
    // A colour other than black, so that the black found later can only come from the title card.
    form.drawn.layers().main.image().fill(qRgb(10, 200, 30));
    FakePlayer player(window());
    bool titleShown = false;
    int interval = 0;
    QRgb stage = 0;
    // These values are taken while the card is up, because the title is hidden again by the time
    // RunEvent() returns.
    player.setInterceptor([&] {
        titleShown = form.titleVisible;
        interval = form.timerInterval();
        stage = form.drawn.layers().main.image().pixel(300, 100);
        return true;
    });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QVERIFY(titleShown);
    QCOMPARE(interval, 2000);
    QCOMPARE(stage, qRgb(0, 0, 0));
    QCOMPARE(player.titles, QStringList{"day one"});
    QVERIFY(!form.titleVisible);
    // The stage stays black after the card has gone; the old picture does not come back.
    QCOMPARE(form.drawn.layers().main.image().pixel(5, 5), qRgb(0, 0, 0));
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
    QCOMPARE(play(window(), script).pauses, pauses);
}

void TestRunner::missingOrEmptyFileReturnsAtOnce()
{
    AppFolder folder;
    QCOMPARE(RunEvent(5), RunResult::Completed); // no such file
    folder.writeEventBytes(6, QByteArray());
    QCOMPARE(RunEvent(6), RunResult::Completed);
    // A run left marked as running would make later calls end as Refused.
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
    FakePlayer player(window());

    // The name must be the one RunEvent(5) opens: the number padded to two digits.
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/ibent/05"), kind));
    QCOMPARE(RunEvent(5), RunResult::Completed);
    QCOMPARE(player.messages, QStringList());

    // A picture and a sound of that kind: the steps fail, the run goes on.
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/img/scene01"), kind));
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/img/ruf01"), kind));
    QVERIFY(makeSpecial(folder.path() + QStringLiteral("/snd/bell"), kind));
    // A01, J101 and Ebell ask for img/scene01, img/ruf01 and snd/bell, the three paths just made
    // special.
    folder.writeEvent(6, QStringLiteral("A01\nJ101\nEbell\nH00after\nZ"));
    QCOMPARE(RunEvent(6), RunResult::Completed);
    QCOMPARE(player.messages, QStringList{"after"});
    QVERIFY(window().drawn.layers().back.picture().isNone());
    QVERIFY(window().drawn.layers().chara[0].picture().isNone());
}

void TestRunner::fileEndingInABranchDoesNotRecurse()
{
    // The missing block lines would execute the branch itself again and again.
    play(window(), QStringLiteral("G1\nK00101"));
    // One G1, counted once: the run did not start over.
    QCOMPARE(int(progress().t_Love), 1);
    restart();
    const Played c = play(window(), QStringLiteral("F0101"));
    // A read past the end leaves the line buffer as it was, so both captions come out as the last
    // line read, the F statement itself.
    QCOMPARE(c.choices, (QList<QStringList>{{"F0101", "F0101"}}));
}

void TestRunner::secondRunIsRefused()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H03first\nG1"));
    folder.writeEvent(2, QStringLiteral("G5"));
    FakePlayer player(window());
    // Starts at a value other than the expected one, so the test also fails if the interceptor is
    // not called.
    RunResult second = RunResult::Completed;
    player.setInterceptor([&] {
        second = RunEvent(2);
        return true;
    });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(second, RunResult::Refused);
    // G1 of event 1 ran after the message; G5 of the refused event did not.
    QCOMPARE(int(progress().t_Love), 1);
}

void TestRunner::quitEndsTheRunAtOnce()
{
    AppFolder folder;
    folder.writeEvent(1, QStringLiteral("H03first\nG1\nH03second"));
    FakePlayer player(window());
    player.setInterceptor([] {
        requestQuit();
        return false;
    });
    QCOMPARE(RunEvent(1), RunResult::Aborted);
    // The quit arrives while the first message is up, so the G1 behind it is not executed.
    QCOMPARE(int(progress().t_Love), 0);
    QCOMPARE(player.messages, QStringList{"first"});
    // The request outlasts the run it ended: a new run in the same state is aborted too.
    QCOMPARE(RunEvent(1), RunResult::Aborted);
}

QTEST_MAIN(TestRunner)
#include "test_runner.moc"
