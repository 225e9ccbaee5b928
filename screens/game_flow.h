// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/runner.h"
#include "progress/game_rules.h"

#include <QtGlobal>

// The game's journey, all in one place: new game → day → next-day dialog → ... →
// day 7 → ending → title screen; continue → day select → day → next-day dialog
// or ending; the introductions; quitting. The windows only report their
// hot-spot clicks; installGameFlow() connects those reports to the steps below.

/// Connects the signals of every screen and of the game window, each time one
/// of them is made, to the steps of the journey. Once per program, before the
/// first window is made.
void installGameFlow();

// ---- the steps, by the hot spot that starts them ----------------------------

/// New game (title screen): resets and stores the record, plays day 1, stores
/// it and shows the next-day dialog.
void startNewGame();
/// Continue (title screen): reads the record, destroys the title screen and
/// offers the days reached on day select.
void enterDaySelect();
/// Character introductions (title screen): plays event 0, then back to the
/// title screen with the game window destroyed.
void playIntroductions();
/// A day image of day select: plays that day from the score stored at the end
/// of the day before.
void playSelectedDay(qint16 day);
/// Next day (next-day dialog): plays day day_Cnt; after day 7 the ending.
void playNextDay();
/// Back to the title screen, from day select, the next-day dialog or the
/// ending window; the title picture shows the rank reached.
void backToTitleFromDaySelect();
void backToTitleFromNextDay();
void backToTitleFromEnding();

namespace Module1 {

/// The ending step, with day 7 played and stored (day_Cnt 8) and the game window
/// hidden: chooses the rank, plays the ending's event file (10, 9 or 8, held in
/// day_Cnt meanwhile), stores the ending and shows the ending window with the
/// rank's card.
void PlayEnding(EndingRule rule);

} // namespace Module1

/// Whether the journey goes on after a run: only when the event file was played.
/// After Aborted the program is ending and nothing more may happen.
bool runCompleted(Module1::RunResult result);

/// Ends the program at once, as the title screen's quit does: every wait of a run
/// ends, nothing more is stored, every window goes, the event loop stops.
void quitGame();
