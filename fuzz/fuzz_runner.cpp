// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Any bytes as event file 01, played by the real runner in the real game window
// with the story's pictures. Every wait is answered at once through the window's
// own input handlers; an input that keeps asking for more than MaxWaits answers
// is ended the way the game's quit ends a run. A run must come back, with its
// file closed, whatever the bytes.

#include "fuzz_support.h"

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "progress/progress_store.h"
#include "window/form1.h"

#include <QDir>
#include <QFile>

using namespace Module1;

namespace {

constexpr int MaxWaits = 2000;

int g_waits = 0;
quint32 g_answerBits = 0;

void answer(WaitKind kind)
{
    if (++g_waits > MaxWaits) {
        requestQuit();
        return;
    }
    Form1 *form = Form1::instance();
    switch (kind) {
    case WaitKind::Message:
        form->onStageClicked();
        break;
    case WaitKind::Choice:
        // The answers follow from the input, so a finding replays exactly.
        form->onAnswerClicked(int((g_answerBits >> (g_waits % 32)) & 1));
        break;
    case WaitKind::Pause:
    case WaitKind::TitleCard:
        form->onTimerTick();
        break;
    }
}

QString g_eventFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::startApplication();
    const QString folder = Fuzz::scratchFolder();
    QDir(folder).mkpath(QStringLiteral("ibent"));
    QDir(folder).mkpath(QStringLiteral("snd"));
    // The story's own pictures, so that scene, view, sprite and character
    // statements find files to load.
    if (!QFile::link(QStringLiteral(RUFUNARI_APP_DIR "/img"), folder + QStringLiteral("/img")))
        Fuzz::fail("cannot link the story's pictures");
    setAppFolder(folder);
    // What the runs show is noted as read beside the store: a scratch store,
    // not the player's.
    keepStoreIn(folder + QStringLiteral("/config"));
    g_eventFile = folder + QStringLiteral("/ibent/01");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    Fuzz::writeFile(g_eventFile, bytes);
    Fuzz::resetGame();
    // The run's state, the observer included, starts afresh with every input.
    setWaitObserver(answer);
    g_waits = 0;
    g_answerBits = quint32(qHash(bytes));
    Form1::showWindow();
    const RunResult result = RunEvent(1);
    if (result == RunResult::Refused)
        Fuzz::fail("a run was refused with none in progress");
    if (isRunning())
        Fuzz::fail("the run is still marked as running after it returned");
    if (result == RunResult::Aborted && g_waits <= MaxWaits)
        Fuzz::fail("a run ended as quit without a quit");
    return 0;
}
