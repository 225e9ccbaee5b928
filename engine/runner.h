// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/engine_log.h"
#include "engine/fields.h"
#include "engine/play_position.h"
#include "engine/script_file.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace Module1 {

/// Runner signals, set by the game window's input handlers and waited on by the
/// runner. Truth values: -1 true, 0 false.
struct RunnerSignals
{
    qint16 f_Next = 0;
    qint16 f_Talk = 0;
    qint16 f_Timer = 0;
    /// Index of the last answer button clicked; nothing resets it.
    qint16 talk_No = 0;
};

/// The program's runner signals.
RunnerSignals &runnerSignals();

enum class RunResult {
    Completed, ///< the whole event file was played (or it could not be opened)
    Refused,   ///< another run is in progress; nothing was done
    Aborted,   ///< the program is ending; the caller must do nothing more
    Stopped,   ///< stopRun() ended it at a wait, or a replay could not arrive
};

/// What a wait is waiting for.
enum class WaitKind { Message, Choice, Pause, TitleCard };

/// Called once at the start of every wait, before its first test. Tests and the
/// autoplayer answer waits from here.
using WaitObserver = std::function<void(WaitKind)>;

/// The runner's own state. One event file handle for the whole program, which a
/// run owns from start to end; whether a run is in progress; whether the program
/// is ending; how many blocks deep the statement being executed stands. A new
/// state is the program-start state: a test starts from one by assigning
/// `runState() = {}` while no run is in progress.
struct RunState
{
    ScriptFile file;
    QString fileName; ///< "ibent/03" while that file plays, for diagnostics
    bool running = false;
    bool quit = false;
    int depth = 0;
    WaitObserver observer;
    /// stopRun() was asked: the run ends like a quit, and the program goes on.
    bool stop = false;
    PlayedSoFar played;
    std::optional<Replay> replay;
};

/// The program's runner state.
RunState &runState();

/// Plays the event file of event number `n` in the game window and returns when
/// its last line has been executed.
RunResult RunEvent(qint16 n);

/// Executes the one statement in `line`, reading whatever further lines it needs
/// into that same buffer. Only for statements inside a block of a running event.
void RunLine(QString &line);

/// True while an event file is being played.
bool isRunning();

/// Ends the program: every wait ends, nothing after the current statement runs,
/// and RunEvent returns Aborted. Screens stop at once when they see it.
void requestQuit();
bool quitRequested();

/// Ends the run in progress at its wait, as a quit would, but only the run:
/// RunEvent returns Stopped and the program goes on (going back in a day
/// plays it again from its start).
void stopRun();

void setWaitObserver(WaitObserver observer);

} // namespace Module1
