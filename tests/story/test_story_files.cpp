// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The built story: every event file in ibent/ as the game will read it.

#include "event_walk.h"

#include "engine/fields.h"
#include "engine/script_file.h"
#include "ui/game_font.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace StoryWalk;

namespace {

// Holds the built event files 00 to 10 against the pictures, sounds, fonts and flag rules they
// depend on. analyse() splits a file into statements, answer captions and branches; the field,
// font and flag tests go through the lines in file order, while the two stage tests replay each
// way from paths() and let stepStage() keep the three columns. paths() needs a structure without
// problems, so those tests stop first if analyse() reports any. The names of the drawn pictures
// are read once and shared; each test reads its event files anew.
const QString kAppDir = QStringLiteral(RUFUNARI_APP_DIR);

// The pictures the build drew into img/: scenes, views with the type they are
// drawn with (1 for the ones with a mask), and the sprites of each character
// (ruf 1, tani 2, other 3) as id * 100 + pose.
struct Pictures
{
    // The two digits as text, as they stand both in the file name and after the A.
    QSet<QString> scenes;
    // Keyed by the two digits; the value must equal the last digit of a C statement that shows the
    // view.
    QHash<QString, int> viewTypes;
    QSet<int> sprites;
};

// The folder is listed on the first call and the result kept for the whole run. A missing img/
// gives empty sets, so the statements that name pictures are then reported one by one.
const Pictures &pictures()
{
    static const Pictures drawn = [] {
        Pictures p;
        const QDir img(QDir(kAppDir).filePath(QStringLiteral("img")));
        const QStringList files = img.entryList(QDir::Files);
        // Anchored at both ends, so a name with an extension or a third digit does not count.
        // mask_view files do not match either; they matter only when the type of their view is
        // looked up.
        const QRegularExpression name(QStringLiteral("^(scene|view|ruf|tani|other)(\\d\\d)$"));
        for (const QString &file : files) {
            const QRegularExpressionMatch m = name.match(file);
            if (!m.hasMatch())
                continue;
            const QString kind = m.captured(1);
            const QString nn = m.captured(2);
            if (kind == QLatin1String("scene"))
                p.scenes.insert(nn);
            else if (kind == QLatin1String("view"))
                p.viewTypes.insert(nn, files.contains(QStringLiteral("mask_view") + nn) ? 1 : 0);
            else
                p.sprites.insert((kind == QLatin1String("ruf")    ? 1
                                  : kind == QLatin1String("tani") ? 2
                                                                  : 3) *
                                     100 +
                                 nn.toInt());
        }
        return p;
    }();
    return drawn;
}

// A pose has two digits, so id * 100 + pose cannot run into the next character's tags: isSprite(2,
// 17) looks for 217, which stands for the file tani17.
bool isSprite(int id, int pose)
{
    return id >= 1 && id <= 3 && pictures().sprites.contains(id * 100 + pose);
}

// A message starting "NAME：" must stand over that character, in one of its poses.
// The "other" sprites are shared, so those speakers name their poses (a pose
// drawn at night is 20 more than its day pose).
struct Speaker
{
    // Without the full-width colon, which the check adds when it compares the start of a message.
    QString name;
    int id;
    QSet<int> poses; ///< empty: every pose of the character
};
const Speaker kSpeakers[] = {
    {QStringLiteral("ルフナ"), 1, {}},
    {QStringLiteral("ハヤト"), 2, {}},
    {QStringLiteral("真鍋先生"), 3, {1, 2, 21, 22}},
    {QStringLiteral("おばあさん"), 3, {3, 4, 23, 24}},
    {QStringLiteral("お母さん"), 3, {5, 6, 25, 26}},
};

// Who a sprite tag (id * 100 + pose) shows: Rufuna and Hayato are one person
// each, while the "other" sprites are several people told apart by their poses,
// so the teacher, the grandmother and Rufuna's mother may stand side by side.
int personOf(int tag)
{
    const int id = tag / 100;
    if (id != 3)
        return id;
    for (const Speaker &sp : kSpeakers)
        if (sp.id == 3 && sp.poses.contains(tag % 100))
            return 1000 + int(&sp - kSpeakers);
    return tag;
}

QString eventPath(const QString &name)
{
    return QDir(kAppDir).filePath(QStringLiteral("ibent/") + name);
}

// A file that cannot be opened brings only a warning here. The calling test has to notice by its
// own checks, as blocksHoldSingleLineStatements() does with isEmpty().
QStringList readOrFail(const QString &name)
{
    QStringList lines;
    if (!readEvent(eventPath(name), lines))
        qWarning("cannot open %s", qPrintable(eventPath(name)));
    return lines;
}

// Takes ASCII digits only, whereas QChar::isDigit() would also accept the full-width digits of
// Japanese text. Empty text is no number, so a missing field is caught too.
bool digits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Reads a fixed-width field whose first character is counted from 1; -1 means missing, cut short
// or not digits. In "B1022" number(line, 3, 2) gives pose 2. The size check matters at the end of
// a line, where mid() returns fewer characters: in "L2" a field of width 2 from position 2 gives
// -1, not 2.
int number(const QString &line, int first, int width)
{
    return digits(line.mid(first - 1, width)) && line.mid(first - 1, width).size() == width
               ? line.mid(first - 1, width).toInt()
               : -1;
}

// What is wrong with one statement's fields, or nothing.
QString fieldProblem(const QString &line)
{
    // front() needs a non-empty line; the caller passes only lines that isStatement() accepts.
    const QChar letter = line.front();
    switch (letter.unicode()) {
    case u'A':
        return line.size() == 3 && pictures().scenes.contains(line.mid(1, 2))
                   ? QString()
                   : QStringLiteral("no such scene");
    case u'B': {
        // With length and digits settled here, the number() calls below cannot return -1.
        if (line.size() != 5 || !digits(line.mid(1)))
            return QStringLiteral("B takes id, two-digit pose and column: 5 characters");
        const int id = number(line, 2, 1);
        const int pose = number(line, 3, 2);
        if (number(line, 5, 1) > 2)
            return QStringLiteral("no such stage column");
        // Id 0 empties the column, so its pose digits are not looked up: "B0001" clears column 1
        // whatever sprites exist.
        if (id != 0 && !isSprite(id, pose))
            return QStringLiteral("no such sprite");
        return QString();
    }
    case u'C':
        // Takes the view away and names none, so it has to be accepted before the lookup.
        if (line == QLatin1String("C000"))
            return QString();
        if (line.size() != 4 || !pictures().viewTypes.contains(line.mid(1, 2)))
            return QStringLiteral("no such view");
        // The type must agree with the presence of a mask picture. A last character that is no
        // digit gives -1, which matches neither type.
        return number(line, 4, 1) == pictures().viewTypes[line.mid(1, 2)]
                   ? QString()
                   : QStringLiteral("view drawn with the wrong type for its mask");
    case u'D': {
        // Missing or non-digit text becomes -1, and toInt() gives 0 for a number too large for an
        // int, so both fall outside the range.
        const int seconds = digits(line.mid(1)) ? line.mid(1).toInt() : -1;
        return seconds >= 1 && seconds <= 32 ? QString()
                                             : QStringLiteral("a pause is 1 to 32 seconds");
    }
    case u'E':
        // Looks only for a name; whether the sound file exists is checked by
        // fieldsNameWhatTheStageHas().
        return line.size() > 1 ? QString() : QStringLiteral("no sound name");
    case u'G':
        return line.size() == 2 && digits(line.mid(1)) ? QString()
                                                       : QStringLiteral("G takes one digit");
    case u'H':
        // Any column digit passes, not just 0 to 2: messages such as H09 point at no stage column,
        // and the stage test leaves them alone. The text after the three characters may be empty.
        if (line.size() < 3 || number(line, 2, 1) < 0 || number(line, 2, 1) > 1 ||
            number(line, 3, 1) < 0)
            return QStringLiteral("H takes marker 0 or 1 and a column digit");
        return QString();
    case u'I':
        return line.size() > 1 ? QString() : QStringLiteral("an empty title card");
    case u'J': {
        // The letter and twenty slots of three digits: 1 + 20 * 3 = 61.
        if (line.size() != 61 || !digits(line.mid(1)))
            return QStringLiteral("J must be 61 characters: twenty full slots");
        bool empty = false;
        for (int slot = 0; slot < 20; ++slot) {
            // Slot n has its id at position 2 + 3n and its pose in the two after it, so slot 19
            // fills positions 59 to 61.
            const int id = number(line, 2 + 3 * slot, 1);
            const int pose = number(line, 3 + 3 * slot, 2);
            if (id == 0) {
                // Remembered rather than returned on, since empty slots are fine at the end of the
                // list and wrong only when a filled one follows.
                empty = true;
                continue;
            }
            // B stops at the first slot without a tag, so a gap hides what follows it.
            if (empty)
                return QStringLiteral("slot %1 follows an empty slot").arg(slot);
            if (!isSprite(id, pose))
                return QStringLiteral("slot %1 names no sprite").arg(slot);
        }
        return QString();
    }
    case u'K':
        // One digit for the flag and two for each block length: K30002 tests flag 3, with an empty
        // block 1 and two lines in block 2. Whether the lengths fit the file is for analyse() to
        // say.
        return line.size() == 6 && digits(line.mid(1)) ? QString()
                                                       : QStringLiteral("K takes 5 digits");
    case u'F':
        return line.size() == 5 && digits(line.mid(1)) ? QString()
                                                       : QStringLiteral("F takes 4 digits");
    case u'L':
        // The flag and then its value, one digit each.
        return line.size() == 3 && digits(line.mid(1)) ? QString()
                                                       : QStringLiteral("L takes two digits");
    // Letters without a case here, Z among them, have no fields to check.
    default:
        return QString();
    }
}

// What stands in the three stage columns after one statement: the sprite's
// tag (id * 100 + pose) or 0. A scene, a view shown or taken away and a title
// card each leave the stage without characters. The scene, when given, is the
// last one shown.
void stepStage(const QString &line, int column[3], QString *scene = nullptr)
{
    switch (line.front().unicode()) {
    case u'A':
        // A00 still clears the columns below but does not replace the remembered scene.
        if (scene && line.mid(1, 2) != QLatin1String("00"))
            *scene = line.mid(1, 2);
        column[0] = column[1] = column[2] = 0;
        break;
    case u'C':
    case u'I':
        column[0] = column[1] = column[2] = 0;
        break;
    case u'B': {
        const int id = number(line, 2, 1);
        const int col = number(line, 5, 1);
        // The guard keeps a malformed column, which number() gives as -1, from writing outside the
        // array. "B1021" puts 102 in column 1 and "B0001" puts 0 there. A sprite's old column is
        // not cleared, so moving a character takes a second B.
        if (col >= 0 && col <= 2)
            column[col] = id > 0 ? id * 100 + number(line, 3, 2) : 0;
        break;
    }
    default:
        break;
    }
}

} // namespace

