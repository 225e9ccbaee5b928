# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# The diary's pages, one view each: view number, title, weather, date, the
# lines written on the left page (separated by |), the doodle on the right
# page (drawn in pencil strokes around 74, 120) and its note below. The
# evening pages (01, 13-21) tell the day (27 is ending 8's page on the road
# where they say 「ひさしぶり」 instead of 「ただいま」); the morning pages (31-37) only its
# first line, with the day's weather drawn small on the facing page.

set(bird_doodle "<path d='M-26 2 C -26 -14, -12 -22, 0 -20 C 10 -28, 24 -26, 28 -16 L 38 -14 L 28 -8 C 26 8, 10 16, -6 14 L -24 22 L -20 10 C -25 8, -26 5, -26 2 Z' fill='#f4e2c4'/><path d='M-8 -2 C 0 6, 10 6, 16 -2'/><circle cx='-14' cy='0' r='2.4'/><circle cx='18' cy='-16' r='1.6' fill='#29304f'/>")
set(cloud_doodle "<path d='M-34 6 C -40 6, -42 -4, -34 -6 C -32 -16, -16 -18, -12 -10 C -6 -20, 14 -18, 14 -6 C 24 -8, 28 6, 18 8 Z' fill='#e6ebf2'/>")
set(rain_doodle "<path d='M-34 0 C -30 -26, 30 -26, 34 0 C 28 -6, 18 -6, 11 0 C 6 -6, -6 -6, -11 0 C -18 -6, -28 -6, -34 0 Z' fill='#dbe7f3'/><path d='M0 0 L 0 34 C 0 40, -8 40, -8 34'/>")
set(sun_doodle "<circle r='9' fill='#f7dc8a'/><path d='M0 -15 L 0 -20 M0 15 L 0 20 M-15 0 L -20 0 M15 0 L 20 0 M-11 -11 L -14 -14 M11 11 L 14 14 M-11 11 L -14 14 M11 -11 L 14 -14'/>")

