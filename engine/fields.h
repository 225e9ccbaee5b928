// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Field decoding for event statements. A statement's fields stand at fixed,
// 1-based character columns of the decoded line. Decoding never throws: a field
// that cannot be read is an empty optional, and the caller keeps the working value
// it already had.

namespace Module1 {

/// The working values an executor decodes a statement into. Several statements
/// share one value, and at the top level they carry over from one statement to
/// the next, which is what a failed decode falls back on.
struct WorkingValues
{
    QString text;         ///< A/C/E/H/I names and texts, J sprite prefix
    qint16 number = 0;    ///< B character, C view type, D seconds, F button counter, K flag
    qint16 first = 0;     ///< B pose, F/K block 1, H marker, J character, L flag
    qint16 second = 0;    ///< B column, F/K block 2, H speaker, J pose, L value
    qint16 sum = 0;       ///< G increment, J sprite tag
    qint16 wantedTag = 0; ///< B sprite tag searched for
};

/// The characters from column `first` on, at most `width` of them. A field that
/// starts past the end is empty; one that runs past it is cut short.
QString takeField(const QString &line, int first, int width);

/// Everything from column `first` to the end, or nothing when the line is shorter
/// than first - 1 characters.
std::optional<QString> takeRest(const QString &line, int first);

/// A decimal number with an optional sign and blanks around it, inside the 16-bit
/// range; nothing else.
std::optional<qint16> decodeNumber(QStringView text);

/// The number field at the given columns.
std::optional<qint16> numberField(const QString &line, int first, int width);

/// 16-bit arithmetic that fails instead of wrapping around.
std::optional<qint16> checkedAdd(qint16 a, qint16 b);
std::optional<qint16> checkedMul(qint16 a, qint16 b);

/// Stores `value` into `target` when there is one; the decode step's recovery rule.
inline bool storeInto(qint16 &target, std::optional<qint16> value)
{
    if (!value)
        return false;
    target = *value;
    return true;
}

} // namespace Module1
