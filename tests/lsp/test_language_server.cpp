// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_checker.h"
#include "checker/rules.h"
#include "checker/story_fixture.h"
#include "lsp/language_server.h"
#include "lsp/protocol.h"
#include "lsp/requests.h"
#include "tools/encode_events/event_source.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Lsp;

namespace {

// Drives a language server for event files, mostly in process: JSON-RPC messages built here go
// into LanguageServer::handle, and the messages it returns are searched for diagnostics or
// results. The tests that need a story write a clean one to an AppFolder, then open documents
// under URIs inside it. What is expected is either spelled out or taken from
// Checker::checkAppFolder on the same folder, so editor and report can be compared. A server must
// have seen initialize before it takes other work, which initialized() sees to. The last test
// starts the real program instead and talks to it in frames over its pipes.
QJsonObject request(int id, const QString &method, const QJsonObject &params = {})
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

// A notification is a message with no id, so it gets no reply; what handle() returns for one is
// what the server publishes of its own accord.
QJsonObject note(const QString &method, const QJsonObject &params = {})
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

// The number is padded to two digits, so 1 gives ibent/01. uriOfPath makes the URI because
// publishedFor() and publishes() compare it as an exact string.
QString eventUri(const AppFolder &folder, int number)
{
    return uriOfPath(
        QDir(folder.path()).filePath(QStringLiteral("ibent/%1").arg(number, 2, 10, QChar(u'0'))));
}

// Opens at version 1; the changes that follow count up from 2.
QJsonObject opened(const QString &uri, const QString &text)
{
    return note(
        "textDocument/didOpen",
        {{"textDocument",
          QJsonObject{{"uri", uri}, {"languageId", "rufunari"}, {"version", 1}, {"text", text}}}});
}

// The one change has no range, so its text replaces the whole document. The default version suits
// the first change after opened(); later ones must pass 3 and up to keep versions rising.
QJsonObject changed(const QString &uri, const QString &text, int version = 2)
{
    return note("textDocument/didChange",
                {{"textDocument", QJsonObject{{"uri", uri}, {"version", version}}},
                 {"contentChanges", QJsonArray{QJsonObject{{"text", text}}}}});
}

// Line and character count from 0, as in the protocol: at(uri, 1, 1) is the second character of
// the second line.
QJsonObject at(const QString &uri, int line, int character)
{
    return {{"textDocument", QJsonObject{{"uri", uri}}},
            {"position", QJsonObject{{"line", line}, {"character", character}}}};
}

// The diagnostics last published for `uri` among `messages`; fails when none were.
QJsonArray publishedFor(const QList<QJsonObject> &messages, const QString &uri)
{
    // Searched from the back, so if a file was published twice the later list wins, as it does in
    // a client.
    for (auto m = messages.crbegin(); m != messages.crend(); ++m) {
        if (m->value("method") == "textDocument/publishDiagnostics" &&
            m->value("params").toObject().value("uri") == uri)
            return m->value("params").toObject().value("diagnostics").toArray();
    }
    // QFAIL returns without a value, which a function returning QJsonArray cannot do, hence the
    // lambda. The failure is recorded but the caller runs on with an empty array, so a check for
    // size 0 after it may pass while the test still fails.
    [&] { QFAIL(qPrintable("nothing published for " + uri)); }();
    return {};
}

// Unlike publishedFor() this does not fail when nothing is found, so a test can assert that the
// server kept quiet about a file.
bool publishes(const QList<QJsonObject> &messages, const QString &uri)
{
    for (const QJsonObject &m : messages) {
        if (m.value("params").toObject().value("uri") == uri)
            return true;
    }
    return false;
}

// "RF0011 12:2 message" for each finding, the way both sides can be compared.
QStringList shown(const QJsonArray &diagnostics)
{
    QStringList lines;
    for (const auto &value : diagnostics) {
        const QJsonObject d = value.toObject();
        const QJsonObject start = d.value("range").toObject().value("start").toObject();
        lines << QStringLiteral("%1 %2:%3 %4")
                     .arg(d.value("code").toString())
                     .arg(start.value("line").toInt() + 1)
                     .arg(start.value("character").toInt() + 1)
                     .arg(d.value("message").toString());
    }
    return lines;
}

// The report covers the whole folder, so the findings are cut down to one file. Their order is
// kept, and comparing the two lists therefore checks the order too.
QStringList shown(const QList<Checker::Diagnostic> &findings, const QString &file)
{
    QStringList lines;
    for (const Checker::Diagnostic &d : findings) {
        if (d.file == file) {
            // A line or column of 0 is raised to 1, which is also what protocol position 0 becomes
            // in the other overload.
            lines << QStringLiteral("%1 %2:%3 %4")
                         .arg(QString::fromLatin1(Checker::ruleInfo(d.rule).id))
                         .arg(qMax(d.line, 1))
                         .arg(qMax(d.column, 1))
                         .arg(d.message);
        }
    }
    return lines;
}

// The replies are dropped here; lifecycle() looks at the one to initialize. Each call makes a new
// server, so no open document carries over from one test to the next.
LanguageServer initialized()
{
    LanguageServer server;
    server.handle(request(1, "initialize"));
    server.handle(note("initialized"));
    return server;
}

} // namespace

class TestLanguageServer : public QObject
{
    Q_OBJECT

private slots:
    void framing_data();
    void framing();
    void lifecycle();
    void requestsAfterShutdownAreRefused();
    void malformedMessages_data();
    void malformedMessages();
    void storyPlaces_data();
    void storyPlaces();
    void whatTheServerHoldsIsBounded();
    void sameFindingsAsTheReport_data();
    void sameFindingsAsTheReport();
    void sourcesAreCheckedAtTheirLines();
    void aSaveTheWatchWritesIsNoFinding_data();
    void aSaveTheWatchWritesIsNoFinding();
    void editorTextStandsInForTheFile();
    void findingsInOtherFilesComeAndGo();
    void weekIsPlayedWhenTheClientPauses();
    void editsEndWhereAFreshServerStarts_data();
    void editsEndWhereAFreshServerStarts();
    void filesChangedOnDiskAreReadAgain();
    void hover_data();
    void hover();
    void hoverNamesTheSpriteAndShowsPictures_data();
    void hoverNamesTheSpriteAndShowsPictures();
    void quickFixesRespellMissingFiles();
    void completion_data();
    void completion();
    void definition_data();
    void definition();
    void soundNamesAsTheGameReadsThem_data();
    void soundNamesAsTheGameReadsThem();
    void splitsLinesAsTheGameDoes();
    void realServerOverPipes();
    void realServerInJapanese();
};

