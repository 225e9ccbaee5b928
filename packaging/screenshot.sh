#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# Takes the software centre's screenshots from the real game, in an X server of
# its own, with a store of its own so the builder's progress is neither read nor
# written: the title screen as a player first sees it, and (with a second file)
# the first message of day 1 in the game window.
#
# usage: screenshot.sh <rufunari executable> <title.png> [<day.png>]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/xvfb.sh"

exe=${1:?usage: screenshot.sh <rufunari executable> <output.png>}
out=${2:?usage: screenshot.sh <rufunari executable> <title.png> [<day.png>]}
day_out=${3:-}
WAIT=20

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "screenshot.sh: $tool is missing (scripts/install-deps --package installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap xvfb_cleanup EXIT

xvfb_start 800x600x24 ||
  { cat "$tmp/xvfb.log" >&2; echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

# shoot WINDOW-NAME OUTPUT TEST: grabs the game's window once TEST passes on it.
shoot() {
  local id
  xvfb_window id "$1" || { cat "$tmp/game.log" >&2; echo "screenshot.sh: no window '$1'" >&2; exit 1; }
  # The window is mapped before its first paint has reached the server.
  for _ in $(seq 1 $((WAIT * 10))); do
    import -window "$id" "$tmp/shot.png"
    if $3 "$tmp/shot.png"; then
      mv "$tmp/shot.png" "$2"
      return 0
    fi
    sleep 0.1
  done
  echo "screenshot.sh: '$1' was not drawn within ${WAIT}s" >&2
  exit 1
}
# A blank window has one or two colours; the cover has many.
drawn() { (($(convert "$1" -format '%k' info:) > 16)); }
# The message area (below the stage) holds text, not only its white.
message_up() { (($(convert "$1" -crop 585x50+8+328 +repage -format '%k' info:) > 2)); }

"$exe" >"$tmp/game.log" 2>&1 &
game_pid=$!
shoot 'タイトル' "$out" drawn
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=

if [[ -n $day_out ]]; then
  "$exe" --event 01 >"$tmp/game.log" 2>&1 &
  game_pid=$!
  shoot '^ルフナリ$' "$day_out" message_up
fi
