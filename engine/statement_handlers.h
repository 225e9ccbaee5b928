// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/fields.h"
#include "engine/statement_layout.h"

#include <QString>

// The runner's handler of each statement, one per command letter, named by what
// the statement does. They are defined in engine/runner.cpp in table order, and
// each row of the statement table (engine/statement_layout.cpp) names its own.
// Only the runner calls them; the checker reads the same rows for their fields.

namespace Module1 {

/// Which executor a statement runs in: RunEvent's loop or RunLine inside a
/// block. The choice's wait differs between the two.
enum class Level { Top, Nested };

/// One statement being executed: the run's one line buffer, the executor's
/// working values (already holding the statement's decoded fields) and which
/// executor it is.
struct Statement
{
    QString &line;
    WorkingValues &values;
    Level level;
};

namespace Handlers {
void showScene(Statement &s);     ///< A
void showCharacter(Statement &s); ///< B
void showView(Statement &s);      ///< C
void pause(Statement &s);         ///< D
void playSound(Statement &s);     ///< E
void offerChoice(Statement &s);   ///< F
void addAffection(Statement &s);  ///< G
void showMessage(Statement &s);   ///< H
void showTitleCard(Statement &s); ///< I
void loadSprites(Statement &s);   ///< J
void branchOnFlag(Statement &s);  ///< K
void setFlag(Statement &s);       ///< L
void doNothing(Statement &s);     ///< Z
} // namespace Handlers

} // namespace Module1
