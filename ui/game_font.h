// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QFont>

namespace UiResources {

/// The font of the game window's texts at a point size: bold "ＭＳ Ｐゴシック",
/// or IPAPGothic where that family is not installed. The checker measures
/// messages with the same font, so what it reports is what the window shows.
QFont gameFont(qreal pointSize);

} // namespace UiResources
