// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The progress store against a throw-away configuration folder: what lands in the
// file, byte for byte, and what comes back from it.

#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "progress/store_testing.h"
#include "support/fresh_state.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Module1;

namespace {

// What the game's earlier versions read the store with, and other INI readers
// the player may use: the store stays readable by them.
QString readByIniReader(const QString &file, const QString &key)
{
    QSettings settings(file, QSettings::IniFormat);
    return settings.value(QStringLiteral("setting/") + key).toString();
}

// Where the system-wide settings files would be looked for; main() fills it with
// a store that must never answer for the player's.
QString g_systemFolder;

void fillRecord(qint16 value)
{
    progress().day_Cnt = value;
    progress().game_Rank = value;
    progress().t_Love = value;
    progress().t_Love2.fill(value);
    progress().ev_Flag.fill(value);
}

} // namespace

class TestProgressStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // First: nothing has moved the store yet, so it is where players find it.
    void storeLivesInXdgConfigHome();
    void emptyStoreReadsDefaults();
    void newGameResetsAndKeepsStoredScore();
    void endDay_data();
    void endDay();
    void writeOrder_data();
    void writeOrder();
    void negativeScoreRoundTrip();
    void storedValue_data();
    void storedValue();
    void brokenFileReadsDefaults();
    void damagedStore_data();
    void damagedStore();
    void refusedWrite_data();
    void refusedWrite();
    void writesAfterARefusedOneReachTheDisk();
    void lockLeftBehind_data();
    void lockLeftBehind();
    void liveLockIsRespected();
    void leftoverTemporariesRemoved();
    void backgroundWritesKeepTheirOrder();
    void backgroundRefusalToldOnTheGameThread();
    void freshStateForgetsTheStore();
};

void TestProgressStore::init()
{
    progress() = {};
    resetStoreFailure();
    setStoreFailureObserver({});
    setAfterStoreWrite({});
}

void TestProgressStore::storeLivesInXdgConfigHome()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!config.isEmpty());
    const QString expected = QDir(config).filePath(QStringLiteral("Rufunari/Rufunari.ini"));
    QCOMPARE(progressStoreFile(), expected);

    QVERIFY(!QFile::exists(expected));
    NewGame();
    QCOMPARE(storedText(expected).value(QStringLiteral("day_Cnt")), QStringLiteral("1"));
}

void TestProgressStore::emptyStoreReadsDefaults()
{
    StoreFixture store;
    // Other settings files of the same names, beside the player's own folder and
    // system-wide (main() made those), hold a finished game: none answers for a
    // key the player's store lacks.
    const QByteArray finished = "[setting]\nday_Cnt=8\ngame_Rank=3\nt_Love=40\nt_Love21=9\n";
    writeFile(QFileInfo(store.folder()).absolutePath() + QStringLiteral("/Rufunari.ini"), finished);
    QVERIFY(QFile::exists(g_systemFolder + QStringLiteral("/Rufunari/Rufunari.ini")));
    fillRecord(5);
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(1));
    QCOMPARE(progress().game_Rank, qint16(0));
    QCOMPARE(progress().t_Love, qint16(0));
    for (int day = 1; day <= 6; ++day)
        QCOMPARE(progress().t_Love2[day], qint16(0));
    for (int flag = 0; flag <= 10; ++flag)
        QCOMPARE(progress().ev_Flag[flag], qint16(5));
    // Reading writes nothing, not even an empty file.
    QVERIFY(!QFile::exists(store.file()));

    // A store holding some keys: the absent ones still read their defaults.
    writeFile(store.file(), "[setting]\nt_Love=6\n");
    LoadProgress();
    QCOMPARE(progress().t_Love, qint16(6));
    QCOMPARE(progress().day_Cnt, qint16(1));
    QCOMPARE(progress().game_Rank, qint16(0));
    QCOMPARE(progress().t_Love2[1], qint16(0));
}

