// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Event files written by hand contain every kind of mistake. Whatever the bytes,
// a run must reach the end of the file and return: no crash, no hang, no wait
// that nothing can answer. The inputs are generated from a fixed start value, so a
// failure can be replayed.

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "support/fake_game_window.h"
#include "support/fixtures.h"
#include "support/fresh_state.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Module1;

namespace {

QByteArray randomStatement(QRandomGenerator &rng)
{
    static const char *const kShapes[] = {
        "A01",        "A",          "A0",    "B10102",   "B2",      "B00001", "B9999", "C011",
        "C000",       "C05",        "D0",    "D1",       "D-3",     "D99999", "Dx",    "E",
        "Echime.wav", "E../x",      "F0101", "F0000",    "F99-9",   "F",      "G9",    "G",
        "Gx",         "H01hi",      "H",     "H0",       "H31\\\\", "H59x",   "I",     "Ititle",
        "J",          "J101102103", "J1",    "K00101",   "K9-9-9",  "K",      "L25",   "L",
        "L99",        "Z",          "",      "#comment", "h01lower"};
    QByteArray line = kShapes[rng.bounded(int(std::size(kShapes)))];
    // Now and then a few random bytes, cp932 or not, somewhere in the line.
    if (rng.bounded(4) == 0) {
        const int n = rng.bounded(1, 6);
        for (int i = 0; i < n; ++i)
            line.insert(rng.bounded(int(line.size()) + 1), char(rng.bounded(256)));
    }
    return line;
}

QByteArray randomFile(QRandomGenerator &rng)
{
    static const char *const kEnds[] = {"\r\n", "\r", "\n"};
    QByteArray file;
    const int lines = rng.bounded(0, 40);
    for (int i = 0; i < lines; ++i) {
        file += randomStatement(rng);
        if (i + 1 < lines || rng.bounded(2))
            file += kEnds[rng.bounded(3)];
    }
    return file;
}

} // namespace

class TestRunnerFuzz : public QObject
{
    Q_OBJECT

private slots:
    void everyFileRunsToItsEnd();
    void deeplyNestedChoicesDoNotExhaustTheStack();
};

void TestRunnerFuzz::everyFileRunsToItsEnd()
{
    QRandomGenerator rng(20261222);
    AppFolder folder;
    for (int round = 0; round < 300; ++round) {
        startFreshState();
        const QByteArray bytes = randomFile(rng);
        folder.writeEventBytes(1, bytes);
        QList<int> answers;
        for (int i = 0; i < 64; ++i)
            answers << rng.bounded(2);
        FakeGameWindow window;
        FakePlayer player(window, answers);
        const RunResult result = RunEvent(1);
        QVERIFY2(result == RunResult::Completed, bytes.toHex().constData());
        QVERIFY(!isRunning());
    }
    startFreshState();
}

void TestRunnerFuzz::deeplyNestedChoicesDoNotExhaustTheStack()
{
    // Each choice's first block is the next choice: a nesting as deep as the
    // file is long.
    startFreshState();
    AppFolder folder;
    QByteArray file;
    for (int i = 0; i < 20000; ++i)
        file += "F0100\r\na\r\nb\r\n";
    file += "G1\r\n";
    folder.writeEventBytes(1, file);
    FakeGameWindow window;
    FakePlayer player(window);
    QCOMPARE(RunEvent(1), RunResult::Completed);
    startFreshState();
}

QTEST_MAIN(TestRunnerFuzz)
#include "test_runner_fuzz.moc"
