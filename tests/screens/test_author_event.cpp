// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The authors' way into one event: the real game, started with --event on a
// folder of its own, plays the event and prints how it left the score and the
// flags, and the store stays exactly as it was.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One installed game in a temporary folder, deleted together with this object. The store's path
// lies under `config`, which run hands to the game as XDG_CONFIG_HOME; change one and the other
// must follow, or the tests would compare a file the game never looks at. A QTemporaryDir cannot
// be copied, so a Game is passed by reference.
struct Game
{
    QTemporaryDir dir;
    QString app() const { return dir.filePath(QStringLiteral("app")); }
    QString store() const { return dir.filePath(QStringLiteral("config/Rufunari/Rufunari.ini")); }
};

// A copy of the game in a folder of its own, beside a story of five events.
void makeGame(Game &game)
{
    // A failed check in here ends makeGame alone; the calling test goes on with an incomplete
    // folder and fails there too.
    QDir root(game.dir.path());
    QVERIFY(root.mkpath(QStringLiteral("app/ibent")) && root.mkpath(QStringLiteral("app/img")) &&
            root.mkpath(QStringLiteral("app/snd")) &&
            root.mkpath(QStringLiteral("config/Rufunari")));
    const QString built = QStringLiteral(RUFUNARI_PROGRAM);
    // The program is copied, not started where it was built, so that the `ibent` folder beside it
    // is the one written here.
    QVERIFY(QFile::copy(built, game.app() + QStringLiteral("/rufunari")));
    const QStringList events = {
        QStringLiteral("G1\r\n"),                             // 00
        QStringLiteral("G3\r\nL41\r\nK20001\r\nG5\r\nZ\r\n"), // 01: +3, flag 4, +5 with flag 2
        QStringLiteral("K40001\r\nG9\r\n"),                   // 02: +9 only with flag 4
    };
    for (int n = 0; n < events.size(); ++n) {
        // The index becomes a two-digit file name: 0 gives 00, 2 gives 02.
        QFile file(game.app() + QStringLiteral("/ibent/%1").arg(n, 2, 10, QLatin1Char('0')));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(events[n].toLatin1());
    }
    // A store from an earlier game, which an author's run must not change.
    QFile store(game.store());
    // This file and the event files are closed, and so flushed, when their objects go out of
    // scope, before a test starts the game.
    QVERIFY(store.open(QIODevice::WriteOnly));
    store.write("[setting]\nday_Cnt=4\ngame_Rank=0\nt_Love=7\n");
}

// The status stays -1 and both texts stay empty when the game does not start, crashes or outlasts
// the time limit. Since the tests expect 0 or 2, such a run cannot pass for a result.
struct Run
{
    int status = -1;
    QString out, err;
};

Run run(const Game &game, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The game gets the temporary store, needs no display, and keeps debug messages and Qt's own
    // log categories out of the error text.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), game.dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;qt.*=false"));
    process.setProcessEnvironment(env);
    process.start(game.app() + QStringLiteral("/rufunari"), arguments);
    Run r;
    // After 30 seconds the wait gives up; the QProcess destructor then kills the game, so no
    // process is left behind.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.status = process.exitCode();
    // Trimmed so that the closing line break does not count in the comparison.
    r.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

} // namespace

class TestAuthorEvent : public QObject
{
    Q_OBJECT

private slots:
    void playsOneEvent_data();
    void playsOneEvent();
    void badOptions_data();
    void badOptions();
    void playsAnotherFoldersEvent();
    void readMarksStayWithTheStory_data();
    void readMarksStayWithTheStory();
};

