// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/stage_port.h"
#include "stage/stage_layers.h"

/// The stage as the runner sees it: the picture statements over the game
/// window's layers. The layers stay in here; the window only paints `main`.
class Stage final : public Module1::StagePort
{
public:
    StageLayers &layers() { return m_layers; }
    const StageLayers &layers() const { return m_layers; }

    void showScene(const QString &sceneName) override;
    void showCharacter(qint16 characterId, qint16 pose, qint16 column, qint16 &wantedTag) override;
    void showView(const QString &viewName, qint16 viewType) override;
    void setSprites(const QString &line, Module1::WorkingValues &values) override;
    void blackOut() override;
    void holdDrawing() override;
    void drawHeld() override;

private:
    StageLayers m_layers;
};
