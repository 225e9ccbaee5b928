// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

/// Plays event files without a person: it answers every wait of the runner
/// through the game window's own handlers (a click on the stage for a message,
/// a click on an answer button for a choice, a timer tick for a pause or a title
/// card), so a whole day runs in milliseconds. While it exists it is the runner's
/// wait observer; create one per test.
class AutoPlayer
{
public:
    /// How a message is answered; Rotate cycles through the three.
    enum class NextBy { StageClick, PromptClick, SpaceKey, Rotate };

    explicit AutoPlayer(QList<int> answers = {});
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer &) = delete;
    AutoPlayer &operator=(const AutoPlayer &) = delete;

    /// Answers for the choices, in order; 0 (the upper button) once they run out.
    void setAnswers(QList<int> answers);
    void setNextBy(NextBy how) { m_nextBy = how; }
    /// Called at every wait before it is answered; return false to leave the wait
    /// unanswered (the test answers it itself).
    void setInterceptor(std::function<bool()> interceptor)
    {
        m_interceptor = std::move(interceptor);
    }

    /// What the run showed, in order.
    QStringList messages;       ///< lbl_Msg's text at each message wait
    QStringList titles;         ///< lbl_Title's text at each title card
    QList<QStringList> choices; ///< the two captions of each choice
    QList<int> pauses;          ///< Timer1's interval at each pause, in ms
    QList<int> markerLefts;     ///< x of the visible marker at each message, -1 for none

private:
    void answer(int kind);

    QList<int> m_answers;
    NextBy m_nextBy = NextBy::StageClick;
    int m_rotate = 0;
    std::function<bool()> m_interceptor;
};
