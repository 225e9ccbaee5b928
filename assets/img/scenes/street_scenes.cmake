# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# The shopping street at four hours of the day, all drawn from street.svg.in:
# scene number, the hour, then the colours and the pieces of that hour.

# Passers-by, each standing on y 0 and about 52 high at scale 1, the clothes
# in the fill given to the use: a man, a woman, a woman with her shopping, a
# child, an old man with a cane, and a mother with her child.
set(street_people_defs "\
<g id='man'><path d='M-4 -20 L -5 0 M4 -20 L 5 0' stroke='#3a3440' stroke-width='3.4' stroke-linecap='round'/>\
<path d='M-8 -38 C -9 -30, -9 -24, -7 -18 L 7 -18 C 9 -24, 9 -30, 8 -38 C 5 -41, -5 -41, -8 -38 Z' stroke='#3b3350' stroke-width='0.8'/>\
<path d='M-8 -36 L -10 -21 M8 -36 L 10 -21' stroke='#3b3350' stroke-width='2.6' stroke-linecap='round' opacity='0.55'/>\
<circle cy='-46' r='6.2' fill='#f3dccb' stroke='#3b3350' stroke-width='1'/>\
<path d='M-6.4 -47 C -7 -54, 7 -54, 6.4 -47 C 4 -50, -4 -50, -6.4 -47 Z' fill='#3a2e2a'/></g>\
<g id='woman'><path d='M-3 -14 L -3 0 M3 -14 L 3 0' stroke='#e8cbb8' stroke-width='2.4' stroke-linecap='round'/>\
<path d='M-6 -37 C -8 -30, -11 -20, -12 -13 L 12 -13 C 11 -20, 8 -30, 6 -37 C 3 -40, -3 -40, -6 -37 Z' stroke='#3b3350' stroke-width='0.8'/>\
<circle cy='-44' r='5.8' fill='#f3dccb' stroke='#3b3350' stroke-width='1'/>\
<path d='M-6.4 -44 C -8 -53, 8 -53, 6.4 -44 L 7 -36 L 4 -38 C 5 -44, 2 -48, -1 -48 C -4 -46, -5 -42, -4 -38 L -7 -36 Z' fill='#4a3426'/></g>\
<g id='shopper'><use xlink:href='#woman'/><path d='M7 -26 L 15 -26 L 16 -14 L 6 -14 Z' fill='#f4f0e6' stroke='#8a7a6a' stroke-width='0.8'/>\
<path d='M8 -26 C 8 -31, 14 -31, 14 -26' fill='none' stroke='#8a7a6a' stroke-width='0.8'/><path d='M9 -27 L 10 -31 M12 -27 L 13 -32' stroke='#6a9a4a' stroke-width='1.4'/></g>\
<g id='child'><path d='M-2.5 -10 L -3 0 M2.5 -10 L 3 0' stroke='#3a3440' stroke-width='2.4' stroke-linecap='round'/>\
<path d='M-5 -24 C -6 -18, -6 -14, -5 -10 L 5 -10 C 6 -14, 6 -18, 5 -24 C 3 -26, -3 -26, -5 -24 Z' stroke='#3b3350' stroke-width='0.7'/>\
<circle cy='-30' r='5' fill='#f3dccb' stroke='#3b3350' stroke-width='0.9'/><path d='M-5.4 -31 C -5 -37, 5 -37, 5.4 -31 L 8 -31 L 5 -33 Z' fill='#f2c45e' stroke='#8a6a22' stroke-width='0.6'/></g>\
<g id='elder'><path d='M-3 -18 L -4 0 M4 -18 L 4 0' stroke='#4a4450' stroke-width='3' stroke-linecap='round'/>\
<path d='M-6 -36 C -9 -30, -9 -24, -7 -17 L 7 -17 C 9 -24, 8 -30, 9 -34 C 5 -38, -2 -39, -6 -36 Z' stroke='#3b3350' stroke-width='0.8'/>\
<circle cx='3' cy='-42' r='5.8' fill='#f3dccb' stroke='#3b3350' stroke-width='1'/><path d='M-3 -43 C -3 -49, 9 -50, 9 -43 C 6 -46, 0 -46, -3 -43 Z' fill='#d8d8dc'/>\
<path d='M11 -22 L 13 0' stroke='#6a4a30' stroke-width='1.6' stroke-linecap='round'/></g>\
<g id='mother'><use xlink:href='#woman'/><use xlink:href='#child' x='13' fill='#e07a5a'/>\
<path d='M6 -24 L 11 -18' stroke='#f3dccb' stroke-width='2' stroke-linecap='round'/></g>")
set(street_people man shopper woman child elder man woman mother shopper man woman elder)
# street_walkers(COLOURS SPOTS): the people in the street, one at each spot
# ("x y scale", far ones first, so nearer people stand in front), their kinds
# in the order above and their clothes in the COLOURS, both taken in turn.
macro(street_walkers colours spots)
  set(walkers "")
  list(LENGTH ${colours} colour_count)
  list(LENGTH street_people people_count)
  set(i 0)
  foreach(spot IN LISTS ${spots})
    string(REPLACE " " ";" spot "${spot}")
    list(GET spot 0 x)
    list(GET spot 1 y)
    list(GET spot 2 k)
    math(EXPR c "${i} % ${colour_count}")
    math(EXPR w "${i} % ${people_count}")
    list(GET ${colours} ${c} colour)
    list(GET street_people ${w} who)
    # Every third one walks the other way.
    math(EXPR turn "${i} % 3")
    if(turn EQUAL 1)
      set(flip " scale(-1 1)")
    else()
      set(flip "")
    endif()
    string(APPEND walkers "<use xlink:href='#${who}' fill='${colour}' transform='translate(${x} ${y}) scale(${k})${flip}'/>")
    math(EXPR i "${i} + 1")
  endforeach()