void TestProgressStore::newGameResetsAndKeepsStoredScore()
{
    StoreFixture store;
    writeFile(store.file(), "[setting]\nt_Love=17\ngame_Rank=3\nday_Cnt=8\n"
                            "t_Love21=4\nt_Love22=5\nt_Love23=6\nt_Love24=7\n"
                            "t_Love25=8\nt_Love26=9\nt_Love27=30\n");
    fillRecord(7);
    NewGame();

    QCOMPARE(progress().day_Cnt, qint16(1));
    QCOMPARE(progress().game_Rank, qint16(0));
    QCOMPARE(progress().t_Love, qint16(0));
    for (int day = 1; day <= 6; ++day)
        QCOMPARE(progress().t_Love2[day], qint16(0));
    for (int flag = 0; flag <= 9; ++flag)
        QCOMPARE(progress().ev_Flag[flag], qint16(0));
    QCOMPARE(progress().ev_Flag[10],
             qint16(7)); // out of the scripts' reach, so not theirs to clear

    const QMap<QString, QString> text = storedText(store.file());
    QCOMPARE(text.value(QStringLiteral("day_Cnt")), QStringLiteral("1"));
    QCOMPARE(text.value(QStringLiteral("game_Rank")), QStringLiteral("0"));
    for (const char *key : {"t_Love21", "t_Love22", "t_Love23", "t_Love24", "t_Love25", "t_Love26"})
        QCOMPARE(text.value(QLatin1String(key)), QStringLiteral("0"));
    QCOMPARE(text.value(QStringLiteral("t_Love")), QStringLiteral("17"));
    QCOMPARE(text.value(QStringLiteral("t_Love27")), QStringLiteral("30"));

    // What a restart then reads.
    fillRecord(7);
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(1));
    QCOMPARE(progress().game_Rank, qint16(0));
    QCOMPARE(progress().t_Love, qint16(17));
}

void TestProgressStore::endDay_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("scoreText");
    QTest::addColumn<QString>("key");

    QTest::newRow("day 1") << 1 << 3 << "3"
                           << "t_Love21";
    QTest::newRow("day 3") << 3 << 12 << "12"
                           << "t_Love23";
    QTest::newRow("day 6") << 6 << 40 << "40"
                           << "t_Love26";
    QTest::newRow("day 7") << 7 << 23 << "23"
                           << "t_Love27";
    QTest::newRow("negative") << 2 << -4 << "-4"
                              << "t_Love22";
    QTest::newRow("lowest") << 5 << -32768 << "-32768"
                            << "t_Love25";
}

void TestProgressStore::endDay()
{
    QFETCH(int, day);
    QFETCH(int, score);
    QFETCH(QString, scoreText);
    QFETCH(QString, key);

    StoreFixture store;
    writeFile(store.file(), "[setting]\nday_Cnt=1\nt_Love=99\n");
    for (int d = 1; d <= 6; ++d)
        progress().t_Love2[d] = qint16(100 + d);
    progress().day_Cnt = qint16(day);
    progress().t_Love = qint16(score);
    progress().game_Rank = 2;

    EndDay();

    QCOMPARE(progress().day_Cnt, qint16(day + 1));
    QCOMPARE(progress().t_Love, qint16(score));
    QCOMPARE(progress().game_Rank, qint16(2));
    for (int d = 1; d <= 6; ++d)
        QCOMPARE(progress().t_Love2[d], d == day ? qint16(score) : qint16(100 + d));

    const QMap<QString, QString> text = storedText(store.file());
    QCOMPARE(text.value(QStringLiteral("t_Love")), scoreText);
    QCOMPARE(text.value(key), scoreText);
    QCOMPARE(text.value(QStringLiteral("day_Cnt")), QString::number(day + 1));
    // Only the three keys of the day: no other day, no rank.
    QCOMPARE(text.size(), 3);
}

