// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The player's preferences and read state: their files beside the store, what
// a damaged line costs, and that the store itself is never touched.

#include "progress/player_preferences.h"
#include "progress/progress_store.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Module1;

// Runs the preferences and the read-message list first as plain text in memory, then through real
// files. The in-memory tests feed text to the parsers, compare the result field by field, and turn
// it back into text to show that nothing is lost. The file tests each make a StoreFixture first
// and take the folder from progressStoreFile(), so the places they check follow the store. Read
// messages are flushed before anything looks for them on disk.
Q_DECLARE_METATYPE(Module1::Preferences)

class TestPlayerPreferences : public QObject
{
    Q_OBJECT

private slots:
    void preferencesFromText_data();
    void preferencesFromText();
    void textRoundTrip();
    void readMessagesAreKnownByFileAndText();
    void damagedReadLinesAreDropped();
    void filesLieBesideTheStore();
    void aFolderThatCannotBeMadeLosesNothing();
    void readMarksAreGatheredUntilFlushed();
    void readMarksBetweenFlushesGoApart();
};

void TestPlayerPreferences::preferencesFromText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("autoSpeed");
    const int normal = int(WindowSize::Normal);
    const int autoNormal = int(AutoSpeed::Normal);
    QTest::newRow("no file") << QByteArray() << 100 << false << normal << false << autoNormal;
    QTest::newRow("all set") << QByteArray("[preferences]\nvolume=40\nmuted=1\nsize=1.5\n"
                                           "fullscreen=1\nauto=slow\n")
                             << 40 << true << int(WindowSize::OneAndHalf) << true
                             << int(AutoSpeed::Slow);
    QTest::newRow("CR LF and spaces")
        << QByteArray("volume = 0\r\nsize=2\r\nauto = fast\r\n") << 0 << false
        << int(WindowSize::Double) << false << int(AutoSpeed::Fast);
    QTest::newRow("volume above 100")
        << QByteArray("volume=140\n") << 100 << false << normal << false << autoNormal;
    QTest::newRow("volume below 0")
        << QByteArray("volume=-1\n") << 100 << false << normal << false << autoNormal;
    QTest::newRow("volume not a number")
        << QByteArray("volume=loud\nmuted=1\n") << 100 << true << normal << false << autoNormal;
    QTest::newRow("muted neither 0 nor 1")
        << QByteArray("muted=yes\n") << 100 << false << normal << false << autoNormal;
    QTest::newRow("a size not offered")
        << QByteArray("size=3\n") << 100 << false << normal << false << autoNormal;
    QTest::newRow("fullscreen neither 0 nor 1")
        << QByteArray("fullscreen=yes\n") << 100 << false << normal << false << autoNormal;
    QTest::newRow("an auto speed not offered")
        << QByteArray("auto=Fast\nauto=9\n") << 100 << false << normal << false << autoNormal;
    QTest::newRow("unknown keys and junk") << QByteArray("\xff\xfe=\nspeed=9\n=1\nvolume=70") << 70
                                           << false << normal << false << autoNormal;
}

void TestPlayerPreferences::preferencesFromText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, volume);
    QFETCH(bool, muted);
    QFETCH(int, size);
    QFETCH(bool, fullScreen);
    QFETCH(int, autoSpeed);
    const Preferences p = Module1::preferencesFromText(text);
    QCOMPARE(p.volume, volume);
    QCOMPARE(p.muted, muted);
    QCOMPARE(int(p.size), size);
    QCOMPARE(p.fullScreen, fullScreen);
    QCOMPARE(int(p.autoSpeed), autoSpeed);
}

