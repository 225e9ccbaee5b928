// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class QIODevice;

// The Language Server Protocol's wire form: JSON-RPC 2.0 messages, each behind a
// "Content-Length: N" header and a blank line, over the server's stdin and stdout.

namespace Lsp {

/// The JSON-RPC error codes the server answers with.
enum class ErrorCode {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    ServerNotInitialized = -32002,
};

/// What reading the next message gave.
struct Frame
{
    enum class Kind { Message, BadFrame, End } kind = Kind::End;
    QByteArray body; ///< the JSON text, for a message
};

/// Reads the next framed message from `in`, waiting for it. A header without a
/// Content-Length, or one larger than `maxBody`, is a bad frame; its body cannot
/// be found, so the stream is given up after it. End is the end of the input.
Frame readFrame(QIODevice &in, qint64 maxBody = 64 * 1024 * 1024);

/// `body` with its header, as written to the client.
QByteArray frame(const QByteArray &body);

/// Writes one message and flushes it.
void writeMessage(QIODevice &out, const QJsonObject &message);

/// A response to the request `id`.
QJsonObject response(const QJsonValue &id, const QJsonValue &result);
/// An error response to the request `id` (null when the request could not be read).
QJsonObject errorResponse(const QJsonValue &id, ErrorCode code, const QString &message);
/// A notification from the server.
QJsonObject notification(const QString &method, const QJsonObject &params);

/// A position in a document: zero-based line and character (UTF-16 code units,
/// which is what a QString index counts).
QJsonObject documentPosition(int line, int character);
QJsonObject range(int line, int startCharacter, int endLine, int endCharacter);

/// The local path a file: URI names; empty for any other scheme.
QString pathOfUri(const QString &uri);
/// The file: URI of a local path.
QString uriOfPath(const QString &path);

} // namespace Lsp
