# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# Rainy pictures drawn from templates: Hanari station without and with the
# train (08, 25), and the library in the rain (24) beside the sunny one (09).

# The local train standing at the platform, its doors open and lit.
set(train "<g><path d='M-10 70 L 610 70 L 610 206 L -10 206 Z' fill='#c9ced6' stroke='#5a6270' stroke-width='2'/><path d='M-10 70 L 610 70 L 610 78 L -10 78 Z' fill='#9aa2ae'/><rect x='-10' y='150' width='620' height='10' fill='#3a8a5a'/><rect x='-10' y='162' width='620' height='3' fill='#d8c46a'/><g fill='#6a7a8e' stroke='#4a5262' stroke-width='1.5'><rect x='60' y='92' width='70' height='44' rx='3'/><rect x='270' y='92' width='80' height='44' rx='3'/><rect x='490' y='92' width='70' height='44' rx='3'/></g><g fill='#ffe8b0' opacity='0.85'><rect x='64' y='96' width='62' height='36' rx='2'/><rect x='274' y='96' width='72' height='36' rx='2'/><rect x='494' y='96' width='62' height='36' rx='2'/></g><g fill='#3a3440' opacity='0.5'><circle cx='90' cy='112' r='6'/><path d='M84 120 L 96 120 L 98 132 L 82 132 Z'/><circle cx='520' cy='110' r='6'/><path d='M514 118 L 526 118 L 528 132 L 512 132 Z'/></g><g stroke='#4a5262' stroke-width='2'><rect x='176' y='84' width='64' height='122' fill='#fff2cc'/><rect x='390' y='84' width='64' height='122' fill='#fff2cc'/></g><g fill='#dfe3ea' stroke='#4a5262' stroke-width='1.5'><rect x='160' y='84' width='16' height='122'/><rect x='240' y='84' width='16' height='122'/><rect x='374' y='84' width='16' height='122'/><rect x='454' y='84' width='16' height='122'/></g><path d='M186 200 L 230 200 M400 200 L 444 200' stroke='#c9b88a' stroke-width='3'/><path d='M296 70 L 296 62 L 330 54 M296 62 L 262 54' stroke='#4a5262' stroke-width='2' fill='none'/><path d='M180 226 L 236 226 L 250 290 L 166 290 Z M394 226 L 450 226 L 464 290 L 380 290 Z' fill='#fff2cc' opacity='0.18'/></g>")
set(station_scenes
  "08|no train at the platform|"
  "25|the train standing in, its doors open|${train}")

set(library_rain "<g stroke='#eef3f8' stroke-width='1' opacity='0.85'><path d='M246 70 L 242 90 M262 80 L 258 100 M280 66 L 276 86 M318 74 L 314 94 M338 84 L 334 104 M354 70 L 350 90 M250 126 L 246 146 M272 136 L 268 156 M292 128 L 288 148 M314 140 L 310 160 M336 126 L 332 146 M356 134 L 352 154'/></g>")
set(library_lamps "<g fill='#fffbe8' stroke='#c9c3b0' stroke-width='1'><path d='M230 20 L 370 20 L 364 26 L 236 26 Z'/><path d='M250 38 L 350 38 L 346 42 L 254 42 Z'/></g><path d='M0 0 L 600 0 L 600 320 L 0 320 Z' fill='#fffbe8' opacity='0.05'/>")
set(library_scenes
  "09|in the afternoon, slanting light across the reading table|#ffe7b0|#ffd08a||1|"
  "24|on a rainy afternoon, rain on the grey window, the ceiling lights on|#a8b2be|#8a96a4|${library_rain}|0|${library_lamps}<rect width='600' height='320' fill='#5a6a80' opacity='0.14'/>")
