// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "stage/picture.h"
#include "stage/picture_surface.h"

#include <array>
#include <optional>
#include <vector>

/// What one picture statement draws on the stage, apart from the pictures it
/// draws from.
struct StageComposition
{
    enum class Kind {
        Black,  ///< the title card's black stage
        Scene,  ///< the scene over the whole stage
        View,   ///< the scene, and the view over the middle
        Column, ///< one column: the scene, the view's part, a sprite
    };
    explicit StageComposition(Kind k) : kind(k) {}

    Kind kind;
    int column = 0;                ///< Column: 0, 1 or 2
    bool viewOn = false;           ///< Column: a view is in force
    qint16 viewType = 0;           ///< View, and Column with a view in force
    std::optional<Picture> sprite; ///< Column: the sprite drawn in it
};

/// A composition kept while the stage's drawing is held, with the scene, view
/// and mask it draws from as they stood at its statement.
struct HeldComposition
{
    StageComposition what;
    PictureSurface back;
    PictureSurface view;
    PictureSurface view_mask;
};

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

    /// While a replay runs ahead to the player's place the stage is not drawn:
    /// the picture statements keep what they would draw in `held`, which is the
    /// last composition of the whole stage and the last of each column after
    /// it, since each of them covers its part of the stage whatever was there
    /// (picture_commands.cpp).
    bool holding = false;
    std::vector<HeldComposition> held;
};