void TestProgressStore::writeOrder_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("keys"); // in the order they must reach the file
    QTest::addColumn<QStringList>("values");

    QTest::newRow("new game") << "new game"
                              << QStringList{"t_Love21", "t_Love22", "t_Love23",  "t_Love24",
                                             "t_Love25", "t_Love26", "game_Rank", "day_Cnt"}
                              << QStringList{"0", "0", "0", "0", "0", "0", "0", "1"};
    QTest::newRow("end of day 3") << "end of day 3" << QStringList{"t_Love", "t_Love23", "day_Cnt"}
                                  << QStringList{"12", "12", "4"};
    QTest::newRow("end of day 7") << "end of day 7" << QStringList{"t_Love", "t_Love27", "day_Cnt"}
                                  << QStringList{"12", "12", "8"};
    QTest::newRow("ending") << "ending" << QStringList{"t_Love", "game_Rank"}
                            << QStringList{"12", "2"};
}

void TestProgressStore::writeOrder()
{
    // A run that stops between two writes keeps the earlier keys only: after
    // each write the file holds the new text of every key written so far and
    // the old text of all the others.
    QFETCH(QString, step);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);

    StoreFixture store;
    QMap<QString, QString> expected;
    QByteArray old = "[setting]\n";
    for (const char *key : {"day_Cnt", "game_Rank", "t_Love", "t_Love21", "t_Love22", "t_Love23",
                            "t_Love24", "t_Love25", "t_Love26", "t_Love27"}) {
        expected.insert(QLatin1String(key), QStringLiteral("9"));
        old += QByteArray(key) + "=9\n";
    }
    writeFile(store.file(), old);
    progress().t_Love = 12;

    QStringList written;
    QList<QMap<QString, QString>> fileAfter;
    setAfterStoreWrite([&](const QString &key) {
        written << key;
        fileAfter << storedText(store.file());
    });
    if (step == QLatin1String("new game")) {
        NewGame();
    } else if (step == QLatin1String("ending")) {
        storeEnding(2);
    } else {
        progress().day_Cnt = qint16(step.back().digitValue());
        EndDay();
    }
    setAfterStoreWrite({});

    QCOMPARE(written, keys);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        expected[keys[i]] = values[i];
        QCOMPARE(fileAfter[i], expected);
    }
}

void TestProgressStore::negativeScoreRoundTrip()
{
    StoreFixture store;
    NewGame();
    progress().t_Love = -4;
    EndDay(); // day 1
    progress().t_Love = -300;
    EndDay(); // day 2

    fillRecord(9);
    LoadProgress();
    QCOMPARE(progress().t_Love, qint16(-300));
    QCOMPARE(progress().t_Love2[1], qint16(-4));
    QCOMPARE(progress().t_Love2[2], qint16(-300));
    QCOMPARE(progress().t_Love2[3], qint16(0));
    QCOMPARE(progress().day_Cnt, qint16(3));
}

void TestProgressStore::storedValue_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    // "day_Cnt" defaults to 1, so a text taken for 0 would show.
    QTest::newRow("plain") << QByteArray("day_Cnt=5") << 5;
    QTest::newRow("negative") << QByteArray("day_Cnt=-2") << -2;
    QTest::newRow("highest") << QByteArray("day_Cnt=32767") << 32767;
    QTest::newRow("lowest") << QByteArray("day_Cnt=-32768") << -32768;
    QTest::newRow("leading zeros") << QByteArray("day_Cnt=007") << 7;
    QTest::newRow("above 16 bits") << QByteArray("day_Cnt=32768") << 1;
    QTest::newRow("below 16 bits") << QByteArray("day_Cnt=-32769") << 1;
    QTest::newRow("huge") << QByteArray("day_Cnt=99999999999999999999") << 1;
    QTest::newRow("word") << QByteArray("day_Cnt=abc") << 1;
    QTest::newRow("empty") << QByteArray("day_Cnt=") << 1;
    QTest::newRow("minus only") << QByteArray("day_Cnt=-") << 1;
    QTest::newRow("plus sign") << QByteArray("day_Cnt=+5") << 1;
    QTest::newRow("trailing junk") << QByteArray("day_Cnt=5x") << 1;
    QTest::newRow("fraction") << QByteArray("day_Cnt=5.0") << 1;
    QTest::newRow("hex") << QByteArray("day_Cnt=0x10") << 1;
    QTest::newRow("full-width digit") << QByteArray("day_Cnt=\xef\xbc\x95") << 1;
    QTest::newRow("list") << QByteArray("day_Cnt=1, 2") << 1;
    QTest::newRow("quoted blank") << QByteArray("day_Cnt=\" 5\"") << 1;
    QTest::newRow("variant") << QByteArray("day_Cnt=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)") << 1;
}

