// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Sources in the story folder (ibent/NN.rfn, UTF-8) are checked at the lines the
// author wrote, and written into the event files the game reads.

#include "checker/event_checker.h"
#include "checker/rules.h"
#include "checker_run.h"
#include "story_fixture.h"
#include "tools/encode_events/event_source.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Checker;

namespace {

// Checks the story folder and returns the first line of each finding, in the report's order; when
// asked, the rule ids are appended in the same order, so both lists match by index. A check that
// gives no report comes back as one text of its own, so it cannot pass for a story without
// findings.
QStringList findingsOf(const QString &folder, QStringList *rules = nullptr)
{
    CheckOptions options;
    // Measuring needs fonts and so a GUI application, while this test's main makes only a core
    // one.
    options.measureMessages = false;
    const std::optional<CheckReport> report = checkAppFolder(folder, options);
    if (!report)
        return {QStringLiteral("no report")};
    QStringList lines;
    for (const Diagnostic &d : report->diagnostics) {
        lines += formatDiagnostic(d).first();
        if (rules)
            *rules += QString::fromLatin1(ruleInfo(d.rule).id);
    }
    return lines;
}

// A file that cannot be opened gives a marker text instead of empty bytes, so a comparison tells a
// missing file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class TestCheckerSources : public QObject
{
    Q_OBJECT

private slots:
    void sourceFindings_data();
    void sourceFindings();
    void watchWritesWhatIsSaved_data();
    void watchWritesWhatIsSaved();
    void utf8EventFileIsOneFinding();
    void writeEvents();
    void writeEventsRefusesWithPlaces();
};

// Day 1 as a source; "@written" puts the event file the source encodes to beside
// it, "@stale" an older one.
void TestCheckerSources::sourceFindings_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("eventFile");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QStringList>("rules");

    QTest::newRow("clean source, event file written")
        << QByteArray("# 一日目\nF0101\nはい\nいいえ\nG4\nZ\n") << "@written" << QStringList{}
        << QStringList{};
    QTest::newRow("a field, at the source's line and column")
        << QByteArray("\xef\xbb\xbf# 一日目\nF0201\nはい\nいいえ\nG4\nGx\nZ\n") << "@written"
        << QStringList{"ibent/01.rfn:6:2: error: the amount \"x\" (column 2) is not a number; "
                       "the game uses 0 instead: a statement inside a block starts afresh, with "
                       "0 and empty texts"}
        << QStringList{"RF0001"};
    // Columns count characters, not bytes: the heart is the third character of its line and the
    // yen sign the fourth. The event file beside the source is an older one, yet RF0024 is not
    // among the findings: a source that cannot be encoded is reported for that alone.
    QTest::newRow("a character the event file cannot hold")
        << QByteArray("F0101\nはい♡\nいいえ\nG4\nH09¥100\n") << "@stale"
        << QStringList{"ibent/01.rfn:2:3: error: character U+2661 (♡) has no code page 932 "
                       "form; the event file cannot hold it",
                       "ibent/01.rfn:5:4: error: character U+00A5 (¥) has no code page 932 "
                       "form: the game would read it as U+005C (\\); the event file cannot "
                       "hold it"}
        << QStringList{"RF0023", "RF0023"};
    // The six bad bytes make one finding at the start of their line, not one for each byte.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("F0101\nはい\n\x82\xa2\x82\xa2\x82\xa6\nG4\nZ\n") << "@stale"
        << QStringList{"ibent/01.rfn:3:1: error: bytes that are not UTF-8; the event file "
                       "cannot hold it"}
        << QStringList{"RF0023"};
    QTest::newRow("event file not written")
        << QByteArray("F0101\nはい\nいいえ\nG4\nZ\n") << ""
        << QStringList{"ibent/01.rfn: warning: ibent/01 has not been written from this source, "
                       "so day 1 plays as an empty event; write it with \"rufunari-check "
                       "--write-events ibent .\" in the story folder"}
        << QStringList{"RF0024"};
    // The older file is a sound event that differs only in G3 against G4, so the comparison has to
    // look at content, not just at whether the file exists.
    QTest::newRow("event file older than the source")
        << QByteArray("F0101\nはい\nいいえ\nG4\nZ\n") << "@stale"
        << QStringList{"ibent/01.rfn: warning: ibent/01 is not this source as it stands, and "
                       "the game plays ibent/01; write it again with \"rufunari-check "
                       "--write-events ibent .\" in the story folder"}
        << QStringList{"RF0024"};
}

