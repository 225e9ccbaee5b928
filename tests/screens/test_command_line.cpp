// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The game's command line where no window can be opened: a terminal over ssh, a
// package build. Asking for the help or the version needs no display, and
// neither does being told that the command line is refused; asking to play is
// told that there is no display.

#include <QProcess>
#include <QTest>

namespace {

struct Started
{
    bool ended = false; // by itself, with an exit status
    int status = -1;
    QString out;
    QString err;
};

// Starts the game with the X11 platform, as on a desktop, with no server to
// reach; Qt's own -platform option in `arguments` still chooses another.
Started startGame(const QStringList &arguments, const QStringList &locale = {})
{
    QProcess game;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!locale.isEmpty()) {
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        for (const QString &pair : locale)
            env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(RUFUNARI_PROGRAM), arguments);
    Started started;
    if (!game.waitForFinished(30000))
        return started;
    started.ended = game.exitStatus() == QProcess::NormalExit;
    started.status = game.exitCode();
    started.out = QString::fromLocal8Bit(game.readAllStandardOutput());
    started.err = QString::fromLocal8Bit(game.readAllStandardError());
    return started;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void playingWithoutDisplayIsRefused_data();
    void playingWithoutDisplayIsRefused();
    void pluginWarningsStayWhereAWindowOpens();
    void answersInTheLocalesLanguage_data();
    void answersInTheLocalesLanguage();
};

void TestCommandLine::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("printed"); // a part of what must be printed
    QTest::addColumn<QString>("told");    // all of the error stream

    QTest::newRow("--help") << QStringList{"--help"} << 0 << "--event <NN>"
                            << "";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--flag <F=V>"
                        << "";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "rufunari " RUFUNARI_VERSION
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0 << "rufunari " RUFUNARI_VERSION << "";
    QTest::newRow("help beside other options")
        << QStringList{"--event", "01", "--help"} << 0 << "--score <N>"
        << "";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << 2 << ""
                                       << "rufunari: Unknown option 'bogus'.\n";
    QTest::newRow("an unknown short option") << QStringList{"-x"} << 2 << ""
                                             << "rufunari: Unknown option 'x'.\n";
    QTest::newRow("an unknown option beside --help") << QStringList{"--help", "--bogus"} << 2 << ""
                                                     << "rufunari: Unknown option 'bogus'.\n";
    QTest::newRow("--story without its folder") << QStringList{"--story"} << 2 << ""
                                                << "rufunari: Missing value after '--story'.\n";
    QTest::newRow("--line without its number, after other options")
        << QStringList{"--event", "01", "--watch", "--line"} << 2 << ""
        << "rufunari: Missing value after '--line'.\n";
    // What the game itself refuses once the parser has read the options.
    QTest::newRow("a stray argument") << QStringList{"day1"} << 2 << ""
                                      << "rufunari: unexpected argument \"day1\"\n";
    QTest::newRow("--score without --event")
        << QStringList{"--score", "3"} << 2 << ""
        << "rufunari: --score, --flag, --watch and --line go with --event\n";
    QTest::newRow("an event out of range")
        << QStringList{"--event", "99"} << 2 << ""
        << "rufunari: --event 99: the event number is 00 to 10\n";
    QTest::newRow("a flag without its value")
        << QStringList{"--event", "01", "--flag", "12"} << 2 << ""
        << "rufunari: --flag 12: a flag is given as F=V, flag F and value V each 0 to 9\n";
    QTest::newRow("a line that is no number")
        << QStringList{"--event", "01", "--line", "x"} << 2 << ""
        << "rufunari: --line x: the line is a whole number from 1\n";
    QTest::newRow("a story folder without ibent")
        << QStringList{"--story", "/nonexistent"} << 2 << ""
        << "rufunari: --story /nonexistent: no story folder with an ibent folder in it\n";
}

