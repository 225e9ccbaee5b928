// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/runner.h"
#include "progress/bookmark.h"

#include <QtGlobal>

#include <optional>

class QWidget;

// A day being played, with the ways to stop in it and to step back: the
// bookmark (しおり) and going back to an earlier message. A place in the day is
// the wait reached and the answers given; the stage, score, flags and sound
// there are made by playing the day again from its start with those answers,
// without waiting and in silence, so nothing of the runner is copied here.

/// Plays day `day` (1 to 7), reached by `road`, in the game window the caller
/// has shown, from the score and flags the record holds now. While it plays,
/// the player may keep a bookmark (F5, the menu) and go back to an earlier
/// message (Backspace, the menu, a message picked in the log); the store is
/// not written for either. With `from` the day first comes, in the same way,
/// to the bookmark's place. Returns as RunEvent does, never Stopped. When the
/// day is played through, a bookmark of it is used up and removed.
Module1::RunResult playDay(qint16 day, Module1::DayRoad road,
                           const Module1::Bookmark *from = nullptr);

/// Whether a day is being played by playDay (not a replay, not an ending).
bool dayInProgress();

/// The game window is closing or the game quitting: the day being played, if
/// any, is kept as the bookmark. True when one was kept.
bool keepBookmarkOnQuit();

/// Day select is coming with days 1 to `days` offered: reads the bookmark and
/// checks that it still fits the store and the day's event file. One that
/// does not is dropped, and the player told why over `parent`; so is a file
/// that cannot be a bookmark (damaged, too large, a FIFO or device,
/// unreadable), which is left as it is or, damaged, set aside. Returns the day
/// the bookmark belongs to, 0 for none.
qint16 checkBookmark(int days, QWidget *parent);

/// What the player chose for a day of day select that holds the bookmark.
enum class DayStart { FromStart, FromBookmark, Neither };
/// Day `day` was chosen on day select: with the bookmark on it, asks whether to
/// go on from it or from the day's start, and gives the bookmark for the first.
DayStart askDayStart(qint16 day, QWidget *parent, std::optional<Module1::Bookmark> &bookmark);

/// Connects the game window's ways to stop and step back (keys, menu, log) to
/// the day being played. Safe to call again.
void installDayStops();
