// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The source form authors write a story in (UTF-8, one statement a line, LF or
// CR LF), and its encoding into the event file the game reads: code page 932
// with CR LF after every line. The story build, rufunari-check's source checks
// and its --write-events all go through here, so a source means the same to
// each of them.

namespace EventSource {

/// A place in a source that the event file cannot hold as written.
struct Problem
{
    int line = 0;   ///< 1-based
    int column = 0; ///< 1-based, in characters of the line as decoded
    QString what;   ///< "character U+2661 (♡) has no code page 932 form"
};

/// A source read as the game will read its event file: one text per line (the
/// byte order mark dropped), and every character or byte sequence that has no
/// faithful code page 932 form. A line that is not UTF-8 is kept with U+FFFD in
/// place of its bad bytes.
struct Decoded
{
    QStringList lines;
    QList<Problem> problems;
};

Decoded decode(const QByteArray &source);

/// The event file of a source, or nothing when `source` has a problem.
struct Encoded
{
    QByteArray bytes;        ///< the event file; only meaningful when `problems` is empty
    QList<Problem> problems; ///< every place that cannot be encoded, in order
    QString error;           ///< "FILE:LINE:COLUMN: error: ..." for the first problem
};

/// Encodes `source`; `fileName` is only used in the error message.
Encoded encode(const QByteArray &source, const QString &fileName);

/// "FILE:LINE:COLUMN: error: WHAT".
QString problemText(const QString &fileName, const Problem &problem);

/// The source name of event file `eventName`: "ibent/03" → "ibent/03.rfn".
QString sourceNameOf(const QString &eventName);

/// The file `rufunari --watch` keeps in a story's ibent/ while it runs, holding
/// its process id: "ibent/.rufunari-watch". The watch writes every source saved
/// while it runs to its event file.
QString watchMarkerName();

/// True when a watch that is running keeps the event files of `storyFolder`
/// written from their sources and `sourcePath` was saved since it began: the
/// watch writes that event file, if it has not already.
bool watchWritesSource(const QString &storyFolder, const QString &sourcePath);

} // namespace EventSource
