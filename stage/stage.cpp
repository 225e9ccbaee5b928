// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/stage.h"

#include "stage/picture_commands.h"

void Stage::showScene(const QString &sceneName)
{
    Module1::ShowScene(m_layers, sceneName);
}

void Stage::showCharacter(qint16 characterId, qint16 pose, qint16 column, qint16 &wantedTag)
{
    Module1::ShowCharacter(m_layers, characterId, pose, column, wantedTag);
}

void Stage::showView(const QString &viewName, qint16 viewType)
{
    Module1::ShowView(m_layers, viewName, viewType);
}

void Stage::setSprites(const QString &line, Module1::WorkingValues &values)
{
    Module1::SetSprites(m_layers, line, values);
}

void Stage::blackOut()
{
    Module1::BlackOut(m_layers);
}

void Stage::holdDrawing()
{
    Module1::HoldDrawing(m_layers);
}

void Stage::drawHeld()
{
    Module1::DrawHeld(m_layers);
}
