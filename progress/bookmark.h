// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/progress_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// The bookmark (しおり): the one place in a day the player stopped at, kept in a
// file of its own beside the store, "bookmark.ini", written the safe way the
// store is. The store's keys never change for it: a player who never stops in
// the middle of a day never has the file.
namespace Module1 {

/// Which way the day was reached, so that its end goes on the same way: the
/// next-day dialog (a new game's day 1 too), or day select.
enum class DayRoad { NextDay, DaySelect };

/// The store's keys as they stood when the bookmark was kept: day_Cnt,
/// game_Rank, t_Love and t_Love21 to t_Love26. A store that no longer holds
/// them has moved on, and the bookmark no longer fits it.
using StoreStamp = std::array<qint16, 9>;

struct Bookmark
{
    qint16 day = 1; ///< 1 to 7
    DayRoad road = DayRoad::NextDay;
    /// The place in the day: the wait reached and the answers given before it.
    int waits = 1;
    QList<qint16> answers;
    /// What the day started from: the score, the flags (the day-7 rule applied)
    /// and whether a view was in force and of which type.
    qint16 score = 0;
    EventFlags flags{};
    qint16 viewOn = 0;
    qint16 viewType = 0;
    /// The SHA-256 of the day's event file, in hex: an edited file plays another way.
    QByteArray eventHash;
    StoreStamp store{};
    bool operator==(const Bookmark &) const = default;
};

/// The bookmark file: "bookmark.ini" beside the progress store.
QString bookmarkFile();

/// The file's text, and back; nothing when any line is missing, doubled, out of
/// range or unknown (a bookmark is all or nothing: a part of one would play
/// another day).
QByteArray bookmarkText(const Bookmark &bookmark);
std::optional<Bookmark> bookmarkFromText(const QByteArray &text);

/// The longest file that can be a bookmark; a larger one is not read.
constexpr qint64 BookmarkFileMost = 64 * 1024;

/// What the bookmark file holds.
enum class BookmarkFile {
    None,       ///< no file
    Kept,       ///< a bookmark
    Damaged,    ///< a file that is no bookmark
    TooLarge,   ///< larger than BookmarkFileMost, not read
    NotAFile,   ///< a FIFO, a device or a folder: never read nor replaced
    Unreadable, ///< a file the player may not read
};
struct StoredBookmark
{
    BookmarkFile state = BookmarkFile::None;
    std::optional<Bookmark> bookmark;
};
StoredBookmark loadBookmark();

/// Writes the bookmark at once; an empty text when it is on the disk, or why
/// not. A FIFO or device in its place is left alone, and the write fails.
QString saveBookmark(const Bookmark &bookmark);

/// Removes the bookmark file (a regular file only); an empty text when there is
/// none left, or why it stays.
QString dropBookmark();

/// Moves a damaged bookmark aside to "bookmark.ini.damaged", so that nothing
/// the player had is lost and it is not offered again; empty text when done.
QString setDamagedBookmarkAside();

/// The store's keys as the store file holds them now.
StoreStamp storeStamp();

} // namespace Module1
