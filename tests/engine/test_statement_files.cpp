// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/statement_files.h"

#include <QTest>

using namespace Module1;

class TestStatementFiles : public QObject
{
    Q_OBJECT

private slots:
    void files_data();
    void files();
};

void TestStatementFiles::files_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("possible");
    // Each file as "file column:width" of the field that asks for it.
    QTest::addColumn<QStringList>("files");

    QTest::newRow("scene") << QStringList{"A05"} << false << QStringList{"img/scene05 2:2"};
    QTest::newRow("scene 00 shows nothing new") << QStringList{"A00"} << false << QStringList{};
    QTest::newRow("scene name cut short")
        << QStringList{"A5"} << false << QStringList{"img/scene5 2:2"};
    QTest::newRow("view of type 0 reads no mask")
        << QStringList{"C010"} << false << QStringList{"img/view01 2:2"};
    QTest::newRow("view of type 1 reads its mask")
        << QStringList{"C011"} << false << QStringList{"img/view01 2:2", "img/mask_view01 4:1"};
    QTest::newRow("the mask is possible at any type")
        << QStringList{"C010"} << true << QStringList{"img/view01 2:2", "img/mask_view01 4:1"};
    QTest::newRow("view 00 reads nothing") << QStringList{"C001"} << true << QStringList{};
    // The pause leaves 1 in the number value, which a view type that does not
    // decode keeps.
    QTest::newRow("view type carried over") << QStringList{"D1", "C02x"} << false
                                            << QStringList{"img/view02 2:2", "img/mask_view02 4:1"};
    QTest::newRow("sound") << QStringList{"Echime.wav"} << false
                           << QStringList{"snd/chime.wav 2:0"};
    QTest::newRow("sound in a folder, by backslash")
        << QStringList{"Ese\\door.wav"} << false << QStringList{"snd/se/door.wav 2:0"};
    QTest::newRow("sound name made plain")
        << QStringList{"Ese/./door.wav"} << false << QStringList{"snd/se/door.wav 2:0"};
    QTest::newRow("sound leaving snd/") << QStringList{"E../ibent/01"} << false << QStringList{};
    QTest::newRow("sound without a name") << QStringList{"E"} << false << QStringList{};
    // Slot 0 loads Rufu's pose 5; a character id of 0 leaves the slot alone.
    QTest::newRow("sprite set") << QStringList{"J105" +
                                               QString(QStringLiteral("000")).repeated(18) + "203"}
                                << false << QStringList{"img/ruf05 2:3", "img/tani03 59:3"};
    QTest::newRow("statements that read nothing") << QStringList{"B1011"} << true << QStringList{};
    QTest::newRow("comment") << QStringList{"#A05"} << true << QStringList{};
}

void TestStatementFiles::files()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, possible);
    QFETCH(QStringList, files);
    WorkingValues values;
    QList<StatementFile> read;
    for (const QString &line : lines)
        read = statementFiles(line, values, possible ? FileReach::Possible : FileReach::Read);
    QStringList got;
    for (const StatementFile &f : read)
        got += QStringLiteral("%1 %2:%3").arg(f.file).arg(f.field.column).arg(f.field.width);
    QCOMPARE(got, files);
}

QTEST_GUILESS_MAIN(TestStatementFiles)
#include "test_statement_files.moc"
