// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "progress/progress_record.h"

namespace Module1 {

ProgressRecord &progress()
{
    static ProgressRecord record;
    return record;
}

} // namespace Module1
