// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The source type as a desktop sees it once installed: the shared-mime-info
// package built into a database of its own, read back through QMimeDatabase, and
// the syntax definition bound to the same type and pattern.

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestMimeType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sourcesHaveTheirOwnType_data();
    void sourcesHaveTheirOwnType();
    void syntaxDefinitionIsBoundToIt();

private:
    QTemporaryDir m_data;
};

void TestMimeType::initTestCase()
{
    QVERIFY(m_data.isValid());
    const QString packages = m_data.filePath("mime/packages");
    QVERIFY(QDir().mkpath(packages));
    QVERIFY(QFile::copy(RUFUNARI_MIME_XML, packages + "/rufunari.xml"));
    // Only this database: the system's would answer for the plain text around it.
    qputenv("XDG_DATA_DIRS", m_data.path().toUtf8());
    qputenv("XDG_DATA_HOME", m_data.filePath("home").toUtf8());
    QProcess update;
    update.start(UPDATE_MIME_DATABASE, {m_data.filePath("mime")});
    QVERIFY(update.waitForFinished());
    // It checks the package against the schema and says so on standard error.
    QCOMPARE(update.exitCode(), 0);
    QCOMPARE(update.readAllStandardError(), QByteArray());
}

void TestMimeType::sourcesHaveTheirOwnType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("source");
    QTest::newRow("a source") << "story/ibent/03.rfn" << true;
    QTest::newRow("a name that only ends like one") << "story/ibent/03.rfnx" << false;
    QTest::newRow("an event file") << "story/ibent/03" << false;
}

void TestMimeType::sourcesHaveTheirOwnType()
{
    QFETCH(QString, file);
    QFETCH(bool, source);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    QCOMPARE(mime.name() == "text/x-rufunari-event", source);
    if (source) {
        QVERIFY(mime.inherits("text/plain"));
        QCOMPARE(mime.comment(), "Rufunari event source");
    }
}

void TestMimeType::syntaxDefinitionIsBoundToIt()
{
    QFile syntax(RUFUNARI_SYNTAX_XML);
    QVERIFY(syntax.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(syntax.readAll());
    const QRegularExpressionMatch language =
        QRegularExpression("<language [^>]*extensions=\"([^\"]*)\"[^>]*mimetype=\"([^\"]*)\"")
            .match(text);
    QVERIFY(language.hasMatch());
    QCOMPARE(language.captured(1), "*.rfn");
    QCOMPARE(language.captured(2), "text/x-rufunari-event");
    const QMimeType mime = QMimeDatabase().mimeTypeForName(language.captured(2));
    QVERIFY(mime.isValid());
    QCOMPARE(mime.globPatterns(), QStringList{language.captured(1)});
}

QTEST_GUILESS_MAIN(TestMimeType)
#include "test_mime_type.moc"