endmacro()

set(festival_poster "<g transform='translate(104 132) skewY(12) scale(0.8)'><rect width='34' height='46' fill='#f6efe0' stroke='#8a6a4a' stroke-width='1'/><circle cx='17' cy='16' r='9' fill='#e2453a'/><text x='17' y='38' font-family='Klee One' font-size='7' fill='#29304f' text-anchor='middle'>羽鳴祭り</text><text x='17' y='44' font-family='Klee One' font-size='5' fill='#29304f' text-anchor='middle'>九月八日</text></g><g transform='translate(470 128) skewY(-12) scale(0.8)'><rect width='34' height='46' fill='#f6efe0' stroke='#8a6a4a' stroke-width='1'/><circle cx='17' cy='16' r='9' fill='#4f7fc0'/><text x='17' y='38' font-family='Klee One' font-size='7' fill='#29304f' text-anchor='middle'>羽鳴祭り</text><text x='17' y='44' font-family='Klee One' font-size='5' fill='#29304f' text-anchor='middle'>花火</text></g>")
set(wagashi_shop "<path d='M596 104 L 524 112 L 524 126 L 596 120 Z' fill='#3a6a4a'/><text x='548' y='123' font-family='Klee One' font-size='11' font-weight='600' fill='#f6f0e0'>和菓子</text><path d='M536 160 L 586 164 L 586 200 L 536 196 Z' fill='#f4e6d0' stroke='#9a7a5a' stroke-width='1'/><circle cx='552' cy='176' r='5' fill='#f2a8b8'/><circle cx='568' cy='178' r='5' fill='#ffffff' stroke='#d8c8b0'/><circle cx='560' cy='188' r='5' fill='#8ab870'/>")
set(taiyaki_shop "<path d='M596 104 L 524 112 L 524 126 L 596 120 Z' fill='#b0402e'/><text x='548' y='123' font-family='Klee One' font-size='11' font-weight='600' fill='#f6f0e0'>たい焼き</text><path d='M536 160 L 586 164 L 586 200 L 536 196 Z' fill='#f4e6d0' stroke='#9a7a5a' stroke-width='1'/><path d='M542 176 C 548 168, 560 170, 564 176 L 572 170 L 570 182 L 564 178 C 558 184, 546 184, 542 176 Z M546 192 C 552 184, 564 186, 568 192 L 576 186 L 574 198 L 568 194 C 562 200, 550 200, 546 192 Z' fill='#d89a4a' stroke='#8a5a2a' stroke-width='0.8'/>")
# Funaridou close by on the right: its old indigo noren over the door and a
# wind bell under the eaves.
set(funaridou_front "<path d='M596 100 L 524 110 L 524 150 L 596 146 Z' fill='#2f3f66' stroke='#1e2a48' stroke-width='1.2'/><path d='M542 108 L 542 150 M560 106 L 560 148 M578 103 L 578 147' stroke='#e8e0cc' stroke-width='1.2'/><text x='560' y='132' font-family='Klee One' font-size='12' font-weight='600' fill='#f4ecd8' text-anchor='middle'>ふなり堂</text><path d='M536 160 L 586 164 L 586 206 L 536 200 Z' fill='#8a6a48' stroke='#5a4030' stroke-width='1'/><path d='M540 170 L 582 173 M540 182 L 582 185 M540 194 L 582 196' stroke='#c9a070' stroke-width='3'/><path d='M516 94 L 516 104' stroke='#3b3350' stroke-width='0.8'/><path d='M510 110 C 510 102, 522 102, 522 110 Z' fill='#dff1ff' stroke='#3b3350' stroke-width='1'/><path d='M516 110 L 516 122' stroke='#3b3350' stroke-width='0.6'/><rect x='513' y='122' width='6' height='9' fill='#f6efe0' stroke='#8a7a6a' stroke-width='0.6'/>")

