# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# The shopping street at four hours of the day, all drawn from street.svg.in:
# scene number, the hour, then the colours and the pieces of that hour.

# Passers-by: one figure standing on y 0, about 50 high, its clothes in the
# fill given to the use; each carries a bag in its own colour or not.
set(street_people_defs "<g id='walker'><path d='M-7 -36 C -8 -26, -8 -18, -6 -12 L 6 -12 C 8 -18, 8 -26, 7 -36 C 4 -39, -4 -39, -7 -36 Z'/><path d='M-4 -12 L -5 0 M4 -12 L 5 0' stroke='#3b3350' stroke-width='3' stroke-linecap='round'/><circle cy='-43' r='6' fill='#f3dccb' stroke='#3b3350' stroke-width='1'/><path d='M-6 -45 C -6 -51, 6 -51, 6 -45 C 3 -47, -3 -47, -6 -45 Z' fill='#4a3a34'/></g><g id='shopper'><use xlink:href='#walker'/><path d='M8 -24 L 14 -24 L 15 -14 L 7 -14 Z' fill='#f4f0e6' stroke='#8a7a6a' stroke-width='0.8'/></g>")
macro(street_walkers colours)
  set(walkers "")
  # Spots on the street's floor, smaller with distance.
  set(spots "160 212 0.66" "214 184 0.5" "246 168 0.4" "274 160 0.34" "328 159 0.33" "358 166 0.38"
            "404 180 0.48" "446 204 0.62" "300 174 0.42" "120 238 0.8")
  set(i 0)
  foreach(colour IN LISTS ${colours})
    list(GET spots ${i} spot)
    string(REPLACE " " ";" spot "${spot}")
    list(GET spot 0 x)
    list(GET spot 1 y)
    list(GET spot 2 k)
    math(EXPR odd "${i} % 2")
    if(odd)
      set(who shopper)
    else()
      set(who walker)
    endif()
    string(APPEND walkers "<use xlink:href='#${who}' fill='${colour}' transform='translate(${x} ${y}) scale(${k})'/>")
    math(EXPR i "${i} + 1")
  endforeach()
endmacro()

