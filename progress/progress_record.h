// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <array>

// The progress record: the day reached, the ending rank, the affection score and
// the event flags. Every value is a 16-bit signed number, as the settings store and
// the event scripts see them.
namespace Module1 {

/// Truth values as the scripts and the runner signals use them.
constexpr qint16 True = -1;
constexpr qint16 False = 0;

/// The event flags `ev_Flag(0..10)`: eleven 16-bit values, 0 clear. Scripts
/// reach flags 0 to 9 only, since a flag index has one column.
using EventFlags = std::array<qint16, 11>;

/// Whether `index` names an event flag (0 to 10). A flag branch treats any other
/// index as a clear flag, and a set-flag statement stores nothing.
constexpr bool isFlagIndex(qint16 index)
{
    return index >= 0 && index < qint16(std::tuple_size_v<EventFlags>);
}

/// The record of one program run. A new record is the program-start state, all
/// zero; a test starts from one by assigning `progress() = {}`.
struct ProgressRecord
{
    /// The day to be played next (1 after a new game, 8 once day 7 is played;
    /// while an ending plays it holds the ending's event number 8, 9 or 10 in
    /// memory only).
    qint16 day_Cnt = 0;
    /// 0 before any ending, 1 to 3 the rank of the ending reached.
    qint16 game_Rank = 0;
    /// The affection score.
    qint16 t_Love = 0;
    /// t_Love at the end of days 1 to 6; index 0 is unused.
    std::array<qint16, 7> t_Love2{};
    /// Event flags 0 to 10; scripts reach 0 to 9. Never stored.
    EventFlags ev_Flag{};
};

/// The program's progress record: the screens, the store and the runner all
/// work on this one.
ProgressRecord &progress();

} // namespace Module1