void TestLanguageServer::framing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("frames"); // a body, or "bad", then "end"

    // Nothing separates the messages: the second header starts right after the 2 bytes the first
    // one announced, so reading one byte too many would spoil it.
    QTest::newRow("two messages back to back")
        << QByteArray("Content-Length: 2\r\n\r\n{}Content-Length: 7\r\n\r\n{\"a\":1}")
        << QStringList{"{}", "{\"a\":1}", "end"};
    QTest::newRow("header name in any case, another header beside it")
        << QByteArray("content-length: 2\r\nContent-Type: application/vscode-jsonrpc; "
                      "charset=utf-8\r\n\r\n{}")
        << QStringList{"{}", "end"};
    // Two kana of 3 bytes each and two quotes make 8 bytes, though just 4 characters; a reader
    // counting characters would ask for the wrong amount.
    QTest::newRow("a body of multibyte text counts bytes")
        << QByteArray("Content-Length: 8\r\n\r\n\"\xe3\x81\x82\xe3\x81\x84\"")
        << QStringList{QString::fromUtf8("\"あい\""), "end"};
    // The body {} is not among the expected frames: after a bad frame there is no telling where
    // the next one starts, so reading stops there.
    QTest::newRow("no length") << QByteArray("Content-Type: x\r\n\r\n{}") << QStringList{"bad"};
    QTest::newRow("a length that is no number")
        << QByteArray("Content-Length: x\r\n\r\n{}") << QStringList{"bad"};
    // Ten bytes are announced and two are there, so the input ends inside the body. That is a bad
    // frame, while input ending before any header, as in the last row, is a plain end.
    QTest::newRow("a body cut short")
        << QByteArray("Content-Length: 10\r\n\r\n{}") << QStringList{"bad"};
    QTest::newRow("a header line with no colon")
        << QByteArray("hello\r\n\r\n") << QStringList{"bad"};
    QTest::newRow("nothing at all") << QByteArray() << QStringList{"end"};
}

void TestLanguageServer::framing()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, frames);
    QBuffer buffer(&input);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QStringList read;
    // Reads until the end or the first bad frame and notes which of the two it was, so the
    // expected list also fixes how the input stops.
    for (;;) {
        const Frame frame = readFrame(buffer);
        if (frame.kind == Frame::Kind::End) {
            read << "end";
            break;
        }
        if (frame.kind == Frame::Kind::BadFrame) {
            read << "bad";
            break;
        }
        read << QString::fromUtf8(frame.body);
    }
    QCOMPARE(read, frames);
    // What is written reads back as it was.
    if (frames.size() > 1 && frames.first() != "bad") {
        // Rows whose list is just "bad" or "end" have no body to write back and are skipped by the
        // condition above.
        QByteArray again = Lsp::frame(frames.first().toUtf8());
        QBuffer back(&again);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(readFrame(back).body), frames.first());
    }
}

void TestLanguageServer::lifecycle()
{
    // This one server goes through the whole life, from before initialize to exit, so the order of
    // the steps below matters.
    LanguageServer server;
    // Before initialize a request is refused and a notification ignored.
    QList<QJsonObject> out = server.handle(request(1, "textDocument/hover"));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].value("error").toObject().value("code").toInt(),
             int(ErrorCode::ServerNotInitialized));
    QVERIFY(server.handle(note("textDocument/didOpen")).isEmpty());

    out = server.handle(request(2, "initialize"));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].value("id").toInt(), 2);
    const QJsonObject caps = out[0].value("result").toObject().value("capabilities").toObject();
    QVERIFY(caps.value("hoverProvider").toBool());
    QVERIFY(caps.value("definitionProvider").toBool());
    QVERIFY(caps.contains("completionProvider"));
    // Kind 1 is full sync: the client sends the whole text on each change, which is the form
    // changed() builds.
    QCOMPARE(caps.value("textDocumentSync").toObject().value("change").toInt(), 1);

    out = server.handle(request(3, "workspace/symbol"));
    QCOMPARE(out[0].value("error").toObject().value("code").toInt(),
             int(ErrorCode::MethodNotFound));
    // An unknown request is answered with an error, but a notification must not be answered at
    // all.
    QVERIFY(server.handle(note("$/cancelRequest")).isEmpty());

    // exit without shutdown is an error exit; after shutdown a clean one.
    LanguageServer abrupt = initialized();
    abrupt.handle(note("exit"));
    QVERIFY(abrupt.exited());
    QCOMPARE(abrupt.exitCode(), 1);
    out = server.handle(request(4, "shutdown"));
    // A successful shutdown still needs a result member, with null as its value; an error reply
    // would have none.
    QVERIFY(out[0].contains("result") && out[0].value("result").isNull());
    server.handle(note("exit"));
    QVERIFY(server.exited());
    QCOMPARE(server.exitCode(), 0);
}

void TestLanguageServer::requestsAfterShutdownAreRefused()
{
    AppFolder folder;
    writeCleanStory(folder);
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);
    server.handle(opened(uri, QStringLiteral("A01\n")));
    QCOMPARE(server.handle(request(2, "shutdown"))[0].value("result"), QJsonValue());
    // Every request after it, shutdown again included, is an invalid request
    // under its own id; exit still ends cleanly.
    for (const char *method : {"textDocument/hover", "shutdown", "initialize"}) {
        const QList<QJsonObject> out = server.handle(request(3, method, at(uri, 0, 1)));
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].value("id").toInt(), 3);
        QVERIFY2(!out[0].contains("result"), method);
        QCOMPARE(out[0].value("error").toObject().value("code").toInt(),
                 int(ErrorCode::InvalidRequest));
    }
    QVERIFY(!server.exited());
    server.handle(note("exit"));
    QVERIFY(server.exited());
    QCOMPARE(server.exitCode(), 0);
}

void TestLanguageServer::malformedMessages_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QJsonValue>("id"); // the id of the error; undefined: no answer at all

    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("method a number")
        << QByteArray(R"({"jsonrpc":"2.0","id":5,"method":7})") << QJsonValue(5);
    QTest::newRow("method null, string id")
        << QByteArray(R"({"jsonrpc":"2.0","id":"a","method":null})") << QJsonValue("a");
    QTest::newRow("method an object")
        << QByteArray(R"({"jsonrpc":"2.0","id":6,"method":{"x":1}})") << QJsonValue(6);
    QTest::newRow("no method, an id") << QByteArray(R"({"jsonrpc":"2.0","id":8})") << QJsonValue(8);
    QTest::newRow("an id that is an object")
        << QByteArray(R"({"jsonrpc":"2.0","id":{},"method":"textDocument/hover"})")
        << QJsonValue(QJsonValue::Null);
    QTest::newRow("a notification whose method is a number")
        << QByteArray(R"({"jsonrpc":"2.0","method":3})") << QJsonValue(QJsonValue::Null);
    QTest::newRow("a response to nothing asked")
        << QByteArray(R"({"jsonrpc":"2.0","id":9,"result":null})") << none;
}

void TestLanguageServer::malformedMessages()
{
    QFETCH(QByteArray, message);
    QFETCH(QJsonValue, id);
    LanguageServer server = initialized();
    const QList<QJsonObject> out = server.handle(QJsonDocument::fromJson(message).object());
    if (id.isUndefined()) {
        QCOMPARE(out.size(), 0);
    } else {
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].value("jsonrpc").toString(), "2.0");
        QVERIFY(out[0].contains("id"));
        QCOMPARE(out[0].value("id"), id);
        QCOMPARE(out[0].value("error").toObject().value("code").toInt(),
                 int(ErrorCode::InvalidRequest));
    }
    // The server goes on.
    const QList<QJsonObject> next = server.handle(request(10, "shutdown"));
    QCOMPARE(next.size(), 1);
    QCOMPARE(next[0].value("id").toInt(), 10);
    QVERIFY(next[0].contains("result"));
}