set(festival_poster "<g transform='translate(104 132) skewY(12) scale(0.8)'><rect width='34' height='46' fill='#f6efe0' stroke='#8a6a4a' stroke-width='1'/><circle cx='17' cy='16' r='9' fill='#e2453a'/><text x='17' y='38' font-family='Klee One' font-size='7' fill='#29304f' text-anchor='middle'>羽鳴祭り</text><text x='17' y='44' font-family='Klee One' font-size='5' fill='#29304f' text-anchor='middle'>九月八日</text></g><g transform='translate(470 128) skewY(-12) scale(0.8)'><rect width='34' height='46' fill='#f6efe0' stroke='#8a6a4a' stroke-width='1'/><circle cx='17' cy='16' r='9' fill='#4f7fc0'/><text x='17' y='38' font-family='Klee One' font-size='7' fill='#29304f' text-anchor='middle'>羽鳴祭り</text><text x='17' y='44' font-family='Klee One' font-size='5' fill='#29304f' text-anchor='middle'>花火</text></g>")
set(wagashi_shop "<path d='M596 104 L 524 112 L 524 126 L 596 120 Z' fill='#3a6a4a'/><text x='548' y='123' font-family='Klee One' font-size='11' font-weight='600' fill='#f6f0e0'>和菓子</text><path d='M536 160 L 586 164 L 586 200 L 536 196 Z' fill='#f4e6d0' stroke='#9a7a5a' stroke-width='1'/><circle cx='552' cy='176' r='5' fill='#f2a8b8'/><circle cx='568' cy='178' r='5' fill='#ffffff' stroke='#d8c8b0'/><circle cx='560' cy='188' r='5' fill='#8ab870'/>")
set(taiyaki_shop "<path d='M596 104 L 524 112 L 524 126 L 596 120 Z' fill='#b0402e'/><text x='548' y='123' font-family='Klee One' font-size='11' font-weight='600' fill='#f6f0e0'>たい焼き</text><path d='M536 160 L 586 164 L 586 200 L 536 196 Z' fill='#f4e6d0' stroke='#9a7a5a' stroke-width='1'/><path d='M542 176 C 548 168, 560 170, 564 176 L 572 170 L 570 182 L 564 178 C 558 184, 546 184, 542 176 Z M546 192 C 552 184, 564 186, 568 192 L 576 186 L 574 198 L 568 194 C 562 200, 550 200, 546 192 Z' fill='#d89a4a' stroke='#8a5a2a' stroke-width='0.8'/>")
# Funaridou close by on the right: its old indigo noren over the door and a
# wind bell under the eaves.
set(funaridou_front "<path d='M596 100 L 524 110 L 524 150 L 596 146 Z' fill='#2f3f66' stroke='#1e2a48' stroke-width='1.2'/><path d='M542 108 L 542 150 M560 106 L 560 148 M578 103 L 578 147' stroke='#e8e0cc' stroke-width='1.2'/><text x='560' y='132' font-family='Klee One' font-size='12' font-weight='600' fill='#f4ecd8' text-anchor='middle'>ふなり堂</text><path d='M536 160 L 586 164 L 586 206 L 536 200 Z' fill='#8a6a48' stroke='#5a4030' stroke-width='1'/><path d='M540 170 L 582 173 M540 182 L 582 185 M540 194 L 582 196' stroke='#c9a070' stroke-width='3'/><path d='M516 94 L 516 104' stroke='#3b3350' stroke-width='0.8'/><path d='M510 110 C 510 102, 522 102, 522 110 Z' fill='#dff1ff' stroke='#3b3350' stroke-width='1'/><path d='M516 110 L 516 122' stroke='#3b3350' stroke-width='0.6'/><rect x='513' y='122' width='6' height='9' fill='#f6efe0' stroke='#8a7a6a' stroke-width='0.6'/>")

set(saturday_people "#e07a5a" "#5a8ac0" "#f2c45e" "#7aa86a" "#c98ab0" "#e0e0e8" "#6a7ab0" "#d8b07a" "#9a6aa0" "#5aa0a0")
street_walkers(saturday_people)
set(saturday_walkers "${walkers}")
set(evening_people "#6a5a7a" "#8a5a5a" "#4a5a7a" "#7a6a5a" "#5a6a6a" "#8a6a7a" "#4a4a6a" "#7a5a4a" "#5a5a7a" "#6a6a5a")
street_walkers(evening_people)
set(evening_walkers "${walkers}")
set(sunset_people "#7a4a4a" "#5a4a6a" "#8a5a4a")
street_walkers(sunset_people)
set(sunset_walkers "${walkers}")

