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

/// The findings as a SARIF 2.1.0 log with one run, the form code-review tools and
/// editors read. Locations are relative to the application folder, which the run
/// names as the base APPFOLDER; columns count characters, as the text form does.
QByteArray sarifReport(const CheckReport &report, const ReportTool &tool, bool warningsAreErrors);

/// The findings, the scores of each day and the endings as one JSON object.
QByteArray jsonReport(const CheckReport &report, const ReportTool &tool, bool warningsAreErrors);

} // namespace Checker
