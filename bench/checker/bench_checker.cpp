// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Speed of the story checker on generated stories: the ending analysis merges
// equal states, so its time follows the number of distinct scores and flags, not
// the 2^(7n) answer sequences of n choices a day.

#include "checker/ending_analysis.h"
#include "checker/event_checker.h"
#include "engine/script_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

using namespace Checker;

namespace {

// A day of `choices` choices. Each is worth 1 to 3 or nothing, with a message in
// its first block; every eighth sets a flag, and every eighth, four later, tests
// one, so the flags take part in the states.
QStringList generatedDay(int day, int choices)
{
    QStringList lines;
    for (int i = 0; i < choices; ++i) {
        const int flag = (day + i) % 10;
        if (i % 8 == 0)
            lines << QStringLiteral("L%1%2").arg(flag).arg(1 + i % 2);
        lines << QStringLiteral("F0201") << QStringLiteral("はい") << QStringLiteral("いいえ")
              << QStringLiteral("G%1").arg(1 + i % 3) << QStringLiteral("H00ありがとう。")
              << QStringLiteral("G0");
        if (i % 8 == 4)
            lines << QStringLiteral("K%10101").arg((flag + 6) % 10) << QStringLiteral("G2")
                  << QStringLiteral("G1");
    }
    return lines;
}

Story generatedStory(int choices)
{
    Story story;
    for (int n = 0; n < EventCount; ++n) {
        EventFile &event = story.events[size_t(n)];
        event.number = n;
        event.name = Module1::eventFileName(qint16(n));
        event.exists = true;
        if (n >= FirstDay && n <= LastDay)
            event.lines = generatedDay(n, choices);
        else
            event.lines = QStringList{QStringLiteral("Z")};
    }
    return story;
}

void setCounters(benchmark::State &state, const EndingAnalysis &a, int choices)
{
    state.counters["choices_a_day"] = choices;
    state.counters["answer_sequences_log10"] = 7 * choices * std::log10(2.0);
    state.counters["statements_played"] = double(a.statesPlayed);
    state.counters["states_after_day_7"] = a.days[LastDay].states;
}

void BM_EndingAnalysis(benchmark::State &state)
{
    const int choices = int(state.range(0));
    const Story story = generatedStory(choices);
    EndingAnalysis a;
    for (auto _ : state) {
        a = analyseEndings(story);
        benchmark::DoNotOptimize(a);
    }
    if (!a.complete)
        state.SkipWithError("analysis stopped at the state limit");
    setCounters(state, a, choices);
}
BENCHMARK(BM_EndingAnalysis)->Arg(10)->Arg(20)->Arg(40)->Arg(80)->Unit(benchmark::kMillisecond);

// The shipped story with every day `times` as long: its lines over again, so
// each day has `times` as many choices, amounts and flags, and the scores
// spread `times` as wide. The endings and the introductions stay as shipped.
Story scaledShippedStory(int times)
{
    QList<Diagnostic> findings;
    Story story = readStory(QStringLiteral(RUFUNARI_APP_DIR), findings);
    for (int day = FirstDay; day <= LastDay; ++day) {
        EventLines &lines = story.events[size_t(day)].lines;
        const EventLines once = lines;
        for (int t = 1; t < times; ++t) {
            for (qsizetype i = 0; i < once.size(); ++i)
                lines += once[i];
        }
    }
    return story;
}

// The goals: 0.1 s for the shipped story, 10 s at 64 times. Days twice as
// long are twice the choices.
void BM_EndingAnalysisShippedStory(benchmark::State &state)
{
    const int times = int(state.range(0));
    const Story story = scaledShippedStory(times);
    if (!story.events[FirstDay].exists) {
        state.SkipWithError("the shipped story is not built");
        return;
    }
    EndingAnalysis a;
    for (auto _ : state) {
        a = analyseEndings(story);
        benchmark::DoNotOptimize(a);
    }
    if (!a.complete)
        state.SkipWithError("the analysis stopped at the state limit");
    state.SetLabel(QStringLiteral("shipped story, days %1x").arg(times).toStdString());
    state.counters["statements_played"] = double(a.statesPlayed);
    state.counters["states_after_day_7"] = a.days[LastDay].states;
}
BENCHMARK(BM_EndingAnalysisShippedStory)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

// The whole check of a folder as rufunari-check runs it: reading the files,
// every finding, the message measurement and the analysis.
void BM_CheckFolder(benchmark::State &state)
{
    const int choices = int(state.range(0));
    const Story story = generatedStory(choices);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("ibent"));
    for (const EventFile &event : story.events) {
        QFile file(QDir(dir.path()).filePath(event.name));
        file.open(QIODevice::WriteOnly);
        for (const QString &line : event.lines)
            file.write(*Module1::encodeCp932(line) + "\r\n");
    }
    std::optional<CheckReport> report;
    for (auto _ : state) {
        report = checkAppFolder(dir.path());
        benchmark::DoNotOptimize(report);
    }
    if (!report || !report->messagesMeasured)
        state.SkipWithError("no report, or messages not measured");
    else
        setCounters(state, report->endings, choices);
}
BENCHMARK(BM_CheckFolder)->Arg(40)->Unit(benchmark::kMillisecond);

