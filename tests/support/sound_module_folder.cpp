// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Linked into every test program: the sound player module is found where the
// build put it, as the installed game finds it beside itself.

#include "engine/sound.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    Module1::addSoundModuleFolder(QStringLiteral(RUFUNARI_SOUND_MODULE_DIR));
    return true;
}();

} // namespace
