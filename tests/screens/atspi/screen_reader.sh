#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# The game as a screen reader user meets it: a real X server, a session bus
# with the desktop's accessibility bus and registry on it, the game with its
# accessibility bridge, and read_game.py reading and working the windows
# through AT-SPI (python3-pyatspi), as a screen reader does.
#
# usage: screen_reader.sh <rufunari executable> <read_game.py>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/lib/missing-tool.sh"
exe=${1:?usage: screen_reader.sh <rufunari executable> <read_game.py>}
reader=${2:?usage: screen_reader.sh <rufunari executable> <read_game.py>}
WAIT=20

for tool in Xvfb xdotool dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 ||
    missing_tool "$tool"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  missing_tool python3-pyatspi

tmp=$(mktemp -d)
trap xvfb_cleanup EXIT

# A copy of the game with a week of its own: each day a title card, a message,
# a choice (the upper answer adds 3, the lower 1) and a last message; each
# ending one message. Seven upper answers make 21, the middle ending (9).
app=$tmp/app
mkdir -p "$app/ibent" "$app/img" "$app/snd"
cp "$exe" "$app/rufunari"
printf '%s\r\n' 'I一日目' 'H09はじめての朝。' 'F0101' '窓をあける' 'もう少し眠る' 'G3' 'G1' \
  'H09今日はここまで。' | iconv -f UTF-8 -t CP932 >"$app/ibent/01"
days=(一 二 三 四 五 六 七)
for day in 2 3 4 5 6 7; do
  printf '%s\r\n' "I${days[day - 1]}日目" "H09${day}日目の朝。" 'F0101' 'はい' 'いいえ' 'G3' 'G1' \
    "H09${day}日目はここまで。" | iconv -f UTF-8 -t CP932 >"$app/ibent/0$day"
done
for ending in 8 9 10; do
  printf '%s\r\n' "H09エンディング${ending}。" | iconv -f UTF-8 -t CP932 >"$app/ibent/$(printf %02d $ending)"
done

xvfb_start 1280x1024x24 || { cat "$tmp/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
# A desktop turns the bridge on when a screen reader runs; here it is on from
# the start.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
export GAME=$app/rufunari

dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  status=0
  /usr/bin/python3 "$0" || status=$?
  kill $launcher 2>/dev/null
  exit $status' "$reader"
