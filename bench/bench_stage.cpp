// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/app_folder.h"
#include "engine/fields.h"
#include "stage/draw_transparent.h"
#include "stage/picture_commands.h"
#include "stage/picture_loader.h"
#include "stage/raster.h"
#include "stage/stage_layers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Module1;

namespace {

// Bytes each command moves as designed: every pixel a transfer (or a picture
// draw) writes, at four bytes, whatever the surfaces' kinds. The character and
// view statements compose on the stage itself and skip the two whole-stage
// copies through work; the figures still count them, so they stay comparable. Fills of new bitmaps
// are not counted: they are overhead the command has to win back.
constexpr qint64 StagePixels = 600 * 320;
constexpr qint64 StripPixels = 200 * 320;
constexpr qint64 ViewPixels = 320 * 320;
// Natural copy, stretch, mask, black-out, hole, paint.
constexpr qint64 DrawTransparentBytes = 6 * StripPixels * 4;
// main to work, back over the strip, the view's part by erase and invert, the
// sprite, work to main.
constexpr qint64 ShowCharacterBytes =
    (2 * StagePixels + 3 * StripPixels) * 4 + DrawTransparentBytes;
// The view and its mask drawn on their surfaces, back to work, the overlay by
// erase and invert, work to main. Reading and decoding the two files comes on top.
constexpr qint64 ShowViewBytes = (2 * ViewPixels + 2 * StagePixels + 2 * ViewPixels) * 4;

QImage patterned(int w, int h, quint32 salt)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           qRgb((x * 7 + salt) & 0xFF, (y * 5 + salt) & 0xFF, (x ^ y) & 0xFF));
    return image;
}

QImage spriteImage()
{
    QImage image(200, 320, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 128));
    for (int y = 40; y < 320; ++y)
        for (int x = 30 + y / 10; x < 170 - y / 12; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, 200, y & 0xFF));
    return image;
}

Picture bitmap(const QImage &image)
{
    Picture p;
    p.type = Picture::Bitmap;
    p.image = image;
    return p;
}

// An application folder with a view and its mask as 24-bit bitmap files, the
// form the game's own pictures take.
struct Folder
{
    QTemporaryDir dir;
    Folder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("img"));
        patterned(320, 320, 3).save(dir.filePath(QStringLiteral("img/view05")), "BMP");
        QImage mask(320, 320, QImage::Format_RGB32);
        mask.fill(qRgb(255, 255, 255));
        for (int y = 40; y < 280; ++y)
            for (int x = 40 + y / 8; x < 280 - y / 8; ++x)
                mask.setPixel(x, y, qRgb(0, 0, 0));
        mask.save(dir.filePath(QStringLiteral("img/mask_view05")), "BMP");
        setAppFolder(dir.path());
    }
};

Folder &folder()
{
    static Folder f;
    return f;
}

std::unique_ptr<StageLayers> preparedStage()
{
    auto stage = std::make_unique<StageLayers>();
    stage->back.assign(bitmap(patterned(600, 320, 1)));
    stage->main.assign(bitmap(patterned(600, 320, 2)));
    stage->chara[0].assign(bitmap(spriteImage()));
    stage->chara[0].tag = QStringLiteral("105");
    folder();
    ShowView(*stage, QStringLiteral("05"), 1);
    return stage;
}

void BM_ShowCharacter(benchmark::State &state)
{
    const std::unique_ptr<StageLayers> stage = preparedStage();
    qint16 wanted = 0;
    for (auto _ : state) {
        ShowCharacter(*stage, 1, 5, 1, wanted);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowCharacterBytes);
}

