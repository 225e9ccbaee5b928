// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/diagnostic.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace Checker {

/// The event numbers the screens play: 0 the introductions, 1 to 7 the days, 10, 9
/// and 8 the endings of rank 1, 2 and 3.
constexpr int EventCount = 11;
constexpr int FirstDay = 1;
constexpr int LastDay = 7;

/// What an event is to the player: "day 3", "the rank 2 ending", "the introductions".
QString eventRole(int number);

/// The decoded lines of an event file, kept as one text and where each line
/// starts: a file of millions of short lines would otherwise cost several times
/// its size in per-line strings. A line read from it is a QString that refers
/// into that text, so it stays valid while the lines live and are not appended to.
class EventLines
{
public:
    EventLines() = default;
    EventLines(const QStringList &lines); // NOLINT: lists are how tests write stories

    qsizetype size() const { return m_starts.size(); }
    bool isEmpty() const { return m_starts.isEmpty(); }
    QString operator[](qsizetype i) const;
    QString at(qsizetype i) const { return (*this)[i]; }

    /// Room for `characters` more characters, so that a file is read without
    /// growing the text.
    void reserve(qsizetype characters) { m_text.reserve(m_text.size() + characters); }
    EventLines &operator+=(QStringView line);
    /// Appends a line of cp932 bytes, decoded the way the runner decodes it.
    void appendCp932(const QByteArray &bytes);

    class const_iterator
    {
    public:
        const_iterator(const EventLines *lines, qsizetype i) : m_lines(lines), m_i(i) {}
        QString operator*() const { return (*m_lines)[m_i]; }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_i != other.m_i; }

    private:
        const EventLines *m_lines;
        qsizetype m_i;
    };
    bool operator==(const EventLines &other) const
    {
        return m_starts == other.m_starts && m_text == other.m_text;
    }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QString m_text;
    QList<qsizetype> m_starts;
};

/// One event file, its lines decoded exactly as the runner reads them.
struct EventFile
{
    int number = 0;
    QString name; ///< "ibent/03"
    bool exists = false;
    EventLines lines;
};

struct Story
{
    QString folder;
    std::array<EventFile, EventCount> events;
};

/// What stands at `path` when it is there but is no file the game can read:
/// "a FIFO", "a device", "a folder", "a socket" or "a link that leads nowhere".
/// Empty for a regular file and for nothing at all.
QString specialFileKind(const QString &path);

/// Where `relative` leads when a link takes it out of the application folder
/// `folder` (the resolved path); empty when it stays inside or does not exist.
/// The data folders ibent/, img/ and snd/ count as inside wherever they lead,
/// as in an installed game, whose data folders are links into the system's.
QString linkOutside(const QString &folder, const QString &relative);

/// linkOutside for many files of one folder, the folder's own places resolved
/// once.
class FolderInside
{
public:
    explicit FolderInside(const QString &folder);
    QString linkOutside(const QString &relative) const;

private:
    QString m_folder;
    std::vector<QByteArray> m_inside; ///< resolved, each ending in '/'
};

/// Reads ibent/00 to ibent/10 of an application folder with the engine's line
/// reader. Bytes that are not code page 932, missing event files, event files
/// that are not regular files and links that leave the folder are reported.
Story readStory(const QString &folder, QList<Diagnostic> &findings);
/// One event file of readStory, `number` 0 to 10.
EventFile readEventFile(const QString &folder, int number, QList<Diagnostic> &findings);

/// What of a story the ending analysis plays: every line, but with the text at
/// the end of a message, title card or sound statement and every comment left
/// out. Text fields feed no score, flag or block length (they have a working
/// value of their own), and the lines stay where they are, so two stories with
/// the same played text reach the same scores, flags and endings by the same
/// answers: an analysis made for one stands for the other.
QString playedText(const Story &story);

} // namespace Checker
