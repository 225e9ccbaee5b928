// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

namespace Module1 {

/// Keeps Qt's warning about a missing XDG_RUNTIME_DIR off the terminal. Qt
/// looks the runtime folder up whenever a GUI application starts (to see
/// whether it runs in a sandbox), and started without the variable (through su
/// or sudo -u, in a chroot or a CI container, by some display managers) it
/// warns that it uses a folder of its own instead. That works, and whoever
/// starts the game or the checker can do nothing about it. With
/// QT_LOGGING_RULES set, every message is shown as Qt shows it. Call first in
/// main(), before the application is made.
void hideRuntimeFolderWarning();

} // namespace Module1
