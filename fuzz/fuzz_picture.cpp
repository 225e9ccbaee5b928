// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Any bytes as a picture file: through the loader, then as the scene, view,
// view mask and sprite that the picture statements load and draw on a fresh
// stage. A picture the loader accepts must be what its type promises.

#include "fuzz_support.h"

#include "engine/app_folder.h"
#include "engine/fields.h"
#include "stage/picture_cache.h"
#include "stage/picture_commands.h"
#include "stage/picture_loader.h"
#include "stage/stage_layers.h"
#include "stage/stage_state.h"

#include <QDir>

using namespace Module1;

namespace {

QString g_img;

bool palettePicture(const QImage &image)
{
    return image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
           image.format() == QImage::Format_MonoLSB;
}

void checkPicture(const std::optional<Picture> &picture)
{
    if (!picture)
        return;
    switch (picture->type) {
    case Picture::Bitmap:
        if (picture->image.isNull())
            Fuzz::fail("a bitmap picture without an image");
        if (picture->image.format() == QImage::Format_RGB32)
            break;
        if (!palettePicture(picture->image))
            Fuzz::fail("a bitmap picture neither RGB32 nor a palette picture");
        for (const QRgb colour : picture->image.colorTable()) {
            if (qAlpha(colour) != 0xFF)
                Fuzz::fail("a palette picture with a colour that is not opaque");
        }
        break;
    case Picture::Icon:
        if (picture->image.isNull() || picture->iconImages.isEmpty() ||
            picture->image.format() != QImage::Format_ARGB32_Premultiplied)
            Fuzz::fail("an icon picture without its premultiplied images");
        break;
    default:
        Fuzz::fail("a loaded picture of no type");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::startApplication();
    const QString folder = Fuzz::scratchFolder();
    QDir(folder).mkpath(QStringLiteral("img"));
    setAppFolder(folder);
    g_img = folder + QStringLiteral("/img/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    for (const char *name : {"scene01", "view01", "mask_view01", "ruf01"})
        Fuzz::writeFile(g_img + QLatin1String(name), bytes);
    checkPicture(LoadPicture(g_img + QStringLiteral("scene01")));

    // The same names hold new bytes every time; nothing decoded before counts.
    clearPictureCache();
    stageState() = {};
    StageLayers stage;
    ShowScene(stage, QStringLiteral("01"));
    WorkingValues values;
    SetSprites(stage, QStringLiteral("J101") + QString(57, u'0'), values);
    qint16 wantedTag = 0;
    ShowView(stage, QStringLiteral("01"), 1);
    ShowCharacter(stage, 1, 1, 1, wantedTag);
    ShowView(stage, QStringLiteral("01"), 0);
    return 0;
}
