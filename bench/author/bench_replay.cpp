// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// How soon --watch shows the line an author is at again after a save: the real
// game window (offscreen) and runner on day 7 of the shipped story, in a story
// folder of the bench's own whose days are TIMES as long (each day's source
// repeated). Day 7 is first played to its end; its source ibent/07.rfn is then
// saved, with its last message changed, while that last message is shown, and
// the time is taken from the save to that message drawn again: the source
// checked and written to its event file, the day played without waiting up to
// that line, and the message painted. The bench fails if a replay shows an
// earlier save or another message.
//
// Beside it, the author panel's findings: the time from each save to the
// findings of the story as saved in the panel, and the longest stretch the
// window's thread was busy meanwhile (a timer due every millisecond on that
// thread, late by that much). After the saves of day 7's message, day 1's event
// file is saved, its score changed each time, so that the week's endings have
// to be found anew while day 7 waits at its last message.
//
//   bench_replay [SAVES] [TIMES]   (default 20 saves; without TIMES, 1, 16 and 64
//                                   each in a process of its own)

#include "engine/app_folder.h"
#include "engine/runner.h"
#include "engine/runner_input.h"
#include "engine/script_file.h"
#include "screens/author_event.h"
#include "screens/author_panel.h"
#include "tools/encode_events/event_source.h"
#include "window/form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The goals, by how many times as long the days are.
double goalMilliseconds(int times)
{
    return times >= 64 ? 300 : times >= 16 ? 100 : 200;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The story with each day's lines `times` over, pictures and sounds the
// shipped ones, and day 7's source beside its event file.
bool writeStory(const QString &folder, int times, QByteArray &daySeven)
{
    const QDir shipped(QStringLiteral(RUFUNARI_APP_DIR));
    const QDir into(folder);
    into.mkpath(QStringLiteral("ibent"));
    for (const char *data : {"img", "snd"})
        QFile::link(shipped.filePath(QLatin1String(data)), into.filePath(QLatin1String(data)));
    for (int n = 0; n <= 10; ++n) {
        const QString name = Module1::eventFileName(qint16(n));
        QByteArray bytes = readAll(shipped.filePath(name));
        if (bytes.isEmpty())
            return false;
        if (!bytes.endsWith("\r\n"))
            bytes += "\r\n";
        if (!write(into.filePath(name), n >= 1 && n <= 7 ? bytes.repeated(times) : bytes))
            return false;
    }
    QByteArray source = readAll(QStringLiteral(RUFUNARI_STORY_DIR "/07.rfn"));
    if (source.isEmpty())
        return false;
    if (!source.endsWith('\n'))
        source += '\n';
    daySeven = source.repeated(times);
    const EventSource::Encoded encoded = EventSource::encode(daySeven, QStringLiteral("07.rfn"));
    return encoded.problems.isEmpty() &&
           encoded.bytes == readAll(into.filePath(QStringLiteral("ibent/07"))) &&
           write(into.filePath(QStringLiteral("ibent/07.rfn")), daySeven);
}

// The source with line `line` (an H statement) ending in what save `n` says.
QByteArray savedSource(const QByteArray &source, int line, int n)
{
    QList<QByteArray> lines = source.split('\n');
    lines[line - 1] += QStringLiteral("（%1）").arg(n).toUtf8();
    return lines.join('\n');
}

// The longest the window's thread went without coming back to its event loop,
// since the last reset: a timer due every millisecond fires that much late.
class BusyMeter
{
public:
    BusyMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = qMax(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_timer.start();
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    /// The longest stretch so far, the one under way included.
    double longestMilliseconds() const
    {
        return qMax(m_longest, m_clock.nsecsElapsed() - m_last) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double slowestOf(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Calls `painted` as the object it filters is painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(std::function<void()> painted) : m_painted(std::move(painted)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

int measure(int times, int saves)
{
    QTemporaryDir dir;
    QByteArray source;
    if (!writeStory(dir.path(), times, source)) {
        std::fprintf(stderr, "bench_replay: the shipped story is not built\n");
        return 1;
    }
    Module1::setAppFolder(dir.path());
    const QString sourcePath = QDir(dir.path()).filePath(QStringLiteral("ibent/07.rfn"));

    // The first play, every wait answered at once (the upper answer), finds the
    // day's last message.
    int lastMessage = 0;
    Module1::setWaitObserver([&](Module1::WaitKind kind) {
        if (kind == Module1::WaitKind::Message)
            lastMessage = Module1::runState().file.lineNumber();
        switch (kind) {
        case Module1::WaitKind::Message:
            Module1::advanceMessage();
            break;
        case Module1::WaitKind::Choice:
            Module1::chooseAnswer(0);
            break;
        case Module1::WaitKind::Pause:
        case Module1::WaitKind::TitleCard:
            Module1::timerTick(*Form1::instance());
            break;
        }
    });
    AuthorEvent start;
    start.event = 7;
    start.watch = true;
    playAuthorEvent(start);
    if (lastMessage == 0) {
        std::fprintf(stderr, "bench_replay: day 7 showed no message\n");
        return 1;
    }

    // Save 0 brings the replay to the last message; saves 1 to SAVES are timed
    // from there, each a little after the one before has been drawn and its
    // findings shown, as a person's would be. Then day 1 is saved DAYSAVES
    // times, its findings timed the same way.
    const int daySaves = qMax(3, saves / 4);
    const QString dayOnePath = QDir(dir.path()).filePath(QStringLiteral("ibent/01"));
    const QByteArray dayOne = readAll(dayOnePath);
    QList<double> latencies;
    QList<double> findingsLatencies, busiest, busiestAfterDrawn;
    QList<double> dayFindings, dayBusiest;
    QElapsedTimer sinceSave;
    BusyMeter busy;
    int save = 0;
    int daySave = 0;
    int wrong = 0;
    bool drawnDone = false;
    double busyBeforeDrawn = 0;
    const auto saveNext = [&] {
        QTimer::singleShot(50, [&, n = save] {
            drawnDone = false;
            busy.reset();
            sinceSave.start();
            write(sourcePath, savedSource(source, lastMessage, n));
        });
    };
    const auto saveDayOne = [&] {
        QTimer::singleShot(50, [&] {
            busy.reset();
            sinceSave.start();
            // Day 1's upper answer scores one more or one less than the save
            // before: the endings change.
            write(dayOnePath, daySave % 2 == 0 ? dayOne + "G1\r\n" : dayOne);
        });
    };
    const auto finish = [&] {
        // The last play runs to its end, and the bench with it.
        Module1::advanceMessage();
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    };
    // The message is drawn again when the label that shows it is painted,
    // whatever the window does first once the wait has begun.
    bool waitBegun = false;
    const auto drawn = [&] {
        const double ms = sinceSave.nsecsElapsed() / 1e6;
        waitBegun = false;
        drawnDone = true;
        if (!Form1::instance()->lbl_Msg()->text().endsWith(QStringLiteral("（%1）").arg(save)))
            ++wrong;
        if (save > 0)
            latencies << ms;
        busyBeforeDrawn = busy.longestMilliseconds();
        busy.reset();
    };
    // The findings of a save of day 7 come once its message is drawn (any
    // before are of the play before); those of a save of day 1 whenever they
    // are ready.
    bool savingDayOne = false;
    const auto found = [&] {
        const double ms = sinceSave.nsecsElapsed() / 1e6;
        if (!savingDayOne) {
            if (!drawnDone)
                return;
            drawnDone = false;
            if (save > 0) {
                findingsLatencies << ms;
                busiestAfterDrawn << busy.longestMilliseconds();
                busiest << qMax(busyBeforeDrawn, busy.longestMilliseconds());
            }
            if (save < saves) {
                ++save;
                saveNext();
            } else {
                savingDayOne = true;
                saveDayOne();
            }
            return;
        }
        dayFindings << ms;
        dayBusiest << busy.longestMilliseconds();
        if (++daySave == daySaves)
            finish();
        else
            saveDayOne();
    };
    PaintWatch painted([&] {
        if (waitBegun)
            drawn();
    });
    Form1::instance()->lbl_Msg()->installEventFilter(&painted);
    QObject::connect(AuthorPanel::ofGameWindow(), &AuthorPanel::linesTold,
                     [&](AuthorPanel::Part part) {
                         if (part == AuthorPanel::Part::Findings)
                             found();
                     });
    Module1::setWaitObserver([&](Module1::WaitKind kind) {
        if (kind != Module1::WaitKind::Message ||
            Module1::runState().file.lineNumber() != lastMessage) {
            ++wrong;
            Module1::advanceMessage();
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
            return;
        }
        waitBegun = true;
    });
    saveNext();
    QApplication::exec();
    Module1::setWaitObserver({});

    if (wrong > 0 || latencies.size() < saves) {
        std::printf("days %dx as long: %d replays did not show the last message as saved\n", times,
                    wrong + int(saves - latencies.size()));
        return 1;
    }
    QList<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double goal = goalMilliseconds(times);
    std::printf("days %2dx as long (day 7 %5d lines, its last message at line %5d): save -> "
                "last message drawn again: median %6.1f ms, slowest %6.1f ms of %lld saves "
                "(goal %.0f ms: %s)\n",
                times, int(source.count('\n')), lastMessage, median, sorted.last(),
                static_cast<long long>(sorted.size()), goal, median <= goal ? "met" : "NOT met");
    if (findingsLatencies.size() < saves || dayFindings.size() < daySaves) {
        std::printf("days %dx as long: the findings of %lld saves were not shown\n", times,
                    static_cast<long long>(saves + daySaves - findingsLatencies.size() -
                                           dayFindings.size()));
        return 1;
    }
    std::printf("days %2dx as long, day 7's message saved: save -> findings shown: median %6.1f "
                "ms, slowest %6.1f ms; window's thread busy at most %6.1f ms (%6.1f ms once the "
                "message is drawn)\n",
                times, medianOf(findingsLatencies), slowestOf(findingsLatencies),
                slowestOf(busiest), slowestOf(busiestAfterDrawn));
    std::printf("days %2dx as long, day 1's score saved:    save -> findings shown: median %6.1f "
                "ms, slowest %6.1f ms of %lld saves; window's thread busy at most %6.1f ms\n",
                times, medianOf(dayFindings), slowestOf(dayFindings),
                static_cast<long long>(dayFindings.size()), slowestOf(dayBusiest));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int saves = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    if (argc > 2) {
        QApplication app(argc, argv);
        return measure(qMax(1, atoi(argv[2])), saves);
    }
    // Each story in a program of its own, as an author starts one watch.
    int failed = 0;
    for (const int times : {1, 16, 64}) {
        QProcess run;
        // What the watch tells the author (each play's result, the panel's
        // lines, the engine's notes) is no part of the figures.
        run.setStandardErrorFile(QProcess::nullDevice());
        run.start(QString::fromLocal8Bit(argv[0]),
                  {QString::number(saves), QString::number(times)});
        if (!run.waitForFinished(-1) || run.exitCode() != 0)
            ++failed;
        for (const QByteArray &line : run.readAllStandardOutput().split('\n')) {
            if (line.startsWith("days "))
                std::printf("%s\n", line.constData());
        }
        std::fflush(stdout);
    }
    return failed;
}