void TestProgressStore::storedValue()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);

    StoreFixture store;
    // The same text under every key: a bad value of one key must not disturb the
    // others, and "game_Rank" and "t_Love" fall back to 0.
    QByteArray file = "[setting]\n" + line + "\n";
    file += "game_Rank=2\nt_Love=11\nt_Love23=-7\n";
    writeFile(store.file(), file);

    fillRecord(9);
    LoadProgress();
    QCOMPARE(int(progress().day_Cnt), expected);
    QCOMPARE(progress().game_Rank, qint16(2));
    QCOMPARE(progress().t_Love, qint16(11));
    QCOMPARE(progress().t_Love2[3], qint16(-7));
    QCOMPARE(progress().t_Love2[4], qint16(0));
}

void TestProgressStore::brokenFileReadsDefaults()
{
    StoreFixture store;
    QByteArray junk(4096, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 37 + 11) % 256);
    writeFile(store.file(), "[setting\n=\n" + junk);

    fillRecord(9);
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(1));
    QCOMPARE(progress().game_Rank, qint16(0));
    QCOMPARE(progress().t_Love, qint16(0));

    // A new game writes a clean store over it.
    NewGame();
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(1));
    QCOMPARE(storedText(store.file()).value(QStringLiteral("t_Love26")), QStringLiteral("0"));
}

void TestProgressStore::damagedStore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("kept"); // damaged text that must still be in the file

    // Every row holds day 4 and score 12 in its real group, plus something that
    // must not hide them or be taken for them.
    const QByteArray real = "[setting]\nday_Cnt=4\nt_Love=12\nt_Love23=5\n";
    QTest::newRow("stray [setting/] before")
        << "[setting/]\nday_Cnt=9\n" + real << QByteArray("[setting/]");
    QTest::newRow("unclosed [setting\\ before")
        << "[setting\\\nday_Cnt=9\n" + real << QByteArray("[setting\\");
    QTest::newRow("unclosed [setting before")
        << "[setting\nt_Love=99\n" + real << QByteArray("[setting\n");
    QTest::newRow("stray [/setting] after") << real + "[/setting]\nday_Cnt=9\n"
                                            << QByteArray("[/setting]");
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + real << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("CR LF") << QByteArray(real).replace("\n", "\r\n")
                           << QByteArray("t_Love23=5\r\n");
    // As the earlier versions read it: every key, and the next write keeps the
    // file's own line ends.
    QTest::newRow("CR only") << QByteArray(real).replace("\n", "\r")
                             << QByteArray("[setting]\rday_Cnt=5\rt_Love=12\rt_Love23=5\r");
    QTest::newRow("line ends mixed")
        << QByteArray("[setting]\r\nday_Cnt=4\rt_Love=12\nt_Love23=5\r")
        << QByteArray("[setting]\r\nday_Cnt=5\rt_Love=12\nt_Love23=5\r");
    QTest::newRow("line without =")
        << QByteArray("[setting]\nday_Cnt=4\nrubbish\nt_Love=12\nt_Love23=5\n")
        << QByteArray("rubbish");
    QTest::newRow("no final newline") << real.chopped(1) << QByteArray("t_Love23=5");
    QTest::newRow("same keys in another group")
        << "[other]\nday_Cnt=9\nt_Love=99\n" + real << QByteArray("[other]\nday_Cnt=9");
    QTest::newRow("group given twice")
        << "[setting]\nday_Cnt=2\nt_Love=1\n" + real << QByteArray("day_Cnt=2");
    QByteArray junk;
    for (int i = 0; i < 2048; ++i)
        junk += char((i * 37 + 11) % 256);
    QTest::newRow("binary junk after, by another program") << real + junk << junk.left(40);
}

