// The progress store against a throw-away configuration folder: what lands in the
// file, byte for byte, and what comes back from it.

#include "progress/progress_record.h"
#include "progress/progress_store.h"
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Module1;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void fillRecord(qint16 value)
{
    day_Cnt = value;
    game_Rank = value;
    t_Love = value;
    t_Love2.fill(value);
    ev_Flag.fill(value);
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
    void negativeScoreRoundTrip();
    void storedValue_data();
    void storedValue();
    void brokenFileReadsDefaults();
    void refusedWrite_data();
    void refusedWrite();
};

void TestProgressStore::init()
{
    resetProgressRecord();
    resetStoreFailure();
    setStoreFailureObserver({});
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
    fillRecord(5);
    LoadProgress();
    QCOMPARE(day_Cnt, qint16(1));
    QCOMPARE(game_Rank, qint16(0));
    QCOMPARE(t_Love, qint16(0));
    for (int day = 1; day <= 6; ++day)
        QCOMPARE(t_Love2[day], qint16(0));
    for (int flag = 0; flag <= 10; ++flag)
        QCOMPARE(ev_Flag[flag], qint16(5));
    // Reading writes nothing, not even an empty file.
    QVERIFY(!QFile::exists(store.file()));
}

void TestProgressStore::newGameResetsAndKeepsStoredScore()
{
    StoreFixture store;
    writeFile(store.file(), "[setting]\nt_Love=17\ngame_Rank=3\nday_Cnt=8\n"
                            "t_Love21=4\nt_Love22=5\nt_Love23=6\nt_Love24=7\n"
                            "t_Love25=8\nt_Love26=9\nt_Love27=30\n");
    fillRecord(7);
    NewGame();

    QCOMPARE(day_Cnt, qint16(1));
    QCOMPARE(game_Rank, qint16(0));
    QCOMPARE(t_Love, qint16(0));
    for (int day = 1; day <= 6; ++day)
        QCOMPARE(t_Love2[day], qint16(0));
    for (int flag = 0; flag <= 9; ++flag)
        QCOMPARE(ev_Flag[flag], qint16(0));
    QCOMPARE(ev_Flag[10], qint16(7)); // out of the scripts' reach, so not theirs to clear

    const QMap<QString, QString> text = storedText(store.file());
    QCOMPARE(text.value(QStringLiteral("day_Cnt")), QStringLiteral("1"));
    QCOMPARE(text.value(QStringLiteral("game_Rank")), QStringLiteral("0"));
    for (int day = 1; day <= 6; ++day)
        QCOMPARE(text.value(dayKey(day)), QStringLiteral("0"));
    QCOMPARE(text.value(QStringLiteral("t_Love")), QStringLiteral("17"));
    QCOMPARE(text.value(QStringLiteral("t_Love27")), QStringLiteral("30"));

    // What a restart then reads.
    fillRecord(7);
    LoadProgress();
    QCOMPARE(day_Cnt, qint16(1));
    QCOMPARE(game_Rank, qint16(0));
    QCOMPARE(t_Love, qint16(17));
}

void TestProgressStore::endDay_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("scoreText");

    QTest::newRow("day 1") << 1 << 3 << "3";
    QTest::newRow("day 3") << 3 << 12 << "12";
    QTest::newRow("day 6") << 6 << 40 << "40";
    QTest::newRow("day 7") << 7 << 23 << "23";
    QTest::newRow("negative") << 2 << -4 << "-4";
    QTest::newRow("lowest") << 5 << -32768 << "-32768";
}

void TestProgressStore::endDay()
{
    QFETCH(int, day);
    QFETCH(int, score);
    QFETCH(QString, scoreText);

    StoreFixture store;
    writeFile(store.file(), "[setting]\nday_Cnt=1\nt_Love=99\n");
    for (int d = 1; d <= 6; ++d)
        t_Love2[d] = qint16(100 + d);
    day_Cnt = qint16(day);
    t_Love = qint16(score);
    game_Rank = 2;

    EndDay();

    QCOMPARE(day_Cnt, qint16(day + 1));
    QCOMPARE(t_Love, qint16(score));
    QCOMPARE(game_Rank, qint16(2));
    for (int d = 1; d <= 6; ++d)
        QCOMPARE(t_Love2[d], d == day ? qint16(score) : qint16(100 + d));

    const QMap<QString, QString> text = storedText(store.file());
    QCOMPARE(text.value(QStringLiteral("t_Love")), scoreText);
    QCOMPARE(text.value(dayKey(day)), scoreText);
    QCOMPARE(text.value(QStringLiteral("day_Cnt")), QString::number(day + 1));
    // Only the three keys of the day: no other day, no rank.
    QCOMPARE(text.size(), 3);
}

void TestProgressStore::negativeScoreRoundTrip()
{
    StoreFixture store;
    NewGame();
    t_Love = -4;
    EndDay(); // day 1
    t_Love = -300;
    EndDay(); // day 2

    fillRecord(9);
    LoadProgress();
    QCOMPARE(t_Love, qint16(-300));
    QCOMPARE(t_Love2[1], qint16(-4));
    QCOMPARE(t_Love2[2], qint16(-300));
    QCOMPARE(t_Love2[3], qint16(0));
    QCOMPARE(day_Cnt, qint16(3));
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
    QCOMPARE(int(day_Cnt), expected);
    QCOMPARE(game_Rank, qint16(2));
    QCOMPARE(t_Love, qint16(11));
    QCOMPARE(t_Love2[3], qint16(-7));
    QCOMPARE(t_Love2[4], qint16(0));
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
    QCOMPARE(day_Cnt, qint16(1));
    QCOMPARE(game_Rank, qint16(0));
    QCOMPARE(t_Love, qint16(0));

    // A new game writes a clean store over it.
    NewGame();
    LoadProgress();
    QCOMPARE(day_Cnt, qint16(1));
    QCOMPARE(storedText(store.file()).value(QStringLiteral("t_Love26")), QStringLiteral("0"));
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
    bool immutable = false;
    auto restore = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), store.folder()});
        QFile::setPermissions(store.folder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    const QByteArray before = "[setting]\nday_Cnt=5\ngame_Rank=0\nt_Love=9\n";
    if (readOnlyFolder) {
        writeFile(store.file(), before);
        QVERIFY(QFile::setPermissions(store.folder(), QFile::ReadOwner | QFile::ExeOwner));
        // With root's rights the mode bits do not hold; an immutable folder does.
        QFile probe(store.folder() + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            immutable = QProcess::execute(QStringLiteral("chattr"),
                                          {QStringLiteral("+i"), store.folder()}) == 0;
            if (!immutable)
                QSKIP("this user writes into read-only folders and chattr is not available");
        }
        QVERIFY(QFileInfo(store.file()).isWritable());
    } else {
        writeFile(store.folder(), "not a folder");
    }

    QStringList told;
    setStoreFailureObserver([&](const QString &file) { told << file; });

    NewGame();
    t_Love = 6;
    EndDay();
    saveProgressValue(QStringLiteral("game_Rank"), 3);

    // Told once, naming the file; the game itself went on.
    QCOMPARE(told, QStringList{store.file()});
    QVERIFY(storeWriteFailed());
    QCOMPARE(day_Cnt, qint16(2));
    QCOMPARE(t_Love2[1], qint16(6));
    if (readOnlyFolder)
        QCOMPARE(readFile(store.file()), before);
    else
        QCOMPARE(readFile(store.folder()), QByteArray("not a folder"));
}

int main(int argc, char **argv)
{
    // Before the application exists, since Qt looks the folder up only once.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    TestProgressStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_progress_store.moc"