void TestLanguageServer::storyPlaces_data()
{
    QTest::addColumn<QString>("path");   // under a folder made for the test
    QTest::addColumn<QString>("folder"); // empty: no event file of a story
    QTest::addColumn<QString>("name");

    QTest::newRow("event file of a story on disk") << "story/ibent/03"
                                                   << "story"
                                                   << "ibent/03";
    QTest::newRow("source of a story on disk") << "story/ibent/10.rfn"
                                               << "story"
                                               << "ibent/10.rfn";
    QTest::newRow("a story folder not yet on disk") << "new/story/ibent/02"
                                                    << "new/story"
                                                    << "ibent/02";
    QTest::newRow("its source") << "new/story/ibent/00.rfn"
                                << "new/story"
                                << "ibent/00.rfn";
    QTest::newRow("no day 11") << "story/ibent/11"
                               << ""
                               << "";
    QTest::newRow("not in ibent/") << "story/img/03"
                                   << ""
                                   << "";
}

void TestLanguageServer::storyPlaces()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("story/ibent"));
    const std::optional<StoryPlace> place = storyPlace(QDir(root.path()).filePath(path));
    if (folder.isEmpty()) {
        QVERIFY(!place);
        return;
    }
    QVERIFY(place);
    QCOMPARE(place->folder, QDir(root.path()).filePath(folder));
    QCOMPARE(place->name, name);

    // The findings of the story's days are published where they are.
    LanguageServer server = initialized();
    const QString uri = uriOfPath(QDir(root.path()).filePath(path));
    for (const QJsonObject &m : server.handle(opened(uri, QStringLiteral("Gx\n")))) {
        const QString published = pathOfUri(m.value("params").toObject().value("uri").toString());
        QVERIFY2(!published.contains("ibent/ibent"), qPrintable(published));
        QVERIFY2(published.startsWith(place->folder + "/ibent/"), qPrintable(published));
    }
}

void TestLanguageServer::whatTheServerHoldsIsBounded()
{
    QTemporaryDir root;
    // Stories not on disk: each of their other days is reported missing.
    const auto day = [&](int story, int number = 1) {
        return uriOfPath(QStringLiteral("%1/story%2/ibent/%3")
                             .arg(root.path())
                             .arg(story)
                             .arg(number, 2, 10, QChar(u'0')));
    };
    const auto told = [](const QList<QJsonObject> &out) {
        for (const QJsonObject &m : out) {
            if (m.value("method") == "window/showMessage")
                return m.value("params").toObject().value("message").toString();
        }
        return QString();
    };
    const auto kept = [&](LanguageServer &server, const QString &uri) {
        return !server.handle(request(50, "textDocument/hover", at(uri, 0, 0)))[0]
                    .value("result")
                    .isNull();
    };
    LanguageServer server = initialized();
    const int open = LanguageServer::MaxOpenStories;
    for (int story = 0; story < open; ++story)
        QVERIFY(told(server.handle(opened(day(story), "A01\n"))).isEmpty());
    // One story more is refused, and the client hears so.
    QList<QJsonObject> out = server.handle(opened(day(open), "A01\n"));
    QVERIFY2(told(out).contains("stories are open already"), qPrintable(told(out)));
    QVERIFY(!publishes(out, day(open)));
    QVERIFY(!kept(server, day(open)));
    // A day of a story already open is not.
    QVERIFY(told(server.handle(opened(day(0, 2), "A01\n"))).isEmpty());
    QVERIFY(kept(server, day(0, 2)));

    // A story whose files all close makes room, and leaves nothing to play.
    server.finishPendingWork();
    server.handle(changed(day(1), "F0101\nyes\nno\nG3\nZ\n"));
    QVERIFY(server.hasPendingWork());
    server.handle(note("textDocument/didClose", {{"textDocument", QJsonObject{{"uri", day(1)}}}}));
    QVERIFY(!server.hasPendingWork());
    QVERIFY(told(server.handle(opened(day(open), "A01\n"))).isEmpty());
    QVERIFY(kept(server, day(open)));

    // The findings on disk of a closed story (story 1, closed above) stay shown
    // until enough others have closed after it; then they are withdrawn.
    const QString missing = day(1, 5); // ibent/05 of story 1, which is not there
    const auto close = [&](const QString &uri) {
        return server.handle(
            note("textDocument/didClose", {{"textDocument", QJsonObject{{"uri", uri}}}}));
    };
    for (int story = 2; story <= open; ++story)
        QVERIFY(!publishes(close(day(story)), missing));
    QCOMPARE(LanguageServer::MaxClosedStories, open); // stories 1 to 16 closed: the list is full
    QVERIFY(!publishes(close(day(0, 2)), missing));   // story 0 is still open
    out = close(day(0));
    QCOMPARE(publishedFor(out, missing).size(), 0);

    // A text far longer than any event file is not held; what was open under
    // its URI no longer stands for it.
    server.handle(opened(day(0), "A01\n"));
    out = server.handle(changed(day(0), QString(LanguageServer::MaxDocumentChars + 1, u'H')));
    QVERIFY2(told(out).contains("not checked"), qPrintable(told(out)));
    QVERIFY(!kept(server, day(0)));

    // Nor are texts that would hold more than so many characters together.
    LanguageServer full = initialized();
    const qsizetype quarter = LanguageServer::MaxOpenChars / 4;
    for (int number = 1; number <= 4; ++number) {
        const QString comment = u'#' + QString(quarter - 1, u'x');
        QVERIFY(told(full.handle(opened(day(20, number), comment))).isEmpty());
    }
    out = full.handle(opened(day(20, 5), "A01\n"));
    QVERIFY2(told(out).contains("would hold more than"), qPrintable(told(out)));
    QVERIFY(!kept(full, day(20, 5)));
    // A document replaced counts once.
    QVERIFY(told(full.handle(changed(day(20, 4), "A01\n"))).isEmpty());
    QVERIFY(told(full.handle(opened(day(20, 5), "A01\n"))).isEmpty());

    // The same file under another spelling of its URI is one document.
    const QString spelled = day(0, 3).replace("/03", "/%30%33");
    QCOMPARE(pathOfUri(spelled), pathOfUri(day(0, 3)));
    server.handle(opened(day(0, 3), "A01\n"));
    server.handle(opened(spelled, "A02\n"));
    QVERIFY(!kept(server, day(0, 3)));
    QVERIFY(kept(server, spelled));
}

void TestLanguageServer::sameFindingsAsTheReport_data()
{
    QTest::addColumn<QString>("day1");
    QTest::addColumn<QStringList>("files"); // "img/scene01" and the like, made empty

    QTest::newRow("clean") << CleanDay << QStringList();
    QTest::newRow("a field that is no number")
        << QStringLiteral("Gx\n") + CleanDay << QStringList();
    QTest::newRow("missing scene and sound")
        << QStringLiteral("A05\nEchime.wav\n") + CleanDay << QStringList{"img/scene01"};
    // CleanDay is left out here: with it, more lines would follow and the block might fit. As it
    // is, a single line comes after the two choices.
    QTest::newRow("block past the end of the file")
        << QStringLiteral("F0109\nyes\nno\nZ\n") << QStringList();
    QTest::newRow("character with no sprite set")
        << QStringLiteral("B1011\n") + CleanDay << QStringList{"img/ruf01"};
    QTest::newRow("flag set but never tested")
        << QStringLiteral("L31\n") + CleanDay << QStringList();
    QTest::newRow("a Japanese message")
        << QStringLiteral("H09「おはよう」\n") + CleanDay << QStringList();
}

