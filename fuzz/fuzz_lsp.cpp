// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Any bytes through the language server, the way an editor's pipe hands them
// over. The first byte chooses how the rest is read: odd, as the raw stream
// (headers, lengths and bodies as they come) served by a server of its own;
// even, as message bodies split at form feeds, each given its own correct
// header, handed to one server that lives as long as the process, as an
// editor's session does, so what it keeps from one input to the next is
// exercised too. The starting inputs are sessions that open, edit, hover and
// close the days of a story beside them.
//
// Every reply must be a framed JSON-RPC 2.0 message: a response with an id that
// is a number, a string or null and exactly one of result and error, or a
// notification with a method and no id. In the framed form every request the
// server read before exit must be answered under its id.

#include "fuzz_support.h"

#include "lsp/language_server.h"
#include "lsp/protocol.h"

#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The ids of the requests among `bodies` the server reads before exit, each with
// the number of times it comes.
QHash<QString, int> requestIds(const QList<QByteArray> &bodies)
{
    QHash<QString, int> ids;
    for (const QByteArray &body : bodies) {
        const QJsonDocument json = QJsonDocument::fromJson(body);
        if (!json.isObject())
            continue;
        const QJsonObject message = json.object();
        const QJsonValue id = message.value("id");
        if (!message.contains("id")) {
            if (message.value("method").toString() == QLatin1String("exit"))
                break;
            continue;
        }
        // A response from the client is answered by nothing.
        if (!message.contains("method") &&
            (message.contains("result") || message.contains("error")))
            continue;
        if (id.isDouble() || id.isString())
            ++ids[QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact))];
    }
    return ids;
}

// `unanswered` holds the requests sent, when they are known (the framed form).
void checkReply(const QJsonObject &reply, QHash<QString, int> *unanswered)
{
    if (reply.value("jsonrpc").toString() != QLatin1String("2.0"))
        Fuzz::fail("a reply without \"jsonrpc\": \"2.0\"");
    if (!reply.contains("id")) {
        if (!reply.value("method").isString() || reply.contains("result") ||
            reply.contains("error"))
            Fuzz::fail("a notification without a method, or with a result");
        const QJsonObject params = reply.value("params").toObject();
        if (reply.value("method").toString() == QLatin1String("textDocument/publishDiagnostics") &&
            (!params.value("uri").isString() || !params.value("diagnostics").isArray()))
            Fuzz::fail("published diagnostics without a URI or a list");
        return;
    }
    const QJsonValue id = reply.value("id");
    if (!id.isDouble() && !id.isString() && !id.isNull())
        Fuzz::fail("a response whose id is neither a number, a string nor null");
    if (reply.contains("method") || reply.contains("result") == reply.contains("error"))
        Fuzz::fail("a response without exactly one of result and error");
    if (reply.contains("error")) {
        const QJsonObject error = reply.value("error").toObject();
        if (!error.value("code").isDouble() || !error.value("message").isString())
            Fuzz::fail("an error without a code and a message");
    }
    if (unanswered && !id.isNull()) {
        const QString key =
            QString::fromUtf8(QJsonDocument(QJsonArray{id}).toJson(QJsonDocument::Compact));
        auto it = unanswered->find(key);
        if (it == unanswered->end() || *it == 0)
            Fuzz::fail("a response to an id no request gave, or a second one");
        --*it;
    }
}

} // namespace

// Each input costs the server some 17 MB in 120,000 allocations (every edit
// checks the whole story again), all freed by its end. AddressSanitizer holds
// the last 256 MB of freed memory back from reuse to catch late uses, and never
// gives memory back, so with that quarantine a run grows past 1 GB in minutes
// while less than 50 MB is live. A quarter of it still holds back the frees of
// the last few inputs; what is passed on the command line wins.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool raw = data[0] & 1;
    QByteArray input = Fuzz::bytesOf(data + 1, size - 1);
    QList<QByteArray> bodies;
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    if (raw) {
        QBuffer in(&input);
        in.open(QIODevice::ReadOnly);
        const int status = Lsp::serve(in, out);
        if (status != 0 && status != 1)
            Fuzz::fail("an exit status other than 0 and 1");
    } else {
        static auto *server = new Lsp::LanguageServer;
        bodies = input.split('\f');
        for (const QByteArray &body : std::as_const(bodies)) {
            // The stream from the editor, as serve() reads it.
            QByteArray framed = Lsp::frame(body);
            QBuffer in(&framed);
            in.open(QIODevice::ReadOnly);
            const Lsp::Frame frame = Lsp::readFrame(in);
            const QJsonDocument json = QJsonDocument::fromJson(frame.body);
            if (!json.isObject()) {
                Lsp::writeMessage(
                    out, Lsp::errorResponse(QJsonValue::Null, Lsp::ErrorCode::ParseError, "x"));
                continue;
            }
            for (const QJsonObject &reply : server->handle(json.object()))
                Lsp::writeMessage(out, reply);
            if (server->exited()) {
                delete server;
                server = new Lsp::LanguageServer;
                break;
            }
        }
        for (const QJsonObject &reply : server->finishPendingWork())
            Lsp::writeMessage(out, reply);
        // A server shut down answers nothing more: the next input meets a new one.
        if (server->exitCode() == 0) {
            delete server;
            server = new Lsp::LanguageServer;
        }
    }

    QHash<QString, int> unanswered = requestIds(bodies);
    QBuffer replies(&output);
    replies.open(QIODevice::ReadOnly);
    for (;;) {
        const Lsp::Frame frame = Lsp::readFrame(replies);
        if (frame.kind == Lsp::Frame::Kind::End)
            break;
        if (frame.kind == Lsp::Frame::Kind::BadFrame)
            Fuzz::fail("a reply that is not framed");
        const QJsonDocument json = QJsonDocument::fromJson(frame.body);
        if (!json.isObject())
            Fuzz::fail("a reply that is no JSON object");
        checkReply(json.object(), raw ? nullptr : &unanswered);
    }
    if (!raw) {
        for (auto it = unanswered.cbegin(); it != unanswered.cend(); ++it) {
            if (*it != 0)
                Fuzz::fail("a request that was never answered");
        }
    }
    return 0;
}
