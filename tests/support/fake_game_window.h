// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/game_window_port.h"
#include "engine/runner.h"
#include "stage/stage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

/// A game window without widgets, for the engine's tests. It keeps what the
/// runner sets on it and draws on a real stage; while it exists it is the window
/// the runner plays in. Its three input handlers call the engine's input
/// protocol (engine/runner_input.h), as the real window's do.
class FakeGameWindow final : public Module1::GameWindowPort
{
public:
    FakeGameWindow();
    ~FakeGameWindow() override;
    FakeGameWindow(const FakeGameWindow &) = delete;
    FakeGameWindow &operator=(const FakeGameWindow &) = delete;

    // What the window shows.
    QString message;
    std::array<int, 2> markerLeft{88, 272}; ///< where the markers stand at first
    std::array<bool, 2> markerVisible{};
    bool nextVisible = false;
    QString title;
    bool titleVisible = false;
    std::array<QString, 2> answerCaption{};
    std::array<bool, 2> answerVisible{};
    int interval = 0;
    bool timerEnabled = false;
    /// The stage the picture statements draw on.
    Stage drawn;
    /// The fields each character statement was handed, exactly as the runner
    /// decoded them: "character pose column", in order.
    QStringList characters;

    // The input handlers: a click on the stage, on an answer button, a tick of
    // the wait timer (which disables it, through setTimerEnabled).
    void clickStage();
    void clickAnswer(int index);
    void tick();

    void setMessage(const QString &text) override { message = text; }
    bool placeMarker(int marker, int left) override;
    bool setMarkerVisible(int marker, bool visible) override;
    void setNextVisible(bool visible) override { nextVisible = visible; }
    void setTitle(const QString &text) override { title = text; }
    void setTitleVisible(bool visible) override { titleVisible = visible; }
    void setAnswerCaption(int index, const QString &text) override;
    void setAnswerVisible(int index, bool visible) override;
    bool setTimerInterval(int milliseconds) override;
    int timerInterval() const override { return interval; }
    void setTimerEnabled(bool enabled) override { timerEnabled = enabled; }
    bool focusStage() override { return true; }
    Module1::StagePort &stage() override { return m_stage; }

private:
    // Hands every picture statement to `drawn`, noting the character ones.
    class NotingStage final : public Module1::StagePort
    {
    public:
        explicit NotingStage(FakeGameWindow &window) : m_window(window) {}
        void showScene(const QString &sceneName) override;
        void showCharacter(qint16 characterId, qint16 pose, qint16 column,
                           qint16 &wantedTag) override;
        void showView(const QString &viewName, qint16 viewType) override;
        void setSprites(const QString &line, Module1::WorkingValues &values) override;
        void blackOut() override;

    private:
        FakeGameWindow &m_window;
    };
    NotingStage m_stage{*this};
};

/// Plays event files on a FakeGameWindow without a person: every wait is
/// answered from the event loop through the window's handlers, and what each
/// wait showed is kept. While it exists it is the runner's wait observer.
class FakePlayer
{
public:
    explicit FakePlayer(FakeGameWindow &window, QList<int> answers = {});
    ~FakePlayer();
    FakePlayer(const FakePlayer &) = delete;
    FakePlayer &operator=(const FakePlayer &) = delete;

    /// Called at every wait before it is answered; return false to leave the wait
    /// unanswered (the test answers it itself).
    void setInterceptor(std::function<bool()> interceptor)
    {
        m_interceptor = std::move(interceptor);
    }

    QStringList messages;       ///< the message at each message wait
    QStringList titles;         ///< the title at each title card
    QList<QStringList> choices; ///< the two captions of each choice
    QList<int> pauses;          ///< the timer interval at each pause, in ms
    QList<int> markerLefts;     ///< x of the visible marker at each message, -1 for none

private:
    void answer(Module1::WaitKind kind);

    FakeGameWindow &m_window;
    QObject m_answering; ///< answers still to come go with the player
    QList<int> m_answers;
    std::function<bool()> m_interceptor;
};