// The same text is checked twice, once read from disk for the report and once handed to the server
// as an open document. Ids, positions and messages must agree, so a change to one side's output
// shows up here.
void TestLanguageServer::sameFindingsAsTheReport()
{
    QFETCH(QString, day1);
    QFETCH(QStringList, files);
    AppFolder folder;
    writeCleanStory(folder);
    // Replaces day 1 of the clean story; the other days stay as they were, so the findings for
    // ibent/01 come from the row's text.
    folder.writeEvent(1, day1);
    for (const QString &file : files)
        folder.writeFile(file, QByteArray());
    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(folder.path());
    QVERIFY(report);

    // The editor holds the same text as the disk.
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);
    const QList<QJsonObject> out = server.handle(opened(uri, day1));
    QCOMPARE(shown(publishedFor(out, uri)), shown(report->diagnostics, "ibent/01"));
}

void TestLanguageServer::sourcesAreCheckedAtTheirLines()
{
    AppFolder folder;
    writeCleanStory(folder);
    const QString source = QStringLiteral("# day 1\nGx\nH01すき♡\n") + CleanDay;
    folder.writeFile(QStringLiteral("ibent/01.rfn"), source.toUtf8());
    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(folder.path());
    QVERIFY(report);
    const QStringList onDisk = shown(report->diagnostics, "ibent/01.rfn");
    // Guards the comparison below: two empty lists would be equal and prove nothing.
    QVERIFY2(onDisk.size() >= 2, qPrintable(onDisk.join(u'\n')));

    LanguageServer server = initialized();
    const QString uri = uriOfPath(QDir(folder.path()).filePath("ibent/01.rfn"));
    QList<QJsonObject> out = server.handle(opened(uri, source));
    QCOMPARE(shown(publishedFor(out, uri)), onDisk);

    // Mended in the editor (to what ibent/01 already holds): nothing is left.
    out = server.handle(changed(uri, CleanDay));
    // An empty list must really be published, since publishedFor() fails when nothing is; that is
    // how a client learns to clear the old findings.
    QCOMPARE(shown(publishedFor(out, uri)), QStringList());
}

void TestLanguageServer::aSaveTheWatchWritesIsNoFinding_data()
{
    QTest::addColumn<bool>("watching");
    QTest::addColumn<QStringList>("rules");
    QTest::newRow("no watch: the event file is behind its source")
        << false << QStringList{"RF0024"};
    QTest::newRow("rufunari --watch writes it") << true << QStringList{};
}

// A source saved in the editor while rufunari --watch runs: the watch writes its
// event file at once, so the moment the file is behind the source is no finding.
void TestLanguageServer::aSaveTheWatchWritesIsNoFinding()
{
    QFETCH(bool, watching);
    QFETCH(QStringList, rules);
    AppFolder folder;
    writeCleanStory(folder);
    const QString saved = QStringLiteral("# day 1, mended\n") + CleanDay;
    if (watching) {
        folder.writeFile(EventSource::watchMarkerName(),
                         QByteArray::number(QCoreApplication::applicationPid()));
        QFile marker(QDir(folder.path()).filePath(EventSource::watchMarkerName()));
        QVERIFY(marker.open(QIODevice::ReadWrite));
        QVERIFY(marker.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                   QFileDevice::FileModificationTime));
    }
    folder.writeFile(QStringLiteral("ibent/01.rfn"), saved.toUtf8());

    LanguageServer server = initialized();
    const QString uri = uriOfPath(QDir(folder.path()).filePath("ibent/01.rfn"));
    server.handle(opened(uri, saved));
    const QList<QJsonObject> out =
        server.handle(note("textDocument/didSave", {{"textDocument", QJsonObject{{"uri", uri}}}}));
    QStringList got;
    for (const auto &d : publishedFor(out, uri))
        got << d.toObject().value("code").toString();
    QCOMPARE(got, rules);
}

void TestLanguageServer::editorTextStandsInForTheFile()
{
    AppFolder folder;
    writeCleanStory(folder);
    // The file on disk has a fault the editor's text lacks, so an empty list below can come only
    // from the editor's text.
    folder.writeEvent(1, QStringLiteral("Gx\n") + CleanDay);
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);

    // The text in the editor is checked, not the file on disk.
    QList<QJsonObject> out = server.handle(opened(uri, CleanDay));
    QCOMPARE(publishedFor(out, uri).size(), 0);

    // Two harmless lines push Gx to the third line, index 2. The G is character 0 and the x
    // character 1, which gives the range from 2:1 to 2:2 expected below.
    out = server.handle(changed(uri, QStringLiteral("Z\nZ\nGx\n") + CleanDay));
    const QJsonArray diagnostics = publishedFor(out, uri);
    QCOMPARE(diagnostics.size(), 1);
    const QJsonObject d = diagnostics[0].toObject();
    QCOMPARE(d.value("code").toString(), "RF0001");
    QCOMPARE(d.value("severity").toInt(), 1);
    QCOMPARE(d.value("source").toString(), "rufunari-check");
    // From the field's column to the end of its line.
    QCOMPARE(d.value("range").toObject(), range(2, 1, 2, 2));

    out = server.handle(changed(uri, CleanDay, 3));
    QCOMPARE(publishedFor(out, uri).size(), 0);
}

void TestLanguageServer::findingsInOtherFilesComeAndGo()
{
    AppFolder folder;
    writeCleanStory(folder);
    // Day 2 tests flag 3, which nothing sets yet.
    folder.writeEvent(2, QStringLiteral("K30101\nZ\nZ\n") + CleanDay);
    LanguageServer server = initialized();
    const QString day1 = eventUri(folder, 1);
    const QString day2 = eventUri(folder, 2);

    QList<QJsonObject> out = server.handle(opened(day1, CleanDay));
    // Day 2 is not open in the editor, yet its findings are published when day 1 is opened,
    // because a flag set in one day can be tested in another.
    QStringList inDay2 = shown(publishedFor(out, day2));
    QCOMPARE(inDay2.size(), 1);
    QVERIFY2(inDay2[0].startsWith("RF0019 1:2"), qPrintable(inDay2[0]));

    // Setting the flag on day 1 mends day 2, and day 2 hears so once.
    out = server.handle(changed(day1, QStringLiteral("L31\n") + CleanDay));
    // The finding is withdrawn with an empty list. The next change adds a line that has no bearing
    // on the flag, so day 2's list stays the same and is not sent again.
    QCOMPARE(publishedFor(out, day2).size(), 0);
    out = server.handle(changed(day1, QStringLiteral("L31\nZ\n") + CleanDay, 3));
    QVERIFY(!publishes(out, day2));

    // Closing day 1 puts the file on disk back in force: day 2 is wrong again,
    // and the closed document's findings are cleared.
    out = server.handle(
        note("textDocument/didClose", {{"textDocument", QJsonObject{{"uri", day1}}}}));
    // Day 1 on disk never had the L31 line, so without the editor's text flag 3 is unset again.
    QCOMPARE(publishedFor(out, day2).size(), 1);
    QCOMPARE(publishedFor(out, day1).size(), 0);
}

