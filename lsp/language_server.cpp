// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "lsp/language_server.h"

#include "checker/event_checker.h"
#include "checker/event_sources.h"
#include "checker/story.h"
#include "engine/script_file.h"
#include "engine/statement_layout.h"
#include "lsp/protocol.h"
#include "tools/encode_events/event_source.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <future>
#include <poll.h>
#include <sys/stat.h>
#include <utility>

Q_LOGGING_CATEGORY(lcLsp, "rufunari.lsp")

namespace Lsp {

namespace {

// TextDocumentSyncKind.Full: every change carries the whole text, which for an
// event file of a few hundred lines costs nothing and cannot drift.
constexpr int FullSync = 1;

QJsonObject capabilities()
{
    return {
        {"textDocumentSync",
         QJsonObject{{"openClose", true}, {"change", FullSync}, {"save", true}}},
        {"hoverProvider", true},
        {"completionProvider", QJsonObject{{"resolveProvider", false}}},
        {"definitionProvider", true},
        {"codeActionProvider", QJsonObject{{"codeActionKinds", QJsonArray{"quickfix"}}}},
    };
}

QString uriOf(const QJsonObject &params)
{
    return params.value("textDocument").toObject().value("uri").toString();
}

// How `paths` stand, each as itself, as the link there leads and where it
// resolves to: the same bytes, and what was read from them before is what they
// hold. Nothing when that cannot be told by looking: a file changed in the
// last two seconds may change again within the file system's clock tick,
// unseen.
std::optional<QByteArray> howFilesStand(const QStringList &paths)
{
    const qint64 recent = QDateTime::currentMSecsSinceEpoch() - 2000;
    const auto ms = [](const timespec &t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; };
    QByteArray stand;
    for (const QString &path : paths) {
        const QByteArray native = QFile::encodeName(path);
        for (const auto look : {::lstat, ::stat}) {
            struct stat st;
            if (look(native.constData(), &st) != 0) {
                stand += "-\n";
                continue;
            }
            if (ms(st.st_mtim) >= recent || ms(st.st_ctim) >= recent)
                return std::nullopt;
            stand += QByteArray::number(quint64(st.st_dev)) + ' ' +
                     QByteArray::number(quint64(st.st_ino)) + ' ' +
                     QByteArray::number(uint(st.st_mode)) + ' ' +
                     QByteArray::number(qint64(st.st_size)) + ' ' +
                     QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
                     QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' +
                     QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
                     QByteArray::number(qint64(st.st_ctim.tv_nsec)) + '\n';
        }
        char real[PATH_MAX];
        stand += ::realpath(native.constData(), real) ? QByteArray(real) : QByteArray("-");
        stand += '\n';
    }
    return stand;
}

// Where the story folder and its data folders resolve to, which tells whether
// an event file leads out of the story. Nothing while the watch's marker is
// there: whether a source saved counts as written depends on whether its
// process still runs.
std::optional<QByteArray> whereTheFoldersLead(const QString &folder)
{
    if (QFileInfo::exists(QDir(folder).filePath(EventSource::watchMarkerName())))
        return std::nullopt;
    QByteArray lead;
    for (const char *place : {".", "ibent", "img", "snd"}) {
        char real[PATH_MAX];
        lead +=
            ::realpath(QFile::encodeName(QDir(folder).filePath(QLatin1String(place))).constData(),
                       real)
                ? QByteArray(real)
                : QByteArray("-");
        lead += '\n';
    }
    return lead;
}

// The files readEventFile reads for event `number`.
QStringList eventPaths(const QString &folder, int number)
{
    const QString event = QDir(folder).filePath(Module1::eventFileName(qint16(number)));
    return {event, EventSource::sourceNameOf(event)};
}

// True when a message (or part of one) is there to be read without waiting.
bool inputWaiting(QIODevice &in, int waitMs = 0)
{
    if (in.bytesAvailable() > 0)
        return true;
    const auto *file = qobject_cast<QFileDevice *>(&in);
    if (!file || file->handle() < 0)
        return waitMs > 0 && in.waitForReadyRead(waitMs);
    pollfd fd{file->handle(), POLLIN, 0};
    return ::poll(&fd, 1, waitMs) > 0;
}

} // namespace

QList<QJsonObject> LanguageServer::handle(const QJsonObject &message)
{
    const QJsonValue methodValue = message.value("method");
    const QJsonValue id = message.value("id");
    // A response to nothing this server asked is dropped.
    if (!message.contains("method") && (message.contains("result") || message.contains("error")))
        return {};
    // An id the client could not match, or a method that is no name, is no
    // request; the client hears so under the id it gave, when it gave one it can
    // match, so it does not wait for an answer that never comes.
    const bool idReadable = id.isString() || id.isDouble() || id.isNull() || id.isUndefined();
    if (!methodValue.isString() || !idReadable) {
        return {errorResponse(
            idReadable && !id.isUndefined() ? id : QJsonValue(QJsonValue::Null),
            ErrorCode::InvalidRequest,
            QCoreApplication::translate("LanguageServer",
                                        "a message needs a method that is a string and an "
                                        "id that is a number or a string"))};
    }
    const QString method = methodValue.toString();
    const QJsonObject params = message.value("params").toObject();
    if (message.contains("id"))
        return request(method, id, params);
    return notificationFromClient(method, params);
}

QList<QJsonObject> LanguageServer::request(const QString &method, const QJsonValue &id,
                                           const QJsonObject &params)
{
    // After shutdown only exit is awaited: the client has said it sends nothing else.
    if (m_shutdown) {
        return {errorResponse(
            id, ErrorCode::InvalidRequest,
            QCoreApplication::translate("LanguageServer", "%1 came after shutdown").arg(method))};
    }
    if (method == QLatin1String("initialize")) {
        m_initialized = true;
        // An editor that renders Markdown in hovers is shown the pictures too.
        const QJsonArray formats = params.value("capabilities")
                                       .toObject()
                                       .value("textDocument")
                                       .toObject()
                                       .value("hover")
                                       .toObject()
                                       .value("contentFormat")
                                       .toArray();
        m_hoverImages = formats.contains(QJsonValue(QStringLiteral("markdown")));
        return {response(id, QJsonObject{
                                 {"capabilities", capabilities()},
                                 {"serverInfo",
                                  QJsonObject{{"name", QCoreApplication::applicationName()},
                                              {"version", QCoreApplication::applicationVersion()}}},
                             })};
    }
    if (!m_initialized) {
        return {
            errorResponse(id, ErrorCode::ServerNotInitialized,
                          QCoreApplication::translate("LanguageServer", "initialize comes first"))};
    }
    if (method == QLatin1String("shutdown")) {
        m_shutdown = true;
        return {response(id, QJsonValue::Null)};
    }
    if (method == QLatin1String("textDocument/hover")) {
        const Document *doc = document(params);
        if (!doc)
            return {response(id, QJsonValue::Null)};
        const int line = params.value("position").toObject().value("line").toInt(-1);
        const std::optional<QString> text =
            hoverText(doc->lines, line, doc->place.folder, m_hoverImages);
        if (!text)
            return {response(id, QJsonValue::Null)};
        return {response(
            id, QJsonObject{{"contents", QJsonObject{{"kind", "markdown"}, {"value", *text}}}})};
    }
    if (method == QLatin1String("textDocument/completion")) {
        const Document *doc = document(params);
        if (!doc)
            return {response(id, QJsonArray())};
        const int character = params.value("position").toObject().value("character").toInt();
        return {response(id, completionItems(lineAt(*doc, params), character, doc->place.folder))};
    }
    if (method == QLatin1String("textDocument/definition")) {
        const Document *doc = document(params);
        if (!doc)
            return {response(id, QJsonValue::Null)};
        const int character = params.value("position").toObject().value("character").toInt();
        const std::optional<QString> path =
            definitionPath(lineAt(*doc, params), character, doc->place.folder);
        if (!path)
            return {response(id, QJsonValue::Null)};
        return {response(id, QJsonObject{{"uri", uriOfPath(*path)}, {"range", range(0, 0, 0, 0)}})};
    }
    if (method == QLatin1String("textDocument/codeAction")) {
        const QJsonObject within = params.value("range").toObject();
        const QString uri = uriOf(params);
        return {response(id, codeActionsFor(m_shown.value(uri), uri,
                                            within.value("start").toObject().value("line").toInt(),
                                            within.value("end").toObject().value("line").toInt()))};
    }
    return {errorResponse(
        id, ErrorCode::MethodNotFound,
        QCoreApplication::translate("LanguageServer", "%1 is not served").arg(method))};
}

QList<QJsonObject> LanguageServer::notificationFromClient(const QString &method,
                                                          const QJsonObject &params)
{
    if (method == QLatin1String("exit")) {
        m_exited = true;
        return {};
    }
    if (!m_initialized)
        return {};
    const QString uri = uriOf(params);
    if (method == QLatin1String("textDocument/didOpen") ||
        method == QLatin1String("textDocument/didChange")) {
        QString text;
        if (method.endsWith(QLatin1String("didOpen"))) {
            text = params.value("textDocument").toObject().value("text").toString();
        } else {
            const QJsonArray changes = params.value("contentChanges").toArray();
            if (changes.isEmpty())
                return {};
            // Full sync: the last change holds the whole text.
            text = changes.last().toObject().value("text").toString();
        }
        const std::optional<StoryPlace> place = storyPlace(pathOfUri(uri));
        if (!place) {
            qCDebug(lcLsp) << uri << "is no event file of a story; not checked";
            return {};
        }
        QList<QJsonObject> out = keepDocument(uri, *place, text);
        return out.isEmpty() ? publishStory(place->folder) : out;
    }
    if (method == QLatin1String("textDocument/didSave")) {
        // A picture or sound may have come with the save; the text is unchanged.
        const auto it = m_documents.constFind(uri);
        return it == m_documents.constEnd() ? QList<QJsonObject>{} : publishStory(it->place.folder);
    }
    if (method == QLatin1String("textDocument/didClose")) {
        const auto it = m_documents.constFind(uri);
        if (it == m_documents.constEnd())
            return {};
        const QString folder = it->place.folder;
        m_documents.erase(it);
        // What is on disk now counts again for the others; the closed file's own
        // findings are the editor's to forget.
        QList<QJsonObject> out = publishStory(folder);
        out.append(notification(QStringLiteral("textDocument/publishDiagnostics"),
                                {{"uri", uri}, {"diagnostics", QJsonArray()}}));
        m_published[folder].remove(uri);
        m_shown.remove(uri);
        out += storyClosed(folder);
        return out;
    }
    return {};
}

QList<QJsonObject> LanguageServer::keepDocument(const QString &uri, const StoryPlace &place,
                                                const QString &text)
{
    const auto refuse = [&](const QString &why) {
        // What was open under the URI before no longer stands for the editor's text.
        const auto it = m_documents.constFind(uri);
        QList<QJsonObject> out;
        if (it != m_documents.constEnd()) {
            const QString folder = it->place.folder;
            m_documents.erase(it);
            out += publishStory(folder);
            out += storyClosed(folder);
        }
        out.append(
            notification(QStringLiteral("window/showMessage"), {{"type", 2}, {"message", why}}));
        return out;
    };
    if (text.size() > MaxDocumentChars) {
        return refuse(
            QCoreApplication::translate("LanguageServer",
                                        "%1 is longer than %2 characters, far more than an event "
                                        "file holds; it is not checked.")
                .arg(place.name)
                .arg(MaxDocumentChars));
    }
    QSet<QString> stories;
    qsizetype held = text.size();
    for (auto it = m_documents.begin(); it != m_documents.end();) {
        // The same file under another spelling of its URI is one document.
        if (it->place.folder == place.folder && it->place.name == place.name && it->uri != uri) {
            it = m_documents.erase(it);
            continue;
        }
        stories.insert(it->place.folder);
        if (it->uri != uri)
            held += it->text.size();
        ++it;
    }
    if (held > MaxOpenChars) {
        return refuse(
            QCoreApplication::translate("LanguageServer",
                                        "The open documents would hold more than %1 characters; %2 "
                                        "of %3 is not checked until others are closed.")
                .arg(MaxOpenChars)
                .arg(place.name, place.folder));
    }
    if (!stories.contains(place.folder) && stories.size() >= MaxOpenStories) {
        return refuse(QCoreApplication::translate(
                          "LanguageServer",
                          "%1 stories are open already; %2 of %3 is not checked until "
                          "all the files of one of them are closed.")
                          .arg(MaxOpenStories)
                          .arg(place.name, place.folder));
    }
    m_closedStories.removeAll(place.folder);
    m_documents.insert(uri, Document{uri, place, text, splitLines(text)});
    return {};
}

QList<QJsonObject> LanguageServer::storyClosed(const QString &folder)
{
    for (const Document &open : std::as_const(m_documents)) {
        if (open.place.folder == folder)
            return {};
    }
    m_endings.remove(folder);
    m_checks.remove(folder);
    m_reads.remove(folder);
    m_pending.remove(folder);
    m_lastPlayed.remove(folder);
    m_closedStories.removeAll(folder);
    if (m_published.value(folder).isEmpty()) {
        m_published.remove(folder);
        return {};
    }
    m_closedStories.append(folder);
    QList<QJsonObject> out;
    while (m_closedStories.size() > MaxClosedStories) {
        for (const QString &uri : m_published.take(m_closedStories.takeFirst())) {
            m_shown.remove(uri);
            out.append(notification(QStringLiteral("textDocument/publishDiagnostics"),
                                    {{"uri", uri}, {"diagnostics", QJsonArray()}}));
        }
    }
    return out;
}

QList<QJsonObject> LanguageServer::finishPendingWork()
{
    QList<QJsonObject> out;
    while (const std::optional<WeekToPlay> week = takePendingWeek())
        out += weekPlayed(*week, Checker::analyseEndings(week->story));
    return out;
}

std::optional<LanguageServer::WeekToPlay> LanguageServer::takePendingWeek()
{
    if (m_pending.isEmpty())
        return std::nullopt;
    auto it = m_pending.begin();
    WeekToPlay week = std::move(*it);
    m_pending.erase(it);
    return week;
}

QList<QJsonObject> LanguageServer::weekPlayed(const WeekToPlay &week,
                                              const Checker::EndingAnalysis &analysis)
{
    if (m_lastPlayed.value(week.folder) != week.played)
        return {};
    m_endings.insert(week.folder, Endings{week.played, analysis});
    return publishStory(week.folder);
}

QList<QJsonObject> LanguageServer::publishStory(const QString &folder, bool playWeek)
{
    QList<Checker::Diagnostic> readFindings;
    Checker::Story story = storyOnDisk(folder, readFindings);

    // The open documents stand in for their files: what the reader said of the
    // file on disk (missing, not cp932, a source character without a cp932 form)
    // no longer holds for the text being edited. Only whether the event file was
    // written from the saved source still does.
    QHash<QString, const Document *> openByName;
    QList<Checker::Diagnostic> textFindings;
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        if (it->place.folder != folder)
            continue;
        Checker::EventFile &event = story.events[size_t(it->place.event)];
        event.exists = true;
        event.name = it->place.name;
        if (it->place.source)
            Checker::readSourceText(event, it->text.toUtf8(), textFindings);
        else
            event.lines = Checker::EventLines(it->lines);
        openByName.insert(it->place.name, &*it);
    }
    readFindings.removeIf([&](const Checker::Diagnostic &finding) {
        return openByName.contains(finding.file) &&
               finding.rule != Checker::Rule::EventFileNotWritten;
    });
    readFindings += textFindings;
    // Typing a message or a comment plays the week as before: its endings stand.
    // Anything else plays it anew, but only once the client pauses; until then
    // the endings found before stand in, so a finding does not flicker away.
    Checker::CheckOptions options;
    std::shared_ptr<Checker::CheckCache> &checks = m_checks[folder];
    if (!checks)
        checks = std::make_shared<Checker::CheckCache>();
    options.cache = checks.get();
    const QString played = Checker::playedText(story);
    m_lastPlayed.insert(folder, played);
    const auto cached = m_endings.constFind(folder);
    if (cached != m_endings.constEnd()) {
        if (cached->played == played) {
            options.endings = &cached->analysis;
            m_pending.remove(folder);
        } else if (!playWeek) {
            options.endings = &cached->analysis;
            m_pending.insert(folder, WeekToPlay{folder, played, story});
        }
    }
    const Checker::CheckReport report =
        Checker::checkStory(story, std::move(readFindings), options);
    if (!options.endings) {
        m_endings.insert(folder, Endings{played, report.endings});
        m_pending.remove(folder);
    }

