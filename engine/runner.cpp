#include "engine/runner.h"

#include "engine/app_folder.h"
#include "engine/game_window_port.h"
#include "engine/script_file.h"
#include "engine/sound.h"
#include "engine/statement_layout.h"
#include "progress/progress_record.h"

#include <QCoreApplication>
#include <QEventLoop>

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

bool readsLines(const QString &line)
{
    const StatementLayout *layout = statementLayoutOf(line);
    return layout && layout->opensBlocks;
}

void executeBlock(QString &line, qint16 length)
{
    for (int i = 0; i < length && !g_quit; ++i) {
        // Past the end of the file the buffer keeps its last line, and each
        // missing line executes it again. A choice or branch repeated that way
        // would open the same block again and again without end, so the block
        // stops there instead.
        if (!g_file.readLine(line) && readsLines(line))
            return;
        RunLine(line);
    }
}

void skipBlock(QString &line, qint16 length)
{
    for (int i = 0; i < length; ++i)
        g_file.readLine(line);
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
    const qint16 n1 = v.first;
    const qint16 n2 = v.second;
    if (talk_No == 0) {
        executeBlock(s.line, n1);
        skipBlock(s.line, n2);
    } else {
        skipBlock(s.line, n1);
        executeBlock(s.line, n2);
    }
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
    const qint16 n1 = v.first;
    const qint16 n2 = v.second;
    // A flag index out of range cannot be tested; that counts as a clear flag.
    const bool set = isFlagIndex(v.number) && ev_Flag[size_t(v.number)] != 0;
    if (!set) {
        executeBlock(s.line, n1);
        skipBlock(s.line, n2);
    } else {
        skipBlock(s.line, n1);
        executeBlock(s.line, n2);
    }
}

void setFlag(Statement &s)
{
    WorkingValues &v = s.values;
    if (isFlagIndex(v.first))
        ev_Flag[size_t(v.first)] = v.second;
}

void nothing(Statement &) {}

using Handler = void (*)(Statement &);

struct Row
{
    StatementInfo info;
    Handler handler;
};

// Compared in this order; the first match runs. Any other first character, an
// empty line included, is a comment.
const Row kStatements[] = {
    {{u'A', "scene"}, showScene},
    {{u'B', "character"}, showCharacter},
    {{u'C', "view"}, showView},
    {{u'D', "pause"}, pause},
    {{u'E', "sound"}, sound},
    {{u'F', "choice"}, choice},
    {{u'G', "affection"}, affection},
    {{u'H', "message"}, message},
    {{u'I', "title card"}, titleCard},
    {{u'J', "sprite set"}, spriteSet},
    {{u'K', "flag branch"}, flagBranch},
    {{u'L', "set flag"}, setFlag},
    {{u'Z', "no operation"}, nothing},
};

void dispatch(Statement &s)
{
    const StatementLayout *layout = statementLayoutOf(s.line);
    if (!layout)
        return;
    for (const Row &row : kStatements) {
        if (row.info.letter == layout->letter) {
            decodeFields(*layout, s.line, s.values);
            row.handler(s);
            return;
        }
    }
}

} // namespace

const StatementInfo *statementTable(int *count)
{
    static StatementInfo infos[std::size(kStatements)];
    static bool filled = false;
    if (!filled) {
        for (size_t i = 0; i < std::size(kStatements); ++i)
            infos[i] = kStatements[i].info;
        filled = true;
    }
    if (count)
        *count = int(std::size(kStatements));
    return infos;
}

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
    if (g_quit || g_depth >= MaxBlockNesting)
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