void TestLanguageServer::weekIsPlayedWhenTheClientPauses()
{
    AppFolder folder;
    writeCleanStory(folder);
    LanguageServer server = initialized();
    const QString day1 = eventUri(folder, 1);
    // The finding about the best ending is reported on event 8, although it is day 1 that decides
    // it here. The other days give 24 points, so 3 from day 1 makes 27 and 4 makes the 28 needed.
    const QString best = eventUri(folder, 8);
    // Day 1 worth 3 at most: 27 in all, one short of the best ending.
    const QString worthThree = QStringLiteral("F0101\nyes\nno\nG3\nZ\n");

    // The first check plays the week at once.
    QList<QJsonObject> out = server.handle(opened(day1, QStringLiteral("H09\n") + worthThree));
    QVERIFY(!server.hasPendingWork());
    QCOMPARE(publishedFor(out, best).size(), 1);
    QCOMPARE(publishedFor(out, best)[0].toObject().value("code").toString(), "RF0020");

    // Typing into a message plays the week as before: nothing waits.
    out = server.handle(changed(day1, QStringLiteral("H09あ\n") + worthThree));
    QVERIFY(!server.hasPendingWork());
    out = server.handle(changed(day1, QStringLiteral("H09あい、\n") + worthThree, 3));
    QVERIFY(!server.hasPendingWork());

    // Day 1 worth 4: the best ending comes within reach, but the week is played
    // only when the client pauses; until then the old finding stands.
    const QString worthFour = QStringLiteral("H09あい、\n") + CleanDay;
    out = server.handle(changed(day1, worthFour, 4));
    QVERIFY(server.hasPendingWork());
    QCOMPARE(publishedFor(out, best).size(), 1);
    // Settles the waiting work in one call. Further down the test plays the week itself, between
    // takePendingWeek and weekPlayed, so that a change can come in between.
    out = server.finishPendingWork();
    QVERIFY(!server.hasPendingWork());
    QCOMPARE(publishedFor(out, best).size(), 0);

    // A week played for a text that has moved on since is dropped: back to the
    // text whose week was played before, nothing waits, and the late analysis
    // of the text in between changes nothing.
    server.handle(changed(day1, QStringLiteral("H09あい、\n") + worthThree, 5));
    // The week has to wait again although day 1 was worth 3 at the start: the result held by now
    // is the one for worth 4.
    const std::optional<LanguageServer::WeekToPlay> stale = server.takePendingWeek();
    QVERIFY(stale);
    out = server.handle(changed(day1, worthFour, 6));
    // Version 6 has the text of version 4, whose week is already played, so the waiting work is
    // dropped and the best ending needs no new list.
    QVERIFY(!server.hasPendingWork());
    QVERIFY(!publishes(out, best));
    // This analysis belongs to version 5 and would bring the RF0020 finding back; an empty answer
    // shows it was not taken over.
    QVERIFY(server.weekPlayed(*stale, Checker::analyseEndings(stale->story)).isEmpty());

    // And what is published then is what the report says of the same story.
    folder.writeEvent(1, worthFour);
    // The report reads the disk, while the server has had this text from the editor alone, so the
    // file is written just before.
    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(folder.path());
    QVERIFY(report);
    QCOMPARE(shown(publishedFor(out, day1)), shown(report->diagnostics, "ibent/01"));
    QCOMPARE(shown(report->diagnostics, "ibent/08"), QStringList());
}

// What an editor shows, by URI, after `messages`: the last publication of each.
static void noteShown(QMap<QString, QStringList> &editor, const QList<QJsonObject> &messages)
{
    for (const QJsonObject &m : messages) {
        if (m.value("method") != "textDocument/publishDiagnostics")
            continue;
        const QJsonObject params = m.value("params").toObject();
        editor[params.value("uri").toString()] = shown(params.value("diagnostics").toArray());
    }
    editor.removeIf([](const auto &entry) { return entry.value().isEmpty(); });
}

// A server that has followed every edit shows what a server started on the
// texts as they end up shows: what it keeps from one check to the next (each
// day's findings, the files as read) changes nothing.
void TestLanguageServer::editsEndWhereAFreshServerStarts_data()
{
    QTest::addColumn<QStringList>("steps"); // "N=text" an edit of event N, "disk N=text",
                                            // "disk img/NAME" (a picture), "close N"

    const QString day = CleanDay;
    QTest::newRow("typing, a flag across days, a day changed on disk")
        << QStringList{"1=H09あ\n" + day,
                       "1=H09あい\n" + day,
                       "2=K30101\nZ\nZ\n" + day,
                       "1=L31\nH09あい\n" + day,
                       "disk 3=Gx\n" + day,
                       "1=H09あい\n" + day,
                       "close 2",
                       "1=L31\n" + day};
    QTest::newRow("a picture named, then put in place") << QStringList{
        "1=A05\n" + day, "2=A05\nA05\n" + day, "disk img/scene05", "1=A05\nGx\n" + day, "close 1",
        "2=" + day};
    QTest::newRow("an amount changed and back")
        << QStringList{"1=G9\n" + day, "3=Gx\n" + day, "1=" + day, "3=" + day};
}

void TestLanguageServer::editsEndWhereAFreshServerStarts()
{
    QFETCH(QStringList, steps);
    AppFolder folder;
    writeCleanStory(folder);
    LanguageServer server = initialized();
    QMap<QString, QStringList> editor;
    QList<QPair<QString, QString>> open; // URI and text, in the order opened
    for (const QString &step : steps) {
        const qsizetype eq = step.indexOf(u'=');
        if (step.startsWith(QStringLiteral("disk img/"))) {
            folder.writeFile(step.mid(5), QByteArray());
            continue;
        }
        if (step.startsWith(QStringLiteral("disk "))) {
            folder.writeEvent(step.mid(5, eq - 5).toInt(), step.mid(eq + 1));
            continue;
        }
        if (step.startsWith(QStringLiteral("close "))) {
            const QString uri = eventUri(folder, step.mid(6).toInt());
            open.removeIf([&](const auto &doc) { return doc.first == uri; });
            noteShown(editor, server.handle(note("textDocument/didClose",
                                                 {{"textDocument", QJsonObject{{"uri", uri}}}})));
        } else {
            const QString uri = eventUri(folder, step.left(eq).toInt());
            const QString text = step.mid(eq + 1);
            const auto doc = std::find_if(open.begin(), open.end(),
                                          [&](const auto &d) { return d.first == uri; });
            if (doc == open.end()) {
                open.append({uri, text});
                noteShown(editor, server.handle(opened(uri, text)));
            } else {
                doc->second = text;
                noteShown(editor, server.handle(changed(uri, text)));
            }
        }
        noteShown(editor, server.finishPendingWork());

        LanguageServer fresh = initialized();
        QMap<QString, QStringList> freshEditor;
        for (const auto &[uri, text] : std::as_const(open))
            noteShown(freshEditor, fresh.handle(opened(uri, text)));
        QCOMPARE(editor, freshEditor);
    }
}

