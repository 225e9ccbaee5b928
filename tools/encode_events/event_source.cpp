// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "tools/encode_events/event_source.h"

#include "engine/script_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringDecoder>

#include <cerrno>
#include <limits>
#if defined(Q_OS_UNIX)
#include <signal.h>
#include <sys/types.h>
#endif

namespace EventSource {

namespace {

QString codePoint(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

QString characterText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// Every place of one line that cannot go into the event file. A character must
// come back from cp932 as itself: "¥" encodes to 0x5C, which the game reads back
// as a backslash, a line break in a message.
void lineProblems(const QString &line, int lineNumber, QList<Problem> &out)
{
    const std::optional<QByteArray> bytes = Module1::encodeCp932(line);
    if (bytes && Module1::decodeCp932(*bytes) == line)
        return;
    int column = 0;
    for (char32_t c : line.toUcs4()) {
        ++column;
        const QString one = characterText(c);
        const std::optional<QByteArray> encoded = Module1::encodeCp932(one);
        if (!encoded) {
            out += {lineNumber, column,
                    QCoreApplication::translate("Checker",
                                                "character %1 (%2) has no code page 932 form")
                        .arg(codePoint(c), one)};
            continue;
        }
        const QString back = Module1::decodeCp932(*encoded);
        if (back != one) {
            const QList<uint> backPoints = back.toUcs4();
            const char32_t b = backPoints.isEmpty() ? U'\0' : char32_t(backPoints.first());
            out += {lineNumber, column,
                    QCoreApplication::translate("Checker",
                                                "character %1 (%2) has no code page 932 form: "
                                                "the game would read it as %3 (%4)")
                        .arg(codePoint(c), one, codePoint(b), back)};
        }
    }
}

QList<QByteArray> sourceLines(const QByteArray &source)
{
    QList<QByteArray> lines = source.split('\n');
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &raw : lines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
    }
    return lines;
}

// The column of the first bad byte sequence: the decoder puts U+FFFD in its
// place (a U+FFFD written as such has no cp932 form either).
int firstBadColumn(const QString &line)
{
    const qsizetype at = line.indexOf(QChar(0xFFFD));
    return at < 0 ? 1 : int(QStringView(line).left(at).toUcs4().size()) + 1;
}

} // namespace

Decoded decode(const QByteArray &source)
{
    Decoded out;
    const QList<QByteArray> lines = sourceLines(source);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(lines[i]);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (utf8.hasError()) {
            out.problems += {number, firstBadColumn(line),
                             QCoreApplication::translate("Checker", "bytes that are not UTF-8")};
        } else {
            lineProblems(line, number, out.problems);
        }
        out.lines += line;
    }
    return out;
}

Encoded encode(const QByteArray &source, const QString &fileName)
{
    Encoded out;
    const Decoded decoded = decode(source);
    out.problems = decoded.problems;
    if (!out.problems.isEmpty()) {
        out.error = problemText(fileName, out.problems.first());
        return out;
    }
    for (const QString &line : decoded.lines) {
        out.bytes += *Module1::encodeCp932(line);
        out.bytes += "\r\n";
    }
    return out;
}

QString problemText(const QString &fileName, const Problem &problem)
{
    return QCoreApplication::translate("Checker", "%1:%2:%3: error: %4")
        .arg(fileName)
        .arg(problem.line)
        .arg(problem.column)
        .arg(problem.what);
}

QString sourceNameOf(const QString &eventName)
{
    return eventName + QStringLiteral(".rfn");
}

QString watchMarkerName()
{
    return QStringLiteral("ibent/.rufunari-watch");
}

bool watchWritesSource(const QString &storyFolder, const QString &sourcePath)
{
    const QString marker = QDir(storyFolder).filePath(watchMarkerName());
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
#if defined(Q_OS_UNIX)
    // A watch that was killed leaves its marker behind; its process is gone.
    if (pid > std::numeric_limits<pid_t>::max() || (::kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return false;
#endif
    const QDateTime began = QFileInfo(marker).lastModified();
    const QDateTime saved = QFileInfo(sourcePath).lastModified();
    return saved.isValid() && began.isValid() && saved >= began;
}

} // namespace EventSource
