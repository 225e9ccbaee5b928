#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# Neovim's LSP client against the real rufunari-check --lsp: a small story in a
# folder of its own, day 1 opened in code page 932 with one finding in it.
set -euo pipefail
nvim=$1 check=$2 client=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
story=$tmp/story
mkdir -p "$story/ibent" "$story/img" "$story/snd"
for n in 00 08 09 10; do printf 'Z\r\n' >"$story/ibent/$n"; done
for n in 02 03 04 05 06 07; do printf 'F0101\r\nyes\r\nno\r\nG4\r\nZ\r\n' >"$story/ibent/$n"; done
# Day 1: a scene, an amount that is no number, then the day's choice.
printf 'A01\r\nGx\r\nF0101\r\nyes\r\nno\r\nG4\r\nZ\r\n' >"$story/ibent/01"
: >"$story/img/scene01"
: >"$story/img/scene02"

export RUFUNARI_STORY=$story RUFUNARI_OUT=$tmp/out RUFUNARI_CHECK=$check
export HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_STATE_HOME=$tmp/state
export QT_QPA_PLATFORM=offscreen
timeout 90 "$nvim" --headless --clean -n -c "luafile $client" </dev/null >"$tmp/nvim.log" 2>&1 || {
  echo "FAIL: Neovim ended with status $?"; cat "$tmp/nvim.log"; cat "$tmp/out" 2>/dev/null; exit 1; }

fail=0
expect() {
  if ! grep -qF -- "$1" "$tmp/out"; then
    echo "FAIL: Neovim did not get: $1"
    fail=1
  fi
}
expect 'diagnostic 2:2 RF0001'
expect 'hover **G** — affection'
expect 'completion 01,02'
expect 'definition scene01'
expect 'after the change 0'
expect 'stopped true'
if [[ $fail -ne 0 ]]; then
  echo "--- what Neovim got:"; cat "$tmp/out"; echo "--- its log:"; cat "$tmp/nvim.log"
  exit 1
fi
echo "PASS: Neovim's LSP client got the findings, a hover, a completion and a definition"
