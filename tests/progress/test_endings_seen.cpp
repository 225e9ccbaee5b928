// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The endings-seen file (思い出) beside the store: its lines, and a file that is
// damaged, too large, no file at all or in a folder that cannot be written,
// each of which is told and loses nothing.

#include "progress/endings_seen.h"
#include "progress/progress_store.h"
#include "support/store_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace Module1;

namespace {

QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

class TestEndingsSeen : public QObject
{
    Q_OBJECT

private slots:
    void linesAreRead_data();
    void linesAreRead();
    void endingsAreAddedOldestFirst();
    void damagedLinesAreToldAndKept();
    void badFilesLoseNothing_data();
    void badFilesLoseNothing();
    void unwritableFolderLosesNothing();
};

void TestEndingsSeen::linesAreRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("unreadable");
    QTest::newRow("none") << QByteArray() << 0 << 0;
    QTest::newRow("two") << QByteArray("3 2027-01-04T21:30:00Z\n1 2027-01-05T08:00:00Z\n") << 2
                         << 0;
    QTest::newRow("CR LF, blank lines")
        << QByteArray("\r\n2 2027-01-04T21:30:00Z\r\n\r\n") << 1 << 0;
    QTest::newRow("no line end") << QByteArray("2 2027-01-04T21:30:00Z") << 1 << 0;
    QTest::newRow("rank 0 and 4") << QByteArray("0 2027-01-04T21:30:00Z\n4 2027-01-04T21:30:00Z\n")
                                  << 0 << 2;
    QTest::newRow("no time") << QByteArray("3\n3 \n3 yesterday\n") << 0 << 3;
    QTest::newRow("junk") << QByteArray("\xff\xfezz\nrank=3\n") << 0 << 2;
    QTest::newRow("a date cut short") << QByteArray("2 2027-01-04\n") << 0 << 1;
}

void TestEndingsSeen::linesAreRead()
{
    QFETCH(QByteArray, text);
    QFETCH(int, read);
    QFETCH(int, unreadable);
    int bad = -1;
    QCOMPARE(endingsFromText(text, &bad).size(), read);
    QCOMPARE(bad, unreadable);
}

void TestEndingsSeen::endingsAreAddedOldestFirst()
{
    StoreFixture store;
    QCOMPARE(QFileInfo(endingsSeenFile()).absolutePath(),
             QFileInfo(progressStoreFile()).absolutePath());
    QVERIFY(loadEndingsSeen().endings.isEmpty());
    QVERIFY(loadEndingsSeen().problem.isEmpty()); // no file yet is nothing wrong
    const EndingSeen first{3, at("2027-01-04T21:30:00Z")};
    const EndingSeen second{1, at("2027-01-05T08:15:00Z")};
    QVERIFY(recordEnding(first));
    QVERIFY(recordEnding(second));
    const EndingsRead read = loadEndingsSeen();
    QCOMPARE(read.endings, (QList<EndingSeen>{first, second}));
    QVERIFY(read.problem.isEmpty());
    QCOMPARE(readFile(endingsSeenFile()),
             QByteArray("3 2027-01-04T21:30:00Z\n1 2027-01-05T08:15:00Z\n"));
    QVERIFY(!QFileInfo::exists(store.file())); // the store keeps its own keys only
}

// A line this version cannot read is said, not dropped: the next ending is
// added after it.
void TestEndingsSeen::damagedLinesAreToldAndKept()
{
    StoreFixture store;
    writeFile(endingsSeenFile(), "3 2027-01-04T21:30:00Z\nsomething else\n2 2027-01-04");
    QVERIFY(recordEnding({2, at("2027-01-06T10:00:00Z")}));
    QCOMPARE(readFile(endingsSeenFile()), QByteArray("3 2027-01-04T21:30:00Z\nsomething else\n"
                                                     "2 2027-01-04\n2 2027-01-06T10:00:00Z\n"));
    const EndingsRead read = loadEndingsSeen();
    QCOMPARE(read.endings.size(), 2);
    QVERIFY2(read.problem.contains(QStringLiteral("2 行")), qPrintable(read.problem));
}

void TestEndingsSeen::badFilesLoseNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("word"); // in what the player is told
    QTest::newRow("too large") << "large"
                               << "大きすぎる";
    QTest::newRow("a FIFO") << "fifo"
                            << "ふつうのファイルではない";
    QTest::newRow("a folder") << "folder"
                              << "ふつうのファイルではない";
}

// Neither read nor written over: the player is told, the thing stays as it was.
void TestEndingsSeen::badFilesLoseNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, word);
    StoreFixture store;
    const QString file = endingsSeenFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    qint64 size = 0;
    if (kind == u"large") {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(5 * 1024 * 1024));
        size = big.size();
    } else if (kind == u"fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkdir(file));
    }
    const EndingsRead read = loadEndingsSeen();
    QVERIFY(read.endings.isEmpty());
    QVERIFY2(read.problem.contains(word), qPrintable(read.problem));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ending")));
    QVERIFY(!recordEnding({3, at("2027-01-04T21:30:00Z")}));
    const QFileInfo after(file);
    if (kind == u"large")
        QCOMPARE(after.size(), size);
    else if (kind == u"fifo")
        QVERIFY(!after.isFile() && !after.isDir() && after.exists());
    else
        QVERIFY(after.isDir());
}

void TestEndingsSeen::unwritableFolderLosesNothing()
{
    StoreFixture store;
    const EndingSeen first{2, at("2027-01-04T21:30:00Z")};
    QVERIFY(recordEnding(first));
    ReadOnlyFolder locked(QFileInfo(endingsSeenFile()).absolutePath());
    if (!locked.holds())
        QSKIP("this user can write into any folder");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot be noted")));
    QVERIFY(!recordEnding({3, at("2027-01-05T21:30:00Z")}));
    QCOMPARE(loadEndingsSeen().endings, QList<EndingSeen>{first});
}

QTEST_MAIN(TestEndingsSeen)
#include "test_endings_seen.moc"
