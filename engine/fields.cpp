// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/fields.h"

#include <limits>

namespace Module1 {

// Cuts fixed columns out of a statement line and turns them into 16-bit numbers, reporting failure
// as an empty optional. A number field goes through takeField and then decodeNumber, so a column
// past the line's end arrives as empty text and fails there. Nothing here keeps state between
// calls.
QString takeField(const QString &line, int first, int width)
{
    if (first < 1 || width <= 0 || first > line.size())
        return QString();
    return line.mid(first - 1, width);
}

std::optional<QString> takeRest(const QString &line, int first)
{
    // A line of exactly first - 1 characters still succeeds with empty text: for first = 3, two
    // characters give an empty string, one gives nothing.
    if (line.size() < first - 1)
        return std::nullopt;
    return line.mid(first - 1);
}

static bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

std::optional<qint16> decodeNumber(QStringView text)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text.at(i)))
        ++i;
    while (end > i && isBlank(text.at(end - 1)))
        --end;
    if (i == end)
        return std::nullopt;

    bool negative = false;
    if (text.at(i) == u'+' || text.at(i) == u'-') {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == end)
        return std::nullopt;

    // Accumulate in a wide type and stop as soon as the value leaves the 16-bit
    // range, so a long run of digits cannot overflow the accumulator.
    qint32 value = 0;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // 32768 must pass here because the sign is applied after the loop: "-32768" is valid,
        // while "32768" fails the range check below.
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(value);
}

std::optional<qint16> numberField(const QString &line, int first, int width)
{
    return decodeNumber(takeField(line, first, width));
}

static std::optional<qint16> narrow(qint32 v)
{
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(v);
}

std::optional<qint16> checkedAdd(qint16 a, qint16 b)
{
    return narrow(qint32(a) + qint32(b));
}

std::optional<qint16> checkedMul(qint16 a, qint16 b)
{
    // Even the largest product, -32768 * -32768 = 1073741824, fits 32 bits, so narrow() judges the
    // exact value.
    return narrow(qint32(a) * qint32(b));
}

} // namespace Module1
