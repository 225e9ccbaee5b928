// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/fields.h"

#include <QTest>

using namespace Module1;

// Pins down how a statement's text becomes numbers and fields, and how 16-bit arithmetic on them
// ends. The tables feed decodeNumber, takeField and takeRest one row at a time; the last case
// calls the checked sums and products and storeInto directly. Failure is an empty optional
// throughout, which storeInto turns into "keep the old value", while takeField has no failure and
// gives a shorter or empty text.
Q_DECLARE_METATYPE(std::optional<qint16>)

class TestFields : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void columns_data();
    void columns();
    void rest_data();
    void rest();
    void arithmetic();
};

// In rows that fail, the value column is a filler that numbers() does not compare.
void TestFields::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("two digits") << "07" << true << 7;
    QTest::newRow("signed") << "-9" << true << -9;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("blanks around") << "  12 " << true << 12;
    QTest::newRow("tab before") << "\t3" << true << 3;
    QTest::newRow("upper bound") << "32767" << true << 32767;
    QTest::newRow("lower bound") << "-32768" << true << -32768;
    QTest::newRow("above range") << "32768" << false << 0;
    QTest::newRow("below range") << "-32769" << false << 0;
    // Far beyond even 64 bits: digits summed up without a limit would wrap round and might land in
    // range.
    QTest::newRow("long run of digits") << "99999999999999999999" << false << 0;
    // Thirteen characters but a small value: the limit is on the number, not on its length.
    QTest::newRow("leading zeros") << "0000000000012" << true << 12;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "   " << false << 0;
    QTest::newRow("letter") << "a" << false << 0;
    QTest::newRow("lone sign") << "-" << false << 0;
    QTest::newRow("digits then letter") << "3a" << false << 0;
    QTest::newRow("blank inside") << "1 2" << false << 0;
    QTest::newRow("sign after blank inside") << "- 1" << false << 0;
    // Unicode counts this character as a digit, so a test such as QChar::isDigit would let it
    // through.
    QTest::newRow("full-width digit") << "１" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("hex prefix") << "0x10" << false << 0;
}

void TestFields::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<qint16> n = decodeNumber(text);
    QCOMPARE(n.has_value(), ok);
    if (ok)
        QCOMPARE(int(*n), value);
}

// Columns count from 1: in "B10502" column 3 is the first 0, and two columns from there give "05".
void TestFields::columns_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("field");

    QTest::newRow("inside") << "B10502" << 3 << 2 << "05";
    QTest::newRow("cut short") << "B105" << 3 << 4 << "05";
    QTest::newRow("past the end") << "B1" << 3 << 2 << "";
    // The full-width digit takes two bytes in code page 932 but one column here, so the field
    // still starts at column 3.
    QTest::newRow("double-byte is one column") << "B１0502" << 3 << 2 << "05";
    QTest::newRow("Japanese text") << "H01あいう" << 4 << 2 << "あい";
}

void TestFields::columns()
{
    QFETCH(QString, line);
    QFETCH(int, first);
    QFETCH(int, width);
    QFETCH(QString, field);
    QCOMPARE(takeField(line, first, width), field);
}

void TestFields::rest_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("rest");

    QTest::newRow("message text") << "H01hello" << true << "hello";
    // The rest may start just past the last character, which gives an empty text; with two
    // characters column 4 lies further out, and that is a failure. Callers can tell the two apart.
    QTest::newRow("exactly three characters") << "H01" << true << "";
    QTest::newRow("two characters fail") << "H0" << false << "";
    QTest::newRow("one character fails") << "H" << false << "";
}

void TestFields::rest()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    QFETCH(QString, rest);
    const std::optional<QString> r = takeRest(line, 4);
    QCOMPARE(r.has_value(), ok);
    if (ok)
        QCOMPARE(*r, rest);
}

void TestFields::arithmetic()
{
    // The sum lands exactly on the upper bound: 32760 + 7 = 32767. One more is refused, not
    // wrapped.
    QCOMPARE(checkedAdd(32760, 7).value(), qint16(32767));
    QVERIFY(!checkedAdd(32767, 1).has_value());
    QVERIFY(!checkedAdd(-32768, -1).has_value());
    QCOMPARE(checkedMul(32, 1000).value(), qint16(32000));
    // 33 * 1000 = 33000 is past 32767, while 32 * 1000 still fits.
    QVERIFY(!checkedMul(33, 1000).has_value());
    QVERIFY(!checkedMul(-33, 1000).has_value());
    QCOMPARE(checkedMul(-32, 1000).value(), qint16(-32000));

    qint16 kept = 4;
    // Storing nothing reports false and leaves the target alone, which is what lets an earlier
    // value carry over.
    QVERIFY(!storeInto(kept, std::nullopt));
    QCOMPARE(kept, qint16(4));
    QVERIFY(storeInto(kept, qint16(9)));
    QCOMPARE(kept, qint16(9));
}

QTEST_APPLESS_MAIN(TestFields)
#include "test_fields.moc"
