// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/stage_state.h"

namespace Module1 {

StageState &stageState()
{
    static StageState program;
    return program;
}

} // namespace Module1
