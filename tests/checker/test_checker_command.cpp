// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker_run.h"
#include "story_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the checker as a separate process on story folders built in temporary directories, and pins
// its exit status and what it prints. A status of 0 means nothing worse than a warning, 1 means at
// least one error, and 2 means the run could not take place. Most tests lay down a clean story and
// then overwrite event 0, so the expected finding comes from that one event. The shared message
// texts below hold just for a command on the first line of ibent/00, because the position 1:2 is
// part of them.
const QString MissingScene =
    QStringLiteral("ibent/00:1:2: error: the scene picture img/scene01 does not exist");
const QString FlagNeverTested =
    QStringLiteral("ibent/00:1:2: warning: flag 3 is set here but no K statement of the story "
                   "tests it");

} // namespace

class TestCheckCommand : public QObject
{
    Q_OBJECT

private slots:
    void exitStatus_data();
    void exitStatus();
    void fullReportShowsScoresAndEndings();
    void cannotRun_data();
    void cannotRun();
    void folderNamedInCp932();
    void quietWithoutDesktopEnvironment();
    void messagesInTheLocalesLanguage_data();
    void messagesInTheLocalesLanguage();
    void reportsInJapanese();
    void noEnglishLeftInJapanese();
};

void TestCheckCommand::exitStatus_data()
{
    QTest::addColumn<QString>("introductions");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("output");

    QTest::newRow("no findings") << "Z" << QStringList{"--quiet"} << 0 << QStringList{};
    QTest::newRow("an error") << "A01" << QStringList{"--quiet"} << 1 << QStringList{MissingScene};
    QTest::newRow("a warning") << "L31" << QStringList{"--quiet"} << 0
                               << QStringList{FlagNeverTested};
    // The option changes three things at once: the severity word, the suffix on the message and
    // the exit status. The text is therefore written out instead of reusing the warning constant.
    QTest::newRow("a warning with --werror")
        << "L31" << QStringList{"--werror", "--quiet"} << 1
        << QStringList{"ibent/00:1:2: error: flag 3 is set here but no K statement of the story "
                       "tests it [--werror]"};
    // A01 now stands on the second line, so its position is 2:2 and the shared constant does not
    // fit. The warning is expected first, in line order, and the error alone decides the status.
    QTest::newRow("both") << "L31\nA01" << QStringList{"--quiet"} << 1
                          << QStringList{FlagNeverTested,
                                         "ibent/00:2:2: error: the scene picture img/scene01 does "
                                         "not exist"};
}

void TestCheckCommand::exitStatus()
{
    QFETCH(QString, introductions);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, output);

    AppFolder folder;
    writeCleanStory(folder);
    folder.writeEvent(0, introductions);
    const CheckerRun run = runChecker(options + QStringList{folder.path()});
    QCOMPARE(run.status, status);
    // The whole output is compared, so an extra line fails the row as surely as a missing one.
    QCOMPARE(run.outLines(), output);
}

void TestCheckCommand::fullReportShowsScoresAndEndings()
{
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeEvent(0, QStringLiteral("A01"));
    // Without --quiet the scores and endings are printed too; the finding must still come first
    // and the totals last.
    const CheckerRun run = runChecker({folder.path()});
    QCOMPARE(run.status, 1);
    const QStringList out = run.outLines();
    QCOMPARE(out.first(), MissingScene);
    QVERIFY(out.contains(QStringLiteral("  day 7: 0 to 28")));
    // Rank 3 starts at 28, which is also the highest score of day 7, so this ending is met just at
    // the very top of the range.
    QVERIFY(out.contains(
        QStringLiteral("  rank 3 (score 28 or more, ibent/08): day 1: 1, day 2: 1, day 3: 1, "
                       "day 4: 1, day 5: 1, day 6: 1, day 7: 1")));
    QCOMPARE(out.last(), QStringLiteral("1 error, 0 warnings."));
}

void TestCheckCommand::cannotRun_data()
{
    // The temporary folders do not exist yet when the rows are built, so @empty and @story stand
    // for their paths until the test fills them in.
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no such folder") << QStringList{"/nonexistent/rufunari"};
    QTest::newRow("no ibent folder") << QStringList{"@empty"};
    // The folder is a good one, which leaves the option as the sole reason to refuse.
    QTest::newRow("unknown option") << QStringList{"--fast", "@story"};
    // Both names become the same path: it is the number of folders that is refused, not a
    // difference between them.
    QTest::newRow("two folders") << QStringList{"@story", "@story"};
}

