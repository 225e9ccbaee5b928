// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_checker.h"
#include "engine/block_rules.h"
#include "engine/runner.h"
#include "story_fixture.h"
#include "support/fake_game_window.h"
#include "support/fresh_state.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Checker;

namespace {

// A full sprite set: the given triples from slot 0 on, character 0 in the rest.
QString spriteSet(const QStringList &triples)
{
    // Twenty slots of three characters each follow the letter, so a full line has 1 + 20 * 3 = 61
    // characters. The loop only looks at the total size, so each triple passed in has to be
    // exactly three characters long, or all later slots shift. With {"105", "1x5"} the line starts
    // at 7 characters and gets 18 times "000".
    QString line = QStringLiteral("J") + triples.join(QString());
    while (line.size() < 61)
        line += QStringLiteral("000");
    return line;
}

// Writes "path=content" entries over the clean story: event files in cp932, any
// other file as it is.
void writeFiles(AppFolder &folder, const QStringList &files)
{
    // Only the first '=' separates path and content, so content may hold further ones, and each
    // entry needs at least one. An entry that ends in '=', such as "img/ruf05=", makes an empty
    // file, which is enough for a check that asks whether the file exists. The event number is
    // what follows the six characters of "ibent/", read in base 10, so "ibent/08" gives 8.
    for (const QString &file : files) {
        const qsizetype eq = file.indexOf(u'=');
        const QString path = file.left(eq);
        const QString content = file.mid(eq + 1);
        if (path.startsWith(QStringLiteral("ibent/")))
            folder.writeEvent(path.mid(6).toInt(), content);
        else
            folder.writeFile(path, content.toUtf8());
    }
}

QByteArray bmp(QRgb colour)
{
    return oneColourBmp(QSize(4, 4), colour);
}

// What a story whose days add at most 24 hears about its best ending, when no
// road the checker plays reaches it.
const QStringList RankThreeUnreachable = {
    QStringLiteral("ibent/08: warning: the rank 3 ending cannot be reached by playing days 1 to "
                   "7: the score after day 7 is 0 to 24, and it needs 28 or more; every "
                   "combination of answers was played, in one run of the program and with it "
                   "started again before any of days 2 to 6"),
    QStringLiteral("ibent/08: note: nor does day 7 replayed from day select, with the flags of "
                   "day 6, with none after a restart, or with those an ending left; not played: "
                   "an earlier day chosen in day select with the flags of a later day of the "
                   "same run")};

// The rule id of each finding, in the report's order.
QStringList ruleIds(const CheckReport &report)
{
    // The text lines of a report do not carry the ids, so tests compare the ids separately. There
    // can be fewer ids than lines: a note is a line of the finding it belongs to and gets no id of
    // its own.
    QStringList ids;
    for (const Diagnostic &d : report.diagnostics)
        ids += QString::fromLatin1(ruleInfo(d.rule).id);
    return ids;
}

} // namespace

class TestEventChecker : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these two around every test function and around every data row as well, so no
    // row sees engine state that an earlier one left, and the last one leaves none behind.
    void init() { startFreshState(); }
    void cleanup() { startFreshState(); }

    void cleanStoryHasNoFindings();
    void findings_data();
    void findings();
    void bytesThatAreNotCp932();
    void missingEventFile();
    void specialFilesAndLinks();
    void eventFileLinkOutOfTheFolder();
    void installedStoryLinks();
    void aKeptCheckFindsWhatAFreshOneFinds_data();
    void aKeptCheckFindsWhatAFreshOneFinds();
    void controlBytesEscapedInTheTextReport();
    void blocksNestedTooDeep();
    void noEventFolderIsNoReport();
    void referencedFilesAreTheOnesTheGameLoads();
};

void TestEventChecker::cleanStoryHasNoFindings()
{
    // This is the baseline the other tests lean on: if the fixture itself drew a finding, that
    // line would turn up in the expected lists of nearly all of them.
    AppFolder folder;
    writeCleanStory(folder);
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    QCOMPARE(report->lines(), QStringList());
    // With true, warnings count as well as errors; missingEventFile() shows the difference, with 0
    // for errors() and 2 for errors(true) on a report of two warnings.
    QCOMPARE(report->errors(true), 0);
    QVERIFY(report->messagesMeasured);
}