void TestProgressStore::damagedStore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, kept);

    StoreFixture store;
    writeFile(store.file(), bytes);
    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });

    fillRecord(9);
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(4));
    QCOMPARE(progress().t_Love, qint16(12));
    QCOMPARE(progress().t_Love2[3], qint16(5));
    QCOMPARE(progress().t_Love2[1], qint16(0));

    // The next end of day lands on the real group and is no failure.
    EndDay();
    QCOMPARE(told, QStringList());
    QVERIFY(!storeWriteFailed());
    fillRecord(9);
    LoadProgress();
    QCOMPARE(progress().day_Cnt, qint16(5));
    QCOMPARE(progress().t_Love2[4], qint16(12));
    QCOMPARE(progress().t_Love2[3], qint16(5));

    // Nothing of the damaged text is dropped, and a general INI reader now sees
    // the same values the game does.
    const QByteArray after = readFile(store.file());
    QVERIFY2(after.contains(kept), after.constData());
    QCOMPARE(readByIniReader(store.file(), QStringLiteral("day_Cnt")), QStringLiteral("5"));
    QCOMPARE(readByIniReader(store.file(), QStringLiteral("t_Love24")), QStringLiteral("12"));
    QCOMPARE(readByIniReader(store.file(), QStringLiteral("t_Love23")), QStringLiteral("5"));
}

void TestProgressStore::refusedWrite_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only folder, writable file") << true;
    QTest::newRow("folder is a file") << false;
}

void TestProgressStore::refusedWrite()
{
    QFETCH(bool, readOnlyFolder);

    StoreFixture store;
    std::optional<ReadOnlyFolder> readOnly;
    const QByteArray before = "[setting]\nday_Cnt=5\ngame_Rank=0\nt_Love=9\n";
    if (readOnlyFolder) {
        writeFile(store.file(), before);
        readOnly.emplace(store.folder());
        if (!readOnly->holds())
            QSKIP("this user writes into read-only folders and chattr is not available");
        QVERIFY(QFileInfo(store.file()).isWritable());
    } else {
        writeFile(store.folder(), "not a folder");
    }

    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });

    NewGame();
    progress().t_Love = 6;
    EndDay();
    saveProgressValue(QStringLiteral("game_Rank"), 3);

    // Told once, naming the file; the game itself went on.
    QCOMPARE(told, QStringList{store.file()});
    QVERIFY(storeWriteFailed());
    QCOMPARE(progress().day_Cnt, qint16(2));
    QCOMPARE(progress().t_Love2[1], qint16(6));
    if (readOnlyFolder)
        QCOMPARE(readFile(store.file()), before);
    else
        QCOMPARE(readFile(store.folder()), QByteArray("not a folder"));
}

void TestProgressStore::writesAfterARefusedOneReachTheDisk()
{
    StoreFixture store;
    writeFile(store.folder(), "not a folder");
    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    NewGame();
    QCOMPARE(told.size(), 1);

    // The way is clear again: the next write is made, not taken as failed too.
    QVERIFY(QFile::remove(store.folder()));
    progress().t_Love = 3;
    EndDay();
    QCOMPARE(told.size(), 1);
    const QMap<QString, QString> text = storedText(store.file());
    QCOMPARE(text.value(QStringLiteral("day_Cnt")), QStringLiteral("2"));
    QCOMPARE(text.value(QStringLiteral("t_Love21")), QStringLiteral("3"));
}

void TestProgressStore::lockLeftBehind_data()
{
    QTest::addColumn<bool>("ownerEnded");
    QTest::newRow("empty lock file: killed while locking") << false;
    QTest::newRow("owner has ended") << true;
}

