// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

// A place in an event file, as a player reaches it: the waits begun since the
// file's first line and the answers given on the way. Playing the file again
// from its start with the same score, flags and answers comes to the same
// place with the same stage, so a bookmark or a step back keeps nothing else.
namespace Module1 {

enum class WaitKind;

struct PlayPosition
{
    /// The wait the place is (1 for the event's first wait); 0 is the start.
    int waits = 0;
    /// The answers given before it, upper 0, lower 1.
    QList<qint16> answers;
    bool operator==(const PlayPosition &) const = default;
};

/// What the run in progress has been through, kept by the runner.
struct PlayedSoFar
{
    int waits = 0;                ///< waits begun, the one in progress included
    QList<qint16> answers;        ///< every answer given
    QList<int> answerWaits;       ///< the wait of each answer's choice
    QList<int> messageWaits;      ///< the wait of each message shown
    std::optional<QString> sound; ///< the sound last asked for, as written
    bool soundPlays = true;       ///< and it can be played (its file is there)
};

/// A replay in progress: the waits before `to` are answered at once, with the
/// answers it holds for the choices, and no sound plays until it is reached.
/// Nor is the stage drawn on the way: it is drawn once, as the statements
/// before the place would have left it, when the replay ends.
struct Replay
{
    Replay() = default;
    Replay(PlayPosition place, std::function<void(bool reached)> whenDone)
        : to(std::move(place)), done(std::move(whenDone))
    {
    }

    PlayPosition to;
    /// Called once: true at the wait `to` names, with the sound of that place
    /// playing; false when the event cannot come there (an answer is missing,
    /// or the file ends first), and the run then ends as Stopped.
    std::function<void(bool reached)> done;
    /// When above 0, the place is instead the first wait whose statement
    /// stands at this line of the file or below it, and each choice on the way
    /// takes the answer `answerOnTheWay` gives (the upper one without it). A
    /// file that ends first is played to its end, the last sound asked for
    /// playing, and `done` is told false; the run is not stopped.
    int line = 0;
    std::function<qint16()> answerOnTheWay;
};

/// Where the run stands now: the wait in progress and the answers before it.
PlayPosition currentPosition();
/// The place of wait `wait` of the run in progress (the answers given before it).
PlayPosition positionAtWait(int wait);
/// The message before the wait in progress: the wait of the last message shown
/// before it, 0 when there is none.
int previousMessageWait();
/// The wait in progress is a message's, and which: its index among the
/// messages of the run (0 the first), -1 when it is no message.
int messageIndexOfWait(int wait);

/// The next RunEvent plays up to `replay.to` (or `replay.line`) without
/// waiting, then goes on as usual. A start position (waits 0, no line) plays
/// from the start as usual.
void replayNextRunTo(Replay replay);
/// True while the run is being fast-forwarded.
bool replaying();

// For the runner: what each wait and statement adds to the run's record.
/// A wait begins; true when the replay has answered it.
bool beginWait(WaitKind kind);
void noteAnswer(qint16 answer);
/// A sound statement; true when the sound is to play now.
bool noteSound(const QString &name);
/// The run reached its file's end: a replay that did not arrive fails.
void runEnded();
/// The run ends in any way: a replay it leaves unfinished (the program
/// quitting, the run stopped) draws the stage it held.
void runLeft();

} // namespace Module1
