// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The game's command line where no window can be opened: a terminal over ssh, a
// package build. Asking for the help or the version needs no display.

#include <QProcess>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
};

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed"); // a part of what must be printed

    QTest::newRow("--help") << QStringList{"--help"} << "--event <NN>";
    QTest::newRow("-h") << QStringList{"-h"} << "--flag <F=V>";
    QTest::newRow("--version") << QStringList{"--version"} << "rufunari " RUFUNARI_VERSION;
    QTest::newRow("-v") << QStringList{"-v"} << "rufunari " RUFUNARI_VERSION;
    QTest::newRow("help beside other options")
        << QStringList{"--event", "01", "--help"} << "--score <N>";
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);

    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The X11 platform, as on a desktop, with no server to reach.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(RUFUNARI_PROGRAM), arguments);
    QVERIFY(game.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(game.readAllStandardError());
    QVERIFY2(game.exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(game.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(game.readAllStandardOutput());
    QVERIFY2(out.contains(printed), qPrintable(out));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
