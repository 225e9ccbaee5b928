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

/// The day to be played next (1 after a new game, 8 once day 7 is played; while an
/// ending plays it holds the ending's event number 8, 9 or 10 in memory only).
extern qint16 day_Cnt;
/// 0 before any ending, 1 to 3 the rank of the ending reached.
extern qint16 game_Rank;
/// The affection score.
extern qint16 t_Love;
/// t_Love at the end of days 1 to 6; index 0 is unused.
extern std::array<qint16, 7> t_Love2;
/// Event flags 0 to 10; scripts reach 0 to 9. Never stored.
extern std::array<qint16, 11> ev_Flag;

/// Puts the whole record back to its program-start state (all zero).
void resetProgressRecord();

} // namespace Module1