void TestEventChecker::findings_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected");
    // The rule of each finding in `expected`, notes aside.
    QTest::addColumn<QStringList>("rules");

    const QString blockNote = QStringLiteral(
        "; a block length counts statements when the block runs, lines when it is skipped");

    // ---- block lengths ----
    QTest::newRow("answer 2 goes on inside block 1")
        << QStringList{"ibent/00=L11\nF0102\nyes\nno\nK10101\nG1\nG2\nG3\nG4\nZ"}
        << QStringList{"ibent/00:2:2: error: with answer 2 the choice goes on at line 6 instead "
                       "of line 8: block 1 spans 3 lines, but skipping it passes over 1",
                       "ibent/00:5:1: note: the flag branch in block 1 spans 3 lines" + blockNote}
        << QStringList{"RF0004"};
    QTest::newRow("answer 1 goes on inside block 2")
        << QStringList{"ibent/00=L11\nF0101\nyes\nno\nG1\nK10101\nG2\nG3\nZ"}
        << QStringList{"ibent/00:2:4: error: with answer 1 the choice goes on at line 7 instead "
                       "of line 9: block 2 spans 3 lines, but skipping it passes over 1",
                       "ibent/00:6:1: note: the flag branch in block 2 spans 3 lines" + blockNote}
        << QStringList{"RF0004"};
    QTest::newRow("a set flag goes on inside block 1")
        << QStringList{"ibent/00=L11\nK10101\nF0101\nyes\nno\nG1\nG2\nG3\nZ"}
        << QStringList{"ibent/00:2:3: error: when flag 1 is set the flag branch goes on at line 4 "
                       "instead of line 8: block 1 spans 5 lines, but skipping it passes over 1",
                       "ibent/00:3:1: note: the choice in block 1 spans 5 lines" + blockNote}
        << QStringList{"RF0004"};
    QTest::newRow("a length that counts the nested lines is wrong when run")
        << QStringList{"ibent/00=L11\nF0301\nyes\nno\nK10101\nG1\nG2\nG3\nZ"}
        << QStringList{"ibent/00:2:2: error: with answer 2 the choice goes on at line 8 instead "
                       "of the end of the file: block 1 spans 5 lines, but skipping it passes "
                       "over 3",
                       "ibent/00:5:1: note: the flag branch in block 1 spans 3 lines" + blockNote,
                       "ibent/00:2:4: error: block 2 of the choice runs past the end of the file: "
                       "its length is 1 but the file ends after 0 of its statements"}
        << QStringList{"RF0004", "RF0005"};
    QTest::newRow("single-line blocks agree")
        << QStringList{"ibent/00=F0203\nyes\nno\nG1\nH00a\nG2\nZ\nE\nZ"} << QStringList{}
        << QStringList{};
    QTest::newRow("block past the end of the file")
        << QStringList{"ibent/00=F0203\nyes\nno\nG1"}
        << QStringList{"ibent/00:1:2: error: block 1 of the choice runs past the end of the file: "
                       "its length is 2 but the file ends after 1 of its statements"}
        << QStringList{"RF0005"};
    QTest::newRow("captions past the end of the file")
        << QStringList{"ibent/00=F0000\nyes"}
        << QStringList{"ibent/00:1:1: error: the file ends before the 2 caption lines of the "
                       "choice"}
        << QStringList{"RF0006"};

    // ---- fields ----
    QTest::newRow("non-digit field, nothing before it")
        << QStringList{"ibent/00=Gx"}
        << QStringList{"ibent/00:1:2: error: the amount \"x\" (column 2) is not a number; the "
                       "game uses 0 instead, as nothing earlier in the event has set it"}
        << QStringList{"RF0001"};
    QTest::newRow("non-digit field after a sprite set")
        << QStringList{"ibent/00=" + spriteSet({"205"}) + "\nGx", "img/tani05="}
        << QStringList{"ibent/00:2:2: error: the amount \"x\" (column 2) is not a number; the "
                       "game uses 205 instead, left by line 1"}
        << QStringList{"RF0001"};
    QTest::newRow("non-digit field inside a block")
        << QStringList{"ibent/00=F0100\nyes\nno\nGx"}
        << QStringList{"ibent/00:4:2: error: the amount \"x\" (column 2) is not a number; the "
                       "game uses 0 instead: a statement inside a block starts afresh, with 0 "
                       "and empty texts"}
        << QStringList{"RF0001"};
    QTest::newRow("flag index after a pause")
        << QStringList{"ibent/00=D30\nKx0101\nG1\nG2"}
        << QStringList{"ibent/00:2:2: error: the flag index \"x\" (column 2) is not a number; the "
                       "game uses 30 instead, left by line 1"}
        << QStringList{"RF0001"};
    QTest::newRow("line too short for its last field")
        << QStringList{"ibent/00=B001"}
        << QStringList{"ibent/00:1:5: error: the line ends before the stage column (column 5); "
                       "the game uses 0 instead, as nothing earlier in the event has set it"}
        << QStringList{"RF0003"};
    QTest::newRow("sprite pose carried from the slot before")
        << QStringList{"ibent/00=" + spriteSet({"105", "1x5"}), "img/ruf05="}
        << QStringList{"ibent/00:1:6: error: the slot 1 pose number \"x5\" (columns 6-7) is not "
                       "a number; the game uses 5 instead, left by the slot before it"}
        << QStringList{"RF0001"};
    QTest::newRow("message too short for its text")
        << QStringList{"ibent/00=Ihello\nH0"}
        << QStringList{"ibent/00:2:3: error: the line ends before the speaker column (column 3); "
                       "the game uses 0 instead, as nothing earlier in the event has set it",
                       "ibent/00:2:4: error: the line ends before the message text (columns 4 "
                       "to the end); the game shows \"hello\" instead, left by line 1"}
        << QStringList{"RF0003", "RF0003"};
    QTest::newRow("number that is not digits of its width")
        << QStringList{"ibent/00=D 3\nF1 00\nyes\nno"}
        << QStringList{"ibent/00:1:2: warning: the seconds \" 3\" (columns 2 to the end) is not "
                       "decimal digits; the game reads it as 3",
                       "ibent/00:2:2: warning: the block 1 length \"1 \" (columns 2-3) is not 2 "
                       "digits; the game reads it as 1",
                       "ibent/00:2:2: error: block 1 of the choice runs past the end of the "
                       "file: its length is 1 but the file ends after 0 of its statements"}
        << QStringList{"RF0002", "RF0002", "RF0005"};
    QTest::newRow("unknown letters are comments")
        << QStringList{"ibent/00=hello\nＨ00x\n#x\n\n  G"} << QStringList{} << QStringList{};

    // ---- files ----
    QTest::newRow("missing scene")
        << QStringList{"ibent/00=A01"}
        << QStringList{"ibent/00:1:2: error: the scene picture img/scene01 does not exist"}
        << QStringList{"RF0011"};
    QTest::newRow("scene 00 reads no file")
        << QStringList{"ibent/00=A00\nC000"} << QStringList{} << QStringList{};
    QTest::newRow("scene name in another case")
        << QStringList{"ibent/00=A01", "img/Scene01="}
        << QStringList{"ibent/00:1:2: error: the scene picture img/scene01 does not exist; "
                       "img/Scene01 differs only in case"}
        << QStringList{"RF0011"};
    QTest::newRow("missing view mask for view type 1")
        << QStringList{"ibent/00=C021", "img/view02="}
        << QStringList{"ibent/00:1:2: error: the view mask img/mask_view02 does not exist"}
        << QStringList{"RF0011"};
    QTest::newRow("view type 0 needs no mask")
        << QStringList{"ibent/00=C020", "img/view02="} << QStringList{} << QStringList{};
    QTest::newRow("missing sprite file")
        << QStringList{"ibent/00=" + spriteSet({"105", "000", "312"}), "img/ruf05="}
        << QStringList{"ibent/00:1:8: error: the sprite img/other12 does not exist (slot 2)"}
        << QStringList{"RF0011"};
    QTest::newRow("missing sound")
        << QStringList{"ibent/00=Echime.wav"}
        << QStringList{"ibent/00:1:2: error: the sound snd/chime.wav does not exist"}
        << QStringList{"RF0011"};
    // ---- the names meant ----
    QTest::newRow("misspelt sound: the nearest name")
        << QStringList{"ibent/00=Ebells.wav", "snd/bell.wav=", "snd/rain.wav="}
        << QStringList{"ibent/00:1:2: error: the sound snd/bells.wav does not exist",
                       "ibent/00:1:2: note: did you mean bell.wav?"}
        << QStringList{"RF0011"};
    QTest::newRow("misspelt scene: every name as near, no longer name, no other kind")
        << QStringList{"ibent/00=A77", "img/scene17=",  "img/scene07=",
                       "img/scene45=", "img/scene777=", "img/view77="}
        << QStringList{"ibent/00:1:2: error: the scene picture img/scene77 does not exist",
                       "ibent/00:1:2: note: did you mean scene07?",
                       "ibent/00:1:2: note: did you mean scene17?"}
        << QStringList{"RF0011"};
    QTest::newRow("misspelt sprite pose, at its pose")
        << QStringList{"ibent/00=" + spriteSet({"107"}), "img/ruf08=", "img/tani07="}
        << QStringList{"ibent/00:1:2: error: the sprite img/ruf07 does not exist (slot 0)",
                       "ibent/00:1:3: note: did you mean ruf08?"}
        << QStringList{"RF0011"};
    QTest::newRow("misspelt sound in a folder of snd, at its last part")
        << QStringList{"ibent/00=Ese\\chimes.wav", "snd/se/chime.wav=", "snd/chimes.wa="}
        << QStringList{"ibent/00:1:2: error: the sound snd/se/chimes.wav does not exist",
                       "ibent/00:1:5: note: did you mean chime.wav?"}
        << QStringList{"RF0011"};
    QTest::newRow("nothing near enough")
        << QStringList{"ibent/00=Edrum.wav", "snd/train.wav="}
        << QStringList{"ibent/00:1:2: error: the sound snd/drum.wav does not exist"}
        << QStringList{"RF0011"};
    QTest::newRow("sound in a folder of snd")
        << QStringList{"ibent/00=Ese\\chime.wav", "snd/se/chime.wav="} << QStringList{}
        << QStringList{};
    QTest::newRow("sound outside snd")
        << QStringList{"ibent/00=E..\\ibent\\01"}
        << QStringList{"ibent/00:1:2: error: the sound name \"..\\ibent\\01\" leaves snd/; "
                       "nothing is played"}
        << QStringList{"RF0014"};

    // ---- sprites and the slot walk ----
    const QString newWindowNote = QStringLiteral(
        "note: day select can start any day on a new game window, so an event loads the "
        "sprites it shows itself");
    QTest::newRow("character with no sprite set")
        << QStringList{"ibent/00=B1052"}
        << QStringList{"ibent/00:1:2: error: sprite 105 (img/ruf05) is not in a slot the "
                       "character statement reaches: its search stops at slot 0, which no "
                       "earlier J statement of this event fills, so the column shows no character",
                       "ibent/00:1:1: " + newWindowNote}
        << QStringList{"RF0015"};
    QTest::newRow("sprite behind an empty slot")
        << QStringList{"ibent/00=" + spriteSet({"000", "105"}) + "\nB1052", "img/ruf05="}
        << QStringList{"ibent/00:2:2: error: sprite 105 (img/ruf05) is not in a slot the "
                       "character statement reaches: its search stops at slot 0, which no "
                       "earlier J statement of this event fills, so the column shows no character",
                       "ibent/00:1:1: note: this sprite set loads it into slot 1"}
        << QStringList{"RF0015"};
    QTest::newRow("sprite loaded for one answer only")
        << QStringList{"ibent/00=F0101\nyes\nno\n" + spriteSet({"105"}) + "\nZ\nB1052",
                       "img/ruf05="}
        << QStringList{"ibent/00:6:2: error: sprite 105 (img/ruf05) is not in a slot the "
                       "character statement reaches: its search stops at slot 0, which no "
                       "earlier J statement of this event fills, so the column shows no "
                       "character (after answer 2 at line 1)",
                       "ibent/00:4:1: note: this sprite set loads it into slot 0"}
        << QStringList{"RF0015"};
    QTest::newRow("all slots hold other sprites")
        << QStringList{"ibent/00=J" + QString("201").repeated(20) + "\nB1050", "img/tani01="}
        << QStringList{"ibent/00:2:2: error: sprite 105 (img/ruf05) is in none of the 20 slots, "
                       "so the character statement shows the sprite of slot 0",
                       "ibent/00:2:1: " + newWindowNote}
        << QStringList{"RF0015"};
    QTest::newRow("sprite found") << QStringList{"ibent/00=" + spriteSet({"201", "105"}) +
                                                     "\nB1051\nB0000",
                                                 "img/ruf05=", "img/tani01="}
                                  << QStringList{} << QStringList{};
    QTest::newRow("short sprite set fills the later slots")
        << QStringList{"ibent/00=J201105", "img/ruf05=", "img/tani01="}
        << QStringList{"ibent/00:1:8: warning: the sprite set is 7 characters long and names "
                       "slots 0 to 1, but it also loads img/ruf05 into slots 2 to 19; give the "
                       "later slots character 0 (61 characters in all) to leave them alone"}
        << QStringList{"RF0016"};
    QTest::newRow("short sprite set ending in character 0")
        << QStringList{"ibent/00=J105000", "img/ruf05="} << QStringList{} << QStringList{};

    // ---- flags ----
    QTest::newRow("flag set, never tested")
        << QStringList{"ibent/00=L31\nL32"}
        << QStringList{"ibent/00:1:2: warning: flag 3 is set here but no K statement of the story "
                       "tests it"}
        << QStringList{"RF0018"};
    QTest::newRow("flag tested, never set")
        << QStringList{"ibent/00=L40\nK40000"}
        << QStringList{"ibent/00:2:2: warning: flag 4 is tested here but no L statement of the "
                       "story sets it to a value other than 0, so block 2 never runs"}
        << QStringList{"RF0019"};
    QTest::newRow("flag 2 is set by the day-7 rule")
        << QStringList{"ibent/00=K20000"} << QStringList{} << QStringList{};
    QTest::newRow("flag set on one day and tested on another")
        << QStringList{"ibent/01=L51\n" + CleanDay, "ibent/09=K50000"} << QStringList{}
        << QStringList{};

    // ---- pauses ----
    const QString keepsInterval = QStringLiteral(
        " seconds, but a pause is 1 to 32 seconds; the game keeps the timer's last interval "
        "instead: the pause or title card (2 seconds) before it, in this event or an earlier "
        "one, and none at all on a new game window, where the pause ends at once");
    QTest::newRow("pause of 40 seconds")
        << QStringList{"ibent/00=D3\nD40"}
        << QStringList{"ibent/00:2:2: warning: the pause is 40" + keepsInterval}
        << QStringList{"RF0025"};
    QTest::newRow("pause of 33 seconds")
        << QStringList{"ibent/00=D33"}
        << QStringList{"ibent/00:1:2: warning: the pause is 33" + keepsInterval}
        << QStringList{"RF0025"};
    QTest::newRow("negative pause")
        << QStringList{"ibent/00=D-1"}
        << QStringList{"ibent/00:1:2: warning: the seconds \"-1\" (columns 2 to the end) is not "
                       "decimal digits; the game reads it as -1",
                       "ibent/00:1:2: warning: the pause is -1" + keepsInterval}
        << QStringList{"RF0002", "RF0025"};
    QTest::newRow("pause of 0 seconds")
        << QStringList{"ibent/00=D0"}
        << QStringList{"ibent/00:1:2: warning: a pause of 0 seconds ends at once"}
        << QStringList{"RF0025"};
    QTest::newRow("pauses of 1 and 32 seconds")
        << QStringList{"ibent/00=D1\nD32"} << QStringList{} << QStringList{};
    QTest::newRow("pause in a block")
        << QStringList{"ibent/00=F0101\nyes\nno\nD99\nZ"}
        << QStringList{"ibent/00:4:2: warning: the pause is 99" + keepsInterval}
        << QStringList{"RF0025"};

    // ---- endings ----
    const QString &unreachable = RankThreeUnreachable.front();
    QTest::newRow("unreachable ending")
        << QStringList{"ibent/07=Z"} << RankThreeUnreachable << QStringList{"RF0020"};
    // Day 1 sets flag 5, and day 7 adds 5 only while it is clear: a restart after
    // day 1 clears it, and the week goes on to 29.
    QTest::newRow("ending reached only after a restart in mid-week")
        << QStringList{"ibent/01=L51\n" + CleanDay, "ibent/07=K50101\nG5\nZ"}
        << QStringList{"ibent/08: warning: the rank 3 ending cannot be reached by playing days 1 "
                       "to 7 in one run of the program: the score after day 7 is 0 to 24 there, "
                       "and it needs 28 or more",
                       "ibent/08: note: with the program started again and a day chosen in day "
                       "select, every flag clear, it is reached: day 1: 1, restart, day select, "
                       "day 2: 1, day 3: 1, day 4: 1, day 5: 1, day 6: 1, day 7: -"}
        << QStringList{"RF0020"};
    // Day 6 sets flag 5 again after any restart; only day 7 replayed after a
    // restart finds it clear.
    QTest::newRow("ending reachable only by a replay")
        << QStringList{"ibent/06=L51\n" + CleanDay, "ibent/07=K50101\nG5\nZ"}
        << QStringList{unreachable,
                       "ibent/08: note: a replay of day 7 from day select reaches it: day 1: 1, "
                       "day 2: 1, day 3: 1, day 4: 1, day 5: 1, day 6: 1, restart, day select, "
                       "day 7: -"}
        << QStringList{"RF0020"};
    // Every ending sets flag 6, with which day 7 adds 9: only a replay after an
    // ending has it.
    QTest::newRow("ending reachable only by a replay after an ending")
        << QStringList{"ibent/07=K60101\nZ\nG9", "ibent/08=L61\nZ", "ibent/09=L61\nZ",
                       "ibent/10=L61\nZ"}
        << QStringList{unreachable,
                       "ibent/08: note: a replay of day 7 from day select after an ending reaches "
                       "it: day 1: 2, day 2: 1, day 3: 1, day 4: 1, day 5: 1, day 6: 1, day 7: -, "
                       "ending ibent/09: -, day select, day 7: -"}
        << QStringList{"RF0020"};
}

