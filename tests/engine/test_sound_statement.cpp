// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The sound statement through the runner, with a player module that only notes
// what it is asked: the file it is handed, that the run goes straight on while
// the sound plays, and that a sound that cannot play still stops the one before.

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "engine/sound.h"
#include "progress/progress_record.h"
#include "support/fake_game_window.h"
#include "support/fixtures.h"
#include "support/fresh_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QTest>

using namespace Module1;

namespace {

// The requests the fake player received since the last look, one a line, with
// the application folder written as "<app>".
QStringList playerLog(const AppFolder &app)
{
    using TakeLog = const char *(*)();
    const QString module = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(FAKE_SOUND_MODULE_NAME));
    const auto take = reinterpret_cast<TakeLog>(QLibrary::resolve(module, "fakeSoundTakeLog"));
    if (!take)
        return {QStringLiteral("no fake player at ") + module};
    QString log = QString::fromUtf8(take());
    log.replace(QDir(app.path()).canonicalPath(), QStringLiteral("<app>"));
    log.replace(app.path(), QStringLiteral("<app>"));
    return log.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestSoundStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { startFreshState(); }
    void cleanup() { startFreshState(); }
    void soundsThroughTheRunner_data();
    void soundsThroughTheRunner();
    void runGoesOnWhileTheSoundPlays();
    void volume_data();
    void volume();
};

void TestSoundStatement::initTestCase()
{
    // The player opens at the first sound that has a file; until then there is
    // nothing to stop, and a volume set is only kept. Open it here, so every case
    // below starts the same.
    AppFolder app;
    app.writeFile(QStringLiteral("snd/open.wav"), "RIFF");
    app.writeFile(QStringLiteral("snd/later.wav"), "RIFF");
    setSoundVolume(40);
    QVERIFY(!soundPlayerLoaded());
    // The module opens in the background (this one takes 300 ms); what is
    // asked meanwhile waits for it, and only the last request counts: a sound
    // stopped before the module is open never plays.
    PlaySound(QStringLiteral("open.wav"));
    QVERIFY(!soundPlayerLoaded());
    stopSound();
    QTRY_VERIFY(soundPlayerLoaded());
    QCOMPARE(playerLog(app), QStringList{"volume 40"});
    PlaySound(QStringLiteral("later.wav"));
    QCOMPARE(playerLog(app), QStringList{"play <app>/snd/later.wav"});
    // A fresh state stops the sound and plays the next one at full volume.
    startFreshState();
    QCOMPARE(playerLog(app), (QStringList{"stop", "volume 100"}));
}

void TestSoundStatement::soundsThroughTheRunner_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("the name in snd/") << "Eone.wav" << QStringList{"play <app>/snd/one.wav"};
    QTest::newRow("a backslash is a folder")
        << "Ese\\door.wav" << QStringList{"play <app>/snd/se/door.wav"};
    QTest::newRow("the next sound is handed over")
        << "Eone.wav\nEtwo.wav" << QStringList{"play <app>/snd/one.wav", "play <app>/snd/two.wav"};
    QTest::newRow("a missing file stops the sound before")
        << "Eone.wav\nEmissing.wav" << QStringList{"play <app>/snd/one.wav", "stop"};
    QTest::newRow("a name outside snd/ plays nothing")
        << "E..\\ibent\\01\nE/etc/passwd\nE" << QStringList{"stop", "stop", "stop"};
}

void TestSoundStatement::soundsThroughTheRunner()
{
    QFETCH(QString, script);
    QFETCH(QStringList, requests);
    AppFolder app;
    for (const char *name : {"snd/one.wav", "snd/two.wav", "snd/se/door.wav"})
        app.writeFile(QLatin1String(name), "RIFF");
    app.writeEvent(1, script);
    FakeGameWindow window;
    playerLog(app);
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(playerLog(app), requests);
}

void TestSoundStatement::runGoesOnWhileTheSoundPlays()
{
    // The fake player never finishes a sound: the message after E shows anyway,
    // with the sound asked for and not stopped.
    AppFolder app;
    app.writeFile(QStringLiteral("snd/one.wav"), "RIFF");
    app.writeEvent(1, QStringLiteral("Eone.wav\nH03after\nG1"));
    FakeGameWindow window;
    FakePlayer player(window);
    QStringList duringMessage;
    playerLog(app);
    player.setInterceptor([&] {
        duringMessage = playerLog(app);
        return true;
    });
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(player.messages, QStringList{"after"});
    QCOMPARE(duringMessage, QStringList{"play <app>/snd/one.wav"});
    QCOMPARE(progress().t_Love, qint16(1));
    QCOMPARE(playerLog(app), QStringList());
}

void TestSoundStatement::volume_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<QStringList>("requests");

    QTest::newRow("half") << 50 << QStringList{"volume 50", "play <app>/snd/one.wav"};
    QTest::newRow("full") << 100 << QStringList{"volume 100", "play <app>/snd/one.wav"};
    QTest::newRow("above full") << 250 << QStringList{"volume 100", "play <app>/snd/one.wav"};
    QTest::newRow("below silent") << -3 << QStringList{"volume 0", "stop"};
    // Silent: nothing is handed over, and the sound before still stops.
    QTest::newRow("silent") << 0 << QStringList{"volume 0", "stop"};
}

void TestSoundStatement::volume()
{
    QFETCH(int, volume);
    QFETCH(QStringList, requests);
    AppFolder app;
    app.writeFile(QStringLiteral("snd/one.wav"), "RIFF");
    app.writeEvent(1, QStringLiteral("Eone.wav"));
    FakeGameWindow window;
    playerLog(app);
    setSoundVolume(volume);
    QCOMPARE(RunEvent(1), RunResult::Completed);
    QCOMPARE(playerLog(app), requests);
    QCOMPARE(soundPlayer().volume(), qBound(0, volume, 100));
}

QTEST_MAIN(TestSoundStatement)
#include "test_sound_statement.moc"
