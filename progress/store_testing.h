// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>

// What tests and fuzzers do to the progress store; the game uses none of it.
namespace Module1 {

/// Puts the store under another configuration folder; empty for the player's
/// own.
void setStoreConfigFolder(const QString &folder);
/// The folder setStoreConfigFolder chose; empty for the player's own.
QString storeConfigFolder();

/// `hook` is called with the key after each write is on disk (or refused), on
/// the thread that wrote it.
void setAfterStoreWrite(std::function<void(const QString &key)> hook);

/// Forgets that a write was refused, for a test that runs several refusals.
void resetStoreFailure();

/// The store as at program start, in the configuration folder it has: every
/// write asked for is made, writes are made at once again, no refusal is
/// remembered and no observer or hook is set.
void resetProgressStore();

} // namespace Module1
