// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/progress_record.h"

#include <QtGlobal>

#include <compare>

namespace Checker {

// What a day leaves for the next: the score and the flags. Flag 10 cannot be
// named by a script, but a carried-over flag index can reach it. The ending
// analysis and the story chart both walk the days over these, and order them to
// merge the ways that arrive alike.
struct DayState
{
    qint16 score = 0;
    Module1::EventFlags flags{};
    auto operator<=>(const DayState &) const = default;
};

} // namespace Checker
