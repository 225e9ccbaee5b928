// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/diagnostic.h"
#include "checker/ending_analysis.h"
#include "checker/story.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace Checker {

class CheckCache;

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
    /// What the last check of the same story found in each event file: an event
    /// whose lines and the files they name are as they were is not checked
    /// again. A language server keeps one for each story it checks.
    CheckCache *cache = nullptr;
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

/// What checkStory keeps of a story's event files from one check to the next
/// (see CheckOptions::cache); the findings are the same as without it.
class CheckCache
{
public:
    CheckCache();
    ~CheckCache();
    CheckCache(const CheckCache &) = delete;
    CheckCache &operator=(const CheckCache &) = delete;

    /// How many event files the last check checked anew rather than kept.
    int eventsChecked() const { return m_eventsChecked; }

    struct Event;

private:
    friend CheckReport checkStory(const Story &, QList<Diagnostic>, const CheckOptions &);
    QString m_folder;
    std::array<std::shared_ptr<Event>, EventCount> m_events;
    int m_eventsChecked = 0;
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