set(diary_pages
  "01|一日目|はれ|九月二日（月）|今日から二学期。|日記をつけて|みることにした。|転校生が来た。|春野ルフナさん。|「どこかで会った？」|と聞かれた。|<g transform='translate(74 110) scale(1.4)'><path d='M-14 1 C -14 -7, -6 -11, 0 -10 C 5 -14, 12 -13, 14 -8 L 19 -7 L 14 -4 C 14 4, 6 8, -2 7 L -11 11 L -9 5 C -13 4, -14 3, -14 1 Z' fill='#f7dc8a'/><path d='M-6 0 C -2 3, 3 3, 6 0'/><circle cx='8' cy='-7' r='1.2' fill='#29304f'/></g><path d='M40 140 C 50 134, 60 134, 66 140 M82 140 C 88 134, 98 134, 108 140' stroke='#b9a0d8' stroke-width='3'/>|<text x='74' y='175' font-size='12'>小鳥の髪留め</text><text x='74' y='223' font-size='10' fill='#5a6080'>（どこかで……？）</text>"
  "13|二日目|くもり|九月三日（火）|まだ三日坊主には|早い。|屋上でお昼。|川と古い橋が|見えた。|ルフナリは、|帰ってくる鳥。|<g transform='translate(74 110)'>${bird_doodle}</g>|<text x='74' y='175' font-size='12'>かえりどり</text><text x='74' y='223' font-size='10' fill='#5a6080'>（つばさに小さな穴）</text>"
  "14|三日目|雨|九月四日（水）|昼すぎから雨。|図書室で|本をさがした。|帰りの駅で、|雨が本降りに|なった。||<path d='M28 40 L 24 50 M60 32 L 56 42 M110 38 L 106 48 M40 64 L 36 74 M100 60 L 96 70 M128 56 L 124 66' stroke='#6f9cc6'/><g transform='translate(48 124) scale(0.6)'>${bird_doodle}</g><g transform='translate(100 124) scale(-0.6 0.6)'>${bird_doodle}</g>|<text x='74' y='180' font-size='12'>二羽ひと組</text>"
  "15|四日目|はれ|九月五日（木）|昨日の雨が|うそみたいな青空。|ふなり堂で、|古い写真を見た。|きつねのお面の|男の子。||<g transform='translate(74 112)'><path d='M-22 -26 L -12 -8 L 12 -8 L 22 -26 L 26 0 C 24 18, 10 28, 0 30 C -10 28, -24 18, -26 0 Z' fill='#fbfbff'/><path d='M-14 2 L -6 6 M14 2 L 6 6' stroke='#d8343f' stroke-width='2'/><circle cx='0' cy='20' r='2.4' fill='#29304f'/><path d='M-18 -18 L -14 -12 M18 -18 L 14 -12' stroke='#d8343f'/></g>|<text x='74' y='180' font-size='12'>だれ？</text>"
  "16|五日目|はれ|九月六日（金）|風が少し|涼しくなった。|夕焼けの河原を|歩いた。|古い橋の上の、|十年前の約束。||<path d='M14 130 C 40 96, 108 96, 134 130 M24 120 L 24 132 M50 106 L 50 132 M74 102 L 74 132 M98 106 L 98 132 M124 120 L 124 132'/><path d='M10 140 C 40 136, 108 144, 138 138' stroke='#6f9cc6'/><g transform='translate(74 78) scale(0.8)'>${sun_doodle}</g>|<text x='74' y='180' font-size='10' fill='#5a6080'>あさっては羽鳴祭り</text>"
  "17|六日目|はれ|九月七日（土）|今夜は満月。|商店街で|祭りの買い出し。|蔵の片づけを|手伝った。|押し入れの奥から、|小鳥が出てきた。|<circle cx='74' cy='92' r='26' fill='#f7ecb8'/><path d='M62 86 C 64 82, 70 82, 70 88 M80 100 C 84 98, 88 100, 86 104'/><g transform='translate(74 160) scale(0.8)'>${bird_doodle}</g>|<text x='74' y='215' font-size='10' fill='#5a6080'>もう一羽</text>"
  "18|七日目|はれ|九月八日（日）|羽鳴祭り。|夜店と、|太鼓の音と、|花火。||||<g transform='translate(74 104)'><path d='M0 0 L 0 -30 M0 0 L 21 -21 M0 0 L 30 0 M0 0 L 21 21 M0 0 L 0 30 M0 0 L -21 21 M0 0 L -30 0 M0 0 L -21 -21' stroke='#d8343f'/><circle r='4' fill='#f7dc8a'/></g><g transform='translate(112 60) scale(0.5)'><path d='M0 0 L 0 -30 M0 0 L 21 -21 M0 0 L 30 0 M0 0 L 21 21 M0 0 L 0 30 M0 0 L -21 21 M0 0 L -30 0 M0 0 L -21 -21' stroke='#4f7fc0' stroke-width='3'/></g><path d='M30 190 L 30 150 M118 190 L 118 150 M20 150 L 128 150 M26 160 L 122 160' stroke='#d8343f'/>|<text x='74' y='215' font-size='10' fill='#5a6080'>はなりまつり</text>"
  "19|八日目|はれ|九月九日（月）|祭りの次の日。|屋上の空が、|びっくりするくらい|青かった。|「ただいま」|「……おかえり」||<g transform='translate(50 120) scale(0.6)'>${bird_doodle}</g><g transform='translate(98 120) scale(-0.6 0.6)'>${bird_doodle}</g><path d='M34 112 C 44 70, 104 70, 114 112' stroke='#d8343f' stroke-width='2'/>|<text x='74' y='185' font-size='12'>二羽</text>"
  "27|八日目|はれ|九月九日（月）|祭りの次の日。|屋上の空が、|びっくりするくらい|青かった。|「ひさしぶり」|「ひさしぶり」||<g transform='translate(50 120) scale(0.6)'>${bird_doodle}</g><g transform='translate(98 120) scale(-0.6 0.6)'>${bird_doodle}</g><path d='M34 112 C 44 70, 104 70, 114 112' stroke='#d8343f' stroke-width='2'/>|<text x='74' y='185' font-size='12'>二羽</text>"
  "20|十二日目|はれ|九月十三日（金）|祭りから五日。||帰り道は、|なんとなく一緒。|来週も、|一緒に帰ろう。||<g transform='translate(74 70) scale(0.7)'>${sun_doodle}</g><path d='M30 160 L 30 100 M118 160 L 118 100 M24 100 L 36 100 M112 100 L 124 100 M36 108 L 112 108 M14 160 L 134 160'/><path d='M66 160 L 66 146 M82 160 L 82 146'/><circle cx='66' cy='141' r='4'/><circle cx='82' cy='141' r='4'/>|<text x='74' y='190' font-size='10' fill='#5a6080'>またらいしゅう</text>"
  "21|九日目|雨|九月十日（火）|駅で見送った。|ルフナリは、|なくしたものを|連れて帰ってくる|という。|……僕は、また|なくしたのかな。|<path d='M28 60 L 24 70 M60 52 L 56 62 M110 58 L 106 68 M40 110 L 36 120 M100 114 L 96 124 M124 100 L 120 110 M74 84 L 70 94' stroke='#6f9cc6'/><path d='M30 170 L 118 170 M36 170 L 36 146 L 112 146 L 112 170 M50 152 L 62 152 L 62 164 L 50 164 Z M84 152 L 96 152 L 96 164 L 84 164 Z'/>|<text x='74' y='200' font-size='10' fill='#5a6080'>雨の駅</text>"
  "31|一日目|はれ|九月二日（月）|今日から二学期。|||||||<g transform='translate(74 96) scale(0.8)'>${sun_doodle}</g>|"
  "32|二日目|くもり|九月三日（火）|まだ三日坊主には|早い。||||||<g transform='translate(74 96) scale(0.8)'>${cloud_doodle}</g>|"
  "33|三日目|雨|九月四日（水）|昼すぎから雨。|||||||<g transform='translate(74 92) scale(0.8)'>${rain_doodle}</g>|"
  "34|四日目|はれ|九月五日（木）|昨日の雨が|うそみたいな青空。||||||<g transform='translate(74 96) scale(0.8)'>${sun_doodle}</g>|"
  "35|五日目|はれ|九月六日（金）|風が少し|涼しくなった。||||||<g transform='translate(74 96) scale(0.8)'>${sun_doodle}</g>|"
  "36|六日目|はれ|九月七日（土）|今夜は満月。|||||||<g transform='translate(74 96) scale(0.8)'>${sun_doodle}</g>|"
  "37|七日目|はれ|九月八日（日）|羽鳴祭り。|||||||<g transform='translate(74 96) scale(0.8)'>${sun_doodle}</g>|"
)
