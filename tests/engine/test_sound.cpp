// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "engine/sound.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTest>
#include <QtEndian>

#include <chrono>

namespace {

// Whether the player and the audio libraries under it are in the process, as
// the system sees it.
bool audioMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("rufunari_sound") || mapped.contains("libpulse") ||
           mapped.contains("libsndfile") || mapped.contains("libasound");
}

// A tenth of a second of quiet, plain 16-bit mono PCM.
QByteArray quietWave()
{
    const quint32 samples = 800;
    QByteArray wave;
    auto put32 = [&wave](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        wave.append(reinterpret_cast<const char *>(&le), 4);
    };
    auto put16 = [&wave](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        wave.append(reinterpret_cast<const char *>(&le), 2);
    };
    wave.append("RIFF");
    put32(36 + samples * 2);
    wave.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wave.append("data");
    put32(samples * 2);
    wave.append(QByteArray(int(samples * 2), '\0'));
    return wave;
}

} // namespace

using namespace Module1;

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    // First: it watches the player being opened, which happens once a process.
    void audioStackOpensAtTheFirstSoundWithAFile();
    void namesStayInsideTheSoundFolder_data();
    void namesStayInsideTheSoundFolder();
};

void TestSound::audioStackOpensAtTheFirstSoundWithAFile()
{
    QVERIFY2(!audioMapped(), "the audio stack is linked in, not opened when needed");

    AppFolder app;
    app.writeFile(QStringLiteral("snd/quiet.wav"), quietWave());
    // Statements before the first sound, and sounds with nothing to play, leave
    // the audio stack out: an event file that ends on a missing sound.
    app.writeEvent(1, QStringLiteral("Z\nG1\nEmissing.wav\nE..\\ibent\\01\nE"));
    QCOMPARE(RunEvent(1), RunResult::Completed);
    stopSound();
    QVERIFY(!soundPlayerLoaded());
    QVERIFY(!audioMapped());

    // Nor does a volume change, or a sound while the volume is 0.
    setSoundVolume(0);
    app.writeEvent(3, QStringLiteral("Equiet.wav"));
    QCOMPARE(RunEvent(3), RunResult::Completed);
    setSoundVolume(60);
    QVERIFY(!soundPlayerLoaded());
    QVERIFY(!audioMapped());

    // The first sound that has a file opens it in the background, and the run
    // goes straight on; the opening waits until the main thread has drawn the
    // next window (a paint event handled), however long its loop runs before.
    soundPlayer().setOpeningHold(std::chrono::minutes(1));
    app.writeEvent(2, QStringLiteral("Equiet.wav\nG1"));
    QCOMPARE(RunEvent(2), RunResult::Completed);
    QTest::qWait(300);
    QVERIFY2(!soundPlayerLoaded() && !audioMapped(), "opened before any window was drawn");
    QObject drawn;
    QEvent paint(QEvent::Paint);
    QCoreApplication::sendEvent(&drawn, &paint);
    QTRY_VERIFY(soundPlayerLoaded());
    QVERIFY(audioMapped());
    soundPlayer().setOpeningHold(SoundPlayer::OpeningHeldAtMost);
    PlaySound(QStringLiteral("quiet.wav"));
    stopSound();
}

void TestSound::namesStayInsideTheSoundFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inside"); // empty: plays nothing

    QTest::newRow("plain") << "chime.wav"
                           << "snd/chime.wav";
    QTest::newRow("no extension added") << "chime"
                                        << "snd/chime";
    QTest::newRow("sub folder") << "se/door.wav"
                                << "snd/se/door.wav";
    QTest::newRow("backslash is a separator") << "se\\door.wav"
                                              << "snd/se/door.wav";
    QTest::newRow("parent folder") << "../ibent/01"
                                   << "";
    QTest::newRow("parent folder, backslash") << "..\\..\\x.wav"
                                              << "";
    QTest::newRow("parent folder in the middle") << "se/../../x.wav"
                                                 << "";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSound::namesStayInsideTheSoundFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, inside);
    setAppFolder(QStringLiteral("/game"));
    const std::optional<QString> path = soundPath(name);
    if (inside.isEmpty()) {
        QVERIFY(!path.has_value());
    } else {
        QVERIFY(path.has_value());
        QCOMPARE(QDir::cleanPath(*path), QStringLiteral("/game/") + inside);
    }
}

QTEST_MAIN(TestSound)
#include "test_sound.moc"
