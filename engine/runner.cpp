#include "engine/runner.h"

#include "engine/app_folder.h"
#include "engine/block_rules.h"
#include "engine/game_window_port.h"
#include "engine/script_file.h"
#include "engine/sound.h"
#include "engine/statement_layout.h"
#include "progress/progress_record.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <array>

namespace Module1 {

qint16 f_Next = False;
qint16 f_Talk = False;
qint16 f_Timer = False;
qint16 talk_No = 0;

namespace {

// One event file handle for the whole program: a run owns it from start to end.
ScriptFile g_file;
bool g_running = false;
bool g_quit = false;
WaitObserver g_observer;

enum class Level { Top, Nested };

// One statement being executed: the shared line buffer, the executor's working
// values, and which executor it is (the choice's wait differs between the two).
struct Statement
{
    QString &line;
    WorkingValues &values;
    Level level;
};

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
    if (g_observer)
        g_observer(kind);
    while (signal == False && !g_quit) {
        if (focusStep)
            window().focusStage();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Nesting deeper than MaxBlockNesting is no story anyone writes; the guard keeps
// a file of thousands of nested choices from exhausting the stack.
int g_depth = 0;

void executeBlock(QString &line, qint16 length)
{
    runBlock(
        length, line, [&] { return g_file.readLine(line); }, [&] { RunLine(line); },
        [] { return g_quit; });
}

void skipBlock(QString &line, qint16 length)
{
    Module1::skipBlock(length, [&] { return g_file.readLine(line); });
}

// The blocks of F and K: `taken` runs, the other is passed over.
void takeBlock(QString &line, int taken, qint16 first, qint16 second)
{
    Module1::takeBlock(
        taken, first, second, [&](qint16 n) { executeBlock(line, n); },
        [&](qint16 n) { skipBlock(line, n); });
}

bool isFlagIndex(qint16 index)
{
    return index >= 0 && index < qint16(ev_Flag.size());
}

// ---- the statements, in table order ----------------------------------------
// Each handler starts with the statement's fields already decoded into the
// working values (dispatch below).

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
    WorkingValues &v = s.values;
    GameWindowPort &w = window();
    if (const std::optional<qint16> ms = checkedMul(v.number, 1000))
        w.setTimerInterval(*ms);
    f_Timer = False;
    w.setTimerEnabled(true);
    waitOn(f_Timer, false, WaitKind::Pause);
    f_Timer = False;
}

void sound(Statement &s)
{
    PlaySound(s.values.text);
}

void choice(Statement &s)
{
    WorkingValues &v = s.values;
    GameWindowPort &w = window();
    // The answer-button counter lives in the number value and leaves the loop
    // at 2, which a later statement that fails to decode its number will use.
    for (v.number = 0; v.number < AnswerButtons; ++v.number) {
        g_file.readLine(s.line);
        w.setAnswerCaption(v.number, s.line);
        w.setAnswerVisible(v.number, true);
    }
    f_Talk = False;
    waitOn(f_Talk, s.level == Level::Nested, WaitKind::Choice);
    if (g_quit)
        return;
    w.setAnswerVisible(0, false);
    w.setAnswerVisible(1, false);
    takeBlock(s.line, talk_No == 0 ? 0 : 1, v.first, v.second);
}

void affection(Statement &s)
{
    storeInto(t_Love, checkedAdd(t_Love, s.values.sum));
}

void message(Statement &s)
{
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
    if (g_quit)
        return;
    w.setMessage(QString());
    if (marker)
        w.setMarkerVisible(v.first, false);
    w.setNextVisible(false);
    f_Next = False;
}

void titleCard(Statement &s)
{
    GameWindowPort &w = window();
    w.stage().blackOut();
    w.setTitle(s.values.text);
    w.setTitleVisible(true);
    w.setTimerInterval(2000);
    f_Timer = False;
    w.setTimerEnabled(true);
    waitOn(f_Timer, false, WaitKind::TitleCard);
    f_Timer = False;
    if (g_quit)
        return;
    w.setTitleVisible(false);
}

void spriteSet(Statement &s)
{
    window().stage().setSprites(s.line, s.values);
}

void flagBranch(Statement &s)
{
    WorkingValues &v = s.values;
    // A flag index out of range cannot be tested; that counts as a clear flag.
    const bool set = isFlagIndex(v.number) && ev_Flag[size_t(v.number)] != 0;
    takeBlock(s.line, set ? 1 : 0, v.first, v.second);
}

void setFlag(Statement &s)
{
    WorkingValues &v = s.values;
    if (isFlagIndex(v.first))
        ev_Flag[size_t(v.first)] = v.second;
}

void nothing(Statement &) {}

using Handler = void (*)(Statement &);

// The handlers by command letter; a letter without one does nothing.
struct Handlers
{
    std::array<Handler, 26> byLetter;

    constexpr Handlers() : byLetter{}
    {
        byLetter.fill(nothing);
        set(Command::Scene, showScene);
        set(Command::Character, showCharacter);
        set(Command::View, showView);
        set(Command::Pause, pause);
        set(Command::Sound, sound);
        set(Command::Choice, choice);
        set(Command::Affection, affection);
        set(Command::Message, message);
        set(Command::TitleCard, titleCard);
        set(Command::SpriteSet, spriteSet);
        set(Command::FlagBranch, flagBranch);
        set(Command::SetFlag, setFlag);
        set(Command::Nothing, nothing);
    }
    constexpr void set(Command command, Handler handler)
    {
        byLetter[size_t(char16_t(command) - u'A')] = handler;
    }
    Handler operator[](Command command) const { return byLetter[size_t(char16_t(command) - u'A')]; }
};
constexpr Handlers kHandlers;

void dispatch(Statement &s)
{
    // Any first character that is no command letter, an empty line included,
    // makes the line a comment.
    const StatementLayout *layout = statementLayoutOf(s.line);
    if (!layout)
        return;
    decodeFields(*layout, s.line, s.values);
    kHandlers[layout->command](s);
}

} // namespace

RunResult RunEvent(qint16 n)
{
    // One file handle and one set of signals: a second run would steal the
    // first run's file in the middle of a wait.
    if (g_running)
        return RunResult::Refused;
    if (g_quit)
        return RunResult::Aborted;
    g_running = true;

    f_Next = False;
    f_Talk = False;
    f_Timer = False;
    g_file.close();

    // An event file that cannot be opened plays as an empty one.
    if (g_file.open(appPath(eventFileName(n)))) {
        QString line;
        WorkingValues values;
        Statement statement{line, values, Level::Top};
        while (!g_quit) {
            const std::optional<bool> atEnd = g_file.atEnd();
            if (!atEnd || *atEnd)
                break;
            g_file.readLine(line);
            dispatch(statement);
        }
    }
    g_file.close();
    g_running = false;
    return g_quit ? RunResult::Aborted : RunResult::Completed;
}

void RunLine(QString &line)
{
    if (g_quit || !withinNestingLimit(g_depth + 1))
        return;
    ++g_depth;
    WorkingValues values;
    Statement statement{line, values, Level::Nested};
    dispatch(statement);
    --g_depth;
}

bool isRunning()
{
    return g_running;
}

void requestQuit()
{
    g_quit = true;
}

bool quitRequested()
{
    return g_quit;
}

void clearQuitRequest()
{
    g_quit = false;
}

void setWaitObserver(WaitObserver observer)
{
    g_observer = std::move(observer);
}

} // namespace Module1