# Saturday afternoon: people out for the festival's shopping, in bright clothes.
set(saturday_people "#e07a5a" "#5a8ac0" "#f2c45e" "#7aa86a" "#c98ab0" "#e0e0e8" "#6a7ab0" "#d8b07a" "#9a6aa0" "#5aa0a0")
set(saturday_spots "292 159 0.32" "301 161 0.33" "249 162 0.34" "260 167 0.37" "313 173 0.40" "365 184 0.48"
    "318 185 0.49" "227 186 0.49" "362 194 0.55" "380 195 0.55" "404 204 0.62" "262 205 0.62" "440 214 0.68"
    "163 216 0.69" "276 219 0.71" "227 223 0.74" "373 229 0.78" "218 235 0.82" "106 246 0.89" "136 246 0.89")
street_walkers(saturday_people saturday_spots)
set(saturday_walkers "${walkers}")
# The busy evening: everyone on the way home, doing the shopping.
set(evening_people "#6a5a7a" "#8a5a5a" "#4a5a7a" "#7a6a5a" "#5a6a6a" "#8a6a7a" "#4a4a6a" "#7a5a4a" "#5a5a7a" "#6a6a5a"
    "#8a7a6a")
set(evening_spots "277 158 0.30" "323 160 0.32" "315 160 0.32" "288 162 0.34" "269 171 0.39" "293 173 0.40"
    "375 176 0.43" "228 178 0.44" "307 182 0.47" "326 185 0.49" "355 189 0.52" "218 193 0.54" "259 200 0.59"
    "192 201 0.59" "211 204 0.61" "276 204 0.61" "236 206 0.63" "353 213 0.67" "425 225 0.75" "462 225 0.75"
    "342 228 0.77" "199 228 0.77" "134 239 0.84" "486 240 0.85" "330 241 0.86" "425 242 0.87" "454 244 0.88"
    "165 250 0.92")
street_walkers(evening_people evening_spots)
set(evening_walkers "${walkers}")
# Sunset in front of Funaridou: a few on their way home.
set(sunset_people "#7a4a4a" "#5a4a6a" "#8a5a4a")
set(sunset_spots "300 161 0.32" "284 163 0.34" "357 171 0.39" "268 197 0.57" "332 204 0.62" "285 216 0.70"
    "142 232 0.80")
street_walkers(sunset_people sunset_spots)
set(sunset_walkers "${walkers}")

