// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/statement_layout.h"

#include <QString>
#include <QtGlobal>

// How the blocks of a choice (F) and a flag branch (K) are played. The runner
// plays by these rules and the checker's ending analysis predicts by them, so
// the two always take the same lines.
//
// A block that runs executes its length in statements, each with whatever lines
// it reads; a block that is skipped passes over its length in lines. The two
// agree only while every statement of the block is one line long.

namespace Module1 {

/// Nested blocks deeper than this are not executed: the statement at that depth
/// does nothing.
constexpr int MaxBlockNesting = 256;

/// Whether a statement `depth` blocks deep (0 at the top level, 1 in a block of a
/// top-level F or K) is executed at all.
constexpr bool withinNestingLimit(int depth)
{
    return depth <= MaxBlockNesting;
}

/// Whether a block that runs stops before its next statement. Past the end of the
/// file the line buffer keeps its last line (`lineRead` false), and each missing
/// line executes that line again; a choice or branch repeated that way would open
/// the same blocks again and again without end, so the block stops there instead.
inline bool blockStopsAt(bool lineRead, const QString &buffer)
{
    if (lineRead)
        return false;
    const StatementLayout *layout = statementLayoutOf(buffer);
    return layout && layout->opensBlocks;
}

/// A block that runs: `length` statements, each read by `readLine` (true while a
/// line was read) into `buffer` and executed by `run`, unless `ended` says the
/// run is over or blockStopsAt() stops the block.
template <typename ReadLine, typename Run, typename Ended>
void runBlock(qint16 length, const QString &buffer, ReadLine readLine, Run run, Ended ended)
{
    for (int i = 0; i < length && !ended(); ++i) {
        if (blockStopsAt(readLine(), buffer))
            return;
        run();
    }
}

/// A block that is skipped: `length` lines passed over (none for a length of 0
/// or less), fewer where the file ends first.
template <typename ReadLine> void skipBlock(qint16 length, ReadLine readLine)
{
    for (int i = 0; i < length && readLine(); ++i) {
    }
}

/// The two blocks of an F or K stand one after the other: the block `taken`
/// (0 the first, 1 the second) runs and the other is skipped, in file order.
template <typename Run, typename Skip>
void takeBlock(int taken, qint16 first, qint16 second, Run run, Skip skip)
{
    if (taken == 0) {
        run(first);
        skip(second);
    } else {
        skip(first);
        run(second);
    }
}

} // namespace Module1