void TestCheckCommand::cannotRun()
{
    QFETCH(QStringList, arguments);

    QTemporaryDir empty;
    AppFolder story;
    writeCleanStory(story);
    arguments.replaceInStrings(QStringLiteral("@empty"), empty.path());
    arguments.replaceInStrings(QStringLiteral("@story"), story.path());
    const CheckerRun run = runChecker(arguments);
    QCOMPARE(run.status, 2);
    // The reason goes to standard error, so a reader of standard output never takes it for a
    // finding.
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

// A folder named in code page 932 is checked, both when it is named on the
// command line and when the checker lies in it; another story in the working
// folder must not be taken for it.
void TestCheckCommand::folderNamedInCp932()
{
    QTemporaryDir root;
    // 0x83 cannot start a UTF-8 character, so the path stays a byte array and is handled with C
    // library calls instead of passing through QString.
    const QByteArray app = QFile::encodeName(root.path()) + "/\x83\x65\x83\x58\x83\x67";
    AppFolder story;
    writeCleanStory(story);
    story.writeEvent(0, QStringLiteral("A01"));
    const QByteArray storyPath = QFile::encodeName(story.path());
    // rename() does not cross file systems, so the story and the new root must lie on the same
    // one.
    QVERIFY(::rename(storyPath.constData(), app.constData()) == 0);
    // Declared after both folders, the guard runs before their destructors, and also when a failed
    // check returns early. The story is then back under the name its owner knows.
    auto putBack = qScopeGuard([&] { ::rename(app.constData(), storyPath.constData()); });
    {
        QFile program(QStringLiteral(RUFUNARI_CHECK_PROGRAM));
        QVERIFY(program.open(QIODevice::ReadOnly));
        const QByteArray bytes = program.readAll();
        std::FILE *out = std::fopen((app + "/rufunari-check").constData(), "wb");
        QVERIFY(out);
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out),
                 size_t(bytes.size()));
        // Buffered bytes may fail to be written as late as here, and Linux refuses to execute a
        // file that is still open for writing.
        QCOMPARE(std::fclose(out), 0);
        QCOMPARE(::chmod((app + "/rufunari-check").constData(), 0700), 0);
    }
    // This story is clean: a checker that took the working folder by mistake would exit with 0 and
    // print nothing, where 1 and the missing scene are expected.
    AppFolder elsewhere;
    writeCleanStory(elsewhere);

    // QProcess takes names as text; the shell passes the bytes on as they are.
    qputenv("RUFUNARI_APP", app);
    // Child processes inherit this variable, so it is removed on every way out of the test.
    auto unset = qScopeGuard([] { qunsetenv("RUFUNARI_APP"); });
    // The first command names no folder, so the copied program has to find the story from its own
    // location; the second runs the built program with the folder as argument.
    const QStringList commands{
        QStringLiteral("exec \"$RUFUNARI_APP/rufunari-check\" --quiet"),
        QStringLiteral("exec '%1' --quiet \"$RUFUNARI_APP\"").arg(RUFUNARI_CHECK_PROGRAM)};
    for (const QString &command : commands) {
        QProcess process;
        process.setWorkingDirectory(elsewhere.path());
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), MissingScene + u'\n');
    }

    // The reports name the folder by its own bytes: the text with each byte
    // that is not UTF-8 as \xNN, the URIs percent-encoded. The chart is written
    // at the bytes given.
    const QString root8 = QFile::decodeName(QFile::encodeName(root.path()));
    // The byte 0x83 becomes %83, while the second bytes 0x65, 0x58 and 0x67 are plain letters and
    // stay as e, X and g. Slashes are kept out of the encoding.
    const QString uri = QStringLiteral("file://") +
                        QString::fromLatin1(QFile::encodeName(root.path()).toPercentEncoding("/")) +
                        QStringLiteral("/%83e%83X%83g/");
    // A run that fails or prints no valid JSON yields an empty object, so the comparisons below
    // fail instead of this helper.
    auto report = [&](const QString &format) {
        QProcess process;
        process.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec '%1' --format=%2 --chart=\"$RUFUNARI_APP/week.svg\" "
                                      "\"$RUFUNARI_APP\"")
                           .arg(RUFUNARI_CHECK_PROGRAM, format)});
        process.waitForFinished(30000);
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    };
    const QJsonObject json = report(QStringLiteral("json"));
    QCOMPARE(json.value("folder").toString(), root8 + QStringLiteral("/\\x83e\\x83X\\x83g"));
    QCOMPARE(json.value("folderUri").toString(), uri);
    QVERIFY(::access((app + "/week.svg").constData(), R_OK) == 0);
    // The first chart is removed so that the check after the second run proves that run wrote its
    // own.
    QVERIFY(::unlink((app + "/week.svg").constData()) == 0);
    const QJsonObject sarif = report(QStringLiteral("sarif"));
    QCOMPARE(sarif.value("runs")[0]["originalUriBaseIds"]["APPFOLDER"]["uri"].toString(), uri);
    QVERIFY(::access((app + "/week.svg").constData(), R_OK) == 0);
}

