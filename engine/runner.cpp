// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/runner.h"

#include "engine/app_folder.h"
#include "engine/block_rules.h"
#include "engine/game_window_port.h"
#include "engine/script_file.h"
#include "engine/sound.h"
#include "engine/statement_effects.h"
#include "engine/statement_handlers.h"
#include "engine/statement_layout.h"
#include "progress/progress_record.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <utility>

// The trace of every statement is for whoever asks for it
// (QT_LOGGING_RULES="rufunari.engine.debug=true"); what was skipped is said at
// info level.
Q_LOGGING_CATEGORY(lcEngine, "rufunari.engine", QtInfoMsg)

namespace Module1 {

RunnerSignals &runnerSignals()
{
    static RunnerSignals program;
    return program;
}

RunState &runState()
{
    static RunState program;
    return program;
}

namespace {

// The run ends at its next step: the program quits, or only the run stops.
bool ending()
{
    const RunState &run = runState();
    return run.quit || run.stop;
}

GameWindowPort &window()
{
    // The screens show the game window before a run; should it be gone, the
    // provider creates it, as using a control of a window does.
    return *gameWindow();
}

// The wait loop: test the signal, give the stage the focus where the statement
// asks for it, then sleep until the next window event and handle it.
void waitOn(const qint16 &signal, bool focusStep, WaitKind kind)
{
    const RunState &run = runState();
    // A replay answers the waits before its place itself: the player, and
    // whoever watches the waits, meet only those from there on.
    if (beginWait(kind))
        return;
    if (run.observer)
        run.observer(kind);
    while (signal == False && !ending()) {
        if (focusStep)
            window().focusStage();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool readLine(QString &line)
{
    return runState().file.readLine(line);
}

void executeBlock(QString &line, qint16 length)
{
    runBlock(
        length, line, [&] { return readLine(line); }, [&] { RunLine(line); },
        [] { return ending(); });
}

void skipBlock(QString &line, qint16 length)
{
    Module1::skipBlock(length, [&] { return readLine(line); });
}

// The blocks of F and K: `taken` runs, the other is passed over.
void takeBlock(QString &line, int taken, qint16 first, qint16 second)
{
    Module1::takeBlock(
        taken, first, second, [&](qint16 n) { executeBlock(line, n); },
        [&](qint16 n) { skipBlock(line, n); });
}

} // namespace

// ---- the statements, in table order ----------------------------------------
// Each handler starts with the statement's fields already decoded into the
// working values (dispatch below).

namespace Handlers {

void showScene(Statement &s)
{
    window().stage().showScene(s.values.text);
}

void showCharacter(Statement &s)
{
    WorkingValues &v = s.values;
    window().stage().showCharacter(v.number, v.first, v.second, v.wantedTag);
}

void showView(Statement &s)
{
    WorkingValues &v = s.values;
    window().stage().showView(v.text, v.number);
}

void pause(Statement &s)
{
    qint16 &f_Timer = runnerSignals().f_Timer;
    WorkingValues &v = s.values;
    GameWindowPort &w = window();
    if (const std::optional<qint16> ms = checkedMul(v.number, 1000))
        w.setTimerInterval(*ms);
    f_Timer = False;
    w.setTimerEnabled(true);
    waitOn(f_Timer, false, WaitKind::Pause);
    f_Timer = False;
}

void playSound(Statement &s)
{
    if (noteSound(s.values.text))
        PlaySound(s.values.text);
}

void offerChoice(Statement &s)
{
    qint16 &f_Talk = runnerSignals().f_Talk;
    WorkingValues &v = s.values;
    GameWindowPort &w = window();
    for (int button = 0; button < AnswerButtons; ++button) {
        readLine(s.line);
        w.setAnswerCaption(button, s.line);
        w.setAnswerVisible(button, true);
    }
    countAnswers(v);
    f_Talk = False;
    waitOn(f_Talk, s.level == Level::Nested, WaitKind::Choice);
    if (ending())
        return;
    noteAnswer(runnerSignals().talk_No == 0 ? 0 : 1);
    w.setAnswerVisible(0, false);
    w.setAnswerVisible(1, false);
    takeBlock(s.line, GameEffect::answerBlock(runnerSignals().talk_No), v.first, v.second);
}

void addAffection(Statement &s)
{
    ProgressRecord &record = progress();
    gameEffect(Command::Affection, s.values).apply(record.t_Love, record.ev_Flag);
}

void showMessage(Statement &s)
{
    qint16 &f_Next = runnerSignals().f_Next;
    WorkingValues &v = s.values;
    breakMessageLines(v.text);
    GameWindowPort &w = window();
    w.setMessage(v.text);
    const bool marker = v.second < 3;
    if (marker) {
        const std::optional<qint16> offset = checkedMul(v.second, 200);
        if (const std::optional<qint16> left = offset ? checkedAdd(*offset, 18) : std::nullopt)
            w.placeMarker(v.first, *left);
        w.setMarkerVisible(v.first, true);
    }
    f_Next = False;
    w.setNextVisible(true);
    waitOn(f_Next, true, WaitKind::Message);
    if (ending())
        return;
    w.setMessage(QString());
    if (marker)
        w.setMarkerVisible(v.first, false);
    w.setNextVisible(false);
    f_Next = False;
}

void showTitleCard(Statement &s)
{
    qint16 &f_Timer = runnerSignals().f_Timer;
    GameWindowPort &w = window();
    w.stage().blackOut();
    w.setTitle(s.values.text);
    w.setTitleVisible(true);
    w.setTimerInterval(2000);
    f_Timer = False;
    w.setTimerEnabled(true);
    waitOn(f_Timer, false, WaitKind::TitleCard);
    f_Timer = False;
    if (ending())
        return;
    w.setTitleVisible(false);
}

void loadSprites(Statement &s)
{
    window().stage().setSprites(s.line, s.values);
}

void branchOnFlag(Statement &s)
{
    WorkingValues &v = s.values;
    takeBlock(s.line, gameEffect(Command::FlagBranch, v).branchBlock(progress().ev_Flag), v.first,
              v.second);
}

void setFlag(Statement &s)
{
    ProgressRecord &record = progress();
    gameEffect(Command::SetFlag, s.values).apply(record.t_Love, record.ev_Flag);
}

void doNothing(Statement &) {}

} // namespace Handlers

namespace {

// A field that does not decode leaves its working value as it was; the run goes
// on, and the log says what the statement used instead.
void decode(const StatementLayout &layout, Statement &s)
{
    for (const FieldLayout &field : layout.fields) {
        if (decodeField(field, s.line, s.values))
            continue;
        const std::optional<QString> text = fieldText(field, s.line);
        const QString what =
            text && !text->isEmpty()
                ? QCoreApplication::translate("Play", "the %1 \"%2\" does not decode")
                      .arg(QCoreApplication::translate("Statements", field.name), *text)
                : QCoreApplication::translate("Play", "the line ends before the %1")
                      .arg(QCoreApplication::translate("Statements", field.name));
        qCInfo(lcEngine).noquote()
            << QCoreApplication::translate("Play", "%1: %2; %3 uses %4")
                   .arg(scriptPlace(), what,
                        QCoreApplication::translate("Statements", layout.description),
                        workingValueText(field, s.values));
    }
}

void dispatch(Statement &s)
{
    // Any first character that is no command letter, an empty line included,
    // makes the line a comment.
    const StatementLayout *layout = statementLayoutOf(s.line);
    if (!layout)
        return;
    qCDebug(lcEngine).noquote() << QStringLiteral("%1: %2").arg(scriptPlace(),
                                                                QLatin1String(layout->name));
    decode(*layout, s);
    layout->execute(s);
}

} // namespace

RunResult RunEvent(qint16 n)
{
    RunState &run = runState();
    // One file handle and one set of signals: a second run would steal the
    // first run's file in the middle of a wait.
    if (run.running)
        return RunResult::Refused;
    if (run.quit)
        return RunResult::Aborted;
    run.running = true;
    run.stop = false;
    run.played = {};

    RunnerSignals &wake = runnerSignals();
    wake.f_Next = False;
    wake.f_Talk = False;
    wake.f_Timer = False;
    run.file.close();
    run.fileName = eventFileName(n);

    // A replay draws the stage only at its place.
    if (run.replay)
        window().stage().holdDrawing();
    // An event file that cannot be opened plays as an empty one.
    if (run.file.open(appPath(run.fileName))) {
        QString line;
        WorkingValues values;
        Statement statement{line, values, Level::Top};
        while (!ending()) {
            const std::optional<bool> atEnd = run.file.atEnd();
            if (!atEnd || *atEnd)
                break;
            run.file.readLine(line);
            dispatch(statement);
        }
    } else {
        qCInfo(lcEngine).noquote()
            << QCoreApplication::translate("Play",
                                           "%1: cannot be opened; the event plays as an empty one")
                   .arg(run.fileName);
    }
    if (!ending())
        runEnded();
    runLeft();
    run.file.close();
    run.fileName.clear();
    run.running = false;
    if (run.quit)
        return RunResult::Aborted;
    if (std::exchange(run.stop, false))
        return RunResult::Stopped;
    return RunResult::Completed;
}

void RunLine(QString &line)
{
    RunState &run = runState();
    if (ending() || !withinNestingLimit(run.depth + 1))
        return;
    ++run.depth;
    WorkingValues values;
    Statement statement{line, values, Level::Nested};
    dispatch(statement);
    --run.depth;
}

bool isRunning()
{
    return runState().running;
}

void requestQuit()
{
    runState().quit = true;
}

bool quitRequested()
{
    return runState().quit;
}

void stopRun()
{
    RunState &run = runState();
    if (run.running)
        run.stop = true;
}

void setWaitObserver(WaitObserver observer)
{
    runState().observer = std::move(observer);
}

QString scriptPlace()
{
    const RunState &run = runState();
    if (!run.running || run.fileName.isEmpty())
        return QString();
    return QStringLiteral("%1:%2").arg(run.fileName).arg(run.file.lineNumber());
}

} // namespace Module1
