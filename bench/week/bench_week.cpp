// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// bench_week: the shipped story played as a player plays it, headless, in the
// real windows and runner: a new game through all seven days to its ending,
// every message read on and the upper answer taken; then the same week again
// from a new game with Ctrl held, which skips every message read in the first.
// Prints the time of each week, the peak memory of the process, and the disk
// syncs (fsync, fdatasync, syncfs) and renames made while the weeks played. The
// goals: skip 8 s, peak 40 MiB, syncs 30.
//
// The first week answers pauses and title cards at once, so it takes a few
// seconds where a player takes many minutes: read marks gathered for a few
// seconds before they are written reach the disk less often for a player.

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "progress/progress_record.h"
#include "screens/game_flow.h"
#include "screens/title_screen.h"
#include "window/comfort_settings.h"
#include "window/form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <sys/resource.h>

namespace {

std::atomic<int> syncs{0};
std::atomic<int> renames{0};

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

// Counted on their way to the C library: Qt's saves reach the disk through these.
// A sync of a whole file system counts as one, as a file's does.
extern "C" {
int fsync(int fd)
{
    ++syncs;
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}
int fdatasync(int fd)
{
    ++syncs;
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}
int syncfs(int fd)
{
    ++syncs;
    static const auto real = next<int (*)(int)>("syncfs");
    return real(fd);
}
void sync()
{
    ++syncs;
    static const auto real = next<void (*)()>("sync");
    real();
}
int rename(const char *from, const char *to)
{
    ++renames;
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}
int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    ++renames;
    static const auto real = next<int (*)(int, const char *, int, const char *)>("renameat");
    return real(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned flags)
{
    ++renames;
    static const auto real =
        next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}
}

namespace {

using namespace Module1;

void sendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(to, &event);
}

// Plays one week from a new game to its ending. With `skip`, Ctrl goes down at
// the first wait of each day and stays down; the answers are given with it.
double playWeek(bool skip)
{
    int messages = 0, choices = 0, timed = 0;
    setWaitObserver([&](WaitKind kind) {
        ++(kind == WaitKind::Message ? messages : kind == WaitKind::Choice ? choices : timed);
        Form1 *form = Form1::instance();
        QTimer::singleShot(0, form, [form, kind, skip] {
            const Qt::KeyboardModifiers held = skip ? Qt::ControlModifier : Qt::NoModifier;
            if (skip)
                sendKey(form, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
            switch (kind) {
            case WaitKind::Choice:
                sendKey(form, QEvent::KeyPress, Qt::Key_1, held);
                sendKey(form, QEvent::KeyRelease, Qt::Key_1, held);
                break;
            case WaitKind::Message:
                // Skip passes a read message by itself.
                if (!skip) {
                    sendKey(form, QEvent::KeyPress, Qt::Key_Space, held);
                    sendKey(form, QEvent::KeyRelease, Qt::Key_Space, held);
                }
                break;
            default:
                // A pause or title card: at once in the first week; by skip in
                // the second.
                if (!skip)
                    form->onTimerTick();
                break;
            }
        });
    });
    QElapsedTimer timer;
    timer.start();
    startNewGame();
    for (int day = 2; day <= 7; ++day)
        playNextDay();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (skip)
        sendKey(Form1::instance(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    setWaitObserver({});
    std::printf("  %-28s %8.2f s  (%d messages, %d choices, %d pauses and title cards; "
                "score %d)\n",
                skip ? "the week again, Ctrl held" : "the week, read", seconds, messages, choices,
                timed, int(progress().t_Love));
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform cannot raise a window, and says so at every one.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && !text.contains(QLatin1String("does not support raise")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A store of its own, so that the first week reads every message anew.
    QTemporaryDir home;
    for (const char *name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    QApplication app(argc, argv);
    setAppFolder(QStringLiteral(RUFUNARI_APP_DIR));
    ComfortSettings::instance();
    installGameFlow();
    Form0::showWindow();

    std::printf("bench_week: the shipped story, headless\n");
    const int syncsBefore = syncs, renamesBefore = renames;
    playWeek(false);
    // What the first week left unwritten goes to disk before the second.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 4000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const int weekSyncs = syncs - syncsBefore, weekRenames = renames - renamesBefore;
    const double skip = playWeek(true);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  %-28s %8.1f MiB (goal 40)\n", "peak memory", usage.ru_maxrss / 1024.0);
    std::printf("  %-28s %8d fsync/fdatasync/syncfs, %d renames (goal 30)\n",
                "disk syncs, first week", weekSyncs, weekRenames);
    std::printf("  %-28s %8.2f s (goal 8)\n", "skip of the read week", skip);
    return 0;
}
