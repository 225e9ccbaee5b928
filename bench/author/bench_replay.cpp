// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// How soon a replay starts after a save (--watch): the real game window and
// runner on a story of its own, the event's source ibent/01.rfn saved while its
// first message waits, and the time from the save to the first wait of the
// replay, the source checked and written to its event file on the way. The
// event draws a scene and a sprite before its message, as a day does.
//
//   bench_replay [SAVES]     (default 30)

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "engine/script_file.h"
#include "progress/progress_record.h"
#include "screens/author_event.h"
#include "window/form1.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double GoalMilliseconds = 200;

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray picture(int width, int height, QRgb colour, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The source as an author writes it: UTF-8, one statement a line.
QByteArray source(int save)
{
    return QStringLiteral("J101000000000000000000000000000000000000000000000000000000000\n"
                          "A01\nB1011\nH01セーブ %1\nH09おわり\n")
        .arg(save)
        .toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int saves = argc > 1 ? qMax(1, atoi(argv[1])) : 30;

    QTemporaryDir dir;
    QDir story(dir.path());
    story.mkpath(QStringLiteral("ibent"));
    story.mkpath(QStringLiteral("img"));
    story.mkpath(QStringLiteral("snd"));
    write(story.filePath(QStringLiteral("img/scene01")), picture(600, 320, 0xFF336699u, "JPEG"));
    write(story.filePath(QStringLiteral("img/ruf01")), picture(200, 320, 0xFFFF0080u, "BMP"));
    write(story.filePath(QStringLiteral("ibent/01.rfn")), source(0));
    // The event file as written from it before the watch began.
    write(story.filePath(QStringLiteral("ibent/01")),
          Module1::encodeCp932(QString::fromUtf8(source(0)).replace(u'\n', QStringLiteral("\r\n")))
              .value_or(QByteArray()));
    Module1::setAppFolder(dir.path());

    QList<double> latencies;
    QElapsedTimer sinceSave;
    int save = 0;
    int stale = 0;
    bool firstWaitOfPlay = true;
    Module1::setWaitObserver([&](Module1::WaitKind) {
        Module1::RunnerSignals &wake = Module1::runnerSignals();
        if (!firstWaitOfPlay) {
            wake.f_Next = Module1::True;
            firstWaitOfPlay = true;
            return;
        }
        if (save > 0) {
            latencies << sinceSave.nsecsElapsed() / 1e6;
            // The replay shows what was saved, written to its event file on the way.
            if (Form1::instance()->lbl_Msg()->text() != QStringLiteral("セーブ %1").arg(save))
                ++stale;
        }
        if (save == saves) {
            // The last play runs to its end, and the bench with it.
            firstWaitOfPlay = false;
            wake.f_Next = Module1::True;
            return;
        }
        // The next save comes a little after the play has settled, as a
        // person's would.
        ++save;
        QTimer::singleShot(50, [&, n = save] {
            sinceSave.start();
            write(story.filePath(QStringLiteral("ibent/01.rfn")), source(n));
        });
    });

    AuthorEvent start;
    start.event = 1;
    start.watch = true;
    playAuthorEvent(start);

    if (latencies.isEmpty()) {
        std::printf("no replay started\n");
        return 1;
    }
    if (stale > 0) {
        std::printf("%d replays showed an earlier save\n", stale);
        return 1;
    }
    for (int i = 0; i < latencies.size(); ++i)
        std::printf("save of ibent/01.rfn %2d -> replay's first message: %6.1f ms\n", i + 1,
                    latencies[i]);
    QList<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double slowest = sorted.last();
    std::printf(
        "\nreplay after a save of the source: median %.1f ms, slowest %.1f ms of %lld saves "
        "(goal %.0f ms: %s)\n",
        median, slowest, static_cast<long long>(sorted.size()), GoalMilliseconds,
        slowest <= GoalMilliseconds ? "met" : "missed");
    return 0;
}
