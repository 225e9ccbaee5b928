// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/statement_effects.h"

namespace Module1 {

GameEffect gameEffect(Command command, const WorkingValues &decoded)
{
    return {command, decoded.number, decoded.first, decoded.second, decoded.sum};
}

void GameEffect::apply(qint16 &score, EventFlags &flags) const
{
    switch (command) {
    case Command::Affection:
        storeInto(score, checkedAdd(score, sum));
        break;
    case Command::SetFlag:
        if (isFlagIndex(first))
            flags[size_t(first)] = second;
        break;
    default:
        break;
    }
}

int GameEffect::branchBlock(const EventFlags &flags) const
{
    return isFlagIndex(number) && flags[size_t(number)] != 0 ? 1 : 0;
}

void countAnswers(WorkingValues &values)
{
    values.number = AnswerButtons;
}

void wantCharacter(qint16 characterId, qint16 pose, qint16 &wantedTag)
{
    if (characterId > 0)
        storeInto(wantedTag, spriteTag(characterId, pose));
}

void wantCharacter(WorkingValues &values)
{
    wantCharacter(values.number, values.first, values.wantedTag);
}

} // namespace Module1
