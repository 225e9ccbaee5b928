// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "lsp/protocol.h"

#include <QFileDevice>
#include <QIODevice>
#include <QJsonDocument>
#include <QUrl>

namespace Lsp {

namespace {

// One header line, without its CR LF; nothing at the end of the input. A
// pipe hands over what it has, so this waits for more until the line is whole.
std::optional<QByteArray> readHeaderLine(QIODevice &in)
{
    QByteArray line;
    for (;;) {
        char c = 0;
        if (!in.getChar(&c)) {
            if (in.waitForReadyRead(-1))
                continue;
            if (line.isEmpty())
                return std::nullopt;
            return line;
        }
        if (c == '\n') {
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        line.append(c);
        // No header this server reads is long; a stream of bytes without a line
        // break is not the protocol.
        if (line.size() > 4096)
            return line;
    }
}

bool readExactly(QIODevice &in, qint64 size, QByteArray &body)
{
    body.clear();
    // Grown by what comes, not by what the header claims: a header that lies
    // costs nothing.
    while (body.size() < size) {
        const QByteArray part = in.read(qMin<qint64>(size - body.size(), 1024 * 1024));
        // A file or a pipe read blocks and comes back empty only at its end; a
        // socket-like device says by waitForReadyRead whether more will come.
        if (part.isEmpty() && !in.waitForReadyRead(-1))
            return false;
        body.append(part);
    }
    return true;
}

} // namespace

Frame readFrame(QIODevice &in, qint64 maxBody)
{
    std::optional<qint64> length;
    bool sawHeader = false;
    for (;;) {
        const std::optional<QByteArray> line = readHeaderLine(in);
        if (!line)
            return {sawHeader ? Frame::Kind::BadFrame : Frame::Kind::End, {}};
        if (line->isEmpty()) {
            if (!sawHeader)
                continue; // blank lines between messages
            break;
        }
        sawHeader = true;
        const qsizetype colon = line->indexOf(':');
        if (colon < 0)
            return {Frame::Kind::BadFrame, {}};
        if (line->left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 value = line->mid(colon + 1).trimmed().toLongLong(&ok);
            if (!ok || value < 0)
                return {Frame::Kind::BadFrame, {}};
            length = value;
        }
    }
    if (!length || *length > maxBody)
        return {Frame::Kind::BadFrame, {}};
    Frame frame{Frame::Kind::Message, {}};
    if (!readExactly(in, *length, frame.body))
        return {Frame::Kind::BadFrame, {}};
    return frame;
}

QByteArray frame(const QByteArray &body)
{
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void writeMessage(QIODevice &out, const QJsonObject &message)
{
    out.write(frame(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    // A QFile on stdout buffers; the client waits for every byte of the answer.
    if (auto *file = qobject_cast<QFileDevice *>(&out))
        file->flush();
}

QJsonObject response(const QJsonValue &id, const QJsonValue &result)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

QJsonObject errorResponse(const QJsonValue &id, ErrorCode code, const QString &message)
{
    return {{"jsonrpc", "2.0"},
            {"id", id},
            {"error", QJsonObject{{"code", int(code)}, {"message", message}}}};
}

QJsonObject notification(const QString &method, const QJsonObject &params)
{
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

QJsonObject documentPosition(int line, int character)
{
    return {{"line", line}, {"character", character}};
}

QJsonObject range(int line, int startCharacter, int endLine, int endCharacter)
{
    return {{"start", documentPosition(line, startCharacter)},
            {"end", documentPosition(endLine, endCharacter)}};
}

QString pathOfUri(const QString &uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString uriOfPath(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace Lsp
