// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// A statement that cannot be decoded keeps the working values of earlier
// statements. These cases pin down which value carries over where: stories that
// were written against the game rely on the exact outcome.

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "support/fake_game_window.h"
#include "support/fixtures.h"
#include "support/fresh_state.h"

#include <QTest>

using namespace Module1;

namespace {
// Twenty sprite triples: the first loads character 2 with pose 05, the others are
// empty, so the last triple loaded is 2/05.
const QString kSpriteLine = QStringLiteral("J205") + QStringLiteral("000").repeated(19);
} // namespace

// Plays short scripts and compares everything a carried-over value can reach: the score, the
// flags, the messages and the pauses. Each row gives the script, the answers to its choices and
// the state before and after. carryOver() writes the script as event 1, sets the progress record,
// runs the event with a fake player at a fake window and compares both the record and what the
// player noted. Every run must complete, so a statement that cannot be decoded never ends the
// event.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row, so working values left by one script cannot carry over into the next.
    void init() { startFreshState(); }
    void cleanup() { startFreshState(); }
    void carryOver_data();
    void carryOver();
};

void TestRecovery::carryOver_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("loveBefore");
    QTest::addColumn<QString>("flagsBefore");
    QTest::addColumn<int>("love");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<int>>("pauses");

    // One digit for each flag, from flag 0 on the left to flag 10 on the right.
    const QString noFlags = QStringLiteral("00000000000");
    using L = QList<int>;
    using S = QStringList;

    QTest::newRow("bare G first adds 0")
        << "G" << L{} << 0 << noFlags << 0 << noFlags << S{} << L{};
    // Character 2 with pose 05 leaves 205 as the working value, and the bare G adds just that. The
    // empty triples after it do not clear it.
    QTest::newRow("bare G after J adds the last sprite tag")
        << kSpriteLine + "\nG" << L{} << 0 << noFlags << 205 << noFlags << S{} << L{};
    // Only G5 counts. Were the 5 carried into the block, the score would be 10.
    QTest::newRow("bare G inside a block adds 0")
        << "G5\nF0100\nyes\nno\nG" << L{0} << 0 << noFlags << 5 << noFlags << S{} << L{};
    // 32760 + 9 would pass 32767, so G9 adds nothing; G1 then works from the untouched 32760.
    QTest::newRow("G that would overflow leaves the score")
        << "G9\nG1" << L{} << 32760 << noFlags << 32761 << noFlags << S{} << L{};
    // The refused 40 still makes a pause, with the 3 seconds left by the statement before.
    QTest::newRow("D40 after D3 pauses 3 s")
        << "D3\nD40" << L{} << 0 << noFlags << 0 << noFlags << S{} << L{3000, 3000};
    QTest::newRow("D -5 keeps the interval")
        << "D2\nD-5" << L{} << 0 << noFlags << 0 << noFlags << S{} << L{2000, 2000};
    QTest::newRow("D not a number after F pauses 2 s")
        << "F0000\nyes\nno\nDx" << L{0} << 0 << noFlags << 0 << noFlags << S{} << L{2000};
    // Flag 0 is set, so the second block runs. F and K give the length of each block in two
    // digits: 0101 is one statement in each.
    QTest::newRow("K on a letter first tests flag 0")
        << "Ka0101\nH09clear\nH09set" << L{} << 0 << "10000000000" << 0 << "10000000000" << S{"set"}
        << L{};
    // D30 leaves 30 as the number K tests. No flag has it, so the first block runs although all
    // flags are set.
    QTest::newRow("K on a letter after D30 takes block 1")
        << "D30\nKa0101\nH09clear\nH09set" << L{} << 0 << "11111111111" << 0 << "11111111111"
        << S{"clear"} << L{30000};
    // The index 3 is read and only the value fails, so flag 3 goes from 7 to 0.
    QTest::newRow("L with a letter value first stores 0")
        << "L3x" << L{} << 0 << "00070000000" << 0 << noFlags << S{} << L{};
    // Flag 10 is there but no flag field reaches it: only a carried-over value
    // does (B's pose for L, D's seconds for K).
    QTest::newRow("L on flag 10 after B's pose 10")
        << "B0100\nLx5" << L{} << 0 << noFlags << 0 << "00000000005" << S{} << L{};
    // D10 leaves 10, which no single digit after K could name. Only flag 10 is set, so "set" shows
    // that this one was tested.
    QTest::newRow("K on flag 10 after D10 tests flag 10")
        << "D10\nKx0101\nH09clear\nH09set" << L{} << 0 << "00000000001" << 0 << "00000000001"
        << S{"set"} << L{10000};
    // A store past flag 10 would show in the K that reads the same index.
    QTest::newRow("L index out of range stores nothing")
        << "B0110\nLx5\nD11\nKx0101\nH09clear\nH09set" << L{} << 0 << noFlags << 0 << noFlags
        << S{"clear"} << L{11000};
    QTest::newRow("K on flag 11 takes block 1 whatever the flags")
        << "D11\nKx0101\nH09clear\nH09set" << L{} << 0 << "11111111111" << 0 << "11111111111"
        << S{"clear"} << L{11000};
    QTest::newRow("one-character H after I shows the title")
        << "Ichapter one\nH" << L{} << 0 << noFlags << 0 << noFlags << S{"chapter one"} << L{};
    QTest::newRow("one-character H after E shows the sound name")
        << "Echime.wav\nH" << L{} << 0 << noFlags << 0 << noFlags << S{"chime.wav"} << L{};
    // The title set outside must not show inside the block, where the texts start empty; the
    // message still appears, as an empty one.
    QTest::newRow("one-character H inside a block shows nothing")
        << "Ititle\nF0100\nyes\nno\nH" << L{0} << 0 << noFlags << 0 << noFlags << S{""} << L{};
    QTest::newRow("H of three characters shows an empty message")
        << "H01" << L{} << 0 << noFlags << 0 << noFlags << S{""} << L{};
    QTest::newRow("H beginning with a Japanese character")
        << "H01あいう" << L{} << 0 << noFlags << 0 << noFlags << S{"あいう"} << L{};
    // The first block wants three statements, but the script has two lines left. Reading past the
    // end gives the last line again, so "two" is shown twice.
    QTest::newRow("F 3/2 ending early, first answer repeats the last line")
        << "F0302\nyes\nno\nH09one\nH09two" << L{0} << 0 << noFlags << 0 << noFlags
        << S{"one", "two", "two"} << L{};
    // Skipping the first block uses up both lines and one repeat; the two statements of the second
    // block then each read "two" again.
    QTest::newRow("F 3/2 ending early, second answer repeats it too")
        << "F0302\nyes\nno\nH09one\nH09two" << L{1} << 0 << noFlags << 0 << noFlags
        << S{"two", "two"} << L{};
}

void TestRecovery::carryOver()
{
    QFETCH(QString, script);
    QFETCH(QList<int>, answers);
    QFETCH(int, loveBefore);
    QFETCH(QString, flagsBefore);
    QFETCH(int, love);
    QFETCH(QString, flags);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, pauses);

    AppFolder folder;
    folder.writeEvent(1, script);
    progress().t_Love = qint16(loveBefore);
    // Sets all eleven flags, flag 10 included, which scripts reach only through a carried-over
    // value.
    for (int i = 0; i < 11; ++i)
        progress().ev_Flag[i] = qint16(flagsBefore.at(i).digitValue());

    FakeGameWindow window;
    FakePlayer player(window, answers);
    QCOMPARE(RunEvent(1), RunResult::Completed);

    QString flagsAfter;
    // Values are joined without padding, so a flag that ends with two digits or a sign makes the
    // text longer and fails the comparison.
    for (int i = 0; i < 11; ++i)
        flagsAfter += QString::number(progress().ev_Flag[i]);
    QCOMPARE(int(progress().t_Love), love);
    QCOMPARE(flagsAfter, flags);
    QCOMPARE(player.messages, messages);
    QCOMPARE(player.pauses, pauses);
}

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