# A rainy evening with nobody about: the wet road doubles the lit shops and
# the lanterns, rain falls over all of it.
set(street_rain_tile "<path d='M0 0 L -5 20 M28 12 L 23 32 M56 -4 L 51 16 M82 18 L 77 38 M14 46 L 9 66 M44 54 L 39 74 M72 60 L 67 80 M94 38 L 89 58 M6 88 L 1 108 M36 96 L 31 116 M62 92 L 57 112 M88 102 L 83 122' fill='none' stroke='#e4ecf6' stroke-width='1.1' opacity='0.5'/>")
set(street_rain "<defs><g id='streetRain'>${street_rain_tile}</g><g id='streetRainRow'><use xlink:href='#streetRain'/><use xlink:href='#streetRain' x='100'/><use xlink:href='#streetRain' x='200'/><use xlink:href='#streetRain' x='300'/><use xlink:href='#streetRain' x='400'/><use xlink:href='#streetRain' x='500'/></g></defs><use xlink:href='#streetRainRow' y='-6'/><use xlink:href='#streetRainRow' x='40' y='106'/><use xlink:href='#streetRainRow' x='-20' y='216'/>")
set(street_wet "<g fill='#ffd27a'><ellipse cx='110' cy='262' rx='7' ry='34' opacity='0.3'/><ellipse cx='168' cy='226' rx='5' ry='22' opacity='0.3'/><ellipse cx='212' cy='196' rx='3.5' ry='14' opacity='0.28'/><ellipse cx='490' cy='262' rx='7' ry='34' opacity='0.3'/><ellipse cx='432' cy='226' rx='5' ry='22' opacity='0.3'/><ellipse cx='388' cy='196' rx='3.5' ry='14' opacity='0.28'/><ellipse cx='276' cy='176' rx='4' ry='20' opacity='0.35'/><ellipse cx='322' cy='176' rx='5' ry='20' opacity='0.35'/></g><g fill='#e2453a'><ellipse cx='110' cy='252' rx='4' ry='12' opacity='0.35'/><ellipse cx='490' cy='252' rx='4' ry='12' opacity='0.35'/><ellipse cx='168' cy='220' rx='3' ry='8' opacity='0.3'/><ellipse cx='432' cy='220' rx='3' ry='8' opacity='0.3'/></g><g fill='#2f3f66' opacity='0.45'><ellipse cx='320' cy='168' rx='16' ry='6'/></g><g fill='#c8d4e4' opacity='0.35'><path d='M180 288 C 210 282, 270 282, 300 290 C 270 298, 210 298, 180 288 Z M356 250 C 376 246, 416 246, 436 252 C 416 258, 376 258, 356 252 Z M250 212 C 262 210, 286 210, 298 214 C 286 218, 262 218, 250 214 Z'/></g><g fill='none' stroke='#e4ecf6' stroke-width='0.8' opacity='0.5'><ellipse cx='236' cy='292' rx='10' ry='2.5'/><ellipse cx='402' cy='252' rx='7' ry='2'/><ellipse cx='140' cy='306' rx='12' ry='3'/><ellipse cx='470' cy='300' rx='11' ry='3'/></g>")
set(street_grey "<rect width='600' height='320' fill='#3e4a62' opacity='0.16'/>")
set(rain_clouds "<path d='M0 0 L 600 0 L 600 40 C 540 52, 470 34, 400 46 C 330 58, 260 38, 190 50 C 120 62, 60 44, 0 54 Z' fill='#4a5264' opacity='0.7'/><path d='M160 92 C 200 80, 250 88, 300 82 C 350 76, 400 88, 440 86 L 440 104 L 160 104 Z' fill='#6a7284' opacity='0.6'/>")

