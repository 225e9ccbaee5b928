// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "lsp/requests.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

class QIODevice;

namespace Lsp {

/// A Language Server Protocol server for event files: diagnostics as the
/// documents open and change (the story is checked as a whole, with the text
/// the editor holds in place of each open file), hover, completion and go to
/// definition. It is driven one message at a time, so a test can hold a whole
/// exchange without pipes.
class LanguageServer
{
public:
    /// Answers one message from the client: the responses and notifications to
    /// send, in order.
    QList<QJsonObject> handle(const QJsonObject &message);

    /// True once the client sent exit; the process then ends with exitCode().
    bool exited() const { return m_exited; }
    /// 0 when shutdown came before exit, 1 otherwise, as the protocol asks.
    int exitCode() const { return m_shutdown ? 0 : 1; }

private:
    struct Document
    {
        QString uri;
        StoryPlace place;
        QString text;
        QStringList lines;
    };

    QList<QJsonObject> request(const QString &method, const QJsonValue &id,
                               const QJsonObject &params);
    QList<QJsonObject> notificationFromClient(const QString &method, const QJsonObject &params);
    /// Checks the story `folder` with the open documents in it, and publishes the
    /// findings of each of its event files that is open or had findings before.
    QList<QJsonObject> publishStory(const QString &folder);
    const Document *document(const QJsonObject &params) const;
    QString lineAt(const Document &document, const QJsonObject &params) const;

    QHash<QString, Document> m_documents; ///< by URI
    /// For each story folder, the URIs whose diagnostics were last published non-empty.
    QHash<QString, QSet<QString>> m_published;
    bool m_initialized = false;
    bool m_shutdown = false;
    bool m_exited = false;
};

/// Serves one client over `in` and `out` until it exits or the input ends;
/// returns the exit status.
int serve(QIODevice &in, QIODevice &out);

} // namespace Lsp
