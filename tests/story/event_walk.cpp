// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "event_walk.h"

#include "engine/fields.h"
#include "engine/script_file.h"

namespace StoryWalk {

namespace {

const QString kLetters = QStringLiteral("ABCDEFGHIJKLZ");
const QString kSingleLine = QStringLiteral("ABCDEGHIJLZ");

QString at(int index, const QString &what)
{
    return QStringLiteral("%1: %2").arg(index + 1).arg(what);
}

} // namespace

bool isStatement(const QString &line)
{
    return !line.isEmpty() && kLetters.contains(line.front());
}

bool isSingleLineStatement(const QString &line)
{
    return !line.isEmpty() && kSingleLine.contains(line.front());
}

Structure analyse(const QStringList &lines)
{
    Structure s;
    const int n = int(lines.size());
    int i = 0;
    while (i < n) {
        const QString &line = lines[i];
        if (!line.startsWith(u'F') && !line.startsWith(u'K')) {
            ++i;
            continue;
        }
        Branch b;
        b.line = i;
        b.letter = line.front();
        std::optional<qint16> n1, n2;
        int first = i + 1;
        if (b.letter == u'F') {
            n1 = Module1::numberField(line, 2, 2);
            n2 = Module1::numberField(line, 4, 2);
            for (int c = i + 1; c <= i + 2 && c < n; ++c) {
                s.captions.append(c);
                if (lines[c].trimmed().isEmpty() || isStatement(lines[c]))
                    s.problems.append(at(c, QStringLiteral("answer caption \"%1\" looks like a "
                                                           "statement or is empty")
                                                .arg(lines[c])));
            }
            first = i + 3;
        } else {
            const std::optional<qint16> flag = Module1::numberField(line, 2, 1);
            n1 = Module1::numberField(line, 3, 2);
            n2 = Module1::numberField(line, 5, 2);
            if (!flag || *flag < 0) {
                s.problems.append(at(i, QStringLiteral("no flag index in \"%1\"").arg(line)));
                ++i;
                continue;
            }
            b.flag = *flag;
        }
        if (!n1 || !n2 || *n1 < 0 || *n2 < 0) {
            s.problems.append(at(i, QStringLiteral("no block lengths in \"%1\"").arg(line)));
            ++i;
            continue;
        }
        b.first1 = first;
        b.count1 = *n1;
        b.first2 = first + *n1;
        b.count2 = *n2;
        const int after = b.first2 + b.count2;
        if (after > n) {
            s.problems.append(at(i, QStringLiteral("the blocks run past the end of the file")));
            break;
        }
        for (const auto &[start, count] : {std::pair{b.first1, b.count1}, {b.first2, b.count2}}) {
            for (int k = start; k < start + count; ++k) {
                const QString &inner = lines[k];
                if (inner.startsWith(u'F') || inner.startsWith(u'K'))
                    s.problems.append(
                        at(k, QStringLiteral("a choice or branch inside a block "
                                             "has the wrong length for one outcome")));
                else if (!isSingleLineStatement(inner))
                    s.problems.append(
                        at(k, QStringLiteral("a comment or blank line inside a block")));
                else if (inner.startsWith(u'Z') && k != start + count - 1)
                    s.problems.append(at(k, QStringLiteral("Z inside a block: the lengths of "
                                                           "the statement on line %1 are off")
                                                .arg(i + 1)));
            }
            if (count > 0 && !lines[start + count - 1].startsWith(u'Z'))
                s.problems.append(
                    at(start + count - 1, QStringLiteral("a block of the statement on line %1 does "
                                                         "not end with Z: its lengths are off")
                                              .arg(i + 1)));
        }
        if (after < n && !lines[after].isEmpty())
            s.problems.append(at(after, QStringLiteral("no blank line after the blocks of the "
                                                       "statement on line %1: its lengths are off")
                                            .arg(i + 1)));
        s.branches.append(b);
        i = after;
    }
    return s;
}

QList<QList<int>> paths(const Structure &structure, const QStringList &lines)
{
    QList<QList<int>> out;
    const qsizetype branches = structure.branches.size();
    Q_ASSERT(branches < 16);
    for (qsizetype choice = 0; choice < (qsizetype(1) << branches); ++choice) {
        QList<int> path;
        int i = 0;
        qsizetype next = 0;
        while (i < lines.size()) {
            if (next < branches && structure.branches[next].line == i) {
                const Branch &b = structure.branches[next];
                path.append(i);
                const bool second = (choice >> next) & 1;
                const int first = second ? b.first2 : b.first1;
                const int count = second ? b.count2 : b.count1;
                for (int k = first; k < first + count; ++k)
                    path.append(k);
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
