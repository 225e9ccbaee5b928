# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# The event pictures of the two of them over the whole stage: the cast's own
# drawings (the sprites' figures, or the same two seen from behind) set into
# the bridge on the festival night and the riverbank at sunset, in the light
# of the place, so that her face, hair and clothes are her sprites'. He is the
# narrator, who has no sprite: he is drawn from his own template (boku), with
# the black hair and the mole under his left eye the story gives him, so that
# nobody takes him for Hayato.
#   31 the two of them at the bridge's railing under the fireworks, from
#      behind and a little to the side;
#   32 the reunion on the bridge, seen through his eyes: she cries, her bird in
#      her hands, and his hand holds out the chipped one on its red string;
#   33 the last page of the best ending: the two of them on the riverbank at
#      sunset in their uniforms, the two birds on one red cord.

include(${CMAKE_CURRENT_LIST_DIR}/../tint.cmake)

# img_figure_group(VAR WHO FACE ARMS OUTFIT TINT TRANSFORM): the sprite drawing
# of that pose as one group, moved by TRANSFORM, in the light TINT ("" for
# none).
function(img_figure_group var who face arms outfit tint transform)
  set(svg ${img_svg}/figure_${who}_${face}_${arms}_${outfit}.svg)
  img_figure(${svg} ${who} ${face} ${arms} OUTFIT ${outfit})
  file(READ ${svg} text)
  string(REGEX REPLACE "^<svg[^>]*>" "" text "${text}")
  string(REPLACE "</svg>" "" text "${text}")
  if(tint)
    img_tint(text "${text}" ${tint})
  endif()
  set(${var} "<g transform='${transform}'>${text}</g>" PARENT_SCOPE)
endfunction()

# The two seen from behind, in the sprites' frame.
set(HAND_SKIN ${SKIN})
img_part(HANDS characters/parts/hands.svgpart)
img_part(back_defs scenes/parts/back_defs.svgpart)
set(HAIR_INK "#6a5e98")
img_part(back_ruf scenes/parts/back_ruf_yukata.svgpart)
set(HAIR_INK "${boku_HAIR_INK}")
img_part(back_boku scenes/parts/back_boku_jinbei.svgpart)

# 31: side by side at the railing, she on the left, a head shorter, their
# hands nearly touching; he turns to her, so his cheek and its mole show.
img_tint(bridge_front_31
  "<defs>${back_defs}</defs><g transform='translate(160 64) scale(0.86)'>${back_ruf}</g><g transform='translate(262 36) scale(0.92)'>${back_boku}</g>"
  ${NIGHT_TINT})

# 32: her, crying and smiling with her bird in her hands, close; his hand comes
# in from the bottom right, palm up, his chipped bird on it and the red string
# through its wing hanging over his fingers.
img_figure_group(herFigure ruf teary yarms_bird yukata ${NIGHT_TINT} "translate(96 -14) scale(1.45)")
set(BIRD hisBird)
set(BIRD_TAIL "97 247 L 92.5 241.5 L 96.5 235.5")
set(BIRD_CHIP "<path d=\"M97 247 L 92.5 241.5 L 96.5 235.5 L 101.5 242.5 Z\" fill=\"#f8e8c8\" stroke=\"#8a5a30\" stroke-width=\"1.2\"/>")
img_part(his_bird views/parts/bird.svgpart)
set(SLEEVE "${SKIN}")
img_part(his_hand views/parts/hand.svgpart)
string(REPLACE "id=\"bigHand\"" "id=\"hisHand\"" his_hand "${his_hand}")
img_tint(bridge_front_32 "<defs>${his_bird}${his_hand}</defs>\
<g transform='translate(470 318) rotate(-24) scale(4.6 3.2)'><use xlink:href='#hisHand'/>\
<path d='M-8 12 L 8 12 L 10 40 L -10 40 Z' fill='${SKIN}' stroke='${INK}' stroke-width='0.35'/></g>\
<g transform='translate(462 276) rotate(-10) scale(0.36)'><use xlink:href='#hisBird'/>\
<g fill='none' stroke-linecap='round'>\
<path d='M-39 2 C -44 30, -56 56, -70 84 M-39 2 C -30 30, -20 60, -16 96' stroke='#8e1c26' stroke-width='7'/>\
<path d='M-39 2 C -44 30, -56 56, -70 84 M-39 2 C -30 30, -20 60, -16 96' stroke='#e0434d' stroke-width='4'/></g>\
<circle cx='-39' cy='2' r='4.6' fill='#e0434d' stroke='#8e1c26' stroke-width='1.8'/></g>" ${NIGHT_TINT})
string(PREPEND bridge_front_32 "${herFigure}")

# 33: in the last of the sun, their summer uniforms warm with it; she holds up
# the pair on its cord, he stands at her side, calm, the mole under his left
# eye in the light.
set(SUNSET_LIGHT FFE6D6)
img_figure_group(him33 boku calm arms_down uniform ${SUNSET_LIGHT} "translate(250 -4) scale(1.26) rotate(-3 100 320)")
img_figure_group(her33 ruf smile arms_pair uniform ${SUNSET_LIGHT} "translate(118 6) scale(1.28) rotate(2.5 100 320)")
# The cord shows below her hands, so that the two birds read as one pair.
img_tint(cord33 "<g transform='translate(118 6) scale(1.28) rotate(2.5 100 320)' fill='none' stroke-linecap='round'><path d='M86.6 195 C 83 214, 90 226, 100 227 C 110 226, 117 214, 113.4 195' stroke='#8e1c26' stroke-width='2.6'/><path d='M86.6 195 C 83 214, 90 226, 100 227 C 110 226, 117 214, 113.4 195' stroke='#e0434d' stroke-width='1.4'/><circle cx='100' cy='227' r='2' fill='#e0434d' stroke='#8e1c26' stroke-width='0.9'/></g>" ${SUNSET_LIGHT})
set(riverbank_front_33 "<rect x='0' y='0' width='600' height='320' fill='#ffb070' opacity='0.08'/>${him33}${her33}${cord33}")

# The bridge's two event pictures, under the fireworks of scene 16.
set(FIREWORKS "${fireworks}")
set(RIVER_LIGHTS "${firework_light}")
foreach(n 31 32)
  set(BRIDGE_TIME "under the fireworks, the two of them on it")
  set(RAIL_LIGHT 0.16)
  set(BRIDGE_FRONT "${bridge_front_${n}}")
  configure_file(scenes/bridge_night.svg.in ${img_svg}/scene${n}.svg @ONLY)
  img_render(scene${n} ${img_svg}/scene${n}.svg jpg 600 320)
endforeach()
set(RIVERBANK_FRONT "${riverbank_front_33}")
configure_file(scenes/scene05.svg ${img_svg}/scene33.svg @ONLY)
img_render(scene33 ${img_svg}/scene33.svg jpg 600 320)
