// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/fields.h"

#include <QString>
#include <QtGlobal>

namespace Module1 {

/// What the runner asks of the stage: the four picture statements and the title
/// card's black stage. The stage keeps its own state (its layers, whether a view
/// is in force); the runner only names what to show, from the decoded fields.
class StagePort
{
public:
    virtual ~StagePort() = default;

    /// A: the scene picture on the whole stage; "00" keeps the stage as it is.
    virtual void showScene(const QString &sceneName) = 0;
    /// B: recomposes one stage column with the sprite of a character and pose.
    /// `wantedTag` is the working value the sprite search uses and keeps.
    virtual void showCharacter(qint16 characterId, qint16 pose, qint16 column,
                               qint16 &wantedTag) = 0;
    /// C: lays a view over the middle of the stage ("00" removes it).
    virtual void showView(const QString &viewName, qint16 viewType) = 0;
    /// J: loads the sprites a sprite-set line names, decoding into `values`.
    virtual void setSprites(const QString &line, WorkingValues &values) = 0;
    /// I: the stage goes black behind the title card.
    virtual void blackOut() = 0;

    /// A replay runs ahead to the player's place: the statements keep the
    /// stage's state but need draw nothing until drawHeld(), which draws, once,
    /// what they would have drawn by then.
    virtual void holdDrawing() {}
    virtual void drawHeld() {}
};

} // namespace Module1
