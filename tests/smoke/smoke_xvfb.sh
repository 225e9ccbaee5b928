#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# Plays the start of a game in a real X window: the title screen comes up
# centred, a click on its new-game option shows the game window, clicks advance
# the messages, the day ends in the next-day dialog, and quitting in the middle
# of day 2 ends the program with the store as day 1 left it.
#
# usage: smoke_xvfb.sh <rufunari executable> <folder of the built-in pictures>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/missing-tool.sh"

exe=${1:?usage: smoke_xvfb.sh <rufunari executable> <built-in pictures folder>}
art=${2:?usage: smoke_xvfb.sh <rufunari executable> <built-in pictures folder>}
WAIT=20 # seconds any one window or screen change may take

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed (scripts/install-deps --tests installs it)"
  exit 77
fi
for tool in xdotool import convert compare; do
  command -v "$tool" >/dev/null 2>&1 ||
    missing_tool "$tool"
done
[[ -x $exe ]] || { echo "FAIL: no executable at $exe"; exit 1; }
[[ -f $art/title_default.png ]] || { echo "FAIL: no built-in pictures in $art"; exit 1; }

tmp=$(mktemp -d)
trap xvfb_cleanup EXIT

fail() {
  echo "FAIL: $*"
  [[ -f $tmp/shot.png ]] && cp "$tmp/shot.png" "${SMOKE_SHOT:-/dev/null}" 2>/dev/null || true
  [[ -f $tmp/game.log ]] && { echo "--- game log"; cat "$tmp/game.log"; }
  exit 1
}
step() { echo "--- $*"; }

# The application folder: a copy of the game with a two-day story of its own, in
# a folder named in code page 932 (テスト), which is no UTF-8: the game must find
# the story beside itself all the same.
app=$tmp/$'\x83\x65\x83\x58\x83\x67'
mkdir -p "$app/ibent" "$app/img" "$app/snd"
cp "$exe" "$app/rufunari"
printf 'H03smoke one\r\nH03smoke two is longer\r\nG3\r\n' >"$app/ibent/01"
printf 'G5\r\nH03smoke day two\r\nH03never reached\r\n' >"$app/ibent/02"
export XDG_CONFIG_HOME=$tmp/config
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
store=$XDG_CONFIG_HOME/Rufunari/Rufunari.ini

# A display of its own.
xvfb_start 1600x1200x24 || case $? in
  1) cat "$tmp/xvfb.log"; fail "Xvfb did not start" ;;
  *) fail "Xvfb did not report its display" ;;
esac
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

export QT_QPA_PLATFORM=xcb
"$app/rufunari" >"$tmp/game.log" 2>&1 &
game_pid=$!

# wait_window VAR REGEX: sets VAR to the id of the game's visible window whose
# name matches (see xvfb_window), or ends the test.
wait_window() { xvfb_window "$1" "$2" || fail "no window '$2' within ${WAIT}s"; }
# geometry ID: sets X Y WIDTH HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }
shot() { import -window root "$tmp/shot.png"; }
pixel() { convert "$tmp/shot.png" -format "%[hex:u.p{$1,$2}]" info:; }
# crop X Y W H NAME: a piece of the last screenshot as $tmp/NAME.png.
crop() { convert "$tmp/shot.png" -crop "$3x$4+$1+$2" +repage "$tmp/$5.png"; }
colours() { convert "$tmp/$1.png" -format '%k' info:; }
same_picture() { # A B: number of pixels that differ
  compare -metric AE "$tmp/$1.png" "$2" null: 2>&1 || true
}
# click X Y. The move waits until the pointer is there, which it never is when it
# is there already, so that case goes without the wait.
click() {
  local X Y SCREEN WINDOW
  eval "$(xdotool getmouselocation --shell)"
  if (( X == $1 && Y == $2 )); then
    xdotool click 1
  else
    xdotool mousemove --sync "$1" "$2" click 1
  fi
}
stored() { grep -qx "$1" "$store" || { echo "--- store"; cat "$store" 2>/dev/null; fail "store lacks $1"; }; }
# stored_soon LINE: as stored, for a write the game makes in the background.
stored_soon() {
  for _ in $(seq 1 $((WAIT * 10))); do
    grep -qx "$1" "$store" 2>/dev/null && return 0
    sleep 0.1
  done
  stored "$1"
}