void TestEventChecker::findings()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, rules);

    // The clean story goes first so that the row's files overwrite it; the other way round the
    // clean files would replace the ones under test.
    AppFolder folder;
    writeCleanStory(folder);
    writeFiles(folder, files);
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    // The whole list is compared, in order, so an extra finding fails a row just as a missing one
    // does. The ids are checked apart from it because the text does not show them.
    QCOMPARE(report->lines(), expected);
    QCOMPARE(ruleIds(*report), rules);
}

void TestEventChecker::bytesThatAreNotCp932()
{
    // In the byte string below, "cd" is a literal of its own: written straight after \x40, its
    // letters would be read as more hex digits of that escape.
    AppFolder folder;
    writeCleanStory(folder);
    // 0x85 0x40 lies in a row cp932 leaves empty; 0x82 at the end of a line is a
    // lead byte without its partner. Columns count the decoded characters.
    folder.writeEventBytes(0, cp932(QStringLiteral("H00あab")) + "\x85\x40" + "cd\r\nZ\x82\r\n");
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    QCOMPARE(report->lines(),
             (QStringList{"ibent/00:1:7: error: bytes that are not code page 932; the game shows "
                          "U+FFFD here",
                          "ibent/00:2:2: error: bytes that are not code page 932; the game shows "
                          "U+FFFD here"}));
    QCOMPARE(ruleIds(*report), (QStringList{"RF0008", "RF0008"}));
}

