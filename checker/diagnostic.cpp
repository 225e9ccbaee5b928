// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/diagnostic.h"

#include <algorithm>

namespace Checker {

namespace {

// Builds findings, puts them in order and turns them into compiler-style text lines. Both builders
// fill the same fields, and only the severity differs. Formatting yields one line for the finding
// and one for each of its direct notes, while sorting works on the list separately and leaves the
// notes inside their finding.
const char *severityName(Severity severity, bool warningsAreErrors)
{
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return warningsAreErrors ? "error" : "warning";
    case Severity::Note:
        break;
    }
    return "note";
}

QString formatOne(const Diagnostic &d, bool warningsAreErrors)
{
    QString where = d.file;
    if (d.line > 0)
        where += QStringLiteral(":%1:%2").arg(d.line).arg(qMax(d.column, 1));
    // The multi-argument arg() substitutes in one pass, so a "%1" inside a message or file name
    // stays as it is.
    QString text = QStringLiteral("%1: %2: %3")
                       .arg(where, QString::fromLatin1(severityName(d.severity, warningsAreErrors)),
                            d.message);
    if (warningsAreErrors && d.severity == Severity::Warning)
        text += QStringLiteral(" [--werror]");
    return text;
}

// Event files sort by number: "ibent/10" after "ibent/09".
int fileOrder(const QString &file)
{
    bool ok = false;
    // Base ten, so "ibent/09" gives 9 despite the leading zero. A last part that is no number
    // ranks as 1000, after the numbered event files below that.
    const int number = file.section(u'/', -1).toInt(&ok);
    return ok ? number : 1000;
}

} // namespace

Diagnostic makeDiagnostic(Rule rule, const QString &file, int line, int column,
                          const QString &message)
{
    Diagnostic d = makeNote(rule, file, line, column, message);
    d.severity = ruleInfo(rule).level;
    return d;
}

Diagnostic makeNote(Rule rule, const QString &file, int line, int column, const QString &message)
{
    Diagnostic d;
    d.severity = Severity::Note;
    d.rule = rule;
    d.file = file;
    d.line = line;
    d.column = column;
    d.message = message;
    return d;
}

QStringList formatDiagnostic(const Diagnostic &diagnostic, bool warningsAreErrors)
{
    QStringList lines{formatOne(diagnostic, warningsAreErrors)};
    for (const Diagnostic &note : diagnostic.notes)
        lines += formatOne(note, false);
    return lines;
}

void sortDiagnostics(QList<Diagnostic> &diagnostics)
{
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic &a, const Diagnostic &b) {
                         const int fa = fileOrder(a.file), fb = fileOrder(b.file);
                         if (fa != fb)
                             return fa < fb;
                         // Different paths can share a rank, as all unnumbered ones do; comparing
                         // the paths keeps each file's findings together.
                         if (a.file != b.file)
                             return a.file < b.file;
                         if (a.line != b.line)
                             return a.line < b.line;
                         return a.column < b.column;
                     });
}

QString columnsText(int first, int width)
{
    if (width == 0)
        return QStringLiteral("columns %1 to the end").arg(first);
    if (width == 1)
        return QStringLiteral("column %1").arg(first);
    // Both ends are included: first 3, width 2 gives "columns 3-4".
    return QStringLiteral("columns %1-%2").arg(first).arg(first + width - 1);
}

QString quoted(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\"));
    return u'"' + shown + u'"';
}

} // namespace Checker