void TestPlayerPreferences::textRoundTrip()
{
    for (const WindowSize size : {WindowSize::Normal, WindowSize::OneAndHalf, WindowSize::Double}) {
        Preferences p;
        p.volume = 35;
        p.muted = true;
        p.size = size;
        QCOMPARE(Module1::preferencesFromText(preferencesText(p)), p);
    }
    for (const AutoSpeed speed : {AutoSpeed::Slow, AutoSpeed::Normal, AutoSpeed::Fast}) {
        Preferences p;
        p.fullScreen = speed != AutoSpeed::Normal;
        p.autoSpeed = speed;
        QCOMPARE(Module1::preferencesFromText(preferencesText(p)), p);
    }
    QCOMPARE(Module1::preferencesFromText(preferencesText(Preferences{})), Preferences{});
}

void TestPlayerPreferences::readMessagesAreKnownByFileAndText()
{
    ReadMessages read;
    QVERIFY(read.markRead(QStringLiteral("ibent/01"), QStringLiteral("一つめ。")));
    // markRead returns true only when the message is new.
    QVERIFY(!read.markRead(QStringLiteral("ibent/01"), QStringLiteral("一つめ。")));
    QVERIFY(read.isRead(QStringLiteral("ibent/01"), QStringLiteral("一つめ。")));
    // The same words in another day, or other words, are unread.
    QVERIFY(!read.isRead(QStringLiteral("ibent/02"), QStringLiteral("一つめ。")));
    QVERIFY(!read.isRead(QStringLiteral("ibent/01"), QStringLiteral("一つめ")));
    // The line is the file and 64 bits of the text's SHA-256, the same in
    // every version of the game.
    QCOMPARE(read.text(), QByteArray("ibent/01 b87ea92fc8f23a84\n"));
    // Only the shortened hash is stored, so a message is recognised by hashing its text again.
    QVERIFY(ReadMessages::fromText(read.text())
                .isRead(QStringLiteral("ibent/01"), QStringLiteral("一つめ。")));
}

void TestPlayerPreferences::damagedReadLinesAreDropped()
{
    const ReadMessages read = ReadMessages::fromText("ibent/01 b87ea92fc8f23a84\n"
                                                     "ibent/01 b87ea92fc8f23a8\n"    // short
                                                     "ibent/01 B87EA92FC8F23A84\n"   // not ours
                                                     "ibent/01 b87ea92fc8f23a84zz\n" // long
                                                     "b87ea92fc8f23a84\n"            // no file
                                                     "\n");
    QCOMPARE(read.count(), 1);
    QCOMPARE(read.text(), QByteArray("ibent/01 b87ea92fc8f23a84\n"));
}

void TestPlayerPreferences::filesLieBesideTheStore()
{
    StoreFixture store;
    const QString folder = QFileInfo(progressStoreFile()).absolutePath();
    QCOMPARE(QFileInfo(preferencesFile()).absolutePath(), folder);
    QCOMPARE(QFileInfo(readMessagesFile()).absolutePath(), folder);

    Preferences p;
    p.volume = 60;
    QVERIFY(savePreferences(p));
    QCOMPARE(loadPreferences(), p);

    ReadMessages read;
    read.markRead(QStringLiteral("ibent/03"), QStringLiteral("a"));
    saveReadMessages(read);
    read.markRead(QStringLiteral("ibent/03"), QStringLiteral("b"));
    saveReadMessages(read);
    // saveReadMessages gives no result to check here, so the flush comes before the load. The
    // count of 2 shows that two texts of one file are separate entries.
    flushComfortWrites();
    QCOMPARE(ReadMessages::load().count(), 2);

    // The store keeps its keys and nothing else: it is not even made.
    QVERIFY(!QFileInfo::exists(progressStoreFile()));
    // Hidden files are listed too, so a leftover whose name starts with a dot would also fail the
    // comparison.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    QCOMPARE(names, (QStringList{"preferences.ini", "read-messages"}));
}

