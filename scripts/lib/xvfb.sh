# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# Runs the game in an X server of its own, for the scripts that need a real
# window (the smoke test, the screen-reader test, the software centre's
# screenshots). Sourced, not run. The sourcing script sets tmp (a private
# folder, made before anything is started) and WAIT (seconds any one step may
# take), sets game_pid when it starts the game, and reports every failure in
# its own words: these functions only say whether they succeeded.

xvfb_pid=
game_pid=

# xvfb_cleanup: for `trap xvfb_cleanup EXIT`. Ends only what this script
# started, by its pid, so another X server or game on the machine is left be.
xvfb_cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}

# xvfb_start WxHxDEPTH: starts a private Xvfb and exports its DISPLAY. Xvfb
# picks a free display itself and names it once it is ready for clients, so
# there is neither a guessed number nor a race with the first client. Returns 1
# when Xvfb ended first, 2 when it named no display within $WAIT s; its output
# is in $tmp/xvfb.log.
xvfb_start() {
  exec 3>"$tmp/display"
  # -noreset: an X server resets itself when its last client goes, and a game
  # started again right after the one before ends would find it in the middle
  # of that and not connect ("could not connect to display").
  Xvfb -displayfd 3 -screen 0 "$1" -br -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 1 $((WAIT * 10))); do
    [[ -s $tmp/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  [[ -s $tmp/display ]] || return 2
  export DISPLAY=:$(head -n1 "$tmp/display")
}

# xvfb_window VAR REGEX: sets VAR to the id of the game's ($game_pid) first
# visible window whose name matches, waiting up to $WAIT s; returns 1, with VAR
# empty, when none comes. It sets a variable rather than printing the id, so
# that the caller runs it in its own shell and its failure message ends the
# script, instead of ending a $(...) with the message captured as the id.
# xdotool matches window names in the current locale; a fresh machine may have
# none (env -i), and the Japanese names then match nothing, so the search
# always runs in UTF-8.
xvfb_window() {
  local _xvfb_id= _xvfb_end=$((SECONDS + WAIT))
  # One search at a time rather than xdotool's own --sync, which gives up with
  # the first search that fails (seen under load within a second, long before
  # the window came); a failed search here is simply made again.
  while :; do
    _xvfb_id=$(LC_ALL=C.UTF-8 timeout 5 xdotool search --all --onlyvisible \
               --pid "$game_pid" --name "$2" 2>/dev/null | head -n1) || true
    [[ -n $_xvfb_id || $SECONDS -ge $_xvfb_end ]] && break
    sleep 0.1
  done
  printf -v "$1" '%s' "$_xvfb_id"
  [[ -n $_xvfb_id ]]
}
