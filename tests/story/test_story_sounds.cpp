// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The sound effects: rendered from their recipes into snd/, plain PCM WAV files
// that the game's sound player plays, every sound the story asks for is among them, and
// the words that speak of a sound are read while that sound plays.

#include "event_walk.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Checks the rendered sound effects and the way the event files use them. The format test takes
// its rows from the recipe names and needs the matching files already built in snd/; readWave
// turns each into a rate and samples, or into a problem. The story tests read events through
// StoryWalk: one compares the sounds named there with the recipes, the other follows each path and
// remembers the last sound started when it meets the listed words. The recipe tests run the
// synthesiser as a separate process on files in a temporary folder.
const QString kAppDir = QStringLiteral(RUFUNARI_APP_DIR);
const QString kRecipes = QStringLiteral(SOUND_RECIPES);

// Either problem is empty and the other fields hold the whole sound, or problem says why the file
// was refused, rate is 0 and samples is empty.
struct Wave
{
    QString problem; // empty when the file is a plain 16-bit mono PCM WAV
    int rate = 0;
    QList<qint16> samples;
};

Wave bad(const QString &problem)
{
    Wave w;
    w.problem = problem;
    return w;
}

// Reads at fixed offsets, so it accepts just the 44-byte header directly followed by the samples.
// For 11025 samples the data chunk is 22050 bytes, the file 22094 and the RIFF size 22086. The
// first mismatch ends the reading.
Wave readWave(const QByteArray &b)
{
    Wave w;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    // The length must be tested first: u32 and u16 read straight from the buffer without a bounds
    // check, and the header fields reach up to byte 43.
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return bad(QStringLiteral("not RIFF/WAVE"));
    // The RIFF size leaves out the eight bytes of its own tag and size field.
    if (u32(4) != quint32(b.size() - 8))
        return bad(QStringLiteral("RIFF size %1 for a file of %2 bytes").arg(u32(4)).arg(b.size()));
    // The plain layout: a 16-byte fmt chunk, then the data chunk.
    if (b.mid(12, 4) != "fmt " || u32(16) != 16)
        return bad(QStringLiteral("no plain fmt chunk"));
    if (u16(20) != 1 || u16(22) != 1 || u16(34) != 16)
        return bad(QStringLiteral("not 16-bit mono PCM"));
    w.rate = int(u32(24));
    if (w.rate != 22050 && w.rate != 44100)
        return bad(QStringLiteral("rate %1").arg(w.rate));
    // One mono sample is two bytes, so a rate of 22050 needs a byte rate of 44100 and a block
    // align of 2.
    if (u32(28) != quint32(w.rate * 2) || u16(32) != 2)
        return bad(QStringLiteral("byte rate or block align wrong"));
    // Demanding the exact remaining size rules out a cut-off file and also any chunk after the
    // samples. The even size keeps the two-byte reads of the loop below inside the buffer.
    if (b.mid(36, 4) != "data" || u32(40) != quint32(b.size() - 44) || u32(40) % 2)
        return bad(QStringLiteral("data chunk size does not match the file"));
    for (qsizetype at = 44; at < b.size(); at += 2)
        w.samples.append(qint16(u16(at)));
    return w;
}

// Gives the bare names, so chime.recipe becomes "chime", which serves both as a test row and as
// the stem of the WAV file. A folder that cannot be read gives an empty list.
QStringList recipeNames()
{
    QStringList names;
    for (const QString &file : QDir(kRecipes).entryList({QStringLiteral("*.recipe")}, QDir::Files))
        names << file.chopped(int(qstrlen(".recipe")));
    return names;
}

} // namespace

class TestStorySounds : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the one of the same name ending in _data and runs it once per
    // row, so the two names must change together.
    void soundIsGentlePlainPcm_data();
    void soundIsGentlePlainPcm();
    void everySoundTheStoryPlaysIsBuilt();
    void wordsHearTheSoundThatPlays_data();
    void wordsHearTheSoundThatPlays();
    void recipeErrorsNameTheLine_data();
    void recipeErrorsNameTheLine();
    void recipeRendersTheSameBytesEveryTime();
};

void TestStorySounds::soundIsGentlePlainPcm_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = recipeNames();
    // A known name proves that the recipe folder was found; with an empty list there would be no
    // rows and no sound would be checked.
    QVERIFY(names.contains(QStringLiteral("chime")));
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestStorySounds::soundIsGentlePlainPcm()
{
    QFETCH(QString, name);
    QFile file(QDir(kAppDir).filePath(QStringLiteral("snd/%1.wav").arg(name)));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const Wave w = readWave(file.readAll());
    // Must come before the division below, because a refused file has a rate of 0.
    QVERIFY2(w.problem.isEmpty(), qPrintable(w.problem));

    // A short effect, or the long rain that lasts a scene until the next sound cuts it.
    const double seconds = double(w.samples.size()) / w.rate;
    // The lower limit also stops an empty sound here, at 0 seconds, before first() and last() are
    // called on its samples.
    QVERIFY2(seconds >= 0.3 && seconds <= 30.0, qPrintable(QString::number(seconds)));
    int peak = 0;
    // Each sample is widened to int before qAbs, since -32768 has no positive counterpart in 16
    // bits.
    for (qint16 s : w.samples)
        peak = qMax(peak, qAbs(int(s)));
    // Audible, but well under full scale: effects play over the story, not at it.
    QVERIFY2(peak > 32767 / 10 && peak < 32767 * 6 / 10, qPrintable(QString::number(peak)));
    // Starts and ends at rest, so neither end clicks.
    QVERIFY(qAbs(int(w.samples.first())) < 328);
    QVERIFY(qAbs(int(w.samples.last())) < 328);
}