void TestEventChecker::missingEventFile()
{
    AppFolder folder;
    writeCleanStory(folder);
    QVERIFY(QFile::remove(folder.path() + QStringLiteral("/ibent/05")));
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    // A missing day is played as an empty one and adds nothing to the score, so the week ends at
    // 24 at most and the ending warning follows from the same cause.
    QCOMPARE(report->lines(),
             QStringList{"ibent/05: warning: event file missing: day 5 plays as an empty event"} +
                 RankThreeUnreachable);
    // Both findings are warnings, so they count only when true is passed. The note below the
    // second is not counted.
    QCOMPARE(report->errors(), 0);
    QCOMPARE(report->errors(true), 2);
    QCOMPARE(ruleIds(*report), (QStringList{"RF0009", "RF0020"}));
}

// What the folder lists but the game cannot read, and links out of the folder.
// The game plays a link wherever it leads; a story that relies on a file outside
// its folder breaks when the folder is copied, so that is a warning.
void TestEventChecker::specialFilesAndLinks()
{
    // The FIFOs and devices also guard against the checker opening what it should only classify:
    // opening a FIFO for reading waits for a writer that never comes, and reading /dev/zero or
    // /dev/urandom never reaches an end. Either would hang the test instead of failing it.
    AppFolder folder;
    writeCleanStory(folder);
    QTemporaryDir outside;
    // The target lies in a temporary directory of its own, which is deleted when `outside` is
    // destroyed, so that object has to live until the report is made.
    QFile shared(outside.filePath(QStringLiteral("mask")));
    QVERIFY(shared.open(QIODevice::WriteOnly));
    shared.write(bmp(qRgb(0, 0, 0)));
    shared.close();
    const QString app = folder.path();
    folder.writeFile(QStringLiteral("img/ruf01"), bmp(qRgb(1, 2, 3)));
    folder.writeEvent(0, QStringLiteral("A01\nC021\n") + spriteSet({"101", "105"}) +
                             "\nEbell\nA01\nZ");
    // mkfifo() fails when the name already exists, so the event file written by the clean story
    // has to go first.
    QVERIFY(QFile::remove(app + QStringLiteral("/ibent/03")));
    QVERIFY(::mkfifo(QFile::encodeName(app + QStringLiteral("/ibent/03")).constData(), 0600) == 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), app + QStringLiteral("/img/scene01")));
    QVERIFY(::mkfifo(QFile::encodeName(app + QStringLiteral("/img/view02")).constData(), 0600) ==
            0);
    QVERIFY(QFile::link(shared.fileName(), app + QStringLiteral("/img/mask_view02")));
    // This link stays inside the application folder, so slot 1 with sprite 105 must draw no
    // finding.
    QVERIFY(QFile::link(app + QStringLiteral("/img/ruf01"), app + QStringLiteral("/img/ruf05")));
    QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), app + QStringLiteral("/snd/bell")));

    const std::optional<CheckReport> report = checkAppFolder(app);
    QVERIFY(report);
    // The report gives the resolved path. The temporary directory may itself be reached through a
    // link, so its plain path could differ from the text.
    const QString canonicalShared = QFileInfo(shared.fileName()).canonicalFilePath();
    // Each finding is one line, its text split for width.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    QCOMPARE(report->lines(),
             (QStringList{
                  "ibent/00:1:2: error: the scene picture img/scene01 is a device, not a regular "
                  "file; the game cannot open it",
                  "ibent/00:2:2: error: the view picture img/view02 is a FIFO, not a regular file; "
                  "the game cannot open it",
                  "ibent/00:2:2: warning: the view mask img/mask_view02 is a link that leads out "
                  "of the application folder, to " +
                      canonicalShared + "; the game plays it, but a copy of the folder lacks it",
                  "ibent/00:4:2: error: the sound snd/bell is a device, not a regular file; the "
                  "game cannot open it",
                  "ibent/00:5:2: error: the scene picture img/scene01 is a device, not a regular "
                  "file; the game cannot open it",
                  "ibent/03: error: the event file is a FIFO, not a regular file: the game cannot "
                  "open it and plays day 3 as an empty event"} +
              RankThreeUnreachable));
    // NOLINTEND(bugprone-suspicious-missing-comma)
    QCOMPARE(ruleIds(*report),
             (QStringList{"RF0012", "RF0012", "RF0013", "RF0012", "RF0012", "RF0010", "RF0020"}));
}

