// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/event_checker.h"
#include "checker/story.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The author panel's check of the story being played: the whole story, as
// rufunari-check finds it, made again after every save without holding up the
// window. An event file that is as it was is not checked again, and the ending
// analysis is made again only when a save changes what it plays; when it must
// be, it is made on a thread of its own and the window goes on meanwhile.
class StoryCheck
{
public:
    /// What a check found, told on the thread that asked for it.
    using Found = std::function<void(const Checker::CheckReport &)>;

    explicit StoryCheck(Found found);
    /// Waits for an analysis under way: it reads the story it was given, no more.
    ~StoryCheck();
    StoryCheck(const StoryCheck &) = delete;
    StoryCheck &operator=(const StoryCheck &) = delete;

    /// Checks the story in `folder` as it stands now. The report is told at once
    /// when the endings found before still stand, and otherwise once the week is
    /// played again. Only the story of the last call is ever told: a report never
    /// takes the place of a later save's.
    void check(const QString &folder);

    /// True while the story of the last call is still to be told.
    bool waiting() const { return m_latest.has_value(); }
    /// True while the week is being played on the thread of its own.
    bool analysing() const { return m_analysing; }
    /// What the last report cost the window's thread.
    struct Cost
    {
        int eventsChecked = 0;
        bool endingsKept = false; ///< the analysis before stood in
    };
    Cost lastCost() const { return m_cost; }

private:
    struct Asked
    {
        Checker::Story story;
        QList<Checker::Diagnostic> readFindings;
        QString played;
    };
    struct Endings
    {
        QString folder;
        QString played;
        Checker::EndingAnalysis analysis;
    };
    void analyse(const Asked &asked);
    void analysed(Endings endings);
    void tell(Asked asked, const Checker::EndingAnalysis &endings, bool kept);

    Found m_found;
    Checker::CheckCache m_events;
    std::optional<Endings> m_endings; ///< the analysis made last
    std::optional<Asked> m_latest;    ///< asked for and not yet told
    bool m_analysing = false;
    std::thread m_analysis;
    Cost m_cost;
    std::mutex m_telling;               ///< held while the analysis's end is told
    std::unique_ptr<QObject> m_context; ///< where it is told; gone once the check is
};
