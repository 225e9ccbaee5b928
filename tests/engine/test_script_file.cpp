// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/script_file.h"

#include <QTemporaryFile>
#include <QTest>

using namespace Module1;

// Checks how event files become text and lines: cp932 decoding and encoding, the splitting at CR,
// LF and CR LF, and the file name made from an event number. The line tests read real temporary
// files through ScriptFile, while the decoding and name tests call the free functions directly.
// Failing reads are checked as well, since they must leave the caller's buffer untouched.
class TestScriptFile : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data();
    void decodes();
    void lineEnds_data();
    void lineEnds();
    void eventNames_data();
    void eventNames();
    void missingFileDoesNotOpen();
    void encodesBackToTheSameBytes();
};

void TestScriptFile::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("0x5C is a backslash") << QByteArray("H01a\\b") << QStringLiteral("H01a\\b");
    // Second byte 0x5C belongs to the character, never a line break.
    QTest::newRow("hyou trail byte 5C") << QByteArray("\x95\x5C") << QStringLiteral("表");
    QTest::newRow("so trail byte 5C") << QByteArray("\x83\x5C") << QStringLiteral("ソ");
    QTest::newRow("circled one, NEC row") << QByteArray("\x87\x40") << QStringLiteral("①");
    // Half-width katakana take one byte each, voicing marks included: seven bytes give seven
    // characters.
    QTest::newRow("half-width katakana")
        << QByteArray("\xCA\xDE\xB0\xBC\xDE\xAE\xDD") << QStringLiteral("ﾊﾞｰｼﾞｮﾝ");
    // Decoding must give U+FF5E here, not the wave dash U+301C that other Shift_JIS tables use.
    QTest::newRow("wave dash is full-width tilde")
        << QByteArray("\x81\x60") << QString(QChar(0xFF5E));
    QTest::newRow("lone lead byte at the end") << QByteArray("A\x88") << QStringLiteral("A\uFFFD");
    QTest::newRow("invalid lead byte mid-line")
        << QByteArray("H0\xA0x") << QStringLiteral("H0\uFFFDx");
    // 0x21 cannot be a second byte, so just the lead byte is replaced and "!" is read again as a
    // character of its own.
    QTest::newRow("lead byte before ASCII keeps the ASCII")
        << QByteArray("\x88\x21Z") << QStringLiteral("\uFFFD!Z");
}

void TestScriptFile::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QString decoded = decodeCp932(bytes);
    QCOMPARE(decoded, text);
}

void TestScriptFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("CR LF") << QByteArray("A01\r\nZ\r\n") << QStringList{"A01", "Z"};
    QTest::newRow("lone CR") << QByteArray("A01\rZ\r") << QStringList{"A01", "Z"};
    QTest::newRow("lone LF") << QByteArray("A01\nZ\n") << QStringList{"A01", "Z"};
    QTest::newRow("mixed, last line unterminated")
        << QByteArray("A\r\nB\rC\nD") << QStringList{"A", "B", "C", "D"};
    // Two line ends before Z give two empty lines, but the one after Z adds none.
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nZ\r\n") << QStringList{"", "", "Z"};
    QTest::newRow("LF CR is two line ends") << QByteArray("A\n\rB") << QStringList{"A", "", "B"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("double-byte columns")
        << QByteArray("H00\x82\xA0\x82\xA2\r\n") << QStringList{"H00あい"};
}

void TestScriptFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);

    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(bytes);
    // Closing flushes the bytes to disk for ScriptFile to read; the file itself stays until `file`
    // is destroyed.
    file.close();

    ScriptFile script;
    QVERIFY(script.open(file.fileName()));
    QStringList read;
    // atEnd() has no value when nothing is open. Comparing with false ends the loop in that case
    // too, where `!script.atEnd()` would test whether a value is present.
    while (script.atEnd() == false) {
        QString line;
        QVERIFY(script.readLine(line));
        read << line;
    }
    QCOMPARE(read, lines);

    // Past the end a read fails and leaves the buffer alone.
    QString buffer = QStringLiteral("kept");
    QVERIFY(!script.readLine(buffer));
    QCOMPARE(buffer, QStringLiteral("kept"));
}

void TestScriptFile::eventNames_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "ibent/00";
    QTest::newRow("7") << 7 << "ibent/07";
    QTest::newRow("10") << 10 << "ibent/10";
    QTest::newRow("123") << 123 << "ibent/123";
    // The sign stands before the padding: -3 gives "-03".
    QTest::newRow("-3") << -3 << "ibent/-03";
}

void TestScriptFile::eventNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(eventFileName(qint16(number)), name);
}

void TestScriptFile::missingFileDoesNotOpen()
{
    ScriptFile script;
    QVERIFY(!script.open(QStringLiteral("/nonexistent/ibent/01")));
    // No value, rather than true, tells a file that never opened from one read to its end.
    QVERIFY(!script.atEnd().has_value());
    QString buffer = QStringLiteral("x");
    QVERIFY(!script.readLine(buffer));
    QCOMPARE(buffer, QStringLiteral("x"));
}

void TestScriptFile::encodesBackToTheSameBytes()
{
    // Holds 0x5C three times: twice as a second byte and last as a real backslash. It must contain
    // no zero byte, which would end the array early.
    const QByteArray bytes("H01\x95\x5C\x83\x5C\x87\x40\x81\x60\\");
    QCOMPARE(encodeCp932(decodeCp932(bytes)).value(), bytes);
    // The heart has no cp932 code, so the result is empty instead of a substitute character.
    QVERIFY(!encodeCp932(QStringLiteral("♡")).has_value());
}

// Creates no application object, so nothing tested here may depend on an event loop.
QTEST_APPLESS_MAIN(TestScriptFile)
#include "test_script_file.moc"