// An event file that is a link out of the folder is the same fault as a picture
// that is one, and has the same rule.
void TestEventChecker::eventFileLinkOutOfTheFolder()
{
    AppFolder folder;
    writeCleanStory(folder);
    QTemporaryDir outside;
    QFile shared(outside.filePath(QStringLiteral("day2")));
    QVERIFY(shared.open(QIODevice::WriteOnly));
    // The linked file holds the ordinary day in the form of an event file, cp932 with CRLF line
    // ends. The copy is needed because replace() changes the string it is called on.
    shared.write(cp932(QString(CleanDay).replace(u'\n', QStringLiteral("\r\n"))));
    shared.close();
    const QString event = folder.path() + QStringLiteral("/ibent/02");
    // QFile::link() does not overwrite an existing file, so the link can be made only after the
    // clean event is removed.
    QVERIFY(QFile::remove(event));
    QVERIFY(QFile::link(shared.fileName(), event));

    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    // No warning about the rank 3 ending is expected: the linked day is still read and its points
    // count.
    QCOMPARE(report->lines(),
             QStringList{"ibent/02: warning: the event file is a link that leads out of the "
                         "application folder, to " +
                         QFileInfo(shared.fileName()).canonicalFilePath() +
                         "; the game plays it, but a copy of the folder lacks it"});
    QCOMPARE(ruleIds(*report), QStringList{"RF0013"});
}

