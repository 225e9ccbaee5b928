// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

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
