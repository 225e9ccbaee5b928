// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/play_position.h"

#include "engine/engine_log.h"
#include "engine/game_window_port.h"
#include "engine/runner.h"
#include "engine/runner_input.h"
#include "engine/sound.h"
#include "progress/progress_record.h"

#include <utility>

#include <QCoreApplication>

namespace Module1 {

PlayPosition currentPosition()
{
    return positionAtWait(runState().played.waits);
}

PlayPosition positionAtWait(int wait)
{
    const PlayedSoFar &played = runState().played;
    PlayPosition position;
    position.waits = wait;
    for (qsizetype i = 0; i < played.answers.size() && played.answerWaits.at(i) < wait; ++i)
        position.answers += played.answers.at(i);
    return position;
}

int previousMessageWait()
{
    const PlayedSoFar &played = runState().played;
    for (qsizetype i = played.messageWaits.size() - 1; i >= 0; --i) {
        if (played.messageWaits.at(i) < played.waits)
            return played.messageWaits.at(i);
    }
    return 0;
}

int messageIndexOfWait(int wait)
{
    return int(runState().played.messageWaits.indexOf(wait));
}

void replayNextRunTo(Replay replay)
{
    RunState &run = runState();
    if (replay.to.waits <= 0 && replay.line <= 0) {
        run.replay.reset();
        return;
    }
    run.replay = std::move(replay);
}

namespace {

void drawHeldStage()
{
    if (GameWindowPort *window = gameWindow())
        window->stage().drawHeld();
}

} // namespace

bool replaying()
{
    return runState().replay.has_value();
}

namespace {

// The replay is over: from here on the run waits for the player again.
void finishReplay(bool reached)
{
    RunState &run = runState();
    Replay replay = std::move(*run.replay);
    run.replay.reset();
    drawHeldStage();
    // A replay to a line that the file ends before has played every statement.
    if (reached || replay.line > 0) {
        // The sound the place was hearing; none when the day had none yet, so a
        // sound from further on stops.
        if (run.played.sound && run.played.soundPlays)
            PlaySound(*run.played.sound);
        else
            stopSound();
    } else {
        qCInfo(lcEngine).noquote()
            << QCoreApplication::translate("Play",
                                           "%1: the replay cannot reach wait %2; the run stops")
                   .arg(run.fileName)
                   .arg(replay.to.waits);
        run.stop = true;
    }
    if (replay.done)
        replay.done(reached);
}

} // namespace

bool beginWait(WaitKind kind)
{
    RunState &run = runState();
    PlayedSoFar &played = run.played;
    ++played.waits;
    if (kind == WaitKind::Message)
        played.messageWaits += played.waits;
    if (!run.replay)
        return false;
    const Replay &replay = *run.replay;
    const PlayPosition &to = replay.to;
    if (replay.line > 0 ? run.file.lineNumber() >= replay.line : played.waits >= to.waits) {
        finishReplay(true);
        return false;
    }
    // Each wait is answered as the player's own input would answer it.
    switch (kind) {
    case WaitKind::Message:
        advanceMessage();
        break;
    case WaitKind::Choice: {
        if (replay.line > 0) {
            chooseAnswer(replay.answerOnTheWay ? replay.answerOnTheWay() : 0);
            break;
        }
        const qsizetype given = played.answers.size();
        if (given >= to.answers.size()) {
            finishReplay(false);
            return true;
        }
        chooseAnswer(to.answers.at(given));
        break;
    }
    case WaitKind::Pause:
    case WaitKind::TitleCard:
        // The statement has just started the wait timer; its tick must not
        // come into a later wait.
        if (GameWindowPort *window = gameWindow()) {
            timerTick(*window);
        } else {
            RunnerSignals &wake = runnerSignals();
            wake.f_Timer = True;
            wake.f_Next = False;
        }
        break;
    }
    return true;
}

void noteAnswer(qint16 answer)
{
    PlayedSoFar &played = runState().played;
    played.answers += answer;
    played.answerWaits += played.waits;
}

bool noteSound(const QString &name)
{
    RunState &run = runState();
    run.played.sound = name;
    run.played.soundPlays = true;
    if (!run.replay)
        return true;
    // Heard or not, a sound that cannot play is said at its statement.
    run.played.soundPlays = soundCanPlay(name);
    return false;
}

void runEnded()
{
    if (runState().replay)
        finishReplay(false);
}

void runLeft()
{
    // The replay itself stays for whoever set it to clear.
    if (runState().replay)
        drawHeldStage();
}

} // namespace Module1
