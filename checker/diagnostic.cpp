// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/diagnostic.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>

namespace Checker {

namespace {

QString severityName(Severity severity, bool warningsAreErrors)
{
    switch (severity) {
    case Severity::Error:
        return QCoreApplication::translate("Checker", "error");
    case Severity::Warning:
        return warningsAreErrors ? QCoreApplication::translate("Checker", "error")
                                 : QCoreApplication::translate("Checker", "warning");
    case Severity::Note:
        break;
    }
    return QCoreApplication::translate("Checker", "note");
}

QString formatOne(const Diagnostic &d, bool warningsAreErrors)
{
    QString where = d.file;
    if (d.line > 0)
        where += QStringLiteral(":%1:%2").arg(d.line).arg(qMax(d.column, 1));
    QString text = QStringLiteral("%1: %2: %3")
                       .arg(where, severityName(d.severity, warningsAreErrors), d.message);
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

QStringList nearestNames(const QString &wanted, const QStringList &names)
{
    // Restricted Damerau-Levenshtein: a swap of two neighbours counts as one.
    const auto distance = [](const QString &a, const QString &b) {
        const qsizetype n = a.size();
        const qsizetype m = b.size();
        std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
        for (qsizetype i = 0; i <= n; ++i)
            d[size_t(i)][0] = int(i);
        for (qsizetype j = 0; j <= m; ++j)
            d[0][size_t(j)] = int(j);
        for (qsizetype i = 1; i <= n; ++i) {
            for (qsizetype j = 1; j <= m; ++j) {
                const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
                int best =
                    std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                              d[size_t(i - 1)][size_t(j - 1)] + cost});
                if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                    best = std::min(best, d[size_t(i - 2)][size_t(j - 2)] + 1);
                d[size_t(i)][size_t(j)] = best;
            }
        }
        return d[size_t(n)][size_t(m)];
    };
    // One slip in a short name, up to three in a long one.
    const int farthest = int(std::clamp<qsizetype>(wanted.size() / 4, 1, 3));
    int least = farthest + 1;
    QStringList nearest;
    for (const QString &name : names) {
        if (name == wanted)
            continue;
        const int d = distance(wanted, name);
        if (d < least) {
            least = d;
            nearest.clear();
        }
        if (d == least)
            nearest.append(name);
    }
    nearest.sort();
    return nearest.mid(0, 3);
}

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
        return QCoreApplication::translate("Checker", "columns %1 to the end").arg(first);
    if (width == 1)
        return QCoreApplication::translate("Checker", "column %1").arg(first);
    return QCoreApplication::translate("Checker", "columns %1-%2")
        .arg(first)
        .arg(first + width - 1);
}

QString quoted(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\\"));
    return u'"' + shown + u'"';
}

} // namespace Checker
