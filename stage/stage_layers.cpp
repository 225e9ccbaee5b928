// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "stage/stage_layers.h"

namespace {
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;

template <std::size_t... I>
std::array<PictureSurface, sizeof...(I)> makeSlots(std::index_sequence<I...>)
{
    // The pack expands to one constructor call per index, so all 20 slots start as separate white
    // 200 x 320 surfaces; the index only drives the count and is discarded.
    return {((void)I, PictureSurface(200, 320, White))...};
}
} // namespace

StageLayers::StageLayers()
    : main(600, 320, Black), back(600, 320, White), view(320, 320, White),
      view_mask(320, 320, Black), chara(makeSlots(std::make_index_sequence<SpriteSlots>()))
{
}

StageLayers StageLayers::kept() const
{
    StageLayers copy = *this;
    // The stage often shows its scene alone: then it keeps the scene's image.
    copy.main.shareSamePixels(back);
    copy.back = back.redrawnCopy();
    copy.view = view.redrawnCopy();
    copy.view_mask = view_mask.redrawnCopy();
    for (std::size_t s = 0; s < chara.size(); ++s)
        copy.chara[s] = chara[s].redrawnCopy();
    return copy;
}
