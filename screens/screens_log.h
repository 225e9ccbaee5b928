// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLoggingCategory>

/// The screens' journey (which window shows, a refused click or run, quit), at
/// debug level; warnings only by default.
Q_DECLARE_LOGGING_CATEGORY(lcScreens)
