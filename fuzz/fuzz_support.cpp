// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "fuzz_support.h"

#include "engine/runner.h"
#include "progress/progress_record.h"
#include "stage/stage_state.h"
#include "window/form1.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

void startApplication()
{
    if (QCoreApplication::instance())
        return;
    // Both variables must be set before the QApplication below is constructed, because Qt picks
    // its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A damaged picture or event file makes Qt warn; millions of inputs would
    // bury a finding under those lines.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;*.info=false");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "fatal: %s\n", qPrintable(text));
            std::abort();
        }
    });
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // outlast this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QString scratchFolder()
{
    // Made on the first call and shared by later ones, so paths built from it during
    // initialisation stay valid for every input.
    static QTemporaryDir dir;
    if (!dir.isValid())
        fail("no scratch folder");
    return dir.path();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too. The file is closed on return, before a target reads
    // it back.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail(qPrintable(QStringLiteral("cannot write ") + path));
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    // Copies the bytes, so the result does not depend on the fuzzer's buffer.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

void resetGame()
{
    // The window goes first, so anything its teardown writes to the shared state is overwritten
    // below.
    Form1::unload();
    Module1::progress() = {};
    Module1::runnerSignals() = {};
    Module1::runState() = {};
    Module1::stageState() = {};
}

void fail(const char *what)
{
    std::fprintf(stderr, "harness expectation failed: %s\n", what);
    // Aborting raises SIGABRT, which libFuzzer reports as a crash, keeping the input that caused
    // it.
    std::abort();
}

} // namespace Fuzz