void TestCheckerSources::sourceFindings()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, eventFile);
    QFETCH(QStringList, findings);
    QFETCH(QStringList, rules);

    AppFolder folder;
    writeCleanStory(folder);
    // Day 1 must have no event file unless the row asks for one; otherwise the row for an
    // unwritten event would find the clean story's.
    QFile::remove(folder.path() + QStringLiteral("/ibent/01"));
    folder.writeFile(QStringLiteral("ibent/01.rfn"), source);
    if (eventFile == u"@written")
        folder.writeEventBytes(1, EventSource::encode(source, QString()).bytes);
    else if (eventFile == u"@stale")
        folder.writeEvent(1, QStringLiteral("F0101\nはい\nいいえ\nG3\nZ\n"));

    QStringList gotRules;
    const QStringList got = findingsOf(folder.path(), &gotRules);
    // QCOMPARE names only the first difference between two lists; the full text is printed first
    // to show the rest.
    if (got != findings)
        qDebug().noquote() << got.join(u'\n');
    QCOMPARE(got, findings);
    QCOMPARE(gotRules, rules);
}

void TestCheckerSources::watchWritesWhatIsSaved_data()
{
    QTest::addColumn<QByteArray>("marker"); // "@me": this process's id; empty: none
    QTest::addColumn<int>("savedAfter");    // seconds from the marker to the source's save
    QTest::addColumn<bool>("told");

    QTest::newRow("no watch") << QByteArray() << 10 << true;
    QTest::newRow("a watch runs, saved since it began") << QByteArray("@me") << 10 << false;
    QTest::newRow("a watch runs, saved before it began") << QByteArray("@me") << -10 << true;
    QTest::newRow("the watch has ended") << QByteArray("@gone") << 10 << true;
    QTest::newRow("a marker that names no process") << QByteArray("x\n") << 10 << true;
}

// rufunari --watch writes each source saved while it runs, at once: the event
// file lagging behind such a source for that moment is no finding. Any other
// stale event file still is.
void TestCheckerSources::watchWritesWhatIsSaved()
{
    QFETCH(QByteArray, marker);
    QFETCH(int, savedAfter);
    QFETCH(bool, told);

    AppFolder folder;
    writeCleanStory(folder);
    folder.writeFile(QStringLiteral("ibent/01.rfn"), "F0101\nはい\nいいえ\nG4\nZ\n");
    folder.writeEvent(1, QStringLiteral("F0101\nはい\nいいえ\nG3\nZ\n"));
    const QDateTime began = QDateTime::currentDateTime().addSecs(-60);
    if (!marker.isEmpty()) {
        if (marker == "@me") {
            marker = QByteArray::number(QCoreApplication::applicationPid());
        } else if (marker == "@gone") {
            QProcess ended;
            ended.start(QStringLiteral("true"));
            QVERIFY(ended.waitForStarted());
            marker = QByteArray::number(ended.processId());
            QVERIFY(ended.waitForFinished());
        }
        const QString name = EventSource::watchMarkerName();
        folder.writeFile(name, marker);
        QFile file(QDir(folder.path()).filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(began, QFileDevice::FileModificationTime));
    }
    QFile source(QDir(folder.path()).filePath(QStringLiteral("ibent/01.rfn")));
    QVERIFY(source.open(QIODevice::ReadWrite));
    QVERIFY(source.setFileTime(began.addSecs(savedAfter), QFileDevice::FileModificationTime));
    source.close();

    QStringList rules;
    findingsOf(folder.path(), &rules);
    QCOMPARE(rules.contains(QStringLiteral("RF0024")), told);
}