// An event file written on disk while others are open is read again, however
// long ago the story was first read; one left alone keeps what was read of it.
void TestLanguageServer::filesChangedOnDiskAreReadAgain()
{
    AppFolder folder;
    writeCleanStory(folder);
    // 0x85 0x40 is no cp932 character: a finding of the reader itself.
    folder.writeEventBytes(2, "Z\x85\x40\r\n");
    LanguageServer server = initialized();
    const QString day1 = eventUri(folder, 1);
    const QString day2 = eventUri(folder, 2);
    const QString day3 = eventUri(folder, 3);
    QMap<QString, QStringList> editor;
    noteShown(editor, server.handle(opened(day1, CleanDay)));
    const QStringList notCp932 = editor.value(day2);
    QCOMPARE(notCp932.size(), 1);
    QVERIFY2(notCp932[0].startsWith("RF0008 1:2"), qPrintable(notCp932[0]));
    // Files changed within the last two seconds are read at every check; these
    // are older now, and read once more.
    QTest::qWait(2100);
    noteShown(editor, server.handle(changed(day1, QStringLiteral("H09\n") + CleanDay)));
    QCOMPARE(editor.value(day3), QStringList());

    folder.writeEvent(3, QStringLiteral("Gx\n") + CleanDay);
    QTest::qWait(2100);
    noteShown(editor, server.handle(changed(day1, QStringLiteral("H09あ\n") + CleanDay, 3)));
    QCOMPARE(editor.value(day3).size(), 1);
    QVERIFY2(editor.value(day3)[0].startsWith("RF0001 1:2"), qPrintable(editor.value(day3)[0]));
    QCOMPARE(editor.value(day2), notCp932);
}

// Each entry is a fragment that must occur somewhere in the hover's Markdown, not the whole text.
// A table row gives the field, its columns counted from 1, the raw text and the value read from
// it.
void TestLanguageServer::hover_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shows");

    QTest::newRow("character statement")
        << "B1032"
        << QStringList{"**B** — character", "| character id | column 2 | 1 | 1 |",
                       "| pose number | columns 3-4 | 03 | 3 |",
                       "| stage column | column 5 | 2 | 2 |"};
    QTest::newRow("a field that cannot be read")
        << "G?"
        << QStringList{"| amount | column 2 | ? | cannot be read: the value before stays |"};
    // The line stops at column 2, so the pose number in columns 3-4 has no text; the field is
    // still listed.
    QTest::newRow("a field past the end")
        << "B1" << QStringList{"| pose number | columns 3-4 | (empty) "};
    // The backslash is the line break within a message: the raw text keeps it and the value shows
    // it as ⏎.
    QTest::newRow("message with its line breaks")
        << "H02ハヤト：「よっ」\\「うん」"
        << QStringList{"| message text | columns 4 to the end | ハヤト：「よっ」\\「うん」 | "
                       "ハヤト：「よっ」⏎「うん」 |"};
    QTest::newRow("scene that is there") << "A01" << QStringList{"Reads `img/scene01`."};
    QTest::newRow("scene that is not")
        << "A07" << QStringList{"Reads `img/scene07`, which is missing."};
    // One statement names two files: C311 is view 31 plus a type digit, 1, that calls for the
    // mask. Neither file is made by hover(), so the fragments stop before the part that tells
    // whether the file is there.
    QTest::newRow("view with its mask")
        << "C311" << QStringList{"Reads `img/view31`", "Reads `img/mask_view31`"};
    QTest::newRow("sound") << "Echime.wav" << QStringList{"Reads `snd/chime.wav`."};
    // The digits after J go in threes: 101 is slot 0 and leads to ruf01, 202 is slot 1 and leads
    // to tani02. Of the two, hover() makes just ruf01.
    QTest::newRow("sprite set, slot by slot")
        << "J101202"
        << QStringList{"| 0 | columns 2-4 | 1 | 1 | img/ruf01 |",
                       "| 1 | columns 5-7 | 2 | 2 | img/tani02 (missing) |"};
}

void TestLanguageServer::hover()
{
    QFETCH(QString, line);
    QFETCH(QStringList, shows);
    AppFolder folder;
    writeCleanStory(folder);
    for (const char *file : {"img/scene01", "img/ruf01", "snd/chime.wav"})
        folder.writeFile(QString::fromLatin1(file), QByteArray());
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);
    server.handle(opened(uri, QStringLiteral("# a comment\n") + line + u'\n'));

    const QList<QJsonObject> out = server.handle(request(7, "textDocument/hover", at(uri, 1, 1)));
    QCOMPARE(out.size(), 1);
    const QString text =
        out[0].value("result").toObject().value("contents").toObject().value("value").toString();
    for (const QString &part : shows)
        QVERIFY2(text.contains(part), qPrintable(text));

    // A comment line has nothing to show.
    const QList<QJsonObject> comment =
        server.handle(request(8, "textDocument/hover", at(uri, 0, 1)));
    QVERIFY(comment[0].value("result").isNull());
}

void TestLanguageServer::hoverNamesTheSpriteAndShowsPictures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("markdown"); // the client renders Markdown hovers
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("hides");

    const QString rufImage = "![img/ruf03](file://";
    QTest::newRow("character after the set that loads it")
        << "J101103\nB1032\n"
        << 1 << false
        << QStringList{"Shows `img/ruf03`, which the sprite set at line 1 loads into slot 1."}
        << QStringList{"![", "(missing)"};
    QTest::newRow("the nearest set above, its first slot of the tag")
        << "J203\nJ000103\nH09x\nB1031\n"
        << 3 << false
        << QStringList{"Shows `img/ruf03`, which the sprite set at line 2 loads into slot 1."}
        << QStringList{};
    QTest::newRow("a sprite that is not there")
        << "J105\nB1052\n"
        << 1 << true << QStringList{"Shows `img/ruf05` (missing), which the sprite set at line 1"}
        << QStringList{"!["};
    QTest::newRow("no set above")
        << "B1032\n"
        << 0 << true
        << QStringList{"Shows the sprite of tag 103 (`img/ruf03`) once a sprite set has loaded "
                       "it; no sprite set above in this file does."}
        << QStringList{"!["};
    QTest::newRow("character 0 shows no sprite")
        << "J103\nB0002\n"
        << 1 << true << QStringList{} << QStringList{"Shows", "!["};
    QTest::newRow("the character's picture") << "J101103\nB1032\n"
                                             << 1 << true << QStringList{rufImage} << QStringList{};
    QTest::newRow("a scene's picture")
        << "A01\n"
        << 0 << true << QStringList{"![img/scene01](file://"} << QStringList{};
    QTest::newRow("no picture where Markdown is not shown")
        << "A01\n"
        << 0 << false << QStringList{"Reads `img/scene01`."} << QStringList{"!["};
    QTest::newRow("a sprite set's pictures, each once")
        << "J103103\n"
        << 0 << true << QStringList{rufImage} << QStringList{"![img/ruf01"};
    QTest::newRow("no picture of a missing scene")
        << "A02\n"
        << 0 << true << QStringList{"which is missing"} << QStringList{"!["};
}

void TestLanguageServer::hoverNamesTheSpriteAndShowsPictures()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(bool, markdown);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    AppFolder folder;
    writeCleanStory(folder);
    for (const char *file : {"img/scene01", "img/ruf01", "img/ruf03"})
        folder.writeFile(QString::fromLatin1(file), QByteArray());
    LanguageServer server;
    const QJsonObject hover{{"contentFormat", markdown ? QJsonArray{"markdown", "plaintext"}
                                                       : QJsonArray{"plaintext"}}};
    server.handle(
        request(1, "initialize",
                {{"capabilities", QJsonObject{{"textDocument", QJsonObject{{"hover", hover}}}}}}));
    const QString uri = eventUri(folder, 1);
    server.handle(opened(uri, text));
    const QString shown = server.handle(request(7, "textDocument/hover", at(uri, line, 1)))[0]
                              .value("result")
                              .toObject()
                              .value("contents")
                              .toObject()
                              .value("value")
                              .toString();
    for (const QString &part : shows)
        QVERIFY2(shown.contains(part), qPrintable(shown));
    for (const QString &part : hides)
        QVERIFY2(!shown.contains(part), qPrintable(shown));
    // A picture shown is the file itself, by its URI.
    if (shown.contains("![img/scene01]"))
        QVERIFY(shown.contains(uriOfPath(QDir(folder.path()).filePath("img/scene01")) + ")"));
    QVERIFY2(shown.count("![img/ruf03]") <= 1, qPrintable(shown)); // each picture once
}

