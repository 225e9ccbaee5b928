// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/fields.h"
#include "stage/stage_layers.h"
#include "stage/stage_state.h"

#include <QString>
#include <QtGlobal>

namespace Module1 {

/// A: shows the scene picture img/scene<name> on the whole stage. "00" leaves the
/// stage as it is.
void ShowScene(StageLayers &stage, const QString &sceneName);

/// B: recomposes one stage column: scene, the view's part while a view is in
/// force, and the sprite of `characterId` with `pose` (0 empties the column).
/// `wantedTag` is the working value the sprite search uses; it keeps its value
/// when the tag cannot be computed.
void ShowCharacter(StageLayers &stage, qint16 characterId, qint16 pose, qint16 column,
                   qint16 &wantedTag);

/// C: lays view img/view<name> over the middle of the stage ("00" removes it).
/// Type 0 is opaque, type 1 is drawn through img/mask_view<name>, any other type
/// through the mask last assigned.
void ShowView(StageLayers &stage, const QString &viewName, qint16 viewType);

/// J: loads the sprites named by the statement's 20 triples into the slots.
/// Decodes into `values` with the usual carry-over of failed fields.
void SetSprites(StageLayers &stage, const QString &line, WorkingValues &values);

/// I: the stage goes black behind the title card.
void BlackOut(StageLayers &stage);

/// From here on the picture statements keep their state (the scene, the view,
/// the sprites and their tags, the pictures loaded) but draw nothing on the
/// stage until DrawHeld, which draws what the stage shows by then, once: the
/// very pixels the statements would have drawn one by one.
void HoldDrawing(StageLayers &stage);
void DrawHeld(StageLayers &stage);

} // namespace Module1
