#pragma once

#include "stage/picture_surface.h"

#include <array>

/// The game window's picture surfaces that the picture statements draw with:
/// the stage itself and its off-screen layers.
struct StageLayers
{
    static constexpr int SpriteSlots = 20;

    StageLayers();

    PictureSurface main;      ///< the 600 x 320 stage the player sees
    PictureSurface back;      ///< the current scene
    PictureSurface work;      ///< composition buffer of the character and view statements
    PictureSurface view;      ///< the current view
    PictureSurface view_mask; ///< the current view mask
    std::array<PictureSurface, SpriteSlots> chara; ///< sprite slots with their tags
};
