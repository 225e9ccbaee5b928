// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/game_window_port.h"
#include "stage/stage.h"
#include "ui/window_lifetime.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTimer;
class PlayerComforts;
class StageView;

/// The game window: the stage, the message area with its next-prompt and answer
/// buttons, the wait timer, and the off-screen layers the picture statements draw
/// with. Its input handlers only set the runner's signals, and its close box is
/// reported by closeBoxClicked(); the window never decides what that means.
///
/// Unloading destroys it at once: its layers go with it, and the next use makes
/// it anew from its design.
class Form1 : public QWidget,
              public Module1::GameWindowPort,
              public WindowLifetime<Form1, Unload::Now>
{
    Q_OBJECT
    friend class WindowLifetime<Form1, Unload::Now>;

public:
    ~Form1() override;

    /// Makes the window, hidden and in its design state, and loads the fonts of
    /// its texts at their sizes and the decoder of the scenes, so that the first
    /// message of a game waits for none of them (together they are a third of
    /// the time from the click to that message). The title screen has it done
    /// while it waits for a click; a window that exists already is left as it is.
    static void makeAhead();

    // GameWindowPort
    void setMessage(const QString &text) override;
    bool placeMarker(int marker, int left) override;
    bool setMarkerVisible(int marker, bool visible) override;
    void setNextVisible(bool visible) override;
    void setTitle(const QString &text) override;
    void setTitleVisible(bool visible) override;
    void setAnswerCaption(int index, const QString &text) override;
    void setAnswerVisible(int index, bool visible) override;
    bool setTimerInterval(int milliseconds) override;
    int timerInterval() const override;
    void setTimerEnabled(bool enabled) override;
    bool focusStage() override;
    Module1::StagePort &stage() override { return m_stage; }

    /// The stage, its markers, title card, message and answers, and the wait
    /// timer as a new window has them, in this window: an author's replay starts
    /// from there. Every frame from here on is drawn from the new layers.
    void startAsNew();

    /// The stage's layers, for painting and for the tests that look at pixels.
    StageLayers &layers() { return m_stage.layers(); }

    // Controls, by their names, for the screens and the tests.
    StageView *main() const { return m_main; }
    QLabel *huki(int i) const { return m_huki[i]; }
    QLabel *lbl_Title() const { return m_title; }
    QLabel *Label2() const { return m_frame; }
    QLabel *lbl_Msg() const { return m_msg; }
    QLabel *lbl_Next() const { return m_next; }
    QPushButton *btn_Talk(int i) const { return m_talk[i]; }
    QTimer *Timer1() const { return m_timer; }
    /// The player's comforts on the window's input side.
    PlayerComforts *comforts() const { return m_comforts; }

    /// The window's size by its design: the stage above the message area.
    static constexpr QSize DesignSize{604, 449};
    /// Fills the screen with the stage and the message area at the largest
    /// whole multiple of their design that fits, centred on black; or goes back
    /// to the window of the size chosen. The screen reader hears which.
    void setFullScreen(bool on);
    /// The multiple the stage and the message area are drawn at in fullscreen:
    /// device pixels a design pixel, the most that fit the window, at least 1.
    int fullScreenStep() const;

    // Input handlers: each passes its input to the runner through the engine's
    // input protocol (engine/runner_input.h) and does nothing else.
    /// A click on `main` or `lbl_Next`, or the Space key: Module1::advanceMessage().
    void onStageClicked();
    /// A click on `btn_Talk(index)`: Module1::chooseAnswer().
    void onAnswerClicked(int index);
    /// Timer1's tick: Module1::timerTick(); public so a test can deliver a tick
    /// without waiting.
    void onTimerTick();

signals:
    /// The player clicked the window's close box (or the desktop asked it to close).
    void closeBoxClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Form1();
    void announce(const QString &text);
    void centreOnScreen();
    void paintStageOnRefresh();

    Stage m_stage;
    StageView *m_main = nullptr;
    std::array<QLabel *, 2> m_huki{};
    QLabel *m_title = nullptr;
    QLabel *m_frame = nullptr;
    QLabel *m_msg = nullptr;
    QLabel *m_next = nullptr;
    std::array<QPushButton *, 2> m_talk{};
    QTimer *m_timer = nullptr;
    int m_interval = 0;
    bool m_fullScreen = false;
    PlayerComforts *m_comforts = nullptr;
};