// Started with no environment at all (env -i, a CI container, a cron job), the
// checker says what it says of the story and nothing else: Qt looks the runtime
// folder up as the checker starts, and its warning that XDG_RUNTIME_DIR is not
// set is no finding.
void TestCheckCommand::quietWithoutDesktopEnvironment()
{
    AppFolder story;
    writeCleanStory(story);
    story.writeEvent(0, QStringLiteral("A01"));
    QProcessEnvironment bare;
    // A sanitizer build's own settings (its suppressions) are kept.
    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    // The suffix matches names such as ASAN_OPTIONS and UBSAN_OPTIONS; nothing else is carried
    // over.
    for (const QString &name : mine.keys()) {
        if (name.endsWith(QLatin1String("SAN_OPTIONS")))
            bare.insert(name, mine.value(name));
    }
    // With the variable present the warning could not appear, and the test would pass without
    // testing anything.
    QVERIFY(!bare.contains(QStringLiteral("XDG_RUNTIME_DIR")));

    const CheckerRun run = runChecker({QStringLiteral("--quiet"), story.path()}, bare);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.outLines(), QStringList{MissingScene});
    // Just this name is looked for, so other text on standard error does not fail the test; the
    // full text is shown on failure.
    QVERIFY2(!run.err.contains(QLatin1String("XDG_RUNTIME_DIR")), qPrintable(run.err));
}

namespace {

// The test's environment with the locale's variables replaced by `locale`.
QProcessEnvironment withLocale(const QStringList &locale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    for (const QString &pair : locale)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return env;
}

// A story whose introductions name a sound spelt one letter off.
void writeMisspeltSound(AppFolder &folder)
{
    writeCleanStory(folder);
    folder.writeFile(QStringLiteral("snd/bell.wav"), QByteArray());
    folder.writeEvent(0, QStringLiteral("Ebells.wav\nF0101\nyes\nno\nG4\nZ"));
}

} // namespace

// The findings, the summary, the help and a refused option, in Japanese under
// a Japanese locale and in English under any other.
void TestCheckCommand::messagesInTheLocalesLanguage_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err");

    const QStringList japanese{"ibent/00:1:2: エラー: 音 snd/bells.wav が見つかりません",
                               "ibent/00:1:2: 注記: もしかして bell.wav ?"};
    const QStringList english{"ibent/00:1:2: error: the sound snd/bells.wav does not exist",
                              "ibent/00:1:2: note: did you mean bell.wav?"};
    QTest::newRow("findings, LANG=ja_JP.UTF-8")
        << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--quiet"} << 1 << japanese << "";
    QTest::newRow("findings, LC_MESSAGES=ja_JP.UTF-8")
        << QStringList{"LANG=C.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"} << QStringList{"--quiet"} << 1
        << japanese << "";
    QTest::newRow("findings, LC_ALL=C over LANG=ja_JP.UTF-8")
        << QStringList{"LANG=ja_JP.UTF-8", "LC_ALL=C"} << QStringList{"--quiet"} << 1 << english
        << "";
    QTest::newRow("findings, no catalogue for de_DE")
        << QStringList{"LANG=de_DE.UTF-8"} << QStringList{"--quiet"} << 1 << english << "";
    QTest::newRow("findings, no locale at all")
        << QStringList{} << QStringList{"--quiet"} << 1 << english << "";
    QTest::newRow("summary, Japanese") << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--werror"}
                                       << 1 << QStringList{"エラー 1 件、警告 0 件。"} << "";
    QTest::newRow("summary, English") << QStringList{"LANG=C"} << QStringList{"--werror"} << 1
                                      << QStringList{"1 error, 0 warnings."} << "";
    QTest::newRow("help, Japanese")
        << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--help"} << 0
        << QStringList{"  --werror                    警告をエラーとして数えます。"} << "";
    QTest::newRow("refused option, Japanese")
        << QStringList{"LANG=ja_JP.UTF-8"} << QStringList{"--format=xml"} << 2 << QStringList{}
        << "rufunari-check: 不明な形式「xml」です。text、sarif、json のどれかを使ってください\n";
}

