// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The shape of an event file as the runner will take it: which lines are
// statements, which are answer captions, which belong to the blocks of a choice
// (F) or a flag branch (K), and every way through those blocks.
//
// The story sources keep three rules so that a miscounted block length cannot
// pass unnoticed (the runner itself never checks one):
//   - a block holds single-line statements only, so its length counts the same
//     whether it is executed (statements) or skipped (lines);
//   - every non-empty block ends with a Z, and no other Z stands in it;
//   - a blank line follows the last block.

namespace StoryWalk {

struct Branch
{
    int line = 0;   ///< index of the F or K statement
    QChar letter;   ///< 'F' or 'K'
    int flag = 0;   ///< K only
    int first1 = 0; ///< index of the first line of block 1
    int count1 = 0;
    int first2 = 0;
    int count2 = 0;
};

struct Structure
{
    QList<Branch> branches;
    QList<int> captions;
    QStringList problems; ///< "LINE: what", 1-based lines
};

/// True for the letters that make a one-line statement.
bool isSingleLineStatement(const QString &line);

/// True for a line the runner executes as a command.
bool isStatement(const QString &line);

Structure analyse(const QStringList &lines);

/// Every way through the file, each as the indexes of the statements executed,
/// in order. Needs a structure without problems.
QList<QList<int>> paths(const Structure &structure, const QStringList &lines);

/// The lines of an event file as the game reads them; false when it cannot be opened.
bool readEvent(const QString &path, QStringList &lines);

} // namespace StoryWalk