// A check that keeps what it found in each event file for the next (a language
// server's) says at every step what a check from nothing says, and checks again
// only the event files that changed or whose files did.
void TestEventChecker::aKeptCheckFindsWhatAFreshOneFinds_data()
{
    QTest::addColumn<QStringList>("story"); // over the clean story
    // One change each: "path=content" writes, "-path" removes, "path>" makes a
    // link out of the folder.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("checked"); // event files checked anew, first check first

    const QString scene = QStringLiteral("A01\n") + CleanDay;
    QTest::newRow("a link out of the folder is told of at its first use")
        << QStringList{"img/scene01>", "ibent/01=" + scene, "ibent/02=" + scene}
        << QStringList{"ibent/01=" + CleanDay, "ibent/01=" + scene, "-ibent/02"}
        << QList<int>{11, 1, 1, 0};
    QTest::newRow("a picture comes and goes")
        << QStringList{"ibent/02=A05\n" + CleanDay, "ibent/03=A05\n" + CleanDay}
        << QStringList{"img/scene05=" + QString::fromLatin1(bmp(qRgb(1, 2, 3)).toBase64()),
                       "-img/scene05", "ibent/04=Gx\n" + CleanDay}
        << QList<int>{11, 2, 2, 1};
    QTest::newRow("a flag set on one day and tested on another")
        << QStringList{"ibent/01=L31\n" + CleanDay, "ibent/05=K30101\nZ\nZ\n" + CleanDay}
        << QStringList{"ibent/01=" + CleanDay, "ibent/01=L31\n" + CleanDay, "ibent/05=" + CleanDay}
        << QList<int>{11, 1, 1, 1};
    const QString tooLong = QStringLiteral("H09") + QString(600, u'あ') + u'\n' + CleanDay;
    QTest::newRow("a message that grows too long and back")
        << QStringList{"ibent/03=H09short\n" + CleanDay, "ibent/06=" + tooLong}
        << QStringList{"ibent/03=" + tooLong, "ibent/03=H09short\n" + CleanDay,
                       "ibent/06=G1\n" + tooLong, "ibent/06=" + CleanDay}
        << QList<int>{11, 1, 1, 1, 1};
}

