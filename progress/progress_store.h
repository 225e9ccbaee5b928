// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/safe_file.h"

#include <QString>
#include <QtGlobal>

// The persistent part of the progress record, kept in the per-user settings
// store: application "Rufunari", group "setting", one decimal text per key.
namespace Module1 {

/// Resets the record for a new game (day 1, no rank, score 0, flags 0 to 9
/// clear) and stores the day keys 1 to 6, "game_Rank" and "day_Cnt", in that
/// order. "t_Love" keeps its stored value until the first day ends.
void NewGame();

/// Replaces game_Rank, day_Cnt, t_Love and t_Love2(1..6) by the stored values,
/// or by the defaults (1 for day_Cnt, 0 otherwise) where a key is absent or does
/// not hold a decimal 16-bit number. The event flags are left alone.
void LoadProgress();

/// Ends the day day_Cnt (1 to 7): stores "t_Love", keeps the score as t_Love2
/// of that day (days 1 to 6 only), stores the day's key, advances day_Cnt and
/// stores it.
void EndDay();

/// After an ending of rank `rank` has been played: stores "t_Love", then
/// "game_Rank" as `rank`.
void storeEnding(qint16 rank);

/// Stores one key of the group as the decimal text of `value`, by itself.
void saveProgressValue(const QString &key, qint16 value);

/// From here on the writes are made by a thread of their own, so a new game or
/// the end of a day does not wait for the disk. They are made in the order they
/// were asked for, each key by itself, so a program stopped between two writes
/// leaves the earlier keys written and the later ones as they were. Every read
/// waits for the writes asked for before it. The game turns this on at start.
void setStoreWritesInBackground(bool background);

/// Returns once every write asked for so far is on disk (or refused and told).
/// The game calls it before a screen shows a day as done, and before it ends.
void flushProgressWrites();

/// Reads one key of the group from the store file alone; `fallback` when it is
/// absent or not the decimal text of a 16-bit number.
qint16 readProgressValue(const QString &key, qint16 fallback);

/// The key of day `day`: "t_Love2" followed by the day, so day 3 is "t_Love23".
QString dayKey(int day);

/// The file that holds the store: <config>/Rufunari/Rufunari.ini, <config>
/// being $XDG_CONFIG_HOME (or ~/.config).
QString progressStoreFile();

/// From here on the store is <configFolder>/Rufunari/Rufunari.ini: a story an
/// author plays from a folder of their own keeps its progress there, apart from
/// the player's. Called before anything is read or stored.
void keepStoreIn(const QString &configFolder);

/// Called once, at the first write that does not reach the disk (a read-only
/// folder, a full disk, a lock that cannot be taken, a store that is a link to
/// something other than a regular file), with the store's file. It is called
/// from inside the write, so it must not wait for the player: the keys that
/// follow are written once it returns. The game goes on either way.
using StoreFailureObserver = SafeWriter::FailureObserver;
void setStoreFailureObserver(StoreFailureObserver observer);
/// True once a write has been refused since start.
bool storeWriteFailed();

/// The store's state: where it lives and the writer its keys go through. The
/// functions above all work on this one.
class ProgressStore
{
public:
    /// <config>/Rufunari/Rufunari.ini.
    QString file() const;
    SafeWriter &writer() { return m_writer; }

private:
    friend void setStoreConfigFolder(const QString &folder); // progress/store_testing.h
    friend QString storeConfigFolder();

    QString m_configFolder;
    SafeWriter m_writer;
};

/// The program's progress store.
ProgressStore &progressStore();

} // namespace Module1
