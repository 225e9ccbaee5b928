// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "support/fake_game_window.h"

#include "engine/runner_input.h"

#include <QTimer>

using namespace Module1;

// Stands in for the game window while the runner plays an event. The constructor offers this
// object as the runner's window; what the runner sets is kept in plain fields, and clicks and
// ticks go straight to the runner's input functions. NotingStage passes drawing on to drawn and
// notes the characters on the way. FakePlayer watches the waits, copies the matching fields and
// answers through the window, which must outlive it.
FakeGameWindow::FakeGameWindow()
{
    setGameWindowProvider([this] { return this; });
}

// The provider returns this object's address, so it is withdrawn before the object goes.
FakeGameWindow::~FakeGameWindow()
{
    setGameWindowProvider({});
}

void FakeGameWindow::clickStage()
{
    advanceMessage();
}

void FakeGameWindow::clickAnswer(int index)
{
    chooseAnswer(index);
}

void FakeGameWindow::tick()
{
    timerTick(*this);
}

void FakeGameWindow::NotingStage::showScene(const QString &sceneName)
{
    m_window.drawn.showScene(sceneName);
}

void FakeGameWindow::NotingStage::showCharacter(qint16 characterId, qint16 pose, qint16 column,
                                                qint16 &wantedTag)
{
    // Noted as "id pose column", so character 3 in pose 1 at column 2 reads "3 1 2".
    m_window.characters << QStringLiteral("%1 %2 %3").arg(characterId).arg(pose).arg(column);
    m_window.drawn.showCharacter(characterId, pose, column, wantedTag);
}

void FakeGameWindow::NotingStage::showView(const QString &viewName, qint16 viewType)
{
    m_window.drawn.showView(viewName, viewType);
}

void FakeGameWindow::NotingStage::setSprites(const QString &line, WorkingValues &values)
{
    m_window.drawn.setSprites(line, values);
}

void FakeGameWindow::NotingStage::blackOut()
{
    m_window.drawn.blackOut();
}

// Only markers 0 and 1 exist; any other number is refused and changes nothing.
bool FakeGameWindow::placeMarker(int marker, int left)
{
    if (marker != 0 && marker != 1)
        return false;
    markerLeft[size_t(marker)] = left;
    return true;
}

bool FakeGameWindow::setMarkerVisible(int marker, bool visible)
{
    if (marker != 0 && marker != 1)
        return false;
    markerVisible[size_t(marker)] = visible;
    return true;
}

void FakeGameWindow::setAnswerCaption(int index, const QString &text)
{
    answerCaption[size_t(index)] = text;
}

void FakeGameWindow::setAnswerVisible(int index, bool visible)
{
    answerVisible[size_t(index)] = visible;
}

bool FakeGameWindow::setTimerInterval(int milliseconds)
{
    // Zero is accepted; a negative value is refused and the earlier interval stays.
    if (milliseconds < 0)
        return false;
    interval = milliseconds;
    return true;
}

FakePlayer::FakePlayer(FakeGameWindow &window, QList<int> answers)
    : m_window(window), m_answers(std::move(answers))
{
    setWaitObserver([this](WaitKind kind) {
        switch (kind) {
        case WaitKind::Message: {
            messages << m_window.message;
            // Stays -1 when no marker is visible; if both are, marker 1 wins.
            int left = -1;
            for (int i = 0; i < 2; ++i) {
                if (m_window.markerVisible[size_t(i)])
                    left = m_window.markerLeft[size_t(i)];
            }
            markerLefts << left;
            break;
        }
        case WaitKind::Choice:
            choices << QStringList{m_window.answerCaption[0], m_window.answerCaption[1]};
            break;
        case WaitKind::Pause:
            pauses << m_window.interval;
            break;
        case WaitKind::TitleCard:
            titles << m_window.title;
            break;
        }
        // From the event loop, once the wait is running, as a person would.
        QTimer::singleShot(0, &m_answering, [this, kind] { answer(kind); });
    });
}

FakePlayer::~FakePlayer()
{
    setWaitObserver({});
}

void FakePlayer::answer(WaitKind kind)
{
    // The interceptor runs first; when it returns false, no prepared answer is used up.
    if (m_interceptor && !m_interceptor())
        return;
    switch (kind) {
    case WaitKind::Message:
        m_window.clickStage();
        break;
    case WaitKind::Choice:
        m_window.clickAnswer(m_answers.isEmpty() ? 0 : m_answers.takeFirst());
        break;
    case WaitKind::Pause:
    case WaitKind::TitleCard:
        m_window.tick();
        break;
    }
}