void TestLanguageServer::quickFixesRespellMissingFiles()
{
    AppFolder folder;
    writeCleanStory(folder);
    for (const char *file : {"snd/bell.wav", "img/scene07", "img/scene17"})
        folder.writeFile(QString::fromLatin1(file), QByteArray());
    LanguageServer server;
    const QJsonObject caps = server.handle(request(1, "initialize"))[0]
                                 .value("result")
                                 .toObject()
                                 .value("capabilities")
                                 .toObject();
    QCOMPARE(caps.value("codeActionProvider").toObject().value("codeActionKinds").toArray(),
             QJsonArray{"quickfix"});
    const QString uri = eventUri(folder, 1);
    const QString text = QStringLiteral("Ebells.wav\nA77\n") + CleanDay;
    server.handle(opened(uri, text));
    const auto actions = [&](int first, int last) {
        return server
            .handle(request(20, "textDocument/codeAction",
                            {{"textDocument", QJsonObject{{"uri", uri}}},
                             {"range", range(first, 0, last, 0)},
                             {"context", QJsonObject{{"diagnostics", QJsonArray()}}}}))[0]
            .value("result")
            .toArray();
    };

    // The sound: one fix, which respells the name in its field.
    QJsonArray sound = actions(0, 0);
    QCOMPARE(sound.size(), 1);
    QJsonObject action = sound[0].toObject();
    QCOMPARE(action.value("title").toString(), "did you mean bell.wav?");
    QCOMPARE(action.value("kind").toString(), "quickfix");
    QCOMPARE(action.value("diagnostics").toArray()[0].toObject().value("code").toString(),
             "RF0011");
    const QJsonArray edits =
        action.value("edit").toObject().value("changes").toObject().value(uri).toArray();
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits[0].toObject().value("range").toObject(), range(0, 1, 0, 10));
    QCOMPARE(edits[0].toObject().value("newText").toString(), "bell.wav");

    // The scene: both names as near; over both lines, all three.
    QStringList titles;
    for (const auto &a : actions(1, 1))
        titles << a.toObject().value("title").toString();
    QCOMPARE(titles, (QStringList{"did you mean scene07?", "did you mean scene17?"}));
    QCOMPARE(actions(0, 1).size(), 3);
    QCOMPARE(actions(2, 5).size(), 0);

    // Applied, the findings are gone and nothing is left to offer.
    QString mended = splitLines(text).join(u'\n');
    mended.replace(0, 10, QStringLiteral("Ebell.wav"));
    mended.replace(QStringLiteral("A77"), QStringLiteral("A07"));
    const QList<QJsonObject> out = server.handle(changed(uri, mended + u'\n'));
    QCOMPARE(shown(publishedFor(out, uri)), QStringList());
    QCOMPARE(actions(0, 5).size(), 0);
}

void TestLanguageServer::completion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("statement letters at the start of a line")
        << "" << 0 << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "Z"};
    QTest::newRow("scene names") << "A" << 1 << QStringList{"01", "12"};
    QTest::newRow("view names") << "C0" << 2 << QStringList{"03"};
    // Both sounds are offered though "Ech" fits only one of them: what is already typed does not
    // narrow the list.
    QTest::newRow("sound names") << "Ech" << 3 << QStringList{"chime.wav", "rain.wav"};
    QTest::newRow("nothing in a message") << "H09" << 3 << QStringList();
    // The two-character name is complete before the cursor, so there is nothing left to offer.
    QTest::newRow("nothing past the scene name") << "A01" << 3 << QStringList();
}

void TestLanguageServer::completion()
{
    QFETCH(QString, line);
    QFETCH(int, character);
    QFETCH(QStringList, labels);
    AppFolder folder;
    writeCleanStory(folder);
    // view03's mask is no view, and a scene name longer than two is no name.
    for (const char *file : {"img/scene01", "img/scene12", "img/scene123", "img/view03",
                             "img/mask_view03", "snd/chime.wav", "snd/rain.wav"})
        folder.writeFile(QString::fromLatin1(file), QByteArray());
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);
    server.handle(opened(uri, line + u'\n'));

    const QList<QJsonObject> out =
        server.handle(request(9, "textDocument/completion", at(uri, 0, character)));
    QStringList got;
    for (const auto &item : out[0].value("result").toArray())
        got << item.toObject().value("label").toString();
    QCOMPARE(got, labels);
}

void TestLanguageServer::definition_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("file"); // empty: no location

    QTest::newRow("scene") << "A01" << 1 << "img/scene01";
    QTest::newRow("scene, cursor on the letter") << "A01" << 0 << "img/scene01";
    QTest::newRow("missing scene") << "A02" << 1 << "";
    // In C011 characters 1 and 2 are the view's name and character 3 its type. The field under the
    // cursor decides between view and mask, as this row and the next show.
    QTest::newRow("view's mask from its type") << "C011" << 3 << "img/mask_view01";
    QTest::newRow("view from its name") << "C011" << 1 << "img/view01";
    QTest::newRow("sound") << "Echime.wav" << 4 << "snd/chime.wav";
    // Character 5 is column 6, within the second slot's columns 5-7, so the answer is tani02 and
    // not ruf01.
    QTest::newRow("sprite of the slot under the cursor") << "J101202" << 5 << "img/tani02";
    // The message text holds A01, which as a statement would lead to a scene file that exists
    // here; inside a message it must not.
    QTest::newRow("a message names no file") << "H09A01" << 4 << "";
}

void TestLanguageServer::definition()
{
    QFETCH(QString, line);
    QFETCH(int, character);
    QFETCH(QString, file);
    AppFolder folder;
    writeCleanStory(folder);
    for (const char *name : {"img/scene01", "img/view01", "img/mask_view01", "img/ruf01",
                             "img/tani02", "snd/chime.wav"})
        folder.writeFile(QString::fromLatin1(name), QByteArray());
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);
    server.handle(opened(uri, line + u'\n'));

    const QList<QJsonObject> out =
        server.handle(request(10, "textDocument/definition", at(uri, 0, character)));
    const QJsonValue result = out[0].value("result");
    if (file.isEmpty()) {
        QVERIFY(result.isNull());
        return;
    }
    // The result is read as a single location object, not a list, and just its file is compared,
    // not the range.
    QCOMPARE(result.toObject().value("uri").toString(),
             uriOfPath(QDir(folder.path()).filePath(file)));
}

void TestLanguageServer::soundNamesAsTheGameReadsThem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reads"); // the file hover names and definition opens; empty: none

    // ibent/01 is there, one step out of snd/: a name that leads to it plays nothing.
    QTest::newRow("a .. step") << "E../ibent/01"
                               << "";
    QTest::newRow("a .. step with backslashes") << "E..\\ibent\\01"
                                                << "";
    QTest::newRow("two steps out") << "E../../x"
                                   << "";
    QTest::newRow("an absolute path") << "E/etc/hostname"
                                      << "";
    QTest::newRow("a backslash is a folder") << "Esub\\bell.wav"
                                             << "snd/sub/bell.wav";
}