// Qt Test runs the slots in the order they are declared, so the walker is tried on small texts
// before the real files are judged with it. Tests with addEventFiles() run once per file and name
// it in a failure; those without data go through the files themselves.
class TestStoryFiles : public QObject
{
    Q_OBJECT

private slots:
    void blockRules_data();
    void blockRules();

    void readsAsCp932WithCrLf();
    void readsAsCp932WithCrLf_data() { addEventFiles(); }
    void blocksHoldSingleLineStatements();
    void blocksHoldSingleLineStatements_data() { addEventFiles(); }
    void fieldsNameWhatTheStageHas();
    void fieldsNameWhatTheStageHas_data() { addEventFiles(); }
    void stageIsRightOnEveryWayThrough();
    void stageIsRightOnEveryWayThrough_data() { addEventFiles(); }
    void stageMatchesTheWords_data();
    void stageMatchesTheWords();
    void textsFitTheWindow();
    void textsFitTheWindow_data() { addEventFiles(); }

    // One test over the files in order rather than a row for each, because flags set on one day
    // carry over to the next.
    void flagsAreSetBeforeTheyAreTested();
    void everyEventOpensWithItsTitleCard();

private:
    static void addEventFiles();
};

// The walker itself, on small files that show each fault.
void TestStoryFiles::blockRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem"); // empty: none

    QTest::newRow("choice, both answers")
        << "F0302\n「はい」\n「いいえ」\nG2\nH09a\nZ\nH09b\nZ\n\nZ"
        << "";
    QTest::newRow("branch with empty block 1") << "K30002\nH09b\nZ\n\nZ"
                                               << "";
    QTest::newRow("block 1 one short") << "F0202\n「はい」\n「いいえ」\nG2\nH09a\nZ\nH09b\nZ\n\nZ"
                                       << "5: a block of the statement on line 1 does not end";
    QTest::newRow("block 1 one long, block 2 one short")
        << "F0302\n「はい」\n「いいえ」\nG2\nZ\nH09b\nZ\n\nZ"
        << "5: Z inside a block";
    QTest::newRow("both blocks one short")
        << "F0201\n「はい」\n「いいえ」\nG2\nH09a\nZ\nH09b\nZ\n\nZ"
        << "5: a block of the statement on line 1 does not end";
    QTest::newRow("blocks one long") << "K10203\nH09a\nZ\nH09b\nZ\n\nZ"
                                     << "5: Z inside a block";
    QTest::newRow("no blank line after") << "K10101\nZ\nZ\nH09c"
                                         << "4: no blank line after the blocks";
    QTest::newRow("branch inside a choice")
        << "F0401\n「はい」\n「いいえ」\nK10101\nZ\nZ\nZ\nZ\n\nZ"
        << "4: a choice or branch inside a block";
    // A comment counts as a line when the block is skipped but not as a statement when it is
    // executed, so the length 2 would mean two different things.
    QTest::newRow("comment inside a block") << "K10202\n# note\nZ\nH09b\nZ\n\nZ"
                                            << "2: a comment or blank line inside a block";
    // The two lines after an F are its captions whatever they hold, so with one left out the first
    // statement is taken for the second answer.
    QTest::newRow("caption missing") << "F0101\n「はい」\nG1\nZ\nZ\n\nZ"
                                     << "3: answer caption \"G1\" looks like a statement";
    QTest::newRow("runs past the end") << "F0303\n「はい」\n「いいえ」\nG1\nZ"
                                       << "1: the blocks run past the end of the file";
    QTest::newRow("lengths not numbers") << "F0x02\n「はい」\n「いいえ」\nZ\nZ\n\nZ"
                                         << "1: no block lengths";
    QTest::newRow("flag index not a number") << "Kx0101\nZ\nZ\n\nZ"
                                             << "1: no flag index";
    // The flag digit 2 is good and so is the length 01; only the second length, x1, is not a
    // number.
    QTest::newRow("branch lengths not numbers") << "K201x1\nZ\nZ\n\nZ"
                                                << "1: no block lengths";
}

