// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "event_walk.h"

#include "engine/fields.h"
#include "engine/script_file.h"
#include "engine/statement_layout.h"

using Module1::Command;
using Module1::StatementLayout;
using Module1::statementLayoutOf;

namespace StoryWalk {

namespace {

// Turns a zero-based list index into the one-based line number an editor shows: index 12 gives
// "13: ...". The number is filled in first, so a percent sign in the message is not taken for a
// place marker.
QString at(int index, const QString &what)
{
    return QStringLiteral("%1: %2").arg(index + 1).arg(what);
}

// A line without a layout is not a statement, so it opens nothing.
bool opensBlocks(const QString &line)
{
    const StatementLayout *layout = statementLayoutOf(line);
    return layout && layout->opensBlocks;
}

bool isNothing(const QString &line)
{
    const StatementLayout *layout = statementLayoutOf(line);
    return layout && layout->command == Command::Nothing;
}

// The statement's fields decoded as the runner decodes them, from fresh working
// values, and the working values whose field did not decode.
struct DecodedFields
{
    Module1::WorkingValues values;
    // analyse() looks here before it uses a value, so what a failed decode leaves in values does
    // not matter.
    QList<Module1::WorkingSlot> failed;
};

// Goes on after a failure, so failed lists each slot that did not decode and the caller can judge
// only those it needs.
DecodedFields decodedFields(const StatementLayout &layout, const QString &line)
{
    DecodedFields out;
    for (const Module1::FieldLayout &field : layout.fields) {
        if (!Module1::decodeField(field, line, out.values))
            out.failed.append(field.slot);
    }
    return out;
}

} // namespace

bool isStatement(const QString &line)
{
    return statementLayoutOf(line) != nullptr;
}

// Captions and blocks take up further lines, so a statement with either is not complete on its own
// line.
bool isSingleLineStatement(const QString &line)
{
    const StatementLayout *layout = statementLayoutOf(line);
    return layout && layout->captionLines == 0 && !layout->opensBlocks;
}

// Walks the top level and jumps over the blocks of each accepted branch, so branches come out in
// file order and never overlap, which paths() relies on. With two captions and lengths 3 and 2, a
// branch at index 4 has blocks at 7 to 9 and 10 to 11, and index 12 must be blank.
Structure analyse(const QStringList &lines)
{
    Structure s;
    const int n = int(lines.size());
    int i = 0;
    while (i < n) {
        const QString &line = lines[i];
        const StatementLayout *layout = statementLayoutOf(line);
        if (!layout || !layout->opensBlocks) {
            ++i;
            continue;
        }
        Branch b;
        b.line = i;
        b.letter = layout->letter();
        // The table puts a branch's flag index in the number value and the two
        // block lengths in the first and second field values.
        using Module1::WorkingSlot;
        const DecodedFields fields = decodedFields(*layout, line);
        const Module1::WorkingValues &v = fields.values;
        for (int c = i + 1; c <= i + layout->captionLines && c < n; ++c) {
            // Captions are recorded before the lengths are checked, so they stay listed even if
            // the branch is then dropped.
            s.captions.append(c);
            if (lines[c].trimmed().isEmpty() || isStatement(lines[c]))
                s.problems.append(at(c, QStringLiteral("answer caption \"%1\" looks like a "
                                                       "statement or is empty")
                                            .arg(lines[c])));
        }
        const int first = i + 1 + layout->captionLines;
        if (layout->command == Command::FlagBranch) {
            if (fields.failed.contains(WorkingSlot::Number) || v.number < 0) {
                s.problems.append(at(i, QStringLiteral("no flag index in \"%1\"").arg(line)));
                // Without usable values the end of the blocks is unknown. The branch is dropped
                // and the walk resumes on the next line, reading its captions and blocks as
                // ordinary lines.
                ++i;
                continue;
            }
            b.flag = v.number;
        }
        if (fields.failed.contains(WorkingSlot::First) ||
            fields.failed.contains(WorkingSlot::Second) || v.first < 0 || v.second < 0) {
            s.problems.append(at(i, QStringLiteral("no block lengths in \"%1\"").arg(line)));
            ++i;
            continue;
        }
        b.first1 = first;
        b.count1 = v.first;
        b.first2 = first + v.first;
        b.count2 = v.second;
        const int after = b.first2 + b.count2;
        if (after > n) {
            s.problems.append(at(i, QStringLiteral("the blocks run past the end of the file")));
            // No line is left to resume from, so the walk ends without recording this branch.
            break;
        }
        for (const auto &[start, count] : {std::pair{b.first1, b.count1}, {b.first2, b.count2}}) {
            for (int k = start; k < start + count; ++k) {
                const QString &inner = lines[k];
                // Tested first because a nested branch also fails the single-line test and would
                // get the wrong message. It is reported but not recorded as a branch.
                if (opensBlocks(inner))
                    s.problems.append(
                        at(k, QStringLiteral("a choice or branch inside a block "
                                             "has the wrong length for one outcome")));
                else if (!isSingleLineStatement(inner))
                    s.problems.append(
                        at(k, QStringLiteral("a comment or blank line inside a block")));
                else if (isNothing(inner) && k != start + count - 1)
                    s.problems.append(at(k, QStringLiteral("Z inside a block: the lengths of "
                                                           "the statement on line %1 are off")
                                                .arg(i + 1)));
            }
            // An empty block is accepted; without the count test this would look at the line
            // before the block.
            if (count > 0 && !isNothing(lines[start + count - 1]))
                s.problems.append(
                    at(start + count - 1, QStringLiteral("a block of the statement on line %1 does "
                                                         "not end with Z: its lengths are off")
                                              .arg(i + 1)));
        }
        // The end of the file serves as well as a blank line, but a line holding only spaces is
        // reported.
        if (after < n && !lines[after].isEmpty())
            s.problems.append(at(after, QStringLiteral("no blank line after the blocks of the "
                                                       "statement on line %1: its lengths are off")
                                            .arg(i + 1)));
        // Problems inside the blocks do not drop the branch, so callers need to look at problems
        // too.
        s.branches.append(b);
        i = after;
    }
    return s;
}

// Lists the line indices of each possible run, one for every combination of outcomes; without
// branches there is exactly one. The structure must come from analyse() on the same lines.
QList<QList<int>> paths(const Structure &structure, const QStringList &lines)
{
    QList<QList<int>> out;
    const qsizetype branches = structure.branches.size();
    // The count doubles with each branch: 15 branches already give 32768 paths.
    Q_ASSERT(branches < 16);
    for (qsizetype choice = 0; choice < (qsizetype(1) << branches); ++choice) {
        QList<int> path;
        int i = 0;
        qsizetype next = 0;
        while (i < lines.size()) {
            if (next < branches && structure.branches[next].line == i) {
                const Branch &b = structure.branches[next];
                path.append(i);
                // Bit number next of choice picks the outcome. With two branches, choice 2 takes
                // the first block of branch 0 and the second block of branch 1.
                const bool second = (choice >> next) & 1;
                const int first = second ? b.first2 : b.first1;
                const int count = second ? b.count2 : b.count1;
                for (int k = first; k < first + count; ++k)
                    path.append(k);
                // Passes the captions and both blocks, so the block not taken never enters the
                // path.
                i = b.first2 + b.count2;
                ++next;
                continue;
            }
            if (isStatement(lines[i]))
                path.append(i);
            ++i;
        }
        out.append(path);
    }
    return out;
}

// Returns false and leaves lines as it was if the file cannot be opened. Otherwise the old content
// is replaced, and a file without lines gives an empty list and true.
bool readEvent(const QString &path, QStringList &lines)
{
    Module1::ScriptFile file;
    if (!file.open(path))
        return false;
    lines.clear();
    QString line;
    while (file.readLine(line))
        lines.append(line);
    return true;
}

} // namespace StoryWalk
