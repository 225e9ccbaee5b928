// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The endings the player has reached (思い出), each with when: a file of its own
// beside the progress store, which keeps only the last ending's rank for the
// title picture. One line an ending, "<rank> <UTC time, ISO 8601>", oldest
// first; an ending is added by appending its line to whatever the file holds,
// so a line this version cannot read stays in the file as it was.
namespace Module1 {

struct EndingSeen
{
    qint16 rank = 0; // 1 to 3, as game_Rank
    QDateTime when;  // UTC
    bool operator==(const EndingSeen &) const = default;
};

/// What reading the file found: the endings, and a word for the player when
/// it could not be read or held lines that are no ending (empty when all is
/// well, also when there is no file yet).
struct EndingsRead
{
    QList<EndingSeen> endings;
    QString problem;
};

/// The file: "endings-seen" beside the progress store.
QString endingsSeenFile();

/// The ending's name as its card writes it: かえりどり, また来週, 雨の駅.
QString endingTitle(qint16 rank);

/// The file's line for `ending`, with its end.
QByteArray endingLine(const EndingSeen &ending);
/// The endings in `text`; `unreadable` (if given) counts the lines that are none.
QList<EndingSeen> endingsFromText(const QByteArray &text, int *unreadable = nullptr);

/// The endings as the file holds them.
EndingsRead loadEndingsSeen();
/// Adds `ending` to the file at once, keeping every line already in it; false
/// (with a warning in the log) when it did not reach the disk, or when the
/// file is too large to be the game's and is left as it is.
bool recordEnding(const EndingSeen &ending);

} // namespace Module1
