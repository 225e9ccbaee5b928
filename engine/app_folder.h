// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace Module1 {

/// The folder that holds the running executable, whatever bytes its path holds
/// (see folderForNativePath).
QString executableFolder();

/// The application folder: the folder that holds the executable, unless
/// setAppFolder chose another. The data folders ibent/, img/ and snd/ lie in it.
QString appFolder();

/// Points the game at another application folder (tests, the checker); an
/// empty folder points it back at the executable's.
void setAppFolder(const QString &folder);

/// The folder setAppFolder chose; empty while the game plays the executable's.
QString chosenAppFolder();

/// The application folder joined with a path inside it, such as "ibent/07".
QString appPath(const QString &relative);

/// A path that reaches the folder `nativePath` names, as the system spells it.
/// A path whose bytes are not UTF-8 has no faithful QString; the folder is then
/// opened once and reached through /proc/self/fd, so that every file beneath it
/// can still be opened by name. Empty when such a folder cannot be opened.
QString folderForNativePath(const QByteArray &nativePath);

/// The bytes of `path` as the system spells it, made absolute. A folder reached
/// through /proc/self/fd (see folderForNativePath) is given by the name it was
/// opened by, so that a report can name it as the player did.
QByteArray nativePath(const QString &path);

/// What a data file is to the game. Only regular files are read: a FIFO would
/// block the game, and a device such as /dev/zero never ends.
enum class DataFileKind { Regular, Missing, Special };

/// The kind of the file at `path`, following links.
DataFileKind dataFileKind(const QString &path);

/// The bytes of the regular file at `path`; nothing when it is missing, not a
/// regular file, unreadable, or longer than `limit` bytes. Never blocks on a
/// FIFO.
std::optional<QByteArray> readDataFile(const QString &path, qint64 limit);

/// Opens the regular file at `path` for reading without blocking on a FIFO;
/// -1 when it is missing, not a regular file or unreadable. The descriptor is
/// in blocking mode and the caller closes it.
int openDataFile(const QString &path);

} // namespace Module1
