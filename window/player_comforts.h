// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/player_preferences.h"
#include "window/message_log.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWheelEvent;
class StageCanvas;

/// The game window's controls the comforts look at and draw over, lent for as
/// long as the comforts live (the window owns both).
struct ComfortControls
{
    /// The game window: the answer mark and the log are its children.
    QWidget *window = nullptr;
    /// The stage, where the skip and auto indicator stands.
    StageCanvas *stage = nullptr;
    std::array<QPushButton *, 2> answers{};
    /// The window's wait timer, held while the log is up.
    QTimer *waitTimer = nullptr;
};

/// The game window's comforts on its input side: answer keys, the message log,
/// skip and auto. They answer the runner's waits only through the window's own
/// input handlers, the ones a click calls, so the event cannot tell a key or an
/// automatic step from the mouse: they ask for a click or an answer by a
/// signal, and the window connects those to its handlers. With none asked
/// for, none of them does a thing: no key but Space acts, no timer runs,
/// nothing is drawn.
class PlayerComforts : public QObject
{
    Q_OBJECT

public:
    PlayerComforts(const ComfortControls &controls, QObject *parent);

    // What the runner has just set on the window.
    void messageShown(const QString &text);
    void messageWaits(bool waiting);
    void answersShown(bool shown);
    /// The interval a pause or title card waits: shortened while skipping.
    int timerInterval(int interval) const;
    /// The window was hidden or is going: the event is over.
    void eventEnded();

    /// Keys and the wheel reaching the game window; true when taken.
    bool keyPressed(QKeyEvent *event);
    bool keyReleased(QKeyEvent *event);
    bool wheelTurned(QWheelEvent *event);

    void openLog();
    MessageLog *log() const { return m_log; }
    const QList<LoggedMessage> &messages() const { return m_messages; }
    /// The answer the keyboard marks, -1 for none.
    int markedAnswer() const { return m_marked; }
    QLabel *indicator() const { return m_indicator; }
    /// The timer of the next automatic step (a read message passed by skip, a
    /// message auto moves on from): running only while one is due.
    const QTimer &stepTimer() const { return m_step; }

    /// The pause auto mode leaves after a message of `characters` characters,
    /// at the auto speed the player chose.
    static int autoDelay(int characters, Module1::AutoSpeed speed = Module1::AutoSpeed::Normal);
    /// How long skip shows each read message: a frame or two, so that a read
    /// week of some 300 messages goes by in a few seconds.
    static constexpr int SkipStepMs = 20;

signals:
    /// A message was picked in the log: the wait it was shown at.
    void messagePicked(int wait);
    /// Exactly what a click on the stage would do now.
    void stageClickWanted();
    /// Exactly what a click on answer `index` would do now.
    void answerWanted(int index);

private:
    bool skipping() const;
    void shortenWait();
    bool answersUp() const;
    void markAnswer(int index);
    void schedule();
    void step();
    void updateIndicator();
    void logClosed();

    ComfortControls m_controls;
    QList<LoggedMessage> m_messages;
    /// The runner's wait each logged message was shown at, to go back to it.
    QList<int> m_messageWaits;
    QString m_current;
    bool m_currentRead = false;
    bool m_waiting = false;
    bool m_ctrl = false;
    /// Ctrl was held as the event before ended, and no key of it has come since.
    bool m_ctrlCarried = false;
    int m_marked = -1;
    QTimer m_step;
    QFrame *m_mark = nullptr;
    QLabel *m_indicator = nullptr;
    QPointer<MessageLog> m_log;
    int m_timerLeft = -1;
};