void TestEventChecker::aKeptCheckFindsWhatAFreshOneFinds()
{
    QFETCH(QStringList, story);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, checked);
    AppFolder folder;
    writeCleanStory(folder);
    QTemporaryDir outside;
    const auto change = [&](const QString &step) {
        const qsizetype eq = step.indexOf(u'=');
        if (step.startsWith(u'-')) {
            QVERIFY(QFile::remove(folder.path() + u'/' + step.mid(1)));
        } else if (step.endsWith(u'>')) {
            const QString target = outside.filePath(QStringLiteral("picture"));
            QFile picture(target);
            QVERIFY(picture.open(QIODevice::WriteOnly));
            picture.write(bmp(qRgb(7, 8, 9)));
            picture.close();
            QVERIFY(QFile::link(target, folder.path() + u'/' + step.chopped(1)));
        } else if (step.startsWith(QStringLiteral("ibent/"))) {
            folder.writeEvent(step.mid(6, eq - 6).toInt(), step.mid(eq + 1));
        } else {
            folder.writeFile(step.left(eq), QByteArray::fromBase64(step.mid(eq + 1).toLatin1()));
        }
    };
    for (const QString &step : story)
        change(step);

    CheckCache cache;
    CheckOptions kept;
    kept.cache = &cache;
    for (qsizetype i = 0; i <= steps.size(); ++i) {
        if (i > 0)
            change(steps[i - 1]);
        QList<Diagnostic> findings;
        const Story read = readStory(folder.path(), findings);
        const CheckReport fresh = checkStory(read, findings);
        const CheckReport report = checkStory(read, findings, kept);
        QCOMPARE(report.lines(), fresh.lines());
        QCOMPARE(cache.eventsChecked(), checked.value(i));
    }
}

// The game as installed: its data folders are links into the system's shared
// data (lib/games/rufunari/img leads to share/games/rufunari/img), and so is
// everything in them; none of that leaves the story. A file linked out of the
// shared folders still does.
void TestEventChecker::installedStoryLinks()
{
    AppFolder shared; // share/games/rufunari
    writeCleanStory(shared);
    QTemporaryDir outside;
    QFile elsewhere(outside.filePath(QStringLiteral("scene")));
    QVERIFY(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write(bmp(qRgb(4, 5, 6)));
    elsewhere.close();
    shared.writeFile(QStringLiteral("img/scene01"), bmp(qRgb(1, 2, 3)));
    // One data folder's file linked from another's, as a story shares a picture.
    shared.writeFile(QStringLiteral("snd/scene02"), bmp(qRgb(1, 2, 3)));
    // A relative target is resolved from the directory the link is in, img/, so this leads to
    // snd/scene02 inside the same story. It ends up in another data folder, but that does not
    // count as leaving.
    QVERIFY(QFile::link(QStringLiteral("../snd/scene02"),
                        shared.path() + QStringLiteral("/img/scene02")));
    QVERIFY(QFile::link(elsewhere.fileName(), shared.path() + QStringLiteral("/img/scene03")));
    shared.writeEvent(0, QStringLiteral("A01\nA02\nA03\nZ"));

    QTemporaryDir installed; // lib/games/rufunari, beside the executables
    // Each data folder is a relative link into the other directory, so a file's resolved path
    // never lies below the folder handed to the checker. Comparing paths with that folder alone
    // would report every file of the story.
    for (const char *data : {"ibent", "img", "snd"}) {
        const QString link = installed.filePath(QLatin1String(data));
        QVERIFY(QFile::link(
            QDir(installed.path()).relativeFilePath(shared.path() + u'/' + QLatin1String(data)),
            link));
    }

    const QString leaves = "ibent/00:3:2: warning: the scene picture img/scene03 is a link that "
                           "leads out of the application folder, to " +
                           QFileInfo(elsewhere.fileName()).canonicalFilePath() +
                           "; the game plays it, but a copy of the folder lacks it";
    // The same story is checked through the links and directly, and both must give the same single
    // warning. Only lines that mention a link are collected, so findings of other kinds do not
    // decide this test.
    for (const QString &folder : {installed.path(), shared.path()}) {
        const std::optional<CheckReport> report = checkAppFolder(folder);
        QVERIFY(report);
        QStringList links;
        for (const QString &line : report->lines()) {
            if (line.contains(QLatin1String("link")))
                links << line;
        }
        QCOMPARE(links, QStringList{leaves});
    }
}

// An event file's own bytes reach the author's terminal in a finding that
// quotes them; control bytes must arrive as escapes, or a story could set the
// terminal's title, colours or anything else it answers to.
void TestEventChecker::controlBytesEscapedInTheTextReport()
{
    AppFolder folder;
    writeCleanStory(folder);
    // The name holds an escape sequence that sets a title, one that clears the screen, and the
    // single bytes 0x07, 0x7F and 0x08, so it covers both the range below 0x20 and DEL above it.
    folder.writeEventBytes(0, "E\x1b]0;owned\x07\x1b[2Jbell\x7f\x08\r\nZ\r\n");

    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    const QStringList text = formatReport(*report, false, true);
    QVERIFY(text.size() >= 1);
    // Each control byte becomes a backslash, an x and two upper-case hex digits, while the
    // printable rest of a sequence, such as "]0;owned", stays as it is.
    QCOMPARE(text.first(),
             QStringLiteral("ibent/00:1:2: error: the sound snd/\\x1B]0;owned\\x07\\x1B[2Jbell"
                            "\\x7F\\x08 does not exist"));
    // The other output form is checked character by character. A line break inside a line would
    // fail too, as it is below 0x20. On failure the line is printed in hex, so the test's own
    // message does not send the raw bytes to the terminal.
    for (const QString &line : formatReport(*report, false, false)) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(line.toUtf8().toHex()));
    }
}

