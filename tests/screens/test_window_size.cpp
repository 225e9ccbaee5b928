// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The window size the player chose (1, 1.5 or 2 times) is the scale the real
// game draws every window at from its next start, on top of whatever scale the
// desktop asks for; the progress store plays no part in it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void sizeIsTheScaleAtStart_data();
    void sizeIsTheScaleAtStart();
};

void TestWindowSize::sizeIsTheScaleAtStart_data()
{
    QTest::addColumn<QByteArray>("preferences"); // empty: no file
    QTest::addColumn<QString>("desktopScale");   // empty: none
    QTest::addColumn<QString>("drawnAt");
    QTest::newRow("no preferences") << QByteArray() << ""
                                    << "1";
    QTest::newRow("1") << QByteArray("size=1\n") << ""
                       << "1";
    QTest::newRow("1.5") << QByteArray("size=1.5\n") << ""
                         << "1.5";
    QTest::newRow("2") << QByteArray("size=2\n") << ""
                       << "2";
    QTest::newRow("2 on a desktop at 1.5") << QByteArray("size=2\n") << "1.5"
                                           << "3";
    QTest::newRow("a size not offered") << QByteArray("size=7\n") << ""
                                        << "1";
}

void TestWindowSize::sizeIsTheScaleAtStart()
{
    QFETCH(QByteArray, preferences);
    QFETCH(QString, desktopScale);
    QFETCH(QString, drawnAt);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("app/ibent")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/Rufunari")));
    const QString app = dir.filePath(QStringLiteral("app"));
    QVERIFY(QFile::copy(QStringLiteral(RUFUNARI_PROGRAM), app + QStringLiteral("/rufunari")));
    QFile event(app + QStringLiteral("/ibent/01")); // an empty day: the game ends at once
    QVERIFY(event.open(QIODevice::WriteOnly));
    event.close();
    if (!preferences.isEmpty()) {
        QFile file(dir.filePath(QStringLiteral("config/Rufunari/preferences.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(preferences);
    }

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("*.debug=false;qt.*=false;rufunari.screens.debug=true"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (!desktopScale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), desktopScale);
    game.setProcessEnvironment(env);
    game.start(app + QStringLiteral("/rufunari"),
               {QStringLiteral("--event"), QStringLiteral("01")});
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
    const QString log = QString::fromUtf8(game.readAllStandardError());
    QVERIFY2(log.contains(QStringLiteral("windows drawn at %1 device pixels a pixel").arg(drawnAt)),
             qPrintable(log));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("config/Rufunari/Rufunari.ini"))));
}

QTEST_MAIN(TestWindowSize)
#include "test_window_size.moc"