# The two of them under his navy umbrella on the rainy evening: its underside
# overhead, seen from under it, tipped towards her in the middle column (his
# own left shoulder is out in the rain), the shaft down the left edge to his
# hand, drops along the rim.
set(shared_umbrella "<g><path d='M-20 -10 L 640 -10 L 640 118 C 612 104, 588 106, 566 122 C 540 100, 508 98, 482 108 C 456 86, 422 84, 396 92 C 370 72, 334 70, 308 76 C 282 58, 246 56, 220 60 C 194 44, 160 42, 134 44 C 108 30, 74 28, 48 28 C 24 16, 0 14, -20 16 Z' fill='#2a3458'/><path d='M48 -60 L 134 44 L 220 60 Z M48 -60 L 308 76 L 396 92 Z M48 -60 L 482 108 L 566 122 Z' fill='#36426c'/><path d='M48 -60 L -20 16 M48 -60 L 48 28 M48 -60 L 134 44 M48 -60 L 220 60 M48 -60 L 308 76 M48 -60 L 396 92 M48 -60 L 482 108 M48 -60 L 566 122 M48 -60 L 640 118' stroke='#1a2038' stroke-width='1.6' fill='none'/><path d='M-20 16 C 0 14, 24 16, 48 28 C 74 28, 108 30, 134 44 C 160 42, 194 44, 220 60 C 246 56, 282 58, 308 76 C 334 70, 370 72, 396 92 C 422 84, 456 86, 482 108 C 508 98, 540 100, 566 122 C 588 106, 612 104, 640 118' fill='none' stroke='#48558a' stroke-width='2.4'/><g fill='#dfe8f4' opacity='0.8'><ellipse cx='134' cy='48' rx='1.6' ry='2.6'/><ellipse cx='220' cy='64' rx='1.6' ry='2.6'/><ellipse cx='308' cy='80' rx='1.6' ry='2.6'/><ellipse cx='396' cy='96' rx='1.6' ry='2.6'/><ellipse cx='482' cy='112' rx='1.6' ry='2.6'/><ellipse cx='566' cy='126' rx='1.6' ry='2.6'/><ellipse cx='396' cy='106' rx='1.2' ry='2'/><ellipse cx='566' cy='140' rx='1.2' ry='2'/></g><path d='M396 98 L 396 102 M482 116 L 482 122 M566 130 L 566 136 M220 68 L 220 72' stroke='#dfe8f4' stroke-width='1' opacity='0.6'/><path d='M44 -10 L 26 330' stroke='#2a2a30' stroke-width='4' stroke-linecap='round'/><path d='M43 -10 L 25 330' stroke='#6a6a78' stroke-width='1.2'/></g>")
# What closes the street at its far end: Funaridou, the last shop, with its old
# indigo noren; or, in front of Funaridou (whose own front is then the near
# right shop), the plain house beyond it with its shutters down.
set(far_funaridou "<path d='M296 108 L 344 108 L 344 128 L 296 128 Z' fill='#2f3f66'/><path d='M308 108 L 308 128 M320 108 L 320 128 M332 108 L 332 128' stroke='#e8e0cc' stroke-width='0.8'/><text x='320' y='122' font-family='Klee One' font-size='8' fill='#f4ecd8' text-anchor='middle'>ふなり堂</text>")
set(far_house "<path d='M306 112 L 338 112 L 338 146 L 306 146 Z' fill='#8a6a5e'/><path d='M306 116 L 338 116 M306 120 L 338 120 M306 124 L 338 124 M306 128 L 338 128 M306 132 L 338 132 M306 136 L 338 136 M306 140 L 338 140' stroke='#6e5048' stroke-width='0.6'/><path d='M300 108 L 344 108' stroke='#5a3e3a' stroke-width='1.5'/>")
set(street_scenes
  "17|on Saturday, early in the afternoon: bright, busy, festival posters, the lanterns not yet lit|#5aa2e4|#d4ecfa||#b59a86|#a99080|#b8956e|#a88a74|#9c8474|#8e7c72|#f2ead6|0|0|#b8a79a|#9a887c|${wagashi_shop}|${festival_poster}${saturday_walkers}|${far_funaridou}"
  "18|in the dusk after the sunset of 19: the sky violet, the shops lit, people shopping on their way home|#4a4a82|#e0967a||#6a5a6a|#63536a|#8a6a5a|#7a6270|#6e5a68|#4e4262|#ffd990|0.7|0.18|#8a7068|#5e4a4e|${taiyaki_shop}|${evening_walkers}|${far_funaridou}"
  "19|at sunset, in front of Funaridou: the roofs and the street red in the last sun|#d9553a|#f7b86a|<circle cx='300' cy='110' r='26' fill='#ffe2a0' opacity='0.9'/>|#9a5a50|#8e5252|#b0684e|#a05a4e|#94544c|#7a4a4a|#ffd29a|0.35|0.3|#b0705a|#7a4a46|${funaridou_front}|${sunset_walkers}|${far_house}"
  "26|on a rainy evening under his umbrella: grey sky, the shops and lanterns lit, the road wet and empty|#56606f|#8e97a4|${rain_clouds}|#6a6670|#62606c|#7e7068|#74686a|#6a6266|#545a6a|#ffdc98|0.75|0.24|#6e7482|#464c5a|${wagashi_shop}|${street_wet}${street_grey}${street_rain}${shared_umbrella}")
