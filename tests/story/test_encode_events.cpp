// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The story build's encoder: UTF-8 sources in, the game's cp932 event files out.

#include "tools/encode_events/event_source.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Checks the story encoder at two levels: its functions are called directly on small byte strings,
// and the built command-line tool is run as a process on files in a temporary directory. The
// data-driven pairs give encode() a source and compare the resulting bytes or the error string,
// while decode() is asked for its full list of problems. The tool tests then look at exit code,
// error output and the file left on disk. Each test builds its own input, so they share no state
// and need no order.
class TestEncodeEvents : public QObject
{
    Q_OBJECT

private slots:
    void encodes_data();
    void encodes();
    void refuses_data();
    void refuses();
    void reportsEveryProblemWithItsColumn();
    void toolWritesTheEventFile();
    void toolFailsWithFileAndLineAndLeavesNoFile();
};

void TestEncodeEvents::encodes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("event");

    // Expected bytes are written out by hand from the code page table.
    QTest::newRow("message with a name and brackets")
        << QByteArray("H01ルフナ：「おはよう」\n")
        << QByteArray("H01\x83\x8b\x83\x74\x83\x69\x81\x46\x81\x75\x82\xa8\x82\xcd\x82\xe6\x82\xa4"
                      "\x81\x76\r\n");
    // The code for 表 is 95 5C and for ソ 83 5C, so a trail byte looks like a backslash. Of the
    // three 5C bytes expected here, the middle one is the real backslash.
    QTest::newRow("trail byte 0x5C stays inside its character")
        << QByteArray("H09表示\\ソ\n") << QByteArray("H09\x95\x5c\x8e\xa6\x5c\x83\x5c\r\n");
    QTest::newRow("full-width tilde, ellipsis, note")
        << QByteArray("H09～……♪\n") << QByteArray("H09\x81\x60\x81\x63\x81\x63\x81\xf4\r\n");
    QTest::newRow("NEC row and half-width katakana")
        << QByteArray("H09①ｱ\n") << QByteArray("H09\x87\x40\xb1\r\n");
    QTest::newRow("title card with ideographic space")
        << QByteArray("I一日目　九月二日\n")
        << QByteArray("I\x88\xea\x93\xfa\x96\xda\x81\x40\x8b\xe3\x8c\x8e\x93\xf1\x93\xfa\r\n");
    // Empty lines and comments must come through one for one: block lengths in F and K count
    // lines, so a dropped line would shift them.
    QTest::newRow("empty lines kept, every line CR LF")
        << QByteArray("A01\n\n# note\nZ\n") << QByteArray("A01\r\n\r\n# note\r\nZ\r\n");
    QTest::newRow("CR LF source is not doubled")
        << QByteArray("A01\r\nZ\r\n") << QByteArray("A01\r\nZ\r\n");
    // The missing line end is added, but no empty line after it: two source lines give two CR LF
    // pairs.
    QTest::newRow("last line without its end")
        << QByteArray("A01\nZ") << QByteArray("A01\r\nZ\r\n");
    QTest::newRow("byte order mark dropped")
        << QByteArray("\xef\xbb\xbfZ\n") << QByteArray("Z\r\n");
    QTest::newRow("empty source") << QByteArray() << QByteArray();
}

void TestEncodeEvents::encodes()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, event);
    const EventSource::Encoded out = EventSource::encode(source, QStringLiteral("03.rfn"));
    // Compared before the bytes, so that an unexpected refusal prints its message and not just a
    // byte mismatch.
    QCOMPARE(out.error, QString());
    QCOMPARE(out.bytes, event);
}

