// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The catalogue of the tools' messages: in step with the sources, every
// message translated, and a locale with no catalogue or a catalogue that
// cannot be read leaving the messages in English.

#include "checker/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <set>

namespace {

const QString Catalogue = QStringLiteral(RUFUNARI_SOURCE_DIR "/i18n/rufunari_ja.ts");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::set<QString> placeholders(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("%[0-9n]"));
    std::set<QString> found;
    for (const QRegularExpressionMatch &m : mark.globalMatch(text))
        found.insert(m.captured());
    return found;
}

} // namespace

class TestCheckerCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void catalogueFollowsTheSources();
    void everyMessageTranslated();
    void languageFromTheEnvironment_data();
    void languageFromTheEnvironment();
    void catalogueThatCannotBeRead_data();
    void catalogueThatCannotBeRead();
};

// lupdate run over the sources into a copy changes nothing: a message added to
// the sources without its entry, or an entry left for a message gone, fails.
void TestCheckerCatalogue::catalogueFollowsTheSources()
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("rufunari_ja.ts"));
    QVERIFY(QFile::copy(Catalogue, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess update;
    update.start(QStringLiteral("bash"),
                 {QStringLiteral(RUFUNARI_SOURCE_DIR "/scripts/update-translations"), copy});
    QVERIFY(update.waitForFinished(120000));
    QVERIFY2(update.exitCode() == 0, update.readAllStandardError().constData());
    QVERIFY2(readAll(copy) == readAll(Catalogue),
             "i18n/rufunari_ja.ts is not up to date with the sources: run "
             "scripts/update-translations and translate what it adds");
}

// Each entry has its Japanese, finished, with the same placeholders as the
// English (a %2 dropped would put the third argument in its place).
void TestCheckerCatalogue::everyMessageTranslated()
{
    QFile file(Catalogue);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    int messages = 0;
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            const QString translation = xml.readElementText();
            const QString where = context + QStringLiteral(": ") + source;
            QVERIFY2(type.isEmpty(), qPrintable(type + QStringLiteral(" entry, ") + where));
            QVERIFY2(!translation.trimmed().isEmpty(),
                     qPrintable(QStringLiteral("empty, ") + where));
            QVERIFY2(translation != source || !japanese.match(translation).hasMatch() ||
                         !source.contains(japanese),
                     qPrintable(where));
            QVERIFY2(placeholders(translation) == placeholders(source),
                     qPrintable(QStringLiteral("placeholders differ, ") + where));
            ++messages;
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(messages > 0);
}

void TestCheckerCatalogue::languageFromTheEnvironment_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("japanese");

    QTest::newRow("LANG ja_JP.UTF-8") << QStringList{"LANG=ja_JP.UTF-8"} << true;
    QTest::newRow("LANG ja") << QStringList{"LANG=ja"} << true;
    QTest::newRow("LANG ja_JP.eucJP") << QStringList{"LANG=ja_JP.eucJP"} << true;
    QTest::newRow("LC_MESSAGES over LANG")
        << QStringList{"LANG=en_GB.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"} << true;
    QTest::newRow("LC_ALL over both")
        << QStringList{"LANG=ja_JP.UTF-8", "LC_MESSAGES=ja_JP.UTF-8", "LC_ALL=C.UTF-8"} << false;
    QTest::newRow("LC_ALL Japanese") << QStringList{"LANG=C", "LC_ALL=ja_JP.UTF-8"} << true;
    QTest::newRow("empty LC_ALL is unset") << QStringList{"LC_ALL=", "LANG=ja_JP.UTF-8"} << true;
    QTest::newRow("English") << QStringList{"LANG=en_US.UTF-8"} << false;
    QTest::newRow("C") << QStringList{"LANG=C"} << false;
    QTest::newRow("POSIX") << QStringList{"LANG=POSIX"} << false;
    QTest::newRow("a language with no catalogue") << QStringList{"LANG=fr_FR.UTF-8"} << false;
    QTest::newRow("nonsense") << QStringList{"LANG=@@@"} << false;
    QTest::newRow("nothing set") << QStringList{} << false;
}

void TestCheckerCatalogue::languageFromTheEnvironment()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, japanese);

    QProcessEnvironment env;
    for (const QString &pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QTranslator translator;
    QCOMPARE(Checker::loadCatalogue(translator, Checker::messagesLocaleName(env)), japanese);
    if (japanese) {
        QCOMPARE(translator.translate("Checker", "error"), QStringLiteral("エラー"));
        QCOMPARE(translator.translate("Checker", "did you mean %1?"),
                 QStringLiteral("もしかして %1 ?"));
    }
}

void TestCheckerCatalogue::catalogueThatCannotBeRead_data()
{
    QFile real(QStringLiteral(":/i18n/rufunari_ja.qm"));
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();
    QVERIFY(bytes.size() > 1000);

    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a catalogue") << QByteArray("<TS>not compiled</TS>\n");
    QTest::newRow("cut short") << bytes.left(bytes.size() / 2);
    QTest::newRow("only the header") << bytes.left(16);
    QByteArray damaged = bytes;
    for (qsizetype i = 16; i < 64; ++i)
        damaged[i] = char(0xff);
    QTest::newRow("lengths overwritten") << damaged;
}

// The program goes on in English: the load says no, and translating through
// the translator gives nothing to use.
void TestCheckerCatalogue::catalogueThatCannotBeRead()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("rufunari_ja.qm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QTranslator translator;
    QVERIFY(!Checker::loadCatalogue(translator, QStringLiteral("ja_JP.UTF-8"), dir.path()));
    QVERIFY(translator.translate("Checker", "error").isEmpty());
    // A folder where the catalogue would be is no catalogue either.
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkdir(QStringLiteral("rufunari_ja.qm")));
    QVERIFY(!Checker::loadCatalogue(translator, QStringLiteral("ja_JP.UTF-8"), other.path()));
}

QTEST_GUILESS_MAIN(TestCheckerCatalogue)
#include "test_checker_catalogue.moc"