    QSet<QString> names;
    for (const Checker::Diagnostic &finding : report.diagnostics)
        names.insert(finding.file);
    for (auto it = openByName.cbegin(); it != openByName.cend(); ++it)
        names.insert(it.key());

    QList<QJsonObject> out;
    QSet<QString> sent;
    QSet<QString> withFindings;
    const auto publish = [&](const QString &uri, const QJsonArray &diagnostics) {
        out.append(notification(QStringLiteral("textDocument/publishDiagnostics"),
                                {{"uri", uri}, {"diagnostics", diagnostics}}));
        sent.insert(uri);
        if (!diagnostics.isEmpty())
            withFindings.insert(uri);
        if (diagnostics.isEmpty())
            m_shown.remove(uri);
        else
            m_shown.insert(uri, diagnostics);
    };
    for (const QString &name : std::as_const(names)) {
        if (name.isEmpty())
            continue;
        const Document *open = openByName.value(name);
        QStringList lines;
        if (open) {
            lines = open->lines;
        } else {
            for (const Checker::EventFile &event : story.events) {
                if (event.name != name)
                    continue;
                for (const QString &line : event.lines)
                    lines.append(line);
            }
        }
        // An open document is published under the URI the editor gave it.
        publish(open ? open->uri : uriOfPath(QDir(folder).filePath(name)),
                diagnosticsFor(report.diagnostics, name, lines, folder));
    }
    // A file whose findings are all mended hears so once.
    QSet<QString> &published = m_published[folder];
    for (const QString &uri : std::as_const(published)) {
        if (!sent.contains(uri))
            publish(uri, QJsonArray());
    }
    published = withFindings;
    return out;
}

