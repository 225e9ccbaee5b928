// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

/// A settings store of its own for one test: the store is pointed at a fresh,
/// empty configuration folder, so no test sees another's keys, and back at the
/// one before when the fixture goes.
class StoreFixture
{
public:
    StoreFixture();
    ~StoreFixture();
    StoreFixture(const StoreFixture &) = delete;
    StoreFixture &operator=(const StoreFixture &) = delete;

    QString folder() const;
    QString file() const;

private:
    QTemporaryDir m_config;
    QString m_before;
};

/// The [setting] group as it stands in a store file, read without the game's
/// store, so the exact text of every value is seen. Empty when the file cannot be read.
QMap<QString, QString> storedText(const QString &file);

/// Writes `bytes` as the whole of the file at `path`, making its folder first
/// (fails the calling test when not all of it is written).
void writeFile(const QString &path, const QByteArray &bytes);

/// Every byte of the file at `path`; empty when it cannot be read.
QByteArray readFile(const QString &path);

/// A folder its owner cannot write into while this lives: read-only by its mode
/// bits, and immutable (chattr +i) where they do not hold, as for root. Its
/// files stay as writable as they were. Writable again when it goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    /// Whether nothing can be made in the folder now; a test that needs it
    /// skips when neither way is open to this user.
    bool holds() const { return m_holds; }

private:
    QString m_path;
    bool m_immutable = false;
    bool m_holds = false;
};

/// The lock tests start their own program again as a second copy of the game
/// that holds the store's lock: these are its arguments.
QStringList lockHolderArguments(const QString &lockFile);

/// Called first in a lock test's main(): when started with
/// lockHolderArguments(), takes the lock the way the store does, prints
/// "locked", keeps it until its input closes (or it is killed) and returns
/// the copy's exit status. Nothing for any other command line.
std::optional<int> holdLockWhenAsked(int argc, char **argv);
