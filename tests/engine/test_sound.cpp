#include "engine/app_folder.h"
#include "engine/sound.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>

using namespace Module1;

class TestSound : public QObject
{
    Q_OBJECT

private slots:
    void namesStayInsideTheSoundFolder_data();
    void namesStayInsideTheSoundFolder();
    void missingAndUnreadableFilesPlayNothing();
};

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

void TestSound::missingAndUnreadableFilesPlayNothing()
{
    QTemporaryDir dir;
    setAppFolder(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("snd"));
    QFile garbage(dir.filePath(QStringLiteral("snd/garbage.wav")));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a wave file at all");
    garbage.close();

    // Neither may crash or block; the call returns at once.
    PlaySound(QStringLiteral("missing.wav"));
    PlaySound(QStringLiteral("garbage.wav"));
    PlaySound(QStringLiteral("garbage.wav"));
    QTest::qWait(50);
    stopSound();
}

QTEST_MAIN(TestSound)
#include "test_sound.moc"
