// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/diagnostic.h"
#include "checker/story.h"
#include "engine/block_rules.h"
#include "engine/fields.h"
#include "engine/statement_layout.h"

#include <QChar>
#include <QList>

#include <array>
#include <functional>
#include <vector>

namespace Checker {

/// One statement of an event file, where it stands when every block is read as
/// the statements it runs.
struct StatementNode
{
    int line = 0;  ///< 0-based index into the file's lines
    int end = 0;   ///< the line after the statement and all of its blocks
    int depth = 0; ///< 0 at the top level, 1 in a block of a top-level F or K, ...
    Module1::Command command = Module1::Command::Nothing;
    /// The working values as the statement leaves them: carried over at the top
    /// level, fresh inside a block.
    Module1::WorkingValues values;
    bool ownText = true;                    ///< H: the message text stands on the line
    std::array<std::vector<int>, 2> blocks; ///< F, K: the statements of each block
    std::vector<Module1::SpriteLoad> loads; ///< J: the slots it loads
};

struct EventLayout
{
    const EventFile *file = nullptr;
    std::vector<StatementNode> nodes;
    std::vector<int> topLevel;
};

/// Lays an event file out statement by statement with the engine's field rules,
/// visiting both blocks of every F and K, and reports fields that are not digits
/// of their width, lines too short for their fields, block lengths that make one
/// outcome go on at the wrong line, and blocks that run past the end of the file.
EventLayout layOutEvent(const EventFile &file, QList<Diagnostic> &findings);

/// layOutEvent one top-level statement at a time: `part` is called with the
/// statement and everything in its blocks (topLevel holds the one statement),
/// which is then let go, so that a long event never holds all of its
/// statements at once.
void layOutEventInParts(const EventFile &file, QList<Diagnostic> &findings,
                        const std::function<void(const EventLayout &part)> &part);

/// "the choice", "the flag branch", "the character statement", ...: the
/// statement table's description of the command.
QString statementWhat(Module1::Command command);

} // namespace Checker