void TestStoryFiles::blockRules()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    const Structure s = analyse(text.split(u'\n'));
    if (problem.isEmpty()) {
        QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join(u'\n')));
    } else {
        // Only the first problem is compared, and only its beginning. One wrong length often
        // causes several findings, so the rows rely on analyse() putting the expected one first.
        QVERIFY2(!s.problems.isEmpty() && s.problems.first().startsWith(problem),
                 qPrintable(s.problems.join(u'\n')));
    }
}

// Serves as the data function of several tests. The names are counted out, not read from the
// folder, so a missing file fails its row instead of silently dropping out.
void TestStoryFiles::addEventFiles()
{
    QTest::addColumn<QString>("name");
    for (int n = 0; n <= 10; ++n) {
        // Padded to two digits with zeros: 3 becomes "03".
        const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        QTest::newRow(qPrintable(name)) << name;
    }
}

void TestStoryFiles::readsAsCp932WithCrLf()
{
    QFETCH(QString, name);
    QFile file(eventPath(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    // With both counts equal to the number of pairs, no lone line feed or carriage return is left.
    // Counting raw bytes is sound because cp932 trail bytes start at 0x40, so no character
    // contains either one.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));

    const QStringList lines = readOrFail(name);
    // One line for each CR LF: the end of the last line must not produce an extra empty one.
    QCOMPARE(lines.size(), bytes.count("\r\n"));
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(!lines[i].contains(QChar(0xFFFD)),
                 qPrintable(QStringLiteral("ibent/%1:%2: not code page 932").arg(name).arg(i + 1)));
    // Every event ends on a Z, so a file cut short shows.
    QCOMPARE(lines.last(), QStringLiteral("Z"));
}

void TestStoryFiles::blocksHoldSingleLineStatements()
{
    QFETCH(QString, name);
    const QStringList lines = readOrFail(name);
    // Without this, a file that could not be read might pass as one without problems.
    QVERIFY(!lines.isEmpty());
    const Structure s = analyse(lines);
    // The problems begin with their line number, so the prefix makes each read as ibent/05:12: and
    // so on; join() repeats it for those after the first.
    QVERIFY2(s.problems.isEmpty(),
             qPrintable(QStringLiteral("ibent/%1:").arg(name) +
                        s.problems.join(QStringLiteral("\nibent/%1:").arg(name))));
}

void TestStoryFiles::fieldsNameWhatTheStageHas()
{
    QFETCH(QString, name);
    const QStringList lines = readOrFail(name);
    const Structure s = analyse(lines);
    // Captions are found by their place after an F, so the list can be relied on only when the
    // structure is sound.
    QVERIFY(s.problems.isEmpty());
    QStringList problems;
    for (int i = 0; i < lines.size(); ++i) {
        // An answer is button text, so its first letter must not be read as a command.
        if (s.captions.contains(i) || !isStatement(lines[i]))
            continue;
        const QString why = fieldProblem(lines[i]);
        if (!why.isEmpty())
            problems
                << QStringLiteral("ibent/%1:%2: %3: %4").arg(name).arg(i + 1).arg(why, lines[i]);
        if (lines[i].startsWith(u'E') &&
            !QFile::exists(QDir(kAppDir).filePath(QStringLiteral("snd/") + lines[i].mid(1))))
            problems << QStringLiteral("ibent/%1:%2: no sound snd/%3")
                            .arg(name)
                            .arg(i + 1)
                            .arg(lines[i].mid(1));
        // flagsAreSetBeforeTheyAreTested() counts flag 2 as set by the rule before day 7, so no
        // event may write it, not even back to 0.
        if (lines[i].startsWith(u'L') && lines[i].mid(1, 1) == u'2')
            problems << QStringLiteral("ibent/%1:%2: flag 2 belongs to the day-7 score rule")
                            .arg(name)
                            .arg(i + 1);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// Walks every way through the file with the stage's three columns in mind: a
// sprite must have been loaded by a J on the way, nobody stands in two columns,
// and a balloon marker points at the character who speaks.
void TestStoryFiles::stageIsRightOnEveryWayThrough()
{
    QFETCH(QString, name);
    const QStringList lines = readOrFail(name);
    const Structure s = analyse(lines);
    QVERIFY(s.problems.isEmpty());
    QSet<QString> problems;
    for (const QList<int> &path : paths(s, lines)) {
        QSet<int> loaded;          // sprite tags
        int column[3] = {0, 0, 0}; // tag standing there, 0 for none
        for (int i : path) {
            const QString &line = lines[i];
            const QString where = QStringLiteral("ibent/%1:%2: ").arg(name).arg(i + 1);
            switch (line.front().unicode()) {
            case u'J':
                for (int slot = 0; slot < 20; ++slot) {
                    const int id = number(line, 2 + 3 * slot, 1);
                    if (id > 0)
                        loaded.insert(id * 100 + number(line, 3 + 3 * slot, 2));
                }
                break;
            case u'B': {
                const int id = number(line, 2, 1);
                const int tag = id > 0 ? id * 100 + number(line, 3, 2) : 0;
                const int col = number(line, 5, 1);
                if (col < 0 || col > 2)
                    break;
                if (tag && !loaded.contains(tag))
                    problems << where +
                                    QStringLiteral("sprite %1 not loaded by a J before").arg(tag);
                // Moving a character means emptying the column it stood in.
                for (int other = 0; other < 3; ++other)
                    if (tag && other != col && column[other] &&
                        personOf(column[other]) == personOf(tag))
                        problems << where + QStringLiteral("the character of sprite %1 stands in "
                                                           "columns %2 and %3 at once")
                                                .arg(tag)
                                                .arg(other)
                                                .arg(col);
                break;
            }
            case u'H': {
                const int col = number(line, 3, 1);
                const QString text = line.mid(3);
                if (col < 0 || col > 2)
                    break;
                if (!column[col]) {
                    problems << where + QStringLiteral("the marker points at an empty column");
                    break;
                }
                for (const Speaker &sp : kSpeakers) {
                    if (!text.startsWith(sp.name + QStringLiteral("：")))
                        continue;
                    const int id = column[col] / 100;
                    const int pose = column[col] % 100;
                    if (id != sp.id || (!sp.poses.isEmpty() && !sp.poses.contains(pose)))
                        problems << where + QStringLiteral("%1 speaks, but sprite %2 stands there")
                                                .arg(sp.name)
                                                .arg(column[col]);
                }
                break;
            }
            default:
                break;
            }
            stepStage(line, column);
        }
    }
    QStringList sorted(problems.begin(), problems.end());
    sorted.sort();
    QVERIFY2(sorted.isEmpty(), qPrintable(sorted.join(u'\n')));
}

void TestStoryFiles::stageMatchesTheWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("words");
    // The sprite wanted in columns 0, 1 and 2 beside the words (id * 100 +
    // pose, 0 for nobody), -1 where any will do, and the scene behind them
    // (empty: any).
    QTest::addColumn<QList<int>>("stage");
    QTest::addColumn<QString>("scene");

    QTest::newRow("the class buzzing before the bell")
        << "01"
        << "ざわざわしていた" << QList<int>{0, 0, 0} << "06";
    QTest::newRow("the class in its seats for the new girl")
        << "01"
        << "新しい仲間が加わります" << QList<int>{-1, -1, 301} << "01";

    QTest::newRow("Hayato doubts the legend")
        << "02"
        << "ただの迷信じゃね" << QList<int>{-1, -1, 207} << QString();
    QTest::newRow("Hayato's guess about the fox mask")
        << "06"
        << "お前なんじゃないのか" << QList<int>{-1, 217, -1} << QString();
    QTest::newRow("she laughs by the river")
        << "05"
        << "彼女が笑うと" << QList<int>{-1, 122, -1} << QString();
    // Sunset and lamplight fall on the figures too.
    QTest::newRow("lost at the gate at sunset")
        << "01"
        << "スマホとにらめっこ" << QList<int>{-1, 139, -1} << "04";
    QTest::newRow("under one umbrella on the rainy street")
        << "03"
        << "彼女の肩があった" << QList<int>{-1, 126, -1} << "26";
    QTest::newRow("her mother waits at Funaridou at sunset")
        << "08"
        << "見たことのない女の人" << QList<int>{-1, 121, -1} << "19";
    // What the words say she holds is in her hands.
    QTest::newRow("the library's thick old book")
        << "03"
        << "分厚い本を抜き出した" << QList<int>{-1, 120, -1} << QString();
    QTest::newRow("the letter found in the storehouse")
        << "06"
        << "渡せないままだった" << QList<int>{-1, 141, -1} << QString();
    QTest::newRow("the letter put away in her pocket")
        << "06"
        << "胸のポケットにしまった" << QList<int>{-1, 113, -1} << QString();
    QTest::newRow("the letter brought to the festival")
        << "07"
        << "昨日の手紙" << QList<int>{-1, 164, -1} << QString();
    QTest::newRow("the letter given on the bridge")
        << "07"
        << "十年おくれの、手紙" << QList<int>{-1, 163, -1} << QString();
    // The view of the two birds took everyone off the stage; she is still there.
    QTest::newRow("Hayato finds them on the rooftop")
        << "08"
        << "昼飯まだかー" << QList<int>{206, 0, 102} << QString();
}

void TestStoryFiles::stageMatchesTheWords()
{
    QFETCH(QString, name);
    QFETCH(QString, words);
    QFETCH(QList<int>, stage);
    QFETCH(QString, scene);
    const QStringList lines = readOrFail(name);
    const Structure s = analyse(lines);
    QVERIFY(s.problems.isEmpty());
    // Counts the showings over all ways. Without it, a row whose words were since reworded in the
    // story would pass with nothing compared.
    int shown = 0;
    QSet<QString> problems;
    for (const QList<int> &path : paths(s, lines)) {
        int column[3] = {0, 0, 0};
        QString shownScene;
        for (int i : path) {
            // An H leaves the stage as it is, so the columns compared below are those standing
            // when the message appears.
            stepStage(lines[i], column, &shownScene);
            if (!lines[i].startsWith(u'H') || !lines[i].contains(words))
                continue;
            ++shown;
            // Each row must give three entries, one per column; -1 skips the comparison.
            for (int col = 0; col < 3; ++col)
                if (stage[col] >= 0 && column[col] != stage[col])
                    problems << QStringLiteral("line %1: column %2 shows %3")
                                    .arg(i + 1)
                                    .arg(col)
                                    .arg(column[col]);
            if (!scene.isEmpty() && shownScene != scene)
                problems << QStringLiteral("line %1: scene %2").arg(i + 1).arg(shownScene);
        }
    }
    QVERIFY2(shown > 0, "no way through the event shows these words");
    QStringList sorted(problems.begin(), problems.end());
    sorted.sort();
    QVERIFY2(sorted.isEmpty(), qPrintable(sorted.join(u'\n')));
}

// Measured with the game window's own fonts: a message inside the 585 x 113
// message box, a title card inside its 225 pixel label, an answer on its button.
void TestStoryFiles::textsFitTheWindow()
{
    QFETCH(QString, name);
    const QStringList lines = readOrFail(name);
    const Structure s = analyse(lines);
    const QFontMetrics message(UiResources::gameFont(12));
    const QFontMetrics title(UiResources::gameFont(18));
    const QFontMetrics answer(UiResources::gameFont(11.25));
    QStringList problems;
    // Goes through the file once rather than along each way, as the size of a text does not depend
    // on how it was reached.
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("ibent/%1:%2: ").arg(name).arg(i + 1);
        const QString &line = lines[i];
        if (s.captions.contains(i)) {
            // Leaves 16 of the 585 pixels free, so an answer may be at most 569 wide. It is
            // measured as a single line.
            if (answer.horizontalAdvance(line) > 585 - 16)
                problems << where + QStringLiteral("answer too wide for its button");
        } else if (line.startsWith(u'H')) {
            // The proportional gothic draws U+2015 with room on both sides, so
            // a dash written with it shows as separate bars.
            if (line.contains(QChar(0x2015)))
                problems << where + QStringLiteral("a dash of U+2015 shows as two bars");
            QString text = line.mid(3);
            // A backslash is the line break inside a message, so it must become a real one before
            // the height is taken.
            text.replace(u'\\', QStringLiteral("\n"));
            // The width makes the text wrap as it would in the box; the height of 10000 is just
            // room enough to let a text that is too long show its full height.
            const QRect box = message.boundingRect(
                QRect(0, 0, 585, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            if (box.height() > 113)
                problems << where + QStringLiteral("message taller than the box (%1 px)")
                                        .arg(box.height());
        } else if (line.startsWith(u'I')) {
            if (title.horizontalAdvance(line.mid(1)) > 225)
                problems << where + QStringLiteral("title card wider than its label (%1 px)")
                                        .arg(title.horizontalAdvance(line.mid(1)));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// A K on a flag that nothing before it sets (an earlier day, or an earlier line
// of the same day) can only ever take one way; flag 2 is set by the day-7 rule
// before day 7 plays, and day 7 has a scene for it.
void TestStoryFiles::flagsAreSetBeforeTheyAreTested()
{
    // Kept across the files, so what day 1 sets is known on day 5 and in the files after day 7.
    QSet<int> set;
    QStringList problems;
    bool day7Scene = false;
    for (int n = 1; n <= 10; ++n) {
        const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QStringList lines = readOrFail(name);
        const Structure s = analyse(lines);
        QVERIFY(s.problems.isEmpty());
        // Added before the lines of day 7 are scanned, so a K on flag 2 is accepted there and
        // later but reported on days 1 to 6.
        if (n == 7)
            set.insert(2);
        // Taken from the branches, so the flag number is the one analyse() has already parsed.
        QHash<int, int> flagTestedAt; // line index of a K: its flag
        for (const Branch &b : s.branches)
            if (b.letter == u'K')
                flagTestedAt.insert(b.line, b.flag);
        // File order, not ways: an L inside one block counts for the lines after it, since a K is
        // useful as soon as some way sets its flag. Setting means a value above 0, so L31 adds
        // flag 3 and L30 does not. A K is looked at before the L lines that follow it.
        for (int i = 0; i < lines.size(); ++i) {
            if (flagTestedAt.contains(i)) {
                const int flag = flagTestedAt[i];
                if (!set.contains(flag))
                    problems << QStringLiteral(
                                    "ibent/%1:%2: K tests flag %3, which nothing before it sets")
                                    .arg(name)
                                    .arg(i + 1)
                                    .arg(flag);
                if (n == 7 && flag == 2)
                    day7Scene = true;
            }
            // Only the days set flags for what follows them and the endings.
            if (n <= 7 && !s.captions.contains(i) && lines[i].startsWith(u'L') &&
                number(lines[i], 3, 1) > 0)
                set.insert(number(lines[i], 2, 1));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QVERIFY2(day7Scene, "day 7 plays no scene of its own for flag 2");
}

void TestStoryFiles::everyEventOpensWithItsTitleCard()
{
    for (int n = 0; n <= 10; ++n) {
        const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QStringList lines = readOrFail(name);
        // Comments and blank lines may stand before the title card; the first line the runner
        // would execute decides.
        const auto first = std::find_if(lines.begin(), lines.end(), isStatement);
        QVERIFY2(first != lines.end() && first->startsWith(u'I'),
                 qPrintable(QStringLiteral("ibent/%1 does not open with a title card").arg(name)));
    }
}

// Runs with a full GUI application, which QFontMetrics needs in textsFitTheWindow().
QTEST_MAIN(TestStoryFiles)
#include "test_story_files.moc"