// An author who saved an event file as UTF-8 hears it once, at its first
// Japanese character, and how to put it right; the rest is checked as meant.
void TestCheckerSources::utf8EventFileIsOneFinding()
{
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeEventBytes(1, QByteArray("F0101\r\nはい\r\nいいえ\r\nG4\r\nA01\r\nH09ルフナ\r\n"));
    QStringList rules;
    const QStringList got = findingsOf(folder.path(), &rules);
    QCOMPARE(got, QStringList({
                      "ibent/01:2:1: error: the event file is UTF-8 text, but the game reads "
                      "code page 932 and would show its Japanese as other characters; rename it "
                      "ibent/01.rfn to keep it as a source and write the event file with "
                      "\"rufunari-check --write-events ibent .\" in the story folder, or convert "
                      "it with \"iconv -f UTF-8 -t CP932 ibent/01.rfn > ibent/01\"",
                      "ibent/01:5:2: error: the scene picture img/scene01 does not exist",
                  }));
    QCOMPARE(rules, QStringList({"RF0022", "RF0011"}));
}

// Two sources are written into the story's own event folder, and an event without a source keeps
// its bytes.
void TestCheckerSources::writeEvents()
{
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeFile(QStringLiteral("ibent/00.rfn"), "# 三日目\nH01ルフナ：「～♪」\n");
    // This source has no line end at all; the event file still gets one.
    folder.writeFile(QStringLiteral("ibent/10.rfn"), "Z");
    const QString out = folder.path() + QStringLiteral("/ibent");
    // Read before the run, to be compared with the same file after it.
    const QByteArray untouched = readAll(out + QStringLiteral("/05"));

    const CheckerRun run = runChecker({QStringLiteral("--write-events"), out, folder.path()});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("wrote %1/00\nwrote %1/10\n").arg(out));
    // The source's comment line is kept in the event file, and its single line feeds become
    // carriage return and line feed.
    QCOMPARE(readAll(out + QStringLiteral("/00")),
             QByteArray("# \x8e\x4f\x93\xfa\x96\xda\r\nH01\x83\x8b\x83\x74\x83\x69\x81\x46\x81\x75"
                        "\x81\x60\x81\xf4\x81\x76\r\n"));
    QCOMPARE(readAll(out + QStringLiteral("/10")), QByteArray("Z\r\n"));
    QCOMPARE(readAll(out + QStringLiteral("/05")), untouched);
    // Written, the sources check clean.
    QCOMPARE(findingsOf(folder.path()), QStringList{});
}

// Event 02 could be encoded and comes before 04, which cannot. A writer that encoded and saved
// file by file would leave 02 behind, so the empty folder at the end shows that every source is
// encoded before the first is saved.
void TestCheckerSources::writeEventsRefusesWithPlaces()
{
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeFile(QStringLiteral("ibent/02.rfn"), "Z\n");
    folder.writeFile(QStringLiteral("ibent/04.rfn"), "Z\nH01すき♡\nH09あ〜\n");
    // An empty folder apart from the story, so that a file written there by the run cannot be
    // mistaken for one of the story's.
    QTemporaryDir out;

    const CheckerRun run =
        runChecker({QStringLiteral("--write-events"), out.path(), folder.path()});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err,
             QStringLiteral("ibent/04.rfn:2:6: error: character U+2661 (♡) has no code page 932 "
                            "form\nibent/04.rfn:3:5: error: character U+301C (〜) has no code "
                            "page 932 form: the game would read it as U+FF5E (～)\n"));
    // Not even the good source is written: the event files stay one story.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{});
}

QTEST_GUILESS_MAIN(TestCheckerSources)
#include "test_checker_sources.moc"
