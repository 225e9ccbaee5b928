// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialogButtonBox>
#include <QString>

namespace JapaneseButtons {

/// The game's own words for a standard button: はい(&Y), いいえ(&N), OK,
/// キャンセル, 閉じる ...; empty for none.
QString textFor(QDialogButtonBox::StandardButton button);

/// From here on every message box and button box the game shows has its
/// standard buttons in Japanese, whatever the desktop's language: the game is
/// Japanese, and Qt's own words would come in English without a translation
/// of its own. A message box is also made wide enough for its longest line,
/// so a line of Japanese is never broken mid-word at a larger window size.
/// Called by each window the game makes; the first call does it.
void install();

} // namespace JapaneseButtons
