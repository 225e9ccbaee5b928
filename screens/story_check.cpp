// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "screens/story_check.h"

#include "checker/ending_analysis.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <utility>

StoryCheck::StoryCheck(Found found) : m_found(std::move(found)), m_context(new QObject) {}

StoryCheck::~StoryCheck()
{
    // Nothing is told any more; the program may be past its event loop.
    {
        const std::lock_guard<std::mutex> lock(m_telling);
        m_context.reset();
    }
    if (m_analysis.joinable())
        m_analysis.join();
}

void StoryCheck::check(const QString &folder)
{
    // As rufunari-check, nothing is found in a folder without its events.
    if (!QFileInfo(QDir(folder).filePath(QStringLiteral("ibent"))).isDir()) {
        m_latest.reset();
        m_found(Checker::CheckReport{});
        return;
    }
    // The files are read here, on the window's thread: the engine's line reader
    // and its code page converters are the runner's too.
    Asked asked;
    asked.story = Checker::readStory(folder, asked.readFindings);
    asked.played = Checker::playedText(asked.story);
    m_latest.reset();
    if (m_endings && m_endings->folder == folder && m_endings->played == asked.played) {
        tell(std::move(asked), m_endings->analysis, true);
        return;
    }
    m_latest = std::move(asked);
    // One analysis at a time: a save made during one is analysed after it,
    // unless it plays as the one under way does.
    if (!m_analysing)
        analyse(*m_latest);
}

void StoryCheck::analyse(const Asked &asked)
{
    if (m_analysis.joinable())
        m_analysis.join();
    m_analysing = true;
    // The worker has a copy of its own: the story's lines are shared, never
    // written, and the counts that share them are atomic.
    m_analysis = std::thread([this, story = asked.story, played = asked.played] {
        Endings endings{story.folder, played, Checker::analyseEndings(story)};
        const std::lock_guard<std::mutex> lock(m_telling);
        if (!m_context)
            return;
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, endings = std::move(endings)]() mutable { analysed(std::move(endings)); },
            Qt::QueuedConnection);
    });
}

void StoryCheck::analysed(Endings endings)
{
    m_analysing = false;
    if (!m_latest)
        return; // told already, from endings that stood (a later save undid the change)
    // Kept even when the story has moved on: a save that undoes the change
    // since finds it again.
    m_endings = std::move(endings);
    if (m_latest->story.folder == m_endings->folder && m_latest->played == m_endings->played) {
        Asked asked = std::move(*m_latest);
        m_latest.reset();
        tell(std::move(asked), m_endings->analysis, false);
        return;
    }
    analyse(*m_latest);
}

void StoryCheck::tell(Asked asked, const Checker::EndingAnalysis &endings, bool kept)
{
    Checker::CheckOptions options;
    options.cache = &m_events;
    options.endings = &endings;
    const Checker::CheckReport report =
        Checker::checkStory(asked.story, std::move(asked.readFindings), options);
    m_cost = {m_events.eventsChecked(), kept};
    m_found(report);
}
