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

    PictureSurface main; ///< the 600 x 320 stage the player sees
    PictureSurface back; ///< the current scene
    /// The composition buffer of the character and view statements as designed;
    /// they compose on main itself, which gives the same pixels, so it is never
    /// made.
    PictureSurface work;
    PictureSurface view;                           ///< the current view
    PictureSurface view_mask;                      ///< the current view mask
    std::array<PictureSurface, SpriteSlots> chara; ///< sprite slots with their tags
};
