// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/event_checker.h"

#include <QByteArray>
#include <QString>

namespace Checker {

/// What the report is printed as.
enum class ReportFormat { Text, Sarif, Json };

/// "text", "sarif" or "json"; nothing for any other name.
std::optional<ReportFormat> reportFormatNamed(const QString &name);

struct ReportTool
{
    QString name;    ///< "rufunari-check"
    QString version; ///< "1.1.0.0"
};

/// `text` as it may go to an author's terminal: control characters (ESC, CR,
/// BEL, tab ... and DEL), the C1 controls and the marks that turn the direction
/// of text are written as escapes (\x1B, \u0085, \u202E), so an event file
/// cannot drive the terminal or hide what a line holds.
QString terminalText(const QString &text);

/// A path's bytes as text: UTF-8 where they are, each other byte as \xNN.
QString pathText(const QByteArray &path);

/// A folder's bytes as a file URI ending in a slash, every byte outside the
/// URI's unreserved set percent-encoded.
QString folderUri(const QByteArray &folder);

/// The findings as a SARIF 2.1.0 log with one run, the form code-review tools and
/// editors read. Locations are relative to the application folder, which the run
/// names as the base APPFOLDER; columns count characters, as the text form does.
QByteArray sarifReport(const CheckReport &report, const ReportTool &tool, bool warningsAreErrors);

/// The findings, the scores of each day and the endings as one JSON object.
QByteArray jsonReport(const CheckReport &report, const ReportTool &tool, bool warningsAreErrors);

} // namespace Checker
