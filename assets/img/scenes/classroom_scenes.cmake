# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: CC-BY-SA-4.0

# The classroom on each school day, drawn from classroom.svg.in: scene number,
# the date on the blackboard, two more lines of chalk, the sky in the windows
# (top, bottom, near and far hills), what the weather adds to the windows, the
# sun on the floor, a light over the whole room and the class (a part of
# parts/: class_seated in their seats, class_chatting on their feet before the
# bell).
set(window_clouds "<path d='M10 60 C 8 48, 26 42, 34 50 C 42 38, 66 40, 70 54 C 82 52, 92 60, 86 70 L 12 72 C 4 70, 4 64, 10 60 Z' fill='#f4f6f8'/><path d='M60 34 C 62 26, 76 26, 80 32 C 88 28, 100 34, 96 42 L 62 44 C 56 42, 56 36, 60 34 Z' fill='#e6eaef'/>")
set(window_rain "<g stroke='#eef3f8' stroke-width='1' opacity='0.8'><path d='M12 20 L 8 40 M28 30 L 24 50 M50 36 L 46 56 M66 44 L 62 64 M86 50 L 82 70 M104 56 L 100 76 M18 70 L 14 90 M40 80 L 36 100 M62 86 L 58 106 M84 92 L 80 112 M100 100 L 96 120 M24 110 L 20 130 M54 116 L 50 136 M90 120 L 86 138'/></g><g fill='#dfe8f0' opacity='0.9'><circle cx='30' cy='64' r='1.6'/><circle cx='78' cy='58' r='1.4'/><circle cx='56' cy='100' r='1.8'/><circle cx='96' cy='86' r='1.4'/></g>")
set(room_grey "<rect width='600' height='320' fill='#5a6a80' opacity='0.16'/>")

set(classroom_scenes
  "06|九月二日（月）|一時間目　国語|自習|#8cc4ee|#d6ecfa|#8fbf7a|#6fa565||0.35||chatting"
  "01|九月二日（月）|一時間目　国語|自習|#8cc4ee|#d6ecfa|#8fbf7a|#6fa565||0.35||seated"
  "11|九月三日（火）|二時間目　英語|小テスト|#b4c4d4|#e4eaf0|#9cb894|#7e9c80|${window_clouds}|0.15||seated"
  "12|九月四日（水）|五時間目　理科|教科書 p.48|#8e9aa8|#b8c2cc|#7e9488|#6a8074|${window_rain}|0|${room_grey}|seated"
  "13|九月五日（木）|四時間目　社会|プリント|#6fb2f0|#d0eafc|#8fbf7a|#6fa565||0.4||seated"
  "14|九月六日（金）|六時間目　ＨＲ|羽鳴祭りの注意|#7cb8ee|#d8eefa|#8fbf7a|#6fa565||0.35||seated")
