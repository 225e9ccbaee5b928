// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "stage/picture_surface.h"

#include <array>

/// The game window's picture surfaces that the picture statements draw with:
/// the stage itself and its off-screen layers.
struct StageLayers
{
    static constexpr int SpriteSlots = 20;

    StageLayers();

    /// A copy to keep while the stage goes on (what a day started from): the
    /// stage itself as it is, every other layer drawn again from its picture
    /// when it is next asked for. Only the stage is ever drawn on, so the copy
    /// shows the very same pixels, and holds no second image of a view or a
    /// mask that has since been replaced.
    StageLayers kept() const;

    PictureSurface main; ///< the 600 x 320 stage the player sees
    PictureSurface back; ///< the current scene
    // No `work`: the composition buffer of the character and view statements
    // would hold nothing from one statement to the next, and composing on main
    // itself gives the very same pixels (picture_commands.cpp), so it is not
    // made at all.
    PictureSurface view;                           ///< the current view
    PictureSurface view_mask;                      ///< the current view mask
    std::array<PictureSurface, SpriteSlots> chara; ///< sprite slots with their tags
};