void TestEncodeEvents::refuses_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("error");

    // Columns start at 1 and count characters, not bytes: H, 0, 1, す, き put the heart at 6, though
    // its UTF-8 form begins at byte 10.
    QTest::newRow("heart") << QByteArray("A01\nZ\nH01すき♡\n")
                           << "03.rfn:3:6: error: character U+2661 (♡) has no code page 932 form";
    // A QString holds this character as two UTF-16 units; the message must name the whole code
    // point, not one surrogate.
    QTest::newRow("emoji beyond the BMP")
        << QByteArray("H01😀\n")
        << "03.rfn:1:4: error: character U+1F600 (😀) has no code page 932 form";
    QTest::newRow("first bad character of the line")
        << QByteArray("Z\nH09한글♡\n")
        << "03.rfn:2:4: error: character U+D55C (한) has no code page 932 form";
    // These do go into cp932, but the game would show something else; the yen
    // sign would even break the message in two.
    QTest::newRow("yen sign reads back as backslash")
        << QByteArray("H09¥100\n")
        << "03.rfn:1:4: error: character U+00A5 (¥) has no code page 932 form: the game would "
           "read it as U+005C (\\)";
    QTest::newRow("wave dash reads back as full-width tilde")
        << QByteArray("Z\n\nH09あ〜\n")
        << "03.rfn:3:5: error: character U+301C (〜) has no code page 932 form: the game would "
           "read it as U+FF5E (～)";
    // E3 81 opens a three-byte sequence that the line feed cuts short. The column is that of the
    // first bad byte, right after H09.
    QTest::newRow("broken UTF-8") << QByteArray("Z\nH09\xe3\x81\n")
                                  << "03.rfn:2:4: error: bytes that are not UTF-8";
}

void TestEncodeEvents::refuses()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, error);
    const EventSource::Encoded out = EventSource::encode(source, QStringLiteral("03.rfn"));
    QCOMPARE(out.error, error);
}

void TestEncodeEvents::reportsEveryProblemWithItsColumn()
{
    // Columns count characters as the game does; the byte order mark is no column.
    const EventSource::Decoded out =
        EventSource::decode(QByteArray("\xef\xbb\xbfH01♡と♡\nZ\nH09\xff¥\n"));
    // Decoding goes on past a problem: unmappable characters stay in the line and the bad byte
    // becomes U+FFFD, so line numbers and columns still hold.
    QCOMPARE(out.lines, QStringList({QStringLiteral("H01♡と♡"), QStringLiteral("Z"),
                                     QStringLiteral("H09\uFFFD¥")}));
    QStringList places;
    for (const EventSource::Problem &p : out.problems)
        places += QStringLiteral("%1:%2").arg(p.line).arg(p.column);
    // A line that is not UTF-8 gets one finding, at its first bad byte.
    QCOMPARE(places, QStringList({"1:4", "1:6", "3:4"}));
}

void TestEncodeEvents::toolWritesTheEventFile()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("05.rfn"));
    // Neither app nor app/ibent exists in the fresh directory, so the tool has to create the
    // folders on the way to its output.
    const QString output = dir.filePath(QStringLiteral("app/ibent/05"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("I五日目\nH01ルフナ\n");
    f.close();

    QProcess tool;
    tool.start(QStringLiteral(ENCODE_EVENTS), {source, output});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QFile event(output);
    QVERIFY(event.open(QIODevice::ReadOnly));
    QCOMPARE(event.readAll(),
             QByteArray("I\x8c\xdc\x93\xfa\x96\xda\r\nH01\x83\x8b\x83\x74\x83\x69\r\n"));
}

void TestEncodeEvents::toolFailsWithFileAndLineAndLeavesNoFile()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("05.rfn"));
    const QString output = dir.filePath(QStringLiteral("05"));
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("I五日目\nZ\nH01ルフナ♡\n");
    f.close();
    // An event file from an earlier, good build must not survive a failed one.
    QFile stale(output);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("Z\r\n");
    stale.close();

    QProcess tool;
    tool.start(QStringLiteral(ENCODE_EVENTS), {source, output});
    QVERIFY(tool.waitForFinished());
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()).trimmed(),
             source +
                 QStringLiteral(":3:7: error: character U+2661 (♡) has no code page 932 form"));
    QVERIFY(!QFile::exists(output));
}

QTEST_GUILESS_MAIN(TestEncodeEvents)
#include "test_encode_events.moc"