void TestCommandLine::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, printed);
    QFETCH(QString, told);

    const Started started = startGame(arguments);
    QVERIFY2(started.ended, qPrintable(started.err));
    QCOMPARE(started.status, status);
    QVERIFY2(started.out.contains(printed), qPrintable(started.out));
    QCOMPARE(started.err, told);

    // Word for word what the game says where it can open a window: there Qt's
    // application takes its own options (here -platform) off first, and the
    // game's parser reads what is left.
    const Started withWindow = startGame(
        QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + arguments);
    QVERIFY2(withWindow.ended, qPrintable(withWindow.err));
    QCOMPARE(withWindow.status, started.status);
    QCOMPARE(withWindow.out, started.out);
    QCOMPARE(withWindow.err, started.err);
}

void TestCommandLine::playingWithoutDisplayIsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display"); // as Qt's warning names it

    QTest::newRow("none set") << QStringList{} << "";
    QTest::newRow("one that does not answer") << QStringList{"-display", ":9999"} << ":9999";
    // The display is what fails first: the stray option is never read.
    QTest::newRow("beside an unknown option")
        << QStringList{"-display", ":9999", "--bogus"} << ":9999";
    QTest::newRow("an author's event") << QStringList{"--event", "01"} << "";
}

// A game started where no window can be opened ends by itself with a status and
// says why, rather than aborting with Qt's advice to reinstall it.
void TestCommandLine::playingWithoutDisplayIsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);

    const Started started = startGame(arguments);
    QVERIFY2(started.ended, qPrintable(started.err));
    QCOMPARE(started.status, 1);
    QCOMPARE(started.out, QString());
    QCOMPARE(started.err, QStringLiteral("qt.qpa.xcb: could not connect to display %1\n"
                                         "rufunari: no display to open the game's window on\n")
                              .arg(display));
}

// Qt's word on a platform it could not find is held while the application is
// made; where another platform of the list opened, it is still told.
void TestCommandLine::pluginWarningsStayWhereAWindowOpens()
{
    const Started started =
        startGame({QStringLiteral("-platform"), QStringLiteral("nosuch;offscreen"),
                   QStringLiteral("--bogus")});
    QVERIFY2(started.ended, qPrintable(started.err));
    QCOMPARE(started.status, 2);
    QCOMPARE(
        started.err,
        QStringLiteral("qt.qpa.plugin: Could not find the Qt platform plugin \"nosuch\" in \"\"\n"
                       "rufunari: Unknown option 'bogus'.\n"));
}

void TestCommandLine::answersInTheLocalesLanguage_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed"); // a part of what must be printed
    QTest::addColumn<QString>("told");    // all of the error stream

    const QStringList japanese{"LANG=ja_JP.UTF-8"};
    QTest::newRow("help")
        << japanese << QStringList{"--help"}
        << "  --event <NN>   イベントファイル ibent/NN (00〜10) を再生して終わります。"
        << "";
    QTest::newRow("help, Qt's own words")
        << japanese << QStringList{"--help"}
        << "  -h, --help     コマンドラインオプションのヘルプを表示します。"
        << "";
    QTest::newRow("an unknown option") << japanese << QStringList{"--bogus"} << ""
                                       << "rufunari: 不明なオプション 'bogus' です。\n";
    QTest::newRow("an event out of range") << japanese << QStringList{"--event", "99"} << ""
                                           << "rufunari: --event 99: イベント番号は 00〜10 です\n";
    QTest::newRow("no display") << japanese << QStringList{} << ""
                                << "rufunari: ゲーム画面を開くディスプレイがありません\n";
    QTest::newRow("English under C")
        << QStringList{"LANG=ja_JP.UTF-8", "LC_ALL=C"} << QStringList{"--event", "99"} << ""
        << "rufunari: --event 99: the event number is 00 to 10\n";
}

void TestCommandLine::answersInTheLocalesLanguage()
{
    QFETCH(QStringList, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QFETCH(QString, told);

    const Started started = startGame(arguments, locale);
    QVERIFY2(started.ended, qPrintable(started.err));
    QVERIFY2(started.out.contains(printed), qPrintable(started.out));
    if (arguments.isEmpty()) {
        // Qt's warning about the display it could not reach comes first.
        QVERIFY2(started.err.endsWith(told), qPrintable(started.err));
    } else {
        QCOMPARE(started.err, told);
        const Started withWindow = startGame(
            QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + arguments,
            locale);
        QCOMPARE(withWindow.out, started.out);
        QCOMPARE(withWindow.err, started.err);
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
