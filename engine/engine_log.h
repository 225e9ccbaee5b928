// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLoggingCategory>
#include <QString>

/// What the engine skipped (a file it could not open, a field that did not
/// decode, a picture or sound it could not load), at info level, and a trace of
/// every statement at debug level; each line names file and line.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

namespace Module1 {

/// Where the statement being executed stands, "ibent/03:17", for a diagnostic
/// line; empty when no event file is playing.
QString scriptPlace();

} // namespace Module1
