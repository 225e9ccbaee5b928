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