void TestAuthorEvent::playsOneEvent_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("result");

    // Event 01 adds 3 to the given 4, sets flag 4 to 1, and adds 5 because flag 2 is set: 4 + 3 +
    // 5 = 12.
    QTest::newRow("score and flags as given")
        << QStringList{"--event", "01", "--score", "4", "--flag", "2=1"}
        << "score 12, flags 2=1 4=1";
    // "1" names the same event as "01". With flag 2 clear the 5 is skipped, leaving 0 + 3; nothing
    // from the earlier game's store is added.
    QTest::newRow("defaults: score 0, every flag clear")
        << QStringList{"--event", "1"} << "score 3, flags 4=1";
    // Flag 4 opens the branch with the value 2 as well, giving 0 + 9. Both flags are printed with
    // the values given, even flag 7, which the event never touches.
    QTest::newRow("a flag only for this run")
        << QStringList{"--event", "02", "--flag", "4=2", "--flag", "7=3"}
        << "score 9, flags 4=2 7=3";
    QTest::newRow("without the flag the branch is not taken")
        << QStringList{"--event", "02", "--score=-5"} << "score -5, flags none";
    // 32766 + 1 = 32767, the highest score the option itself accepts.
    QTest::newRow("the introductions are an event too")
        << QStringList{"--event", "00", "--score", "32766"} << "score 32767, flags none";
}

void TestAuthorEvent::playsOneEvent()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, result);
    Game game;
    makeGame(game);
    QFile store(game.store());
    QVERIFY(store.open(QIODevice::ReadOnly));
    // The bytes are compared, not the values, so even a rewrite with the same contents in another
    // order would be noticed.
    const QByteArray before = store.readAll();
    store.close();

    const Run r = run(game, arguments);
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, result);
    // The file was closed after the first reading, so it can be opened again and is read from its
    // start.
    QVERIFY(store.open(QIODevice::ReadOnly));
    QCOMPARE(store.readAll(), before);
    // The folder must hold no further file beside the store either.
    QCOMPARE(QDir(game.dir.filePath(QStringLiteral("config/Rufunari"))).entryList(QDir::Files),
             QStringList{"Rufunari.ini"});
}

void TestAuthorEvent::badOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("event past 10")
        << QStringList{"--event", "11"} << "--event 11: the event number is 00 to 10";
    QTest::newRow("event not a number")
        << QStringList{"--event", "三"} << "--event 三: the event number is 00 to 10";
    QTest::newRow("negative event")
        << QStringList{"--event", "-1"} << "--event -1: the event number is 00 to 10";
    QTest::newRow("score out of range")
        << QStringList{"--event", "01", "--score", "32768"}
        << "--score 32768: the score is a whole number from -32768 to 32767";
    QTest::newRow("score not a number")
        << QStringList{"--event", "01", "--score", "1e3"}
        << "--score 1e3: the score is a whole number from -32768 to 32767";
    QTest::newRow("flag without a value")
        << QStringList{"--event", "01", "--flag", "2"}
        << "--flag 2: a flag is given as F=V, flag F and value V each 0 to 9";
    QTest::newRow("flag 10") << QStringList{"--event", "01", "--flag", "10=1"}
                             << "--flag 10=1: a flag is given as F=V, flag F and value V each 0 "
                                "to 9";
    QTest::newRow("score without an event")
        << QStringList{"--score", "3"} << "--score, --flag, --watch and --line go with --event";
    QTest::newRow("watch without an event")
        << QStringList{"--watch"} << "--score, --flag, --watch and --line go with --event";
    QTest::newRow("line 0") << QStringList{"--event", "01", "--line", "0"}
                            << "--line 0: the line is a whole number from 1";
    QTest::newRow("line not a number") << QStringList{"--event", "01", "--line", "x"}
                                       << "--line x: the line is a whole number from 1";
    // @config marks a path known only once the test has made its temporary folder. That folder
    // exists but has no ibent in it, unlike the next row's, which does not exist at all.
    QTest::newRow("story folder without ibent")
        << QStringList{"--story", "@config"}
        << "--story @config: no story folder with an ibent folder in it";
    QTest::newRow("no story folder")
        << QStringList{"--story", "/nonexistent/story", "--event", "01"}
        << "--story /nonexistent/story: no story folder with an ibent folder in it";
    QTest::newRow("unknown option") << QStringList{"--day", "3"} << "Unknown option 'day'.";
    QTest::newRow("a stray argument") << QStringList{"03"} << "unexpected argument \"03\"";
}

