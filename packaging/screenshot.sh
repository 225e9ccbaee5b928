#!/usr/bin/env bash
# Takes the software centre's screenshot from the real game: the title screen as
# a player first sees it, in an X server of its own, with a store of its own so
# the builder's progress is neither read nor written.
#
# usage: screenshot.sh <rufunari executable> <output.png>
set -euo pipefail

exe=${1:?usage: screenshot.sh <rufunari executable> <output.png>}
out=${2:?usage: screenshot.sh <rufunari executable> <output.png>}
WAIT=20

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "screenshot.sh: $tool is missing (scripts/install-deps --package installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -br -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 1 $((WAIT * 10))); do
  [[ -s $tmp/display ]] && break
  sleep 0.1
done
[[ -s $tmp/display ]] || { cat "$tmp/xvfb.log" >&2; echo "screenshot.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")
export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES='qt.multimedia*=false'

"$exe" >"$tmp/game.log" 2>&1 &
game_pid=$!
id=$(timeout "$WAIT" xdotool search --sync --onlyvisible --pid "$game_pid" --name 'タイトル' \
     2>/dev/null | head -n1) || true
[[ -n $id ]] || { cat "$tmp/game.log" >&2; echo "screenshot.sh: no title screen" >&2; exit 1; }
# The window is mapped before its first paint has reached the server: wait for
# the cover to be drawn (a blank window has one or two colours).
for _ in $(seq 1 $((WAIT * 10))); do
  import -window "$id" "$tmp/shot.png"
  (($(convert "$tmp/shot.png" -format '%k' info:) > 16)) && { mv "$tmp/shot.png" "$out"; exit 0; }
  sleep 0.1
done
echo "screenshot.sh: the title screen was not drawn within ${WAIT}s" >&2
exit 1