void TestCheckCommand::messagesInTheLocalesLanguage()
{
    QFETCH(QStringList, locale);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QString, err);

    AppFolder folder;
    writeMisspeltSound(folder);
    const CheckerRun run = runChecker(options + QStringList{folder.path()}, withLocale(locale));
    QCOMPARE(run.status, status);
    if (options.contains(QLatin1String("--quiet"))) {
        QCOMPARE(run.outLines(), out);
    } else {
        // A line of a longer text: the summary, an option of the help.
        for (const QString &line : out)
            QVERIFY2(run.outLines().contains(line), qPrintable(run.out));
    }
    QCOMPARE(run.err, err);
}

// SARIF and JSON keep their rule ids and names, and carry the message, the
// notes, the fixes and the rule's description in the language chosen.
void TestCheckCommand::reportsInJapanese()
{
    AppFolder folder;
    writeMisspeltSound(folder);
    const QProcessEnvironment env = withLocale({QStringLiteral("LANG=ja_JP.UTF-8")});

    const CheckerRun json = runChecker({"--format=json", folder.path()}, env);
    QCOMPARE(json.status, 1);
    const QJsonObject finding =
        QJsonDocument::fromJson(json.out.toUtf8())["findings"].toArray().first().toObject();
    QCOMPARE(finding.value("rule").toString(), QStringLiteral("RF0011"));
    QCOMPARE(finding.value("ruleName").toString(), QStringLiteral("file-missing"));
    QCOMPARE(finding.value("message").toString(),
             QStringLiteral("音 snd/bells.wav が見つかりません"));

    const CheckerRun sarif = runChecker({"--format=sarif", folder.path()}, env);
    QCOMPARE(sarif.status, 1);
    const QJsonObject run = QJsonDocument::fromJson(sarif.out.toUtf8())["runs"][0].toObject();
    const QJsonObject result = run["results"][0].toObject();
    QCOMPARE(result["ruleId"].toString(), QStringLiteral("RF0011"));
    QCOMPARE(result["message"]["text"].toString(),
             QStringLiteral("音 snd/bells.wav が見つかりません"));
    QCOMPARE(result["fixes"][0]["description"]["text"].toString(),
             QStringLiteral("もしかして bell.wav ?"));
    const QJsonArray rules = run["tool"]["driver"]["rules"].toArray();
    QCOMPARE(rules.at(10)["id"].toString(), QStringLiteral("RF0011"));
    QCOMPARE(rules.at(10)["shortDescription"]["text"].toString(),
             QStringLiteral("文が指定する画像や音が、その名前どおりには見つかりません。"));
}

// A story with a fault of nearly every kind, checked in Japanese, has no English
// sentence left in its report: a message written without the catalogue shows
// here. Names the author wrote, quoted or file names, are no words of ours.
void TestCheckCommand::noEnglishLeftInJapanese()
{
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeFile(QStringLiteral("snd/bell.wav"), QByteArray());
    const QString longMessage(200, QChar(u'あ'));
    folder.writeEvent(0, QStringLiteral("B1x51\nBx\nD0\nD40\nAzz\nJ101\nF0201\nyes\nno\n"
                                        "F0101\na\nb\nZ\nZ\nL51\nK90001\nZ\nEbells.wav\n"
                                        "E../x.wav\nH01") +
                             longMessage);
    folder.writeFile(QStringLiteral("ibent/02.rfn"), QStringLiteral("H01〜¥\n").toUtf8());
    folder.writeFile(QStringLiteral("ibent/03.rfn"), CleanDay.toUtf8());
    folder.writeFile(QStringLiteral("ibent/05"), QStringLiteral("H01あ\n").toUtf8());
    folder.writeEventBytes(6, QByteArray("H01\x81\xff\r\n"));
    QVERIFY(QFile::remove(folder.path() + QStringLiteral("/ibent/10")));
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ibent/09x")));

    const CheckerRun run =
        runChecker({folder.path()}, withLocale({QStringLiteral("LANG=ja_JP.UTF-8")}));
    QCOMPARE(run.status, 1);
    QVERIFY(run.outLines().size() > 20);
    static const QRegularExpression named(
        QStringLiteral("\"[^\"]*\"|「[^」]*」|`[^`]*`|\\S*/\\S*"));
    static const QRegularExpression english(
        QStringLiteral("[A-Za-z]{2,} [A-Za-z]{2,} [A-Za-z]{2,}"));
    for (QString line : run.outLines()) {
        line.remove(named);
        QVERIFY2(!english.match(line).hasMatch(), qPrintable(line));
    }
}

// The class is declared in a source file, so the generated moc code has to be included here, after
// the declaration.
QTEST_MAIN(TestCheckCommand)
#include "test_checker_command.moc"
