# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# His room at night: scene number, the night, the closet, the sky in the
# window and what that sky lays on the floor. The closet shut under an
# overcast sky (22, the cloudy second day), open with the old box pulled out
# onto the tatami under the full moon (23), shut on the rainy night (27), shut
# under the full moon (28, before he pulls the box out), and shut on a clear
# night of stars without a moon (29).
set(closet_shut "<g fill='#e6dcc4' stroke='#6a5a48' stroke-width='2'><rect x='334' y='64' width='86' height='142'/><rect x='420' y='64' width='86' height='142'/></g><path d='M334 134 L 506 134' stroke='#6a5a48' stroke-width='2'/><g fill='#8a7a5a'><rect x='408' y='96' width='6' height='14' rx='2'/><rect x='426' y='96' width='6' height='14' rx='2'/></g><g fill='none' stroke='#c9bc9a' stroke-width='1.2'><path d='M350 90 C 370 80, 390 96, 404 86 M440 170 C 460 160, 480 176, 494 166'/></g>")
set(closet_open "<g fill='#e6dcc4' stroke='#6a5a48' stroke-width='2'><rect x='334' y='64' width='86' height='142'/><rect x='350' y='64' width='86' height='142' opacity='0.9'/></g><path d='M436 64 L 506 64 L 506 206 L 436 206 Z' fill='#2e2620'/><path d='M436 134 L 506 134' stroke='#6a5a48' stroke-width='5'/><path d='M440 100 C 440 86, 502 86, 502 100 L 502 130 L 440 130 Z' fill='#c98ab0' stroke='#5a4040' stroke-width='1.2'/><path d='M440 112 L 502 112' stroke='#f0d6e4' stroke-width='2'/><path d='M442 160 L 500 160 L 500 204 L 442 204 Z' fill='#8a7a5a' stroke='#4a3a2a' stroke-width='1.2'/><path d='M450 176 L 492 176' stroke='#c9b88a' stroke-width='2'/><g><path d='M380 240 L 460 240 L 470 286 L 370 286 Z' fill='#a8a090' stroke='#3a3440' stroke-width='1.8'/><path d='M380 240 L 460 240 L 456 232 L 384 232 Z' fill='#6a6258'/><path d='M384 232 L 456 232 L 470 196 L 396 196 Z' fill='#c0b8a6' stroke='#3a3440' stroke-width='1.8'/><path d='M402 204 L 464 204' stroke='#8a8276' stroke-width='1.5'/><path d='M392 236 C 400 226, 414 226, 420 234 L 428 228 C 434 230, 440 234, 444 238 Z' fill='#fbfbff' stroke='#3b3350' stroke-width='1'/><path d='M400 234 L 404 231 M424 232 L 428 234' stroke='#d8343f' stroke-width='1.4'/><circle cx='438' cy='236' r='3' fill='#7ab0d8' stroke='#3a5a7a' stroke-width='0.8'/></g>")
# The window: an overcast night (the second day), then the full moon of
# Saturday night.
set(overcast "<path d='M120 80 C 150 70, 190 84, 230 74 C 250 70, 262 76, 270 80 L 270 100 C 240 96, 200 104, 160 96 C 140 92, 128 96, 120 98 Z' fill='#3a4270' opacity='0.8'/>")
set(full_moon "<g fill='#fdfbe8'><circle cx='140' cy='80' r='1.2'/><circle cx='196' cy='74' r='1'/><circle cx='250' cy='140' r='1.2'/><circle cx='170' cy='120' r='0.9'/></g><circle cx='232' cy='92' r='15' fill='#f6f0c8'/><circle cx='232' cy='92' r='24' fill='#f6f0c8' opacity='0.15'/>")
# Rain at night: low cloud, no moon, streaks falling past and drops running
# down the glass.
set(rain_window "<path d='M120 64 L 270 64 L 270 90 C 240 84, 200 94, 160 86 C 140 82, 128 86, 120 88 Z' fill='#3a4270' opacity='0.9'/><path d='M120 100 C 150 94, 190 104, 230 96 C 250 92, 262 98, 270 100 L 270 118 C 240 112, 200 120, 160 114 C 140 110, 128 114, 120 116 Z' fill='#343c66' opacity='0.7'/><g stroke='#b8c4e0' stroke-width='1' opacity='0.6'><path d='M132 66 L 128 82 M150 74 L 146 90 M170 66 L 166 82 M186 80 L 182 96 M208 68 L 204 84 M226 78 L 222 94 M246 66 L 242 82 M262 76 L 258 92 M140 116 L 136 132 M160 126 L 156 142 M178 118 L 174 134 M212 122 L 208 138 M232 116 L 228 132 M254 126 L 250 142 M136 144 L 132 158 M196 140 L 192 156 M244 144 L 240 158'/></g><g fill='none' stroke='#d8e0f0' stroke-width='1.2' opacity='0.55'><path d='M142 70 C 143 80, 141 92, 143 106 M220 70 C 221 78, 219 88, 221 98 M168 118 C 169 128, 167 140, 169 154 M248 116 C 249 124, 247 136, 249 146'/></g><g fill='#dfe6f6' opacity='0.75'><circle cx='143' cy='106' r='2'/><circle cx='221' cy='98' r='1.8'/><circle cx='169' cy='154' r='2'/><circle cx='249' cy='146' r='1.8'/><circle cx='156' cy='84' r='1.2'/><circle cx='184' cy='72' r='1'/><circle cx='236' cy='86' r='1.3'/><circle cx='258' cy='104' r='1'/><circle cx='134' cy='130' r='1.2'/><circle cx='204' cy='132' r='1.3'/><circle cx='226' cy='150' r='1'/><circle cx='262' cy='124' r='1.2'/></g>")
# Starlight only: a clear night without the moon.
set(clear_night "<g fill='#fdfbe8'><circle cx='136' cy='76' r='1.2'/><circle cx='160' cy='96' r='0.9'/><circle cx='184' cy='72' r='1.1'/><circle cx='212' cy='88' r='1.3'/><circle cx='236' cy='70' r='0.9'/><circle cx='256' cy='98' r='1.1'/><circle cx='144' cy='128' r='1'/><circle cx='176' cy='142' r='0.8'/><circle cx='208' cy='124' r='1.2'/><circle cx='232' cy='146' r='0.9'/><circle cx='258' cy='130' r='1'/></g><path d='M120 150 C 150 144, 180 148, 200 142 C 230 136, 250 146, 270 140 L 270 160 L 120 160 Z' fill='#0e1230'/>")
# The full moon's light through the window, across the tatami.
set(moonlight "<path d='M120 214 L 270 214 L 330 300 L 150 300 Z' fill='#e8ecff' opacity='0.1'/>")
set(room_scenes
  "22|the closet shut, an overcast night outside|${closet_shut}|${overcast}|"
  "23|the full moon outside, the closet open and the old box pulled out of it onto the tatami, lid up|${closet_open}|${full_moon}|${moonlight}"
  "27|the closet shut, rain on the window on a night with no moon|${closet_shut}|${rain_window}|"
  "28|the closet shut, the full moon outside|${closet_shut}|${full_moon}|${moonlight}"
  "29|the closet shut, a clear night of stars outside, no moon|${closet_shut}|${clear_night}|")
