// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// How long going back in a day, or going on from a bookmark, keeps the player
// waiting: each day of the story the game ships, played once with the upper
// answers to learn its last wait, then played again from its start to that
// wait without waiting, in the real game window, as many times as asked. The
// time is from the start of the run to the wait reached (the longest way a
// step back or a bookmark can take). The first time of each day starts with
// no picture decoded, as a bookmark does after a start of the game; the others
// find the day's pictures decoded, as a step back does.
//
//   bench_going_back [TIMES [FOLDER]]     (default 20, and the build's game)

#include "engine/app_folder.h"
#include "engine/play_position.h"
#include "engine/runner.h"
#include "progress/player_preferences.h"
#include "progress/progress_record.h"
#include "stage/picture_cache.h"
#include "window/form1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    using namespace Module1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the window marks as read goes to a folder of the bench's own, not
    // beside the player's store.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const int times = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    const QString folder =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(RUFUNARI_BENCH_APP_DIR);
    setAppFolder(folder);
    Form1::showWindow();

    // Every wait answered at once: a message read, the upper answer, a pause over.
    PlayPosition last;
    setWaitObserver([&](WaitKind kind) {
        last = currentPosition();
        RunnerSignals &wake = runnerSignals();
        switch (kind) {
        case WaitKind::Message:
            wake.f_Next = True;
            break;
        case WaitKind::Choice:
            wake.talk_No = 0;
            wake.f_Talk = True;
            break;
        case WaitKind::Pause:
        case WaitKind::TitleCard:
            Form1::instance()->setTimerEnabled(false);
            wake.f_Timer = True;
            break;
        }
    });

    double slowest = 0;
    for (qint16 day = 1; day <= 7; ++day) {
        progress() = {};
        if (RunEvent(day) != RunResult::Completed || last.waits == 0) {
            std::printf("day %d cannot be played from %s\n", day, qPrintable(folder));
            return 1;
        }
        const PlayPosition end = last;
        QList<double> ms;
        double cold = 0;
        for (int i = 0; i <= times; ++i) {
            progress() = {};
            if (i == 0)
                clearPictureCache();
            QElapsedTimer clock;
            bool reached = false;
            replayNextRunTo({end, [&](bool arrived) {
                                 if (arrived && i == 0)
                                     cold = clock.nsecsElapsed() / 1e6;
                                 else if (arrived)
                                     ms << clock.nsecsElapsed() / 1e6;
                                 reached = arrived;
                             }});
            clock.start();
            RunEvent(day);
            if (!reached) {
                std::printf("day %d: the replay did not reach wait %d\n", day, end.waits);
                return 1;
            }
        }
        std::sort(ms.begin(), ms.end());
        slowest = std::max({slowest, ms.last(), cold});
        std::printf("day %d: %3d waits, %lld answers; to its last wait: %6.2f ms with no "
                    "picture decoded, then median %6.2f ms, slowest %6.2f ms of %d\n",
                    day, end.waits, static_cast<long long>(end.answers.size()), cold,
                    ms[ms.size() / 2], ms.last(), times);
    }
    std::printf("\nthe longest way back in any day: %.2f ms\n", slowest);
    setWaitObserver({});
    // The read state is on its way to the bench's folder, which goes with it.
    flushComfortWrites();
    return 0;
}
