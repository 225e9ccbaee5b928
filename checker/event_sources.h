// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/story.h"
#include "tools/encode_events/event_source.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The sources authors write events in: UTF-8 text, one statement a line, kept
// as ibent/NN.rfn beside (or instead of) the event file ibent/NN. The game reads
// only the event file; rufunari-check checks the source where there is one, at
// the lines the author wrote, and writes the event files from the sources.
namespace Checker {

/// A source is text an author types; one larger than this is no source.
constexpr qint64 SourceLimit = qint64(1) << 30;

/// Reads the source ibent/NN.rfn of `event` (number and name already set) when
/// the folder holds one: its lines, its characters that have no code page 932
/// form, and whether the event file beside it is that source as it stands. The
/// event then carries the source's name, so every finding about it names the
/// source. False when there is no source (nothing is changed then).
bool readEventSource(const QString &folder, EventFile &event, QList<Diagnostic> &findings);

/// Takes `source` (UTF-8 text) as the lines of `event`, whose name is the
/// source's, and reports each character the event file cannot hold. A language
/// server hands in the text an editor holds.
EventSource::Decoded readSourceText(EventFile &event, const QByteArray &source,
                                    QList<Diagnostic> &findings);

/// For an event file that turned out to be UTF-8 text: its lines as the author
/// meant them, and the one finding that says so.
void readUtf8EventFile(const QString &folder, EventFile &event, QList<Diagnostic> &findings);

} // namespace Checker