# A rainy evening with nobody about: the wet road doubles the lit shops and
# the lanterns, rain falls over all of it.
set(street_rain_tile "<path d='M0 0 L -5 20 M28 12 L 23 32 M56 -4 L 51 16 M82 18 L 77 38 M14 46 L 9 66 M44 54 L 39 74 M72 60 L 67 80 M94 38 L 89 58 M6 88 L 1 108 M36 96 L 31 116 M62 92 L 57 112 M88 102 L 83 122' fill='none' stroke='#e4ecf6' stroke-width='1.1' opacity='0.5'/>")
set(street_rain "<defs><g id='streetRain'>${street_rain_tile}</g><g id='streetRainRow'><use xlink:href='#streetRain'/><use xlink:href='#streetRain' x='100'/><use xlink:href='#streetRain' x='200'/><use xlink:href='#streetRain' x='300'/><use xlink:href='#streetRain' x='400'/><use xlink:href='#streetRain' x='500'/></g></defs><use xlink:href='#streetRainRow' y='-6'/><use xlink:href='#streetRainRow' x='40' y='106'/><use xlink:href='#streetRainRow' x='-20' y='216'/>")
set(street_wet "<g fill='#ffd27a'><ellipse cx='110' cy='262' rx='7' ry='34' opacity='0.3'/><ellipse cx='168' cy='226' rx='5' ry='22' opacity='0.3'/><ellipse cx='212' cy='196' rx='3.5' ry='14' opacity='0.28'/><ellipse cx='490' cy='262' rx='7' ry='34' opacity='0.3'/><ellipse cx='432' cy='226' rx='5' ry='22' opacity='0.3'/><ellipse cx='388' cy='196' rx='3.5' ry='14' opacity='0.28'/><ellipse cx='276' cy='176' rx='4' ry='20' opacity='0.35'/><ellipse cx='322' cy='176' rx='5' ry='20' opacity='0.35'/></g><g fill='#e2453a'><ellipse cx='110' cy='252' rx='4' ry='12' opacity='0.35'/><ellipse cx='490' cy='252' rx='4' ry='12' opacity='0.35'/><ellipse cx='168' cy='220' rx='3' ry='8' opacity='0.3'/><ellipse cx='432' cy='220' rx='3' ry='8' opacity='0.3'/></g><g fill='#2f3f66' opacity='0.45'><ellipse cx='320' cy='168' rx='16' ry='6'/></g><g fill='#c8d4e4' opacity='0.35'><path d='M180 288 C 210 282, 270 282, 300 290 C 270 298, 210 298, 180 288 Z M356 250 C 376 246, 416 246, 436 252 C 416 258, 376 258, 356 252 Z M250 212 C 262 210, 286 210, 298 214 C 286 218, 262 218, 250 214 Z'/></g><g fill='none' stroke='#e4ecf6' stroke-width='0.8' opacity='0.5'><ellipse cx='236' cy='292' rx='10' ry='2.5'/><ellipse cx='402' cy='252' rx='7' ry='2'/><ellipse cx='140' cy='306' rx='12' ry='3'/><ellipse cx='470' cy='300' rx='11' ry='3'/></g>")
set(street_grey "<rect width='600' height='320' fill='#3e4a62' opacity='0.16'/>")
set(rain_clouds "<path d='M0 0 L 600 0 L 600 40 C 540 52, 470 34, 400 46 C 330 58, 260 38, 190 50 C 120 62, 60 44, 0 54 Z' fill='#4a5264' opacity='0.7'/><path d='M160 92 C 200 80, 250 88, 300 82 C 350 76, 400 88, 440 86 L 440 104 L 160 104 Z' fill='#6a7284' opacity='0.6'/>")

set(street_scenes
  "17|on Saturday, early in the afternoon: bright, busy, festival posters, the lanterns not yet lit|#5aa2e4|#d4ecfa||#b59a86|#a99080|#b8956e|#a88a74|#9c8474|#8e7c72|#f2ead6|0|0|#b8a79a|#9a887c|${wagashi_shop}|${festival_poster}${saturday_walkers}"
  "18|late in the afternoon, turning to evening: the shops lit, people shopping on their way home|#4a4a82|#e0967a||#6a5a6a|#63536a|#8a6a5a|#7a6270|#6e5a68|#4e4262|#ffd990|0.7|0.18|#8a7068|#5e4a4e|${taiyaki_shop}|${evening_walkers}"
  "19|at sunset, in front of Funaridou: the roofs and the street red in the last sun|#d9553a|#f7b86a|<circle cx='300' cy='110' r='26' fill='#ffe2a0' opacity='0.9'/>|#9a5a50|#8e5252|#b0684e|#a05a4e|#94544c|#7a4a4a|#ffd29a|0.35|0.3|#b0705a|#7a4a46|${funaridou_front}|${sunset_walkers}"
  "26|on a rainy evening: grey sky, the shops and lanterns lit, the road wet and empty|#56606f|#8e97a4|${rain_clouds}|#6a6670|#62606c|#7e7068|#74686a|#6a6266|#545a6a|#ffdc98|0.75|0.24|#6e7482|#464c5a|${wagashi_shop}|${street_wet}${street_grey}${street_rain}")