void TestAuthorEvent::badOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    Game game;
    makeGame(game);
    const QString config = game.dir.filePath(QStringLiteral("config"));
    // Replaced in both places, because the message quotes the argument as it was given.
    arguments.replaceInStrings(QStringLiteral("@config"), config);
    message.replace(QStringLiteral("@config"), config);
    const Run r = run(game, arguments);
    // 2 is the game's own answer to bad options and differs from the -1 of a run that did not
    // finish.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("rufunari: ") + message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

// --story plays the named folder's event file with the game where it is, and an
// event played so stores nothing, in either store.
void TestAuthorEvent::playsAnotherFoldersEvent()
{
    Game game;
    makeGame(game);
    QDir root(game.dir.path());
    QVERIFY(root.mkpath(QStringLiteral("story/ibent")));
    QFile event(root.filePath(QStringLiteral("story/ibent/01")));
    QVERIFY(event.open(QIODevice::WriteOnly));
    // Unlike the game's own event 01, which would give score 3 and flag 4, this one gives 7 and
    // flag 9, so the printed result tells which file was played.
    event.write("G7\r\nL91\r\n");
    // Closed by hand, since the object lives until the end of the test and unwritten text could
    // still be in its buffer when the game starts.
    event.close();
    QFile store(game.store());
    QVERIFY(store.open(QIODevice::ReadOnly));
    const QByteArray before = store.readAll();
    store.close();

    const Run r = run(game, {"--story", root.filePath(QStringLiteral("story")), "--event", "1"});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    QCOMPARE(r.out, QStringLiteral("score 7, flags 9=1"));
    QVERIFY(store.open(QIODevice::ReadOnly));
    QCOMPARE(store.readAll(), before);
    // A story's own store would lie under `stories`; not even that folder may appear.
    QVERIFY(!QFileInfo::exists(game.dir.filePath(QStringLiteral("config/Rufunari/stories"))));
}

void TestAuthorEvent::readMarksStayWithTheStory_data()
{
    QTest::addColumn<QString>("story"); // empty: the story beside the game
    QTest::newRow("--event of the story beside the game") << "";
    QTest::newRow("--story") << "story";
}

// A message shown is marked read at once. An author's run marks it in a folder
// of the story's own: the real game, started later, still finds its own
// messages unread, and its store and preferences as they were.
void TestAuthorEvent::readMarksStayWithTheStory()
{
    QFETCH(QString, story);
    Game game;
    makeGame(game);
    const QDir root(game.dir.path());
    const QString storyFolder = story.isEmpty() ? game.app() : root.filePath(story);
    QVERIFY(QDir().mkpath(storyFolder + QStringLiteral("/ibent")));
    QFile event(storyFolder + QStringLiteral("/ibent/03"));
    QVERIFY(event.open(QIODevice::WriteOnly));
    event.write("H09hello\r\nH09again\r\n");
    event.close();
    const QString config = game.dir.filePath(QStringLiteral("config/Rufunari"));
    const QStringList ownBefore = QDir(config).entryList(QDir::Files);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), game.dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    QStringList arguments{"--event", "03"};
    if (!story.isEmpty())
        arguments << "--story" << storyFolder;
    process.start(game.app() + QStringLiteral("/rufunari"), arguments);
    QVERIFY(process.waitForStarted());
    const auto stop = qScopeGuard([&] {
        process.kill();
        process.waitForFinished();
    });
    // The first message waits for a click that never comes; its mark is
    // written meanwhile.
    const auto storyMarks = [&] {
        QDirIterator it(config + QStringLiteral("/stories"), {QStringLiteral("read-messages")},
                        QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!storyMarks().isEmpty(), 20000);
    QFile marks(storyMarks());
    QVERIFY(marks.open(QIODevice::ReadOnly));
    QVERIFY2(marks.readAll().startsWith("ibent/03 "), qPrintable(marks.fileName()));
    QCOMPARE(QDir(config).entryList(QDir::Files), ownBefore);
}

// No GUI application is needed here: the windows belong to the game, which runs as a process of
// its own.
QTEST_GUILESS_MAIN(TestAuthorEvent)
#include "test_author_event.moc"
