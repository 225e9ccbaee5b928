# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# On the old bridge on the festival night, before and under the fireworks:
# scene number, the moment, what is in the sky, what the river shines with,
# and how much of the light falls on the railing.
set(burst "<path d='M0 -44 L 0 -14 M0 44 L 0 14 M-44 0 L -14 0 M44 0 L 14 0 M-31 -31 L -10 -10 M31 31 L 10 10 M-31 31 L -10 10 M31 -31 L 10 -10 M-17 -41 L -6 -13 M17 41 L 6 13 M-41 17 L -13 6 M41 -17 L 13 -6 M17 -41 L 6 -13 M-17 41 L -6 13 M41 17 L 13 6 M-41 -17 L -13 -6' stroke-width='2.4' stroke-linecap='round' fill='none'/>")
set(sparks "<g><circle cx='0' cy='-48' r='2.4'/><circle cx='0' cy='48' r='2.4'/><circle cx='-48' cy='0' r='2.4'/><circle cx='48' cy='0' r='2.4'/><circle cx='-34' cy='-34' r='2.2'/><circle cx='34' cy='34' r='2.2'/><circle cx='-34' cy='34' r='2.2'/><circle cx='34' cy='-34' r='2.2'/></g>")
set(fireworks "<g opacity='0.9'><circle cx='300' cy='70' r='60' fill='#ff9a6a' opacity='0.15'/><g stroke='#ff6a5a' fill='#ffd0a0' transform='translate(300 70) scale(1.2)'>${burst}${sparks}</g><g stroke='#ffd86a' fill='#fff4c0' transform='translate(140 62) scale(0.8)'>${burst}${sparks}</g><g stroke='#6aa8ff' fill='#d8ecff' transform='translate(470 56) scale(0.9)'>${burst}${sparks}</g><circle cx='300' cy='70' r='6' fill='#fff6e0'/><circle cx='140' cy='62' r='4' fill='#fffbe8'/><circle cx='470' cy='56' r='4' fill='#f0f8ff'/><path d='M520 130 L 522 100 M90 128 L 92 104' stroke='#ffe0b0' stroke-width='1.2' opacity='0.7'/></g>")
set(firework_light "<g opacity='0.8'><g stroke='#ff6a5a'><use xlink:href='#shimmer' transform='translate(300 176) scale(1.3)'/><use xlink:href='#shimmer' transform='translate(260 190)'/></g><g stroke='#ffd86a'><use xlink:href='#shimmer' transform='translate(140 176) scale(1.1)'/><use xlink:href='#shimmer' transform='translate(176 192)'/></g><g stroke='#6aa8ff'><use xlink:href='#shimmer' transform='translate(470 176) scale(1.2)'/><use xlink:href='#shimmer' transform='translate(430 192)'/></g></g><rect x='0' y='172' width='600' height='70' fill='#ff9a8a' opacity='0.1'/>")
set(bridge_scenes
  "15|before the fireworks|||0.06"
  "16|under the fireworks, red, gold and blue|${fireworks}|${firework_light}|0.14")