// Choices nested one in another past the runner's limit: the first statement past
// it (the top level is depth 0, each choice three lines) is reported once,
// whatever else the nesting does to the block lengths.
void TestEventChecker::blocksNestedTooDeep()
{
    AppFolder folder;
    writeCleanStory(folder);
    const int depth = Module1::MaxBlockNesting + 2;
    folder.writeEvent(0, QStringLiteral("F0100\nyes\nno\n").repeated(depth) + "Z\n");
    const std::optional<CheckReport> report = checkAppFolder(folder.path());
    QVERIFY(report);
    QStringList deep;
    // Every outer choice has a block of one statement that spans several lines, so RF0004 findings
    // are bound to come along. They are allowed but not counted, and any other rule fails the
    // test.
    for (const Diagnostic &d : report->diagnostics) {
        // Only the first line of the finding is taken, which leaves out notes, and the id is
        // appended so that one comparison covers text and rule.
        if (d.message.startsWith(QStringLiteral("blocks nested deeper")))
            deep += formatDiagnostic(d).first() + u' ' + QString::fromLatin1(ruleInfo(d.rule).id);
        else
            QCOMPARE(ruleInfo(d.rule).id, "RF0004");
    }
    QCOMPARE(deep,
             QStringList{QStringLiteral(
                             "ibent/00:%1:1: error: blocks nested deeper than %2 levels: the game "
                             "does not execute this statement RF0007")
                             .arg((Module1::MaxBlockNesting + 1) * 3 + 1)
                             .arg(Module1::MaxBlockNesting)});
}

void TestEventChecker::noEventFolderIsNoReport()
{
    AppFolder folder;
    // A folder without a story but with its event folder still gives a report, which shows that
    // the failures below come from the missing folder and not from missing events.
    QVERIFY(checkAppFolder(folder.path()));
    QVERIFY(QDir(folder.path() + QStringLiteral("/ibent")).removeRecursively());
    // The result is an empty optional and not a report without findings, so a caller can tell a
    // wrong path from a story with nothing to report. The same holds for a folder that does not
    // exist at all.
    QVERIFY(!checkAppFolder(folder.path()));
    QVERIFY(!checkAppFolder(folder.path() + QStringLiteral("/none")));
}

// The checker names the files a statement reads; the game must read exactly
// those. Whatever the checker reports missing is written, and then the real run
// has to find every one of them.
void TestEventChecker::referencedFilesAreTheOnesTheGameLoads()
{
    AppFolder folder;
    writeCleanStory(folder);
    // Eight files are named: one scene, a view picture with its mask because the type is 1, four
    // sprites and one sound. The triple "000" names none.
    folder.writeEvent(0, QStringLiteral("A07\nC121\n") +
                             spriteSet({"105", "212", "000", "301", "499"}) + "\nEse\\bell.wav\n");

    const std::optional<CheckReport> before = checkAppFolder(folder.path());
    QVERIFY(before);
    // Group 1 is the whole name with its folder; the inner group only limits the folder to img or
    // snd. The name ends at the first blank, so this works for names without one.
    const QRegularExpression missing(QStringLiteral(" ((img|snd)/\\S+) does not exist"));
    QStringList names;
    // A line that is not about a missing file fails the test at once, so no other kind of finding
    // can slip by unnoticed.
    for (const QString &line : before->lines()) {
        const QRegularExpressionMatch m = missing.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        names += m.captured(1);
    }
    // The fixed count catches a name that is left out or reported twice; without it, a file the
    // checker forgot would show up only later, as an empty layer.
    QCOMPARE(names.size(), 8);
    // The first letter tells the folders apart, snd/ from img/. Pictures have to be decodable for
    // the layers to take them.
    for (const QString &name : names)
        folder.writeFile(name, name.startsWith(u's') ? QByteArray("RIFF") : bmp(qRgb(9, 9, 9)));
    // A second check must find nothing, which shows that the names in the messages are the very
    // paths the checker looks for.
    QCOMPARE(checkAppFolder(folder.path())->lines(), QStringList());

    // The player is built on the window, so the window has to come first and outlive it, and both
    // must exist before the event runs.
    FakeGameWindow window;
    FakePlayer player(window);
    QCOMPARE(Module1::RunEvent(0), Module1::RunResult::Completed);
    StageLayers &layers = window.drawn.layers();
    QVERIFY(!layers.back.picture().isNone());
    QVERIFY(!layers.view.picture().isNone());
    QVERIFY(!layers.view_mask.picture().isNone());
    // Slots are looked at by index, so a picture loaded into the wrong slot would be noticed. Slot
    // 2 has character 0 and must stay empty, which shows that the filled ones come from their own
    // triples.
    for (int slot : {0, 1, 3, 4})
        QVERIFY2(!layers.chara[size_t(slot)].picture().isNone(), qPrintable(QString::number(slot)));
    QVERIFY(layers.chara[2].picture().isNone());
}

// The class is declared in a .cpp file with Q_OBJECT, so the code moc generates for it has to be
// included here, after the class definition. QTEST_MAIN supplies main() and runs the private slots
// as tests.
QTEST_MAIN(TestEventChecker)
#include "test_checker_findings.moc"
