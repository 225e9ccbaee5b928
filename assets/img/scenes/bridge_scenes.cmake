# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# On the old bridge on the festival night, before and under the fireworks:
# scene number, the moment, what is in the sky, what the river shines with,
# and how much of the light falls on the railing.

# A chrysanthemum burst: 24 rays with a spark at each tip, and an inner ring,
# drawn in the colours of the group that uses it (stroke for the rays, fill
# for the sparks), radius about 50.
set(ray "<path d='M0 -14 L 0 -44' stroke-width='2' stroke-linecap='round' fill='none'/><circle cy='-48' r='2.3'/>")
set(inner_ray "<path d='M0 -6 L 0 -22' stroke-width='1.4' stroke-linecap='round' fill='none'/><circle cy='-25' r='1.4'/>")
set(burst "")
foreach(angle RANGE 0 345 15)
  string(APPEND burst "<g transform='rotate(${angle})'>${ray}</g>")
endforeach()
foreach(angle RANGE 7 352 30)
  string(APPEND burst "<g transform='rotate(${angle})' opacity='0.8'>${inner_ray}</g>")
endforeach()
# A peony: rings of stars without trails.
set(peony "")
foreach(angle RANGE 0 340 20)
  string(APPEND peony "<g transform='rotate(${angle})'><circle cy='-46' r='2.8'/><circle cy='-32' r='2.2' transform='rotate(10)'/><circle cy='-18' r='1.6'/></g>")
endforeach()

set(fireworks "<g>\
<circle cx='110' cy='64' r='84' fill='url(#redGlow)'/>\
<g stroke='#ff6a5a' fill='#ffd0a0' transform='translate(110 64) scale(1.15)'>${burst}</g><circle cx='110' cy='64' r='5' fill='#fff6e0'/>\
<circle cx='498' cy='62' r='70' fill='url(#goldGlow)'/>\
<g fill='#ffe27a' transform='translate(498 62)'>${peony}<circle r='4' fill='#fffbe8'/></g>\
<g stroke='#6aa8ff' fill='#d8ecff' transform='translate(200 36) scale(0.5)'>${burst}</g><circle cx='200' cy='36' r='2.5' fill='#f0f8ff'/>\
<g stroke='#8ae08a' fill='#e0ffe0' transform='translate(402 104) scale(0.36)'>${burst}</g>\
<path d='M590 160 L 588 120 M20 162 L 24 126' stroke='#ffe0b0' stroke-width='1.2' opacity='0.6'/>\
<path d='M150 120 C 200 110, 240 124, 290 114 M430 100 C 470 92, 520 104, 560 96' stroke='#a8a0c8' stroke-width='8' opacity='0.08' fill='none' stroke-linecap='round'/>\
</g>")
set(firework_light "<g opacity='0.75'>\
<g stroke='#ff6a5a'><use xlink:href='#ripples' transform='translate(110 184) scale(1.3)'/><use xlink:href='#ripples' transform='translate(84 196)'/><use xlink:href='#ripples' transform='translate(140 200) scale(0.8)'/></g>\
<g stroke='#ffd86a'><use xlink:href='#ripples' transform='translate(498 184) scale(1.2)'/><use xlink:href='#ripples' transform='translate(470 198)'/><use xlink:href='#ripples' transform='translate(526 202) scale(0.8)'/></g>\
<g stroke='#6aa8ff'><use xlink:href='#ripples' transform='translate(210 190) scale(0.8)'/></g>\
</g><rect x='0' y='172' width='600' height='80' fill='#ff9a8a' opacity='0.08'/>")
set(bridge_scenes
  "15|before the fireworks|||0.06"
  "16|under the fireworks: a red chrysanthemum, a gold peony, small blue and green bursts, none behind a head|${fireworks}|${firework_light}|0.16")
