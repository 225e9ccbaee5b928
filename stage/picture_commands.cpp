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

#include <algorithm>
#include <optional>
#include <utility>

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
int columnOf(qint16 column)
{
    return column == 0 ? 0 : column == 1 ? 1 : 2;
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
void overlayView(PictureSurface &to, PictureSurface &view, PictureSurface &mask, int stageX,
                 int width, int viewX, qint16 viewType)
{
    if (viewType == 0) {
        copy(to, stageX, 0, width, ViewSize, view, viewX, 0, Rop::SrcCopy);
        return;
    }
    copy(to, stageX, 0, width, ViewSize, mask, viewX, 0, Rop::SrcErase);
    copy(to, stageX, 0, width, ViewSize, view, viewX, 0, Rop::SrcInvert);
}

// Draws one statement's composition on `main` from the scene, view and mask given.
void compose(PictureSurface &main, const StageComposition &c, PictureSurface &back,
             PictureSurface &view, PictureSurface &mask)
{
    using Kind = StageComposition::Kind;
    switch (c.kind) {
    case Kind::Black:
        // The back colour of the stage is black, and it has no picture of its own.
        main.clear();
        break;
    case Kind::Scene:
        copyStage(main, back);
        break;
    case Kind::View:
        // Composed on the stage itself, as a column is.
        copyStage(main, back);
        overlayView(main, view, mask, ViewX, ViewSize, 0, c.viewType);
        break;
    case Kind::Column: {
        // The column is composed on the stage itself. Composing it in work,
        // begun as a copy of main and copied back whole, gives the very same
        // pixels: work holds nothing from one statement to the next, so it is
        // never made, and two whole-stage copies are saved.
        const Column &at = Columns[c.column];
        copy(main, at.x, 0, ColumnWidth, StageHeight, back, at.x, 0, Rop::SrcCopy);
        if (c.viewOn)
            overlayView(main, view, mask, at.partX, at.partWidth, at.viewX, c.viewType);
        if (c.sprite) {
            Raster::DeviceContext onStage(main.image());
            DrawEffect::DrawTransparent(onStage, at.x, 0, ColumnWidth, StageHeight, *c.sprite);
        }
        break;
    }
    }
}

// Draws a statement's composition now, or keeps it while the drawing is held.
// Each composition covers its part of the stage whatever was drawn there: one
// of the whole stage makes every earlier one void, one of a column the earlier
// ones of that column.
void show(StageLayers &stage, const StageComposition &c)
{
    if (!stage.holding) {
        compose(stage.main, c, stage.back, stage.view, stage.view_mask);
        stage.main.refresh();
        return;
    }
    std::vector<HeldComposition> &held = stage.held;
    if (c.kind == StageComposition::Kind::Column) {
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [&](const HeldComposition &h) {
                                      return h.what.kind == StageComposition::Kind::Column &&
                                             h.what.column == c.column;
                                  }),
                   held.end());
    } else {
        held.clear();
    }
    // The surfaces as they stand: their pixels shared, or made from their
    // pictures only if the composition is drawn.
    held.push_back({c, stage.back, stage.view, stage.view_mask});
}

} // namespace

void ShowScene(StageLayers &stage, const QString &sceneName)
{
    // "00" names no scene: nothing is loaded and the stage keeps what it shows.
    if (isEmptyPictureName(sceneName))
        return;
    assignFile(stage.back, scenePictureFile(sceneName),
               QT_TRANSLATE_NOOP("Play", "the stage keeps its picture"));
    show(stage, StageComposition(StageComposition::Kind::Scene));
    trimPictureCache(); // the scene before, if nothing else holds it
}

void ShowCharacter(StageLayers &stage, qint16 characterId, qint16 pose, qint16 column,
                   qint16 &wantedTag)
{
    StageComposition c(StageComposition::Kind::Column);
    c.column = columnOf(column);
    c.viewOn = stageState().view_On != 0;
    c.viewType = stageState().view_Type;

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
        c.sprite = stage.chara[size_t(slot)].picture();
    }
    show(stage, c);
}

void ShowView(StageLayers &stage, const QString &viewName, qint16 viewType)
{
    if (isEmptyPictureName(viewName)) {
        stageState().view_On = 0;
        show(stage, StageComposition(StageComposition::Kind::Scene));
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

    StageComposition c(StageComposition::Kind::View);
    c.viewType = viewType;
    show(stage, c);
    trimPictureCache();
}

void BlackOut(StageLayers &stage)
{
    show(stage, StageComposition(StageComposition::Kind::Black));
}

void HoldDrawing(StageLayers &stage)
{
    stage.holding = true;
    stage.held.clear();
}

void DrawHeld(StageLayers &stage)
{
    if (!stage.holding)
        return;
    stage.holding = false;
    const std::vector<HeldComposition> held = std::exchange(stage.held, {});
    for (HeldComposition h : held)
        compose(stage.main, h.what, h.back, h.view, h.view_mask);
    if (!held.empty())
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
    trimPictureCache();
}

} // namespace Module1