void TestProgressStore::lockLeftBehind()
{
    QFETCH(bool, ownerEnded);

    StoreFixture store;
    const QString lockFile = store.file() + QStringLiteral(".lock");
    QVERIFY(QDir().mkpath(store.folder()));
    if (ownerEnded) {
        // A lock made the way every copy of the game makes it, by a process that
        // is gone.
        QProcess owner;
        owner.start(QCoreApplication::applicationFilePath(), lockHolderArguments(lockFile));
        QVERIFY(owner.waitForReadyRead(10000));
        owner.kill();
        QVERIFY(owner.waitForFinished(10000));
        QVERIFY(!readFile(lockFile).isEmpty());
    } else {
        writeFile(lockFile, QByteArray());
    }
    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });

    NewGame();

    // Taken over, not waited out: a lock the write had to wait for would have
    // failed it once its wait was over, and been told.
    QCOMPARE(told, QStringList());
    QCOMPARE(storedText(store.file()).value(QStringLiteral("day_Cnt")), QStringLiteral("1"));
    QVERIFY(!QFile::exists(lockFile));
}

void TestProgressStore::liveLockIsRespected()
{
    StoreFixture store;
    writeFile(store.file(), "[setting]\nday_Cnt=4\n");
    const QString lockFile = store.file() + QStringLiteral(".lock");
    QProcess owner;
    owner.start(QCoreApplication::applicationFilePath(), lockHolderArguments(lockFile));
    QVERIFY(owner.waitForReadyRead(10000));
    auto release = qScopeGuard([&] {
        owner.closeWriteChannel();
        owner.waitForFinished(10000);
    });

    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    saveProgressValue(QStringLiteral("day_Cnt"), 6);
    QCOMPARE(told, QStringList{store.file()});
    QCOMPARE(readFile(store.file()), QByteArray("[setting]\nday_Cnt=4\n"));
    QVERIFY(QFile::exists(lockFile));

    // Once the other copy lets go, writes go through again.
    owner.closeWriteChannel();
    QVERIFY(owner.waitForFinished(10000));
    saveProgressValue(QStringLiteral("day_Cnt"), 6);
    QCOMPARE(storedText(store.file()).value(QStringLiteral("day_Cnt")), QStringLiteral("6"));
}

void TestProgressStore::leftoverTemporariesRemoved()
{
    StoreFixture store;
    writeFile(store.file(), "[setting]\nday_Cnt=4\n");
    const QStringList leftovers{QStringLiteral("Rufunari.ini.Ab3xQ9"),
                                QStringLiteral("Rufunari.ini.q0w9e8")};
    const QStringList others{
        QStringLiteral("Rufunari.ini.bak"), QStringLiteral("Rufunari.ini.backup"),
        QStringLiteral("Rufunari.ini.Ab3xQ9Z"), QStringLiteral("Other.ini.Ab3xQ9")};
    for (const QString &name : leftovers + others)
        writeFile(QDir(store.folder()).filePath(name), "[setting]\nday_Cnt=1\n");

    saveProgressValue(QStringLiteral("t_Love"), 2);

    for (const QString &name : leftovers)
        QVERIFY2(!QFile::exists(QDir(store.folder()).filePath(name)), qPrintable(name));
    for (const QString &name : others)
        QVERIFY2(QFile::exists(QDir(store.folder()).filePath(name)), qPrintable(name));
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files).size(), others.size() + 1);
    QCOMPARE(storedText(store.file()).value(QStringLiteral("t_Love")), QStringLiteral("2"));
}