void TestLanguageServer::soundNamesAsTheGameReadsThem()
{
    QFETCH(QString, line);
    QFETCH(QString, reads);
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeFile("snd/sub/bell.wav", QByteArray());
    LanguageServer server = initialized();
    const QString uri = eventUri(folder, 1);
    server.handle(opened(uri, line + u'\n'));

    const QString hover = server.handle(request(7, "textDocument/hover", at(uri, 0, 1)))[0]
                              .value("result")
                              .toObject()
                              .value("contents")
                              .toObject()
                              .value("value")
                              .toString();
    const QJsonValue definition =
        server.handle(request(8, "textDocument/definition", at(uri, 0, 3)))[0].value("result");
    if (reads.isEmpty()) {
        QVERIFY2(!hover.contains("Reads"), qPrintable(hover));
        QVERIFY2(hover.contains("leaves `snd/`: the game plays nothing"), qPrintable(hover));
        QVERIFY2(definition.isNull(), qPrintable(definition.toObject().value("uri").toString()));
    } else {
        QVERIFY2(hover.contains(QStringLiteral("Reads `%1`.").arg(reads)), qPrintable(hover));
        QCOMPARE(definition.toObject().value("uri").toString(),
                 uriOfPath(QDir(folder.path()).filePath(reads)));
    }
}

// A carriage return with a line feed is one break, and either alone is one too. A break at the
// very end opens no further line, so "\r\n" is one empty line and an empty text has none.
void TestLanguageServer::splitsLinesAsTheGameDoes()
{
    QCOMPARE(splitLines("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    QCOMPARE(splitLines("a\n\nb\n"), (QStringList{"a", "", "b"}));
    QCOMPARE(splitLines("\r\n"), (QStringList{""}));
    QCOMPARE(splitLines(""), QStringList());
}

void TestLanguageServer::realServerOverPipes()
{
    AppFolder folder;
    writeCleanStory(folder);
    QProcess server;
    server.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM), {"--lsp"});
    QVERIFY(server.waitForStarted());
    const auto send = [&](const QJsonObject &message) {
        server.write(frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    };
    const auto receive = [&]() -> QJsonObject {
        const Frame f = readFrame(server);
        return f.kind == Frame::Kind::Message ? QJsonDocument::fromJson(f.body).object()
                                              : QJsonObject();
    };
    send(request(1, "initialize"));
    QCOMPARE(receive().value("id").toInt(), 1);
    send(note("initialized"));
    const QString uri = eventUri(folder, 1);
    send(opened(uri, QStringLiteral("Gx\n") + CleanDay));
    const QJsonObject published = receive();
    QCOMPARE(published.value("method").toString(), "textDocument/publishDiagnostics");
    QCOMPARE(shown(published.value("params").toObject().value("diagnostics").toArray()).size(), 1);
    send(request(2, "shutdown"));
    QCOMPARE(receive().value("id").toInt(), 2);
    send(note("exit"));
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(server.exitStatus(), QProcess::NormalExit);
    QCOMPARE(server.exitCode(), 0);
    // Nothing but the protocol on standard output.
    QCOMPARE(server.readAllStandardOutput(), QByteArray());

    // A request it cannot read is answered and the server goes on; exit without
    // shutdown is an error exit.
    QProcess abrupt;
    abrupt.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM), {"--lsp"});
    QVERIFY(abrupt.waitForStarted());
    abrupt.write(frame(R"({"jsonrpc":"2.0","id":4,"method":4})"));
    abrupt.write(frame(R"({"jsonrpc":"2.0","id":5,"method":"initialize"})"));
    abrupt.write(frame(R"({"jsonrpc":"2.0","method":"exit"})"));
    QVERIFY(abrupt.waitForFinished(10000));
    QCOMPARE(abrupt.exitCode(), 1);
    QByteArray replies = abrupt.readAllStandardOutput();
    QBuffer replyBuffer(&replies);
    QVERIFY(replyBuffer.open(QIODevice::ReadOnly));
    const QJsonObject refused = QJsonDocument::fromJson(readFrame(replyBuffer).body).object();
    QCOMPARE(refused.value("id").toInt(), 4);
    QCOMPARE(refused.value("error").toObject().value("code").toInt(),
             int(ErrorCode::InvalidRequest));
    QCOMPARE(QJsonDocument::fromJson(readFrame(replyBuffer).body).object().value("id").toInt(), 5);

    // A message the server cannot frame ends it with a parse error, not a hang.
    QProcess broken;
    broken.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM), {"--lsp"});
    QVERIFY(broken.waitForStarted());
    broken.write("Content-Type: text/plain\r\n\r\n{}");
    broken.closeWriteChannel();
    QVERIFY(broken.waitForFinished(10000));
    QCOMPARE(broken.exitCode(), 1);
    QVERIFY(broken.readAllStandardOutput().contains("-32700"));
}

// Under a Japanese locale the editor reads the findings, the quick fix's title
// and the hover in Japanese; the rule id stays.
void TestLanguageServer::realServerInJapanese()
{
    AppFolder folder;
    writeCleanStory(folder);
    folder.writeFile(QStringLiteral("snd/bell.wav"), QByteArray());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    QProcess server;
    server.setProcessEnvironment(env);
    server.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM), {"--lsp"});
    QVERIFY(server.waitForStarted());
    const auto send = [&](const QJsonObject &message) {
        server.write(frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    };
    const auto receive = [&]() -> QJsonObject {
        const Frame f = readFrame(server);
        return f.kind == Frame::Kind::Message ? QJsonDocument::fromJson(f.body).object()
                                              : QJsonObject();
    };
    send(request(1, "initialize"));
    QCOMPARE(receive().value("id").toInt(), 1);
    send(note("initialized"));
    const QString uri = eventUri(folder, 1);
    send(opened(uri, QStringLiteral("Ebells.wav\n") + CleanDay));
    const QJsonObject published = receive();
    const QJsonObject finding =
        published["params"].toObject()["diagnostics"].toArray().first().toObject();
    QCOMPARE(finding["code"].toString(), QStringLiteral("RF0011"));
    QCOMPARE(finding["message"].toString(), QStringLiteral("音 snd/bells.wav が見つかりません"));
    QCOMPARE(finding["data"]["fixes"][0]["title"].toString(),
             QStringLiteral("もしかして bell.wav ?"));
    send(request(2, "textDocument/hover",
                 {{"textDocument", QJsonObject{{"uri", uri}}},
                  {"position", QJsonObject{{"line", 0}, {"character", 3}}}}));
    const QJsonObject answer = receive();
    const QString hover = answer["result"]["contents"]["value"].toString();
    QVERIFY2(hover.contains(QStringLiteral("**E** — 音")), qPrintable(hover));
    QVERIFY2(hover.contains(QStringLiteral("| 音の名前 |")), qPrintable(hover));
    send(request(3, "shutdown"));
    QCOMPARE(receive().value("id").toInt(), 3);
    send(note("exit"));
    QVERIFY(server.waitForFinished(10000));
}

// The guiless main sets up a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestLanguageServer)
#include "test_language_server.moc"
