// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/picture_commands.h"

#include "engine/app_folder.h"
#include "engine/engine_log.h"
#include "engine/statement_effects.h"
#include "engine/statement_layout.h"
#include "stage/draw_transparent.h"
#include "stage/picture_cache.h"
#include "stage/raster.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcStage, "rufunari.stage", QtInfoMsg)

namespace Module1 {

namespace {

using Raster::Rop;

constexpr int StageWidth = 600;
constexpr int StageHeight = 320;
constexpr int ColumnWidth = 200;
constexpr int ViewX = 140;
constexpr int ViewSize = 320;

// A stage column's strip and the part of the view square that lies inside it.
struct Column
{
    int x;         ///< stage x of the strip
    int partX;     ///< stage x of the view's part
    int partWidth; ///< width of the view's part
    int viewX;     ///< x of the part inside the view picture
};

constexpr Column Columns[] = {
    {0, 140, 60, 0},
    {200, 200, 200, 60},
    {400, 400, 60, 260},
};

// Scripts only write 0, 1 and 2, but any other column lands on the right.
const Column &columnOf(qint16 column)
{
    return Columns[column == 0 ? 0 : column == 1 ? 1 : 2];
}

void copy(PictureSurface &to, int x, int y, int w, int h, PictureSurface &from, int sx, int sy,
          Rop rop)
{
    Raster::DeviceContext dst(to.image());
    const Raster::DeviceContext src(from.image());
    Raster::bitBlt(dst, x, y, w, h, src, sx, sy, rop);
}

void copyStage(PictureSurface &to, PictureSurface &from)
{
    copy(to, 0, 0, StageWidth, StageHeight, from, 0, 0, Rop::SrcCopy);
}

// What the stage skipped, with the statement's file and line when a run is on.
void skipped(const QString &relative, const char *keeps)
{
    const QString place = scriptPlace();
    qCInfo(lcStage).noquote() << (place.isEmpty() ? QString() : place + QStringLiteral(": ")) +
                                     QCoreApplication::translate("Play", "%1 cannot be loaded; %2")
                                         .arg(relative, QCoreApplication::translate("Play", keeps));
}

// One step: a picture that cannot be loaded leaves the surface with the one it had.
void assignFile(PictureSurface &surface, const QString &relative, const char *keeps)
{
    if (const std::optional<Picture> picture = LoadPictureCached(appPath(relative)))
        surface.assign(*picture);
    else
        skipped(relative, keeps);
}

// Lays the view's columns [viewX, viewX + width) over `to` at stageX: opaque for
// view type 0, otherwise (mask AND NOT scene) XOR view.
void overlayView(StageLayers &stage, PictureSurface &to, int stageX, int width, int viewX,
                 qint16 viewType)
{
    if (viewType == 0) {
        copy(to, stageX, 0, width, ViewSize, stage.view, viewX, 0, Rop::SrcCopy);
        return;
    }
    copy(to, stageX, 0, width, ViewSize, stage.view_mask, viewX, 0, Rop::SrcErase);
    copy(to, stageX, 0, width, ViewSize, stage.view, viewX, 0, Rop::SrcInvert);
}

} // namespace

void ShowScene(StageLayers &stage, const QString &sceneName)
{
    // "00" names no scene: nothing is loaded and the stage keeps what it shows.
    if (isEmptyPictureName(sceneName))
        return;
    assignFile(stage.back, scenePictureFile(sceneName),
               QT_TRANSLATE_NOOP("Play", "the stage keeps its picture"));
    copyStage(stage.main, stage.back);
    stage.main.refresh();
}

void ShowCharacter(StageLayers &stage, qint16 characterId, qint16 pose, qint16 column,
                   qint16 &wantedTag)
{
    const Column &c = columnOf(column);
    // The column is composed on the stage itself. Composing it in work, begun
    // as a copy of main and copied back whole, gives the very same pixels: work
    // holds nothing from one statement to the next, so it is never made, and
    // two whole-stage copies are saved.
    copy(stage.main, c.x, 0, ColumnWidth, StageHeight, stage.back, c.x, 0, Rop::SrcCopy);
    if (stageState().view_On)
        overlayView(stage, stage.main, c.partX, c.partWidth, c.viewX, stageState().view_Type);

    wantCharacter(characterId, pose, wantedTag);
    if (characterId > 0) {
        // The walk stops at the wanted tag or at a slot whose tag is not a number,
        // which is every slot no sprite set has reached: a script that fills slot
        // 3 alone gets no sprite at all. Passing all twenty falls back to slot 0.
        int slot = 0;
        for (int s = 0; s < StageLayers::SpriteSlots; ++s) {
            const std::optional<qint16> tag = decodeNumber(stage.chara[size_t(s)].tag);
            if (!tag || *tag == wantedTag) {
                slot = s;
                break;
            }
        }
        Raster::DeviceContext onStage(stage.main.image());
        DrawEffect::DrawTransparent(onStage, c.x, 0, ColumnWidth, StageHeight,
                                    stage.chara[size_t(slot)].picture());
    }
    stage.main.refresh();
}

void ShowView(StageLayers &stage, const QString &viewName, qint16 viewType)
{
    if (isEmptyPictureName(viewName)) {
        stageState().view_On = 0;
        copyStage(stage.main, stage.back);
        stage.main.refresh();
        return;
    }

    stageState().view_On = -1;
    stageState().view_Type = viewType;
    assignFile(stage.view, viewPictureFile(viewName),
               QT_TRANSLATE_NOOP("Play", "the view keeps its picture"));
    // A type other than 0 and 1 brings no mask of its own: the cleared mask is
    // black (the view opaque) until a type-1 view has assigned one, and then that
    // mask again. Scripts rely on this to show a second picture through the same
    // shape.
    if (viewType == 1)
        assignFile(stage.view_mask, viewMaskFile(viewName),
                   QT_TRANSLATE_NOOP("Play", "the mask keeps its picture"));
    else
        stage.view_mask.clear();

    // Composed on the stage itself, as the character statement is.
    copyStage(stage.main, stage.back);
    overlayView(stage, stage.main, ViewX, ViewSize, 0, viewType);
    stage.main.refresh();
}

// The J walk hands out slot numbers; the stage must have every one of them.
static_assert(StageLayers::SpriteSlots == SpriteSlots);

void SetSprites(StageLayers &stage, const QString &line, WorkingValues &values)
{
    // A short line repeats its last triple into the later slots, so one statement
    // may load the same file many times; it is read once.
    QHash<QString, std::optional<Picture>> loaded;

    walkSpriteSet(line, values, [&](const SpriteLoad &load) {
        PictureSurface &slot = stage.chara[size_t(load.slot)];
        auto known = loaded.constFind(load.file);
        if (known == loaded.constEnd()) {
            known = loaded.insert(load.file, LoadPictureCached(appPath(load.file)));
            if (!*known)
                skipped(load.file, "its slots keep their pictures");
        }
        if (*known)
            slot.assign(**known);

        // The tag is set even when the picture could not be loaded, so a later
        // character statement finds the slot and draws its old picture.
        slot.tag = QString::number(load.tag);
    });
}

} // namespace Module1