// The game's own way of writing: a new game returns before its keys are on the
// disk, and the disk still goes through every state the writes leave in turn, so
// a program stopped between two of them keeps the earlier keys only.
void TestProgressStore::backgroundWritesKeepTheirOrder()
{
    StoreFixture store;
    writeFile(store.file(), "[setting]\nt_Love=9\nday_Cnt=5\ngame_Rank=2\nt_Love23=4\n");
    setStoreWritesInBackground(true);
    auto back = qScopeGuard([] {
        setAfterStoreWrite({});
        setStoreWritesInBackground(false);
    });

    // The first write waits until NewGame has returned; were NewGame to wait
    // for its writes, this wait would time out.
    QSemaphore newGameReturned;
    bool firstWriteWaitedForNewGame = false;
    QStringList keys;
    QList<QMap<QString, QString>> onDisk;
    setAfterStoreWrite([&](const QString &key) {
        if (keys.isEmpty())
            firstWriteWaitedForNewGame = newGameReturned.tryAcquire(1, 5000);
        keys << key;
        onDisk << storedText(store.file());
    });

    NewGame();
    newGameReturned.release();
    // A read waits for what was written before it.
    QCOMPARE(readProgressValue(QStringLiteral("day_Cnt"), 7), qint16(1));
    QCOMPARE(readProgressValue(QStringLiteral("game_Rank"), 7), qint16(0));
    QVERIFY(firstWriteWaitedForNewGame);

    const QStringList order{"t_Love21", "t_Love22", "t_Love23",  "t_Love24",
                            "t_Love25", "t_Love26", "game_Rank", "day_Cnt"};
    QCOMPARE(keys, order);
    const QMap<QString, QString> before{
        {"t_Love", "9"}, {"day_Cnt", "5"}, {"game_Rank", "2"}, {"t_Love23", "4"}};
    const QMap<QString, QString> written{{"game_Rank", "0"}, {"day_Cnt", "1"}};
    for (int k = 0; k < order.size(); ++k) {
        QMap<QString, QString> expected = before;
        for (int j = 0; j <= k; ++j)
            expected.insert(order[j], written.value(order[j], QStringLiteral("0")));
        QVERIFY2(onDisk[k] == expected, qPrintable(QStringLiteral("after %1").arg(order[k])));
    }
}

void TestProgressStore::backgroundRefusalToldOnTheGameThread()
{
    StoreFixture store;
    writeFile(store.folder(), "not a folder");
    setStoreWritesInBackground(true);
    auto back = qScopeGuard([] { setStoreWritesInBackground(false); });
    QStringList told;
    QList<QThread *> toldOn;
    QEventLoop telling;
    setStoreFailureObserver([&](const QString &file) {
        told << file;
        toldOn << QThread::currentThread();
        telling.quit();
    });

    NewGame();
    // Told once, through the event loop, on the thread the windows live on:
    // waited for as that event, with a deadline should it never come.
    if (told.isEmpty()) {
        QTimer::singleShot(10000, &telling, &QEventLoop::quit);
        telling.exec();
    }
    QCOMPARE(told, QStringList{store.file()});
    QCOMPARE(toldOn.first(), QThread::currentThread());
    progress().t_Love = 2;
    EndDay();
    QVERIFY(storeWriteFailed());
    QCOMPARE(told.size(), 1);
}

// A test's fresh start leaves nothing of the store's state from the test before:
// no refusal remembered, no observer, writes made at once again.
void TestProgressStore::freshStateForgetsTheStore()
{
    StoreFixture store;
    writeFile(store.folder(), "not a folder");
    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });
    setStoreWritesInBackground(true);
    NewGame();
    QVERIFY(storeWriteFailed());

    startFreshState();
    QVERIFY(!storeWriteFailed());
    QSemaphore wrote;
    bool onThisThread = false;
    setAfterStoreWrite([&](const QString &) {
        onThisThread = QThread::currentThread() == thread();
        wrote.release();
    });
    saveProgressValue(QStringLiteral("day_Cnt"), 2);
    QVERIFY(wrote.tryAcquire()); // made before saveProgressValue returned
    QVERIFY(onThisThread);
    QCOMPARE(told.size(), 1); // the observer of before is gone
    QVERIFY(storeWriteFailed());
    startFreshState();
}

int main(int argc, char **argv)
{
    if (const std::optional<int> held = holdLockWhenAsked(argc, argv))
        return *held;
    // Before the application exists, since Qt looks the folders up only once.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QTemporaryDir system;
    g_systemFolder = system.path();
    qputenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit());
    for (const char *name : {"/Rufunari/Rufunari.ini", "/Rufunari.ini"})
        writeFile(system.path() + QLatin1String(name),
                  "[setting]\nday_Cnt=8\ngame_Rank=3\nt_Love=40\nt_Love21=9\n");
    QCoreApplication app(argc, argv);
    TestProgressStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_progress_store.moc"