Checker::Story LanguageServer::storyOnDisk(const QString &folder,
                                           QList<Checker::Diagnostic> &findings)
{
    const std::optional<QByteArray> folders = whereTheFoldersLead(folder);
    StoryRead &kept = m_reads[folder];
    if (!folders || kept.folders != *folders)
        kept = StoryRead{folders.value_or(QByteArray()), {}, {}, {}};
    Checker::Story story;
    story.folder = folder;
    for (int n = 0; n < Checker::EventCount; ++n) {
        const QStringList paths = eventPaths(folder, n);
        const std::optional<QByteArray> files = folders ? howFilesStand(paths) : std::nullopt;
        const size_t i = size_t(n);
        if (files && !kept.files[i].isEmpty() && kept.files[i] == *files) {
            story.events[i] = kept.events[i];
            findings += kept.findings[i];
            continue;
        }
        QList<Checker::Diagnostic> own;
        story.events[i] = Checker::readEventFile(folder, n, own);
        findings += own;
        // What was read is what the files hold only if none changed meanwhile.
        if (files && howFilesStand(paths) == files) {
            kept.files[i] = *files;
            kept.events[i] = story.events[i];
            kept.findings[i] = std::move(own);
        } else {
            kept.files[i].clear();
        }
    }
    if (folders && whereTheFoldersLead(folder) != folders)
        kept = StoryRead{};
    return story;
}

