// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/rules.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Checker {

/// A change that mends a finding: `text` in place of `length` characters from
/// `column` (1-based) of the finding's line.
struct Fix
{
    QString description; ///< "did you mean bell.wav?", also a note of the finding
    int column = 0;
    int length = 0;
    QString text;
};

/// One finding about an event file, located the way compilers locate theirs so
/// an editor can jump to it.
struct Diagnostic
{
    Severity severity = Severity::Error;
    Rule rule = Rule::FieldNotANumber; ///< what kind of finding; notes carry their finding's
    QString file;                      ///< relative to the application folder, e.g. "ibent/03"
    int line = 0;                      ///< 1-based; 0 for the file as a whole
    int column = 0;                    ///< 1-based character column of the decoded line
    QString message;
    QList<Diagnostic> notes; ///< printed right after it
    QList<Fix> fixes;        ///< what an editor can offer to mend it, nearest first
};

/// The names among `names` nearest to `wanted` in letters typed, added, dropped
/// or swapped, at most three at the least distance; none when even the nearest
/// is too far to be a slip of the keyboard.
QStringList nearestNames(const QString &wanted, const QStringList &names);

/// A finding of `rule`, as severe as the rule says.
Diagnostic makeDiagnostic(Rule rule, const QString &file, int line, int column,
                          const QString &message);

/// A note to print under a finding of `rule`.
Diagnostic makeNote(Rule rule, const QString &file, int line, int column, const QString &message);

/// "ibent/03:17:5: error: ..." and one more line per note. With
/// `warningsAreErrors` a warning is printed as an error.
QStringList formatDiagnostic(const Diagnostic &diagnostic, bool warningsAreErrors = false);

/// Sorts by file, line and column; findings at the same place keep their order.
void sortDiagnostics(QList<Diagnostic> &diagnostics);

/// The columns of a field for messages: "column 2", "columns 3-4", "columns 4 to the end".
QString columnsText(int first, int width);

/// Text quoted for a message.
QString quoted(const QString &text);

} // namespace Checker
