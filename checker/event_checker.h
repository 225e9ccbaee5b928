// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/diagnostic.h"
#include "checker/ending_analysis.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Checker {

struct CheckOptions
{
    /// Measures messages against lbl_Msg. Needs a QGuiApplication; without one
    /// the measurement is left out.
    bool measureMessages = true;
    qint64 stateLimit = DefaultStateLimit;
    /// The analysis of a story whose days play exactly as this one's, made
    /// before; used instead of playing the week again. A language server keeps it
    /// while only messages and comments change.
    const EndingAnalysis *endings = nullptr;
};

struct CheckReport
{
    QString folder;
    QList<Diagnostic> diagnostics; ///< sorted by file, line and column
    EndingAnalysis endings;
    bool messagesMeasured = false;

    int errors(bool warningsAreErrors = false) const;
    int warnings() const;
    /// The diagnostics as printed, notes included.
    QStringList lines(bool warningsAreErrors = false) const;
};

/// Checks the story of an application folder: its event files in ibent/ and the
/// pictures and sounds they name in img/ and snd/. Nothing when the folder or its
/// ibent/ folder does not exist.
std::optional<CheckReport> checkAppFolder(const QString &folder, const CheckOptions &options = {});

/// Checks a story already read, with the findings made while reading it: a
/// language server hands in the text an editor holds in place of a file on disk.
/// Pictures and sounds are looked up in the story's folder.
CheckReport checkStory(const Story &story, QList<Diagnostic> readFindings,
                       const CheckOptions &options = {});

/// The report as the command line prints it: the findings, then (unless `quiet`)
/// the scores and endings and a count of the findings.
QStringList formatReport(const CheckReport &report, bool warningsAreErrors, bool quiet);

} // namespace Checker
