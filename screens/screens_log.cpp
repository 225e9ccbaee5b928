// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/screens_log.h"

// Which window shows, and why a click was refused, are traces for whoever asks
// with QT_LOGGING_RULES (rufunari.screens.debug=true), not a player's terminal.
Q_LOGGING_CATEGORY(lcScreens, "rufunari.screens", QtWarningMsg)
