// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "tools/encode_events/event_source.h"

#include "engine/script_file.h"

#include <QList>
#include <QStringDecoder>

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

// Why one line cannot go into the event file, or nothing when it can. A
// character must come back from cp932 as itself: "¥" encodes to 0x5C, which
// the game reads back as a backslash, a line break in a message.
QString lineProblem(const QString &line)
{
    const std::optional<QByteArray> bytes = Module1::encodeCp932(line);
    if (bytes && Module1::decodeCp932(*bytes) == line)
        return QString();
    for (char32_t c : line.toUcs4()) {
        const QString one = characterText(c);
        const std::optional<QByteArray> encoded = Module1::encodeCp932(one);
        if (!encoded)
            return QStringLiteral("character %1 (%2) has no code page 932 form")
                .arg(codePoint(c), one);
        const QString back = Module1::decodeCp932(*encoded);
        if (back != one) {
            const QList<uint> backPoints = back.toUcs4();
            const char32_t b = backPoints.isEmpty() ? U'\0' : char32_t(backPoints.first());
            return QStringLiteral("character %1 (%2) has no code page 932 form: "
                                  "the game would read it as %3 (%4)")
                .arg(codePoint(c), one, codePoint(b), back);
        }
    }
    return QStringLiteral("line has no code page 932 form");
}

} // namespace

Encoded encode(const QByteArray &source, const QString &fileName)
{
    Encoded out;
    QList<QByteArray> lines = source.split('\n');
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines[i];
        if (raw.endsWith('\r'))
            raw.chop(1);
        const auto fail = [&](const QString &why) {
            out.bytes.clear();
            out.error = QStringLiteral("%1:%2: error: %3").arg(fileName).arg(i + 1).arg(why);
            return out;
        };
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8.decode(raw);
        if (utf8.hasError())
            return fail(QStringLiteral("not valid UTF-8"));
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString problem = lineProblem(line);
        if (!problem.isEmpty())
            return fail(problem);
        out.bytes += *Module1::encodeCp932(line);
        out.bytes += "\r\n";
    }
    return out;
}

} // namespace EventSource