const LanguageServer::Document *LanguageServer::document(const QJsonObject &params) const
{
    const auto it = m_documents.constFind(uriOf(params));
    return it == m_documents.constEnd() ? nullptr : &*it;
}

QString LanguageServer::lineAt(const Document &document, const QJsonObject &params) const
{
    const int line = params.value("position").toObject().value("line").toInt(-1);
    return line >= 0 && line < document.lines.size() ? document.lines.at(line) : QString();
}

int serve(QIODevice &in, QIODevice &out)
{
    LanguageServer server;
    // The week is played on a thread of its own once the client pauses, so that
    // the messages that come meanwhile (an author typing on) are answered at once
    // and not after it.
    std::optional<LanguageServer::WeekToPlay> playing;
    std::future<Checker::EndingAnalysis> analysis;
    const auto finish = [&] {
        for (const QJsonObject &reply : server.weekPlayed(*playing, analysis.get()))
            writeMessage(out, reply);
        playing.reset();
    };
    for (;;) {
        if (!playing && server.hasPendingWork() && !inputWaiting(in)) {
            playing = server.takePendingWeek();
            analysis = std::async(std::launch::async, [story = playing->story] {
                return Checker::analyseEndings(story);
            });
        }
        if (playing) {
            if (analysis.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) {
                finish();
                continue;
            }
            if (!inputWaiting(in, 10))
                continue;
        }
        const Frame frame = readFrame(in);
        if (frame.kind == Frame::Kind::End)
            return server.exitCode();
        if (frame.kind == Frame::Kind::BadFrame) {
            // Without a length the next message cannot be found: answer once and stop.
            writeMessage(out, errorResponse(QJsonValue::Null, ErrorCode::ParseError,
                                            QCoreApplication::translate(
                                                "LanguageServer", "a message without a readable "
                                                                  "Content-Length header")));
            return 1;
        }
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(frame.body, &error);
        if (!json.isObject()) {
            writeMessage(out, errorResponse(
                                  QJsonValue::Null,
                                  json.isNull() ? ErrorCode::ParseError : ErrorCode::InvalidRequest,
                                  json.isNull() ? error.errorString()
                                                : QCoreApplication::translate("LanguageServer",
                                                                              "not a message")));
            continue;
        }
        for (const QJsonObject &reply : server.handle(json.object()))
            writeMessage(out, reply);
        if (server.exited())
            return server.exitCode();
    }
}

} // namespace Lsp