// Where the game's folder should be there is a file of the player's: the
// writes fail, are told, and leave it as it was.
void TestPlayerPreferences::aFolderThatCannotBeMadeLosesNothing()
{
    StoreFixture store;
    const QString folder = QFileInfo(progressStoreFile()).absolutePath();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("mine\n");
    // Closing puts the bytes on disk before the saves run, and lets the same object be reopened
    // for reading below.
    blocker.close();

    Preferences p;
    p.volume = 10;
    QVERIFY(!savePreferences(p));
    ReadMessages read;
    read.markRead(QStringLiteral("ibent/01"), QStringLiteral("a"));
    saveReadMessages(read);
    flushComfortWrites();
    // The volume reads 100, not the refused 10: a failed save does not linger in memory.
    QCOMPARE(loadPreferences(), Preferences{});
    QCOMPARE(ReadMessages::load().count(), 0);
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("mine\n"));
}

QTEST_MAIN(TestPlayerPreferences)

// Marks read one after another go to disk together: a write waits for those
// that follow, and a flush (the day's end, quitting) writes at once.
void TestPlayerPreferences::readMarksAreGatheredUntilFlushed()
{
    StoreFixture store;
    setReadMarksGathering(std::chrono::hours(1));
    ReadMessages read;
    for (const char *text : {"a", "b", "c"}) {
        read.markRead(QStringLiteral("ibent/02"), QString::fromLatin1(text));
        saveReadMessages(read);
        QTest::qWait(50);
    }
    QVERIFY(!QFileInfo::exists(readMessagesFile()));
    flushComfortWrites();
    QCOMPARE(ReadMessages::load().count(), 3);

    // Past its gathering time a write is made without a flush.
    setReadMarksGathering(std::chrono::milliseconds(0));
    read.markRead(QStringLiteral("ibent/02"), QStringLiteral("d"));
    saveReadMessages(read);
    QTRY_COMPARE_WITH_TIMEOUT(ReadMessages::load().count(), 4, 10000);
    setReadMarksGathering(ReadMarksGathered);
}

namespace {
QByteArray readFileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Marks written between two flushes go to a file of their own, which nothing
// syncs: the read-state file is only replaced at a flush, synced, and then
// holds them all and the other file goes. A run that ended between two flushes
// left that file behind: its marks count as read, its damage does not.
void TestPlayerPreferences::readMarksBetweenFlushesGoApart()
{
    StoreFixture store;
    const QString folder = QFileInfo(progressStoreFile()).absolutePath();
    setReadMarksGathering(std::chrono::milliseconds(0));
    ReadMessages read;
    read.markRead(QStringLiteral("ibent/03"), QStringLiteral("a"));
    saveReadMessages(read);
    // The first marks make the read-state file; there is nothing older to lose.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(readMessagesFile()), 10000);
    flushComfortWrites();
    read.markRead(QStringLiteral("ibent/03"), QStringLiteral("b"));
    saveReadMessages(read);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(recentReadMarksFile()), 10000);
    const auto inReadState = [](const char *text) {
        return ReadMessages::fromText(readFileBytes(readMessagesFile()))
            .isRead(QStringLiteral("ibent/03"), QString::fromLatin1(text));
    };
    QVERIFY(inReadState("a"));
    QVERIFY(!inReadState("b"));
    QCOMPARE(ReadMessages::load().count(), 2);

    // The flush finds no write waiting, and writes what the other file holds.
    flushComfortWrites();
    QVERIFY(!QFileInfo::exists(recentReadMarksFile()));
    QVERIFY(inReadState("b"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("read-messages")});

    // What a run killed before its flush leaves: a mark, and a line cut short.
    QFile left(recentReadMarksFile());
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(ReadMessages::key(QStringLiteral("ibent/03"), QStringLiteral("c")) +
               "\nibent/03 12");
    left.close();
    const ReadMessages loaded = ReadMessages::load();
    QCOMPARE(loaded.count(), 3);
    QVERIFY(loaded.isRead(QStringLiteral("ibent/03"), QStringLiteral("c")));
    setReadMarksGathering(ReadMarksGathered);
}

#include "test_player_preferences.moc"