// Gathers the faults of all eleven events before failing, so one run lists every sound without a
// recipe. The recipes are compared, not the files in snd/; the format test opens those.
void TestStorySounds::everySoundTheStoryPlaysIsBuilt()
{
    QStringList problems;
    QSet<QString> played;
    for (int n = 0; n <= 10; ++n) {
        // Event files have two-digit names: 0 becomes "00" and 10 stays "10".
        const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        QStringList lines;
        QVERIFY(
            StoryWalk::readEvent(QDir(kAppDir).filePath(QStringLiteral("ibent/") + name), lines));
        const StoryWalk::Structure s = StoryWalk::analyse(lines);
        for (int i = 0; i < lines.size(); ++i) {
            // A caption may itself begin with E, so lines that the analysis lists as captions are
            // not taken for sound commands.
            if (!lines[i].startsWith(u'E') || s.captions.contains(i))
                continue;
            const QString sound = lines[i].mid(1);
            // The suffix is tested first so that chopped(4) removes just ".wav": "bell.wav" is
            // looked up as "bell", while a plain "bell" is reported at once.
            played.insert(sound);
            // The name is used as written: it must carry its own .wav.
            if (!sound.endsWith(QLatin1String(".wav")) || !recipeNames().contains(sound.chopped(4)))
                problems << QStringLiteral("ibent/%1:%2: no recipe makes snd/%3")
                                .arg(name)
                                .arg(i + 1)
                                .arg(sound);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    // Guards against an empty success: if no sound lines were recognised, there would be no
    // problems either. The set counts distinct names, so one sound repeated six times is not
    // enough.
    QVERIFY(played.size() >= 6);
}

void TestStorySounds::wordsHearTheSoundThatPlays_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("sound");

    // A new sound cuts the one before, so a line that speaks of the rain or
    // the crickets must not come after a footstep or a door.
    QTest::newRow("the bookshop's chime") << 0 << "風鈴の鳴る"
                                          << "bell.wav";
    QTest::newRow("library rain") << 3 << "雨の音だけが"
                                  << "rain.wav";
    QTest::newRow("the rain getting heavier") << 3 << "雨、強くなってきた"
                                              << "rain.wav";
    QTest::newRow("under one umbrella") << 3 << "雨の音って"
                                        << "rain.wav";
    QTest::newRow("home through the rain") << 3 << "靴の中まで水びたし"
                                           << "rain.wav";
    QTest::newRow("the phone on the rainy night") << 3 << "スマホが鳴った"
                                                  << "phone.wav";
    QTest::newRow("rain while the phone rings") << 3 << "スマホが鳴った"
                                                << "rain.wav";
    QTest::newRow("the rainy night's page") << 3 << "探しものは、もしかしたら"
                                            << "rain.wav";
    QTest::newRow("the shop's wind chime") << 4 << "風鈴がちりん"
                                           << "bell.wav";
    QTest::newRow("seen off by the chime") << 4 << "風鈴の音に見送られて"
                                           << "bell.wav";
    QTest::newRow("riverbank grass") << 5 << "ひとりで川面"
                                     << "grass.wav";
    QTest::newRow("walking the riverbank") << 5 << "夕焼けの河原を"
                                           << "grass.wav";
    QTest::newRow("the stone skipped on the river") << 5 << "三回はねて"
                                                    << "stone.wav";
    QTest::newRow("the stone skipped again after the festival") << 8 << "三回はねて"
                                                                << "stone.wav";
    QTest::newRow("storehouse door, no chime") << 6 << "裏の蔵は"
                                               << "kura.wav";
    QTest::newRow("crickets in the park") << 6 << "虫の声"
                                          << "insects.wav";
    QTest::newRow("drums at the shrine") << 7 << "太鼓の音と"
                                         << "drum.wav";
    QTest::newRow("geta on the gravel") << 7 << "おまたせ"
                                        << "gravel.wav";
    QTest::newRow("searching the gravel path") << 7 << "夜店の列にも"
                                               << "gravel.wav";
    QTest::newRow("the first firework") << 7 << "どん、と空が鳴った"
                                        << "firework.wav";
    QTest::newRow("departure bell") << 10 << "発車のベルが鳴る"
                                    << "departure.wav";
}

// Replays each path line by line. An E line replaces the current sound, and an H line with the
// wanted words is checked against it.
void TestStorySounds::wordsHearTheSoundThatPlays()
{
    QFETCH(int, event);
    QFETCH(QString, words);
    QFETCH(QString, sound);

    QStringList lines;
    QVERIFY(StoryWalk::readEvent(
        QDir(kAppDir).filePath(QStringLiteral("ibent/%1").arg(event, 2, 10, QLatin1Char('0'))),
        lines));
    const StoryWalk::Structure s = StoryWalk::analyse(lines);
    QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join(u'\n')));

    // One sound plays at a time, so two that go on together are one sound.
    static const QHash<QString, QStringList> kHeldIn = {
        {QStringLiteral("phone.wav"), {QStringLiteral("phone_rain.wav")}},
        {QStringLiteral("rain.wav"), {QStringLiteral("phone_rain.wav")}},
    };
    int heard = 0;
    QStringList problems;
    for (const QList<int> &path : StoryWalk::paths(s, lines)) {
        // Starts empty for each path, so words reached before any sound are reported, and nothing
        // carries over from the path before.
        QString playing;
        for (int i : path) {
            if (lines[i].startsWith(u'E'))
                playing = lines[i].mid(1);
            else if (lines[i].startsWith(u'H') && lines[i].contains(words)) {
                ++heard;
                if (playing != sound && !kHeldIn.value(sound).contains(playing))
                    problems << QStringLiteral("line %1 under %2").arg(i + 1).arg(playing);
            }
        }
    }
    // Without this count, a reworded line or a wrong fragment would match nowhere and the row
    // would pass unchecked.
    QVERIFY2(heard > 0, "no way through the event shows these words");
    // Paths share lines, so the same line under the same sound would otherwise be listed once for
    // each path.
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