// ---- hostile stories ---------------------------------------------------------
//
// Stories no author writes but a checker must survive: a day of 100 MB and a day
// of 20,000 choices each nested in the first answer of the one before. Each is
// checked once by rufunari-check itself; the peak memory of each is to stay
// under 4 x its bytes + 64 MB, the nested choices under 3 s.

constexpr qint64 HostileBytes = 100'000'000;

QByteArray cp932Text(const QString &text)
{
    return *Module1::encodeCp932(text);
}

// Day 1 from `unit` repeated to about HostileBytes; the other events are one Z.
qint64 writeHostileStory(const QString &folder, const QByteArray &day)
{
    QDir(folder).mkpath(QStringLiteral("ibent"));
    qint64 total = 0;
    for (int n = 0; n < EventCount; ++n) {
        QFile file(QDir(folder).filePath(Module1::eventFileName(qint16(n))));
        file.open(QIODevice::WriteOnly);
        total += file.write(n == 1 ? day : QByteArray("Z\r\n"));
    }
    return total;
}

QByteArray repeated(const QByteArray &unit, qint64 bytes)
{
    QByteArray out;
    out.reserve(bytes + unit.size());
    while (out.size() + unit.size() <= bytes)
        out += unit;
    return out;
}

QByteArray hostileDay(int kind)
{
    const QByteArray message =
        cp932Text(QStringLiteral("H00こんにちは、今日はいい天気ですね。また明日。")) + "\r\n";
    switch (kind) {
    case 0: // two million messages
        return repeated(message, HostileBytes);
    case 1: // every statement, a choice among them, eleven million lines
        return repeated("G1\r\nL12\r\nF0101\r\n" + cp932Text(QStringLiteral("はい\r\nいいえ\r\n")) +
                            "G2\r\nG0\r\n" + message,
                        HostileBytes);
    case 2: // one message of 100 MB
        return "H00" + QByteArray(HostileBytes, 'a') + "\r\n";
    default: { // 20,000 choices, each in the first answer of the one before
        QByteArray day;
        const QByteArray choice = "F0100\r\n" + cp932Text(QStringLiteral("はい\r\nいいえ\r\n"));
        for (int i = 0; i < 20000; ++i)
            day += choice;
        return day + "G1\r\n";
    }
    }
}

const char *const HostileNames[] = {"100 MB of messages", "100 MB of mixed statements",
                                    "one 100 MB message", "20,000 nested choices"};

// Runs rufunari-check on `folder` in a process of its own, so that its peak
// memory is its own; returns the peak resident size in bytes, or -1.
qint64 checkInOwnProcess(const QString &folder)
{
    const QByteArray program = RUFUNARI_CHECK_PROGRAM;
    const QByteArray path = QFile::encodeName(folder);
    char *const argv[] = {const_cast<char *>(program.constData()), const_cast<char *>("--quiet"),
                          const_cast<char *>(path.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return qint64(usage.ru_maxrss) * 1024;
}

void BM_CheckHostileStory(benchmark::State &state)
{
    const int kind = int(state.range(0));
    QTemporaryDir dir;
    qint64 storyBytes = 0;
    {
        const QByteArray day = hostileDay(kind);
        storyBytes = writeHostileStory(dir.path(), day);
    }
    qint64 peak = 0;
    for (auto _ : state)
        peak = checkInOwnProcess(dir.path());
    if (peak < 0) {
        state.SkipWithError("rufunari-check did not run to its end");
        return;
    }
    state.SetLabel(HostileNames[kind]);
    state.counters["story_MB"] = double(storyBytes) / 1e6;
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["bound_MB"] = (4.0 * double(storyBytes) + 64e6) / 1e6;
}
BENCHMARK(BM_CheckHostileStory)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
