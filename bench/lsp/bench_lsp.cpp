// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// bench_lsp [EDITS] [TIMES]: starts the real `rufunari-check --lsp` on the
// shipped story (with TIMES, a copy of it whose days are TIMES as long),
// opens each day in turn as an editor would and makes EDITS changes of two
// kinds (the whole text sent each time, as the server asks): typing into the
// day's first message, which plays the week as before, and changing the day's
// first amount (G), which plays the week anew. Each change is timed from the
// moment it is written to the moment its diagnostics are read back, and for an
// amount also to the second publication, the one with the week played anew
// (the server plays it once the client pauses, which here is at once). Prints
// the median and the slowest per event and kind, and over all, with the goals:
// the answer to a change within 100 ms, and 30 ms for days 16 times as long
// (the server checks again only the day that changed); the week played anew
// within 0.5 s for days 4 times as long.

#include "engine/script_file.h"
#include "lsp/protocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The shipped story with each day's lines `times` over, in `folder`; the
// pictures and sounds are the shipped ones.
bool writeScaledStory(const QString &folder, int times)
{
    const QDir shipped(QStringLiteral(RUFUNARI_APP_DIR));
    const QDir into(folder);
    into.mkpath(QStringLiteral("ibent"));
    for (const char *data : {"img", "snd"})
        QFile::link(shipped.filePath(QLatin1String(data)), into.filePath(QLatin1String(data)));
    for (int n = 0; n <= 10; ++n) {
        const QString name = Module1::eventFileName(qint16(n));
        QFile in(shipped.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = in.readAll();
        if (!bytes.endsWith("\r\n"))
            bytes += "\r\n";
        QFile out(into.filePath(name));
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(n >= 1 && n <= 7 ? bytes.repeated(times) : bytes) < 0)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int edits = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int times = argc > 2 ? std::max(1, atoi(argv[2])) : 1;
    QTemporaryDir scaled;
    const QString folder = times == 1 ? QStringLiteral(RUFUNARI_APP_DIR) : scaled.path();
    if (times > 1 && !writeScaledStory(folder, times)) {
        std::fprintf(stderr, "bench_lsp: the shipped story is not built\n");
        return 1;
    }
    std::printf("the shipped story, days %dx as long\n", times);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(RUFUNARI_CHECK_PROGRAM), {QStringLiteral("--lsp")});
    if (!server.waitForStarted()) {
        std::fprintf(stderr, "bench_lsp: %s does not start\n", RUFUNARI_CHECK_PROGRAM);
        return 1;
    }
    int id = 0;
    const auto send = [&](const QJsonObject &message) {
        server.write(Lsp::frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    };
    // Reads until the diagnostics for `uri` come (others may come first).
    const auto diagnosticsFor = [&](const QString &uri) {
        for (;;) {
            const Lsp::Frame f = Lsp::readFrame(server);
            if (f.kind != Lsp::Frame::Kind::Message)
                return false;
            const QJsonObject m = QJsonDocument::fromJson(f.body).object();
            if (m.value("method") == "textDocument/publishDiagnostics" &&
                m.value("params").toObject().value("uri") == uri)
                return true;
        }
    };
    // Asks for a hover and reads until its answer: everything the server sent
    // before it has then been read.
    const auto answered = [&](const QJsonObject &at) {
        const int asked = ++id;
        send({{"jsonrpc", "2.0"}, {"id", asked}, {"method", "textDocument/hover"}, {"params", at}});
        for (;;) {
            const Lsp::Frame f = Lsp::readFrame(server);
            if (f.kind != Lsp::Frame::Kind::Message)
                return false;
            if (QJsonDocument::fromJson(f.body).object().value("id") == asked)
                return true;
        }
    };
    send({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "initialize"}, {"params", QJsonObject()}});
    Lsp::readFrame(server);
    send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", QJsonObject()}});

    std::vector<double> typing;
    std::vector<double> scoring;
    std::vector<double> weekPlayed;
    std::printf("%-10s %-22s %8s %8s\n", "event", "change", "median", "slowest");
    for (int n = 1; n <= 7; ++n) {
        const QString name = Module1::eventFileName(qint16(n));
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench_lsp: %s is not built\n", qPrintable(file.fileName()));
            return 1;
        }
        const QString text = QStringDecoder("Shift_JIS").decode(file.readAll());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        const qsizetype message =
            std::find_if(lines.begin(), lines.end(),
                         [](const QString &l) { return l.startsWith(u'H'); }) -
            lines.begin();
        const qsizetype amount = std::find_if(lines.begin(), lines.end(),
                                              [](const QString &l) { return l.startsWith(u'G'); }) -
                                 lines.begin();
        const QString uri = Lsp::uriOfPath(file.fileName());
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didOpen"},
              {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri},
                                                                  {"languageId", "rufunari"},
                                                                  {"version", 1},
                                                                  {"text", text}}}}}});
        diagnosticsFor(uri);
        int version = 1;
        const auto timeEdits = [&](qsizetype line, const QString &kind, auto edit,
                                   std::vector<double> &into, std::vector<double> *played) {
            if (line >= lines.size())
                return true;
            std::vector<double> times;
            const QString original = lines[line];
            for (int i = 0; i < edits; ++i) {
                lines[line] = edit(original, i);
                QElapsedTimer timer;
                timer.start();
                send({{"jsonrpc", "2.0"},
                      {"method", "textDocument/didChange"},
                      {"params",
                       QJsonObject{
                           {"textDocument", QJsonObject{{"uri", uri}, {"version", ++version}}},
                           {"contentChanges",
                            QJsonArray{QJsonObject{{"text", lines.join("\r\n")}}}}}}});
                if (!diagnosticsFor(uri))
                    return false;
                times.push_back(timer.nsecsElapsed() / 1e6);
                if (played) {
                    if (!diagnosticsFor(uri))
                        return false;
                    played->push_back(timer.nsecsElapsed() / 1e6);
                }
            }
            lines[line] = original;
            into.insert(into.end(), times.begin(), times.end());
            std::printf("%-10s %-22s %6.1f ms %6.1f ms\n", qPrintable(name), qPrintable(kind),
                        median(times), *std::max_element(times.begin(), times.end()));
            return true;
        };
        // One more character of the message each time.
        if (!timeEdits(
                message, QStringLiteral("typing in a message"),
                [](const QString &l, int i) { return l + QString(i + 1, u'あ'); }, typing, nullptr))
            return 1;
        // The amount from 0 to 9 and round again.
        if (!timeEdits(
                amount, QStringLiteral("changing an amount"),
                [](const QString &l, int i) {
                    return QStringLiteral("G%1").arg((i + 1 + l.mid(1).toInt()) % 10) + l.mid(2);
                },
                scoring, &weekPlayed))
            return 1;
        send({{"jsonrpc", "2.0"},
              {"method", "textDocument/didClose"},
              {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri}}}}}});
        // What the close publishes (the next day among it, when that has
        // findings) is read before the next day opens, so that no edit is timed
        // from a publication that came before it.
        if (!answered(QJsonObject{{"textDocument", QJsonObject{{"uri", uri}}},
                                  {"position", QJsonObject{{"line", 0}, {"character", 0}}}}))
            return 1;
    }
    send({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "shutdown"}});
    send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    server.waitForFinished();
    const QString answerGoal = QStringLiteral(" (goal %1 ms)").arg(times == 16 ? 30 : 100);
    const QString weekGoal = times == 4 ? QStringLiteral(" (goal 500 ms)") : QString();
    for (const auto &[kind, times] :
         {std::pair{"typing in a message", &typing}, std::pair{"changing an amount", &scoring},
          std::pair{"changing an amount, the week played", &weekPlayed}}) {
        if (times->empty())
            continue;
        std::printf("change -> diagnostics, %s, over %zu edits: median %.1f ms, slowest %.1f "
                    "ms%s\n",
                    kind, times->size(), median(*times),
                    *std::max_element(times->begin(), times->end()),
                    qPrintable(times == &weekPlayed ? weekGoal : answerGoal));
    }
    return 0;
}