void BM_ShowView(benchmark::State &state)
{
    const std::unique_ptr<StageLayers> stage = preparedStage();
    for (auto _ : state) {
        ShowView(*stage, QStringLiteral("05"), 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ShowViewBytes);
}

void BM_DrawTransparent(benchmark::State &state)
{
    QImage work = patterned(600, 320, 4);
    Raster::DeviceContext dc(work);
    const Picture sprite = bitmap(spriteImage());
    for (auto _ : state) {
        DrawEffect::DrawTransparent(dc, 200, 0, 200, 320, sprite);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * DrawTransparentBytes);
}

// The largest pictures the loader takes, each shape at its limit, loaded from a
// file and put in the stage the way B draws a sprite: squeezed into a column.
// Every one must draw in well under 50 ms.
const std::pair<int, int> LargestShapes[] = {
    {MaxPictureSide, int(MaxPicturePixels / MaxPictureSide)},
    {int(MaxPicturePixels / MaxPictureSide), MaxPictureSide},
    {2048, 2048},
    {4, MaxPictureSide},
    {MaxPictureSide, 4},
};

void BM_ShowLargestCharacter(benchmark::State &state)
{
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    const QString name = QStringLiteral("img/ruf%1x%2").arg(w).arg(h);
    const QString path = QDir(folder().dir.path()).filePath(name);
    if (!QFile::exists(path))
        patterned(w, h, 5).save(path, "BMP");
    const std::optional<Picture> picture = LoadPicture(path);
    if (!picture) {
        state.SkipWithError("the loader refused a picture within its limits");
        return;
    }
    const std::unique_ptr<StageLayers> stage = preparedStage();
    stage->chara[0].assign(*picture);
    qint16 wanted = 0;
    for (auto _ : state) {
        ShowCharacter(*stage, 1, 5, 1, wanted);
        benchmark::ClobberMemory();
    }
}

// A file of 120 bytes claiming 4 x 8,257,538 pixels: refused from its header.
void BM_RefuseClaimedHugePicture(benchmark::State &state)
{
    QByteArray file("BM");
    auto le = [&file](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            file.append(char((v >> (8 * i)) & 0xFF));
    };
    le(120, 4), le(0, 4), le(118, 4), le(40, 4), le(4, 4), le(8257538, 4), le(1, 2), le(4, 2);
    le(2, 4), le(2, 4), le(0, 4), le(0, 4), le(16, 4), le(0, 4);
    for (int i = 0; i < 16; ++i)
        le(quint32(i) * 0x111111u, 4);
    file.append("\x00\x01", 2);
    const QString path = QDir(folder().dir.path()).filePath(QStringLiteral("img/claims"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(file);
    out.close();
    for (auto _ : state) {
        const std::optional<Picture> picture = LoadPicture(path);
        if (picture) {
            state.SkipWithError("the 4 x 8,257,538 picture was accepted");
            return;
        }
        benchmark::DoNotOptimize(picture);
    }
}

void BM_Memcpy(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0));
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * qint64(bytes));
}

// The commands and the memcpy of each one's bytes, in this order, so the ratio
// lines can pair them up.
const std::pair<const char *, qint64> Commands[] = {
    {"ShowCharacter", ShowCharacterBytes},
    {"ShowView", ShowViewBytes},
    {"DrawTransparent", DrawTransparentBytes},
};

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("ShowCharacter", BM_ShowCharacter)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("ShowView", BM_ShowView)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("DrawTransparent", BM_DrawTransparent)
        ->Unit(benchmark::kMicrosecond);
    for (const auto &[w, h] : LargestShapes)
        benchmark::RegisterBenchmark("ShowCharacter/largest", BM_ShowLargestCharacter)
            ->Args({w, h})
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadPicture/claims 4x8257538", BM_RefuseClaimedHugePicture)
        ->Unit(benchmark::kMicrosecond);
    for (const auto &[name, bytes] : Commands)
        benchmark::RegisterBenchmark((std::string("memcpy/") + name).c_str(), BM_Memcpy)
            ->Arg(bytes)
            ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    for (const auto &[name, bytes] : Commands) {
        const auto command = reporter.times.find(name);
        const auto copy =
            reporter.times.find(std::string("memcpy/") + name + "/" + std::to_string(bytes));
        if (command == reporter.times.end() || copy == reporter.times.end())
            continue;
        std::printf("%s: %.2fx memcpy\n", name, command->second / copy->second);
    }
    double worst = 0;
    for (const auto &[w, h] : LargestShapes) {
        const auto run = reporter.times.find("ShowCharacter/largest/" + std::to_string(w) + "/" +
                                             std::to_string(h));
        if (run != reporter.times.end())
            worst = std::max(worst, run->second);
    }
    if (worst > 0)
        std::printf("B with the largest picture the loader takes: %.1f ms at worst (goal: under "
                    "50 ms)\n",
                    worst);
    return 0;
}
