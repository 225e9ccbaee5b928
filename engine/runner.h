#pragma once

#include "engine/fields.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace Module1 {

/// Runner signals, set by the game window's input handlers and waited on by the
/// runner. Truth values: -1 true, 0 false.
extern qint16 f_Next;
extern qint16 f_Talk;
extern qint16 f_Timer;
/// Index of the last answer button clicked; nothing resets it.
extern qint16 talk_No;

enum class RunResult {
    Completed, ///< the whole event file was played (or it could not be opened)
    Refused,   ///< another run is in progress; nothing was done
    Aborted,   ///< the program is ending; the caller must do nothing more
};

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
/// For tests that end a program and start another in the same process.
void clearQuitRequest();

/// What a wait is waiting for.
enum class WaitKind { Message, Choice, Pause, TitleCard };

/// Called once at the start of every wait, before its first test. Tests and the
/// autoplayer answer waits from here.
using WaitObserver = std::function<void(WaitKind)>;
void setWaitObserver(WaitObserver observer);

} // namespace Module1
