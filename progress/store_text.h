// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text of the store file: an INI file with one group, "setting", of
// key=value lines. The game reads and writes it itself rather than through a
// general settings class, so that a line damaged by hand or by another program
// costs only that line, and only this one file answers for a key.
namespace Module1 {

/// The text of `key` in the last "[setting]" group that holds it; nothing when
/// no group holds it. A header that is not exactly "[setting]" (such as
/// "[setting/]" or an unclosed "[setting") opens no group of ours, so the keys
/// below it are not read. A leading UTF-8 byte-order mark is ignored.
std::optional<QString> storedValue(const QByteArray &file, const QString &key);

/// The file with `key` set to `value`, every other line kept byte for byte.
/// The key's last line in a "[setting]" group is replaced, or a new line is added
/// at the end of the last such group (a new group at the end when there is
/// none). Lines this reader ignores (a damaged header with the lines under it, a
/// line of the group without "=") are commented out with "#", not dropped, so
/// any INI reader sees the same values this one does.
QByteArray withStoredValue(const QByteArray &file, const QString &key, const QString &value);

} // namespace Module1