step "title screen"
wait_window title 'タイトル'
geometry "$title"
tx=$X ty=$Y
(( WIDTH == 227 && HEIGHT == 307 )) || fail "title screen is ${WIDTH}x$HEIGHT, not 227x307"
(( tx == (screen_w - 227) / 2 && ty == (screen_h - 307) / 2 )) ||
  fail "title screen at $tx,$ty is not centred on ${screen_w}x$screen_h"
shot
[[ $(pixel $((tx - 4)) "$ty") == 000000 ]] || fail "the desktop beside the title screen is not bare"
[[ $(pixel $((tx + 1)) $((ty + 1))) == FFFFFF ]] || fail "no light frame edge at the top left"
[[ $(pixel $((tx + 226)) $((ty + 306))) == 404040 ]] || fail "no dark frame edge at the bottom right"
crop $((tx + 3)) $((ty + 3)) 220 300 cover
diff=$(same_picture cover "$art/title_default.png")
[[ $diff == 0 ]] || fail "the title screen does not show the default cover ($diff pixels differ)"
[[ ! -e $store ]] || fail "the store was written before any game"

step "new game"
click $((tx + 3 + 80 + 40)) $((ty + 3 + 168 + 8))
wait_window game '^ルフナリ$'
geometry "$game"
gx=$X gy=$Y
# The first message is up once the message area holds more than its white.
message_shown() {
  for _ in $(seq 1 $((WAIT * 10))); do
    shot
    crop $((gx + 8)) $((gy + 328)) 585 50 message
    if (( $(colours message) > 1 )) && ! cmp -s "$tmp/message.png" "$tmp/${1:-none}.png"; then
      return 0
    fi
    sleep 0.1
  done
  fail "the message area did not change within ${WAIT}s"
}
message_shown
[[ $(pixel $((gx + 590)) $((gy + 430))) == FFFFFF ]] || fail "no white message area in the game window"
[[ $(pixel $((gx + 300)) $((gy + 100))) == 000000 ]] || fail "the empty stage is not black"
cp "$tmp/message.png" "$tmp/first.png"
# A new game's keys are written while the first message is up; it does not
# wait for them.
stored_soon 'day_Cnt=1'
stored_soon 't_Love21=0'

step "click to the second message"
click $((gx + 300)) $((gy + 100))
message_shown first

step "click to the end of day 1"
click $((gx + 300)) $((gy + 100))
wait_window dialog '次の日'
geometry "$dialog"
(( X == tx && Y == ty )) || fail "the next-day dialog does not lie over the title screen"
stored 'day_Cnt=2'
stored 't_Love=3'
stored 't_Love21=3'
shot
crop $((X + 3)) $((Y + 3)) 220 300 page
diff=$(same_picture page "$art/nextday.png")
[[ $diff == 0 ]] || fail "the dialog does not show its page ($diff pixels differ)"

step "next day, then quit in the middle of it"
click $((X + 3 + 72 + 44)) $((Y + 3 + 112 + 12))
wait_window game '^ルフナリ$'
geometry "$game"
gx=$X gy=$Y
cp "$tmp/first.png" "$tmp/before.png"
message_shown before
# Uncover the title screen, as a player can, and use its quit.
xdotool windowmove --sync "$game" 0 0
geometry "$game"
gx=$X gy=$Y
(( gx + 604 < tx )) || fail "the game window still covers the title screen"
click $((tx + 3 + 80 + 24)) $((ty + 3 + 248 + 12))
for _ in $(seq 1 $((WAIT * 10))); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game still runs ${WAIT}s after quit"
status=0
wait "$game_pid" || status=$?
game_pid=
(( status == 0 )) || fail "the game ended with status $status"

# Day 2 never ended: its score was not stored.
stored 'day_Cnt=2'
stored 't_Love=3'
stored 't_Love22=0'
echo "PASS: title, new game, messages, next day and quit in a real X window"
