// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/ending_analysis.h"
#include "checker/event_checker.h"
#include "lsp/requests.h"

#include <QHash>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <optional>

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

    /// True when a story's text changed what its week plays and the findings
    /// published so far still carry the endings of the text before: the slow
    /// part, playing every answer of the week, waits until the client pauses.
    bool hasPendingWork() const { return !m_pending.isEmpty(); }
    /// Plays the week of every story waiting for it and publishes its findings.
    QList<QJsonObject> finishPendingWork();

    /// A week waiting to be played: the story as it was checked last, and what
    /// of it the week plays.
    struct WeekToPlay
    {
        QString folder;
        QString played;
        Checker::Story story;
    };
    /// Takes a waiting week off the list, for playing on a thread of its own
    /// while the server goes on answering; nothing when none waits.
    std::optional<WeekToPlay> takePendingWeek();
    /// The analysis of a week taken off the list: kept and published when the
    /// story still plays as it did, dropped when the text has moved on since (the
    /// newer text waits on the list already).
    QList<QJsonObject> weekPlayed(const WeekToPlay &week, const Checker::EndingAnalysis &analysis);

    /// What the server holds for a client at most, so that a session that never
    /// closes what it opens (or a hostile one) cannot grow it without end: the
    /// stories with open documents, the stories closed whose findings on disk
    /// are still shown, the text of one document and of all of them together
    /// (an event file of the game is a few kilobytes; the shipped story's
    /// sources are 56 KB in all).
    static constexpr int MaxOpenStories = 16;
    static constexpr int MaxClosedStories = 16;
    static constexpr qsizetype MaxDocumentChars = 4 * 1024 * 1024;
    static constexpr qsizetype MaxOpenChars = 16 * 1024 * 1024;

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
    /// Unless `playWeek`, a story whose week plays differently now keeps the
    /// endings found before and waits in m_pending.
    QList<QJsonObject> publishStory(const QString &folder, bool playWeek = false);
    /// Opens or replaces the document `uri` with `text`; nothing when the server
    /// holds as much as it may, and the client is told why.
    QList<QJsonObject> keepDocument(const QString &uri, const StoryPlace &place,
                                    const QString &text);
    /// Forgets what the server keeps of `folder` once none of its documents is
    /// open; its findings on disk stay shown until MaxClosedStories others close
    /// after it.
    QList<QJsonObject> storyClosed(const QString &folder);
    const Document *document(const QJsonObject &params) const;
    QString lineAt(const Document &document, const QJsonObject &params) const;

    QHash<QString, Document> m_documents; ///< by URI
    /// The ending analysis last made for each story folder, and what of the story
    /// it played (see playedText): typing a message or a comment plays the week
    /// the same way, so it is not played again.
    struct Endings
    {
        QString played;
        Checker::EndingAnalysis analysis;
    };
    QHash<QString, Endings> m_endings;
    /// By story folder, what the last check found in each event file: typing in
    /// one day checks that day again, not the week.
    QHash<QString, std::shared_ptr<Checker::CheckCache>> m_checks;
    /// By story folder, each event file as last read from disk, with what the
    /// reader said of it, kept while the files it was read from stand as they
    /// stood and the folders lead where they led (see storyOnDisk).
    struct StoryRead
    {
        QByteArray folders;
        std::array<QByteArray, Checker::EventCount> files; ///< empty: not kept
        std::array<Checker::EventFile, Checker::EventCount> events;
        std::array<QList<Checker::Diagnostic>, Checker::EventCount> findings;
    };
    QHash<QString, StoryRead> m_reads;
    /// The story in `folder` as the files on disk hold it, each event file read
    /// again only when it changed.
    Checker::Story storyOnDisk(const QString &folder, QList<Checker::Diagnostic> &findings);
    QHash<QString, WeekToPlay> m_pending; ///< by story folder, the weeks to be played again
    QHash<QString, QString> m_lastPlayed; ///< by story folder, what its text last checked plays
    /// For each story folder, the URIs whose diagnostics were last published non-empty.
    QHash<QString, QSet<QString>> m_published;
    QStringList m_closedStories; ///< oldest first, those with findings still shown
    /// By URI, the diagnostics last published non-empty: the code actions come
    /// from them.
    QHash<QString, QJsonArray> m_shown;
    bool m_hoverImages = false; ///< the client renders Markdown hovers
    bool m_initialized = false;
    bool m_shutdown = false;
    bool m_exited = false;
};

/// Serves one client over `in` and `out` until it exits or the input ends;
/// returns the exit status.
int serve(QIODevice &in, QIODevice &out);

} // namespace Lsp