// The expected texts begin at the colon because the test puts the temporary file's path in front.
void TestStorySounds::recipeErrorsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("recipe");
    QTest::addColumn<QString>("error");

    // The comment line counts too, so the misspelt third line is reported as 3.
    QTest::newRow("misspelt command")
        << QByteArray("length 1\n# a comment\ntnoe at=0 len=1 freq=440\n")
        << ":3: error: unknown command 'tnoe'";
    QTest::newRow("unknown option") << QByteArray("length 1\nnoise at=0 len=1 lowpas=400\n")
                                    << ":2: error: unknown option lowpas=";
    // The upper limit in the message is the sound's own length, here 1 second.
    QTest::newRow("event longer than the sound")
        << QByteArray("length 1\ntone at=0 len=2 freq=440\n")
        << ":2: error: len=2 is not a number from 0.001 to 1";
    QTest::newRow("too long for an effect")
        << QByteArray("length 31\n") << ":1: error: length must be 0.3 to 30 seconds";
    QTest::newRow("tone without pitch")
        << QByteArray("length 1\ntone at=0 len=1\n") << ":2: error: freq= is missing";
    QTest::newRow("a rate the recipes do not make")
        << QByteArray("rate 8000\n") << ":1: error: rate must be 22050 or 44100";
    QTest::newRow("silence") << QByteArray("length 1\n") << ":1: error: nothing to play";
}

void TestStorySounds::recipeErrorsNameTheLine()
{
    QFETCH(QByteArray, recipe);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("bad.recipe"));
    const QString output = dir.filePath(QStringLiteral("bad.wav"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(recipe);
    // Closing flushes the recipe to disk before the other process opens it.
    f.close();

    QProcess tool;
    tool.start(QStringLiteral(SYNTH_SOUNDS), {source, output});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 1);
    // The whole error stream must equal this one message, so an extra warning fails the test as
    // well.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()).trimmed(), source + error);
    // A refused recipe must not leave a WAV file behind.
    QVERIFY(!QFile::exists(output));
}

// Renders one recipe in two separate processes, so the bytes cannot agree merely through state
// kept in memory.
void TestStorySounds::recipeRendersTheSameBytesEveryTime()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("hiss.recipe"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("rate 22050\nlength 0.5\npeak 0.5\nnoiseStart 9\nnoise at=0 len=0.5 lowpass=2000\n"
            "tone at=0.1 len=0.2 freq=880\n");
    f.close();
    QByteArray first;
    for (int run = 0; run < 2; ++run) {
        // Each run has its own output file, so the second cannot pass by finding the bytes of the
        // first.
        const QString output = dir.filePath(QStringLiteral("hiss%1.wav").arg(run));
        QProcess tool;
        tool.start(QStringLiteral(SYNTH_SOUNDS), {source, output});
        QVERIFY(tool.waitForFinished());
        QCOMPARE(tool.exitCode(), 0);
        QFile out(output);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        const Wave w = readWave(bytes);
        QVERIFY2(w.problem.isEmpty(), qPrintable(w.problem));
        // 0.5 seconds at 22050 samples a second.
        QCOMPARE(w.samples.size(), 11025);
        int peak = 0;
        for (qint16 s : w.samples)
            peak = qMax(peak, qAbs(int(s)));
        QCOMPARE(peak, 16384); // normalised to the recipe's peak of 0.5
        if (run == 0)
            first = bytes;
        else
            QCOMPARE(bytes, first);
    }
}

QTEST_GUILESS_MAIN(TestStorySounds)
#include "test_story_sounds.moc"
