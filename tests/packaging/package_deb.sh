#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# The Debian package as a user gets it: built by cpack from this build, checked
# by lintian, unpacked into a scratch root, and the installed game started to
# its title screen, the installed checker run over the installed story.
#
# usage: package_deb.sh <build folder>
set -euo pipefail

build=${1:?usage: package_deb.sh <build folder>}
WAIT=20
for tool in cpack lintian dpkg-deb appstreamcli desktop-file-validate man; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "FAIL: $tool is missing (scripts/install-deps --tests installs it)"; exit 1; }
done

tmp=$(mktemp -d)
game_pid=
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "--- $*"; }

step "cpack -G DEB"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack did not build the package"; }
debs=("$tmp"/out/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

step "control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == rufunari ]] || fail "package name is '$(field Package)'"
[[ $(field Section) == games ]] || fail "section is '$(field Section)', not games"
depends=$(field Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6multimedia6 libc6 fonts-ipafont-gothic; do
  [[ $depends == *"$needed"* ]] || fail "Depends does not name $needed"
done

step "lintian"
# Errors fail the package; warnings and notes are shown for the reader.
lintian --fail-on error --display-info "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
cat "$tmp/lintian.log"
[[ ${status:-0} == 0 ]] || fail "lintian reports errors"
! grep -q '^E:' "$tmp/lintian.log" || fail "lintian reports errors"

step "unpack into a scratch root"
root=$tmp/root
dpkg-deb -x "$deb" "$root"
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "files outside /usr: $outside"
# link PATH TARGET: PATH is a link that resolves to TARGET inside the root.
link() {
  [[ -L $root/$1 ]] || fail "$1 is not a link"
  [[ $(readlink "$root/$1") != /* ]] || fail "$1 is an absolute link"
  [[ $(realpath "$root/$1") == "$(realpath "$root/$2")" ]] ||
    fail "$1 leads to $(realpath "$root/$1"), not $2"
}
app=usr/lib/games/rufunari
[[ -x $root/$app/rufunari && -x $root/$app/rufunari-check ]] || fail "no executables in /$app"
[[ -f $root/$app/rufunari_sound.so ]] || fail "no sound player module beside the game in /$app"
link usr/games/rufunari $app/rufunari
link usr/bin/rufunari-check $app/rufunari-check
for folder in ibent img snd; do
  link $app/$folder usr/share/games/rufunari/$folder
done
[[ -f $root/usr/share/games/rufunari/ibent/01 ]] || fail "no event file 01 in the story"
for file in usr/share/applications/rufunari.desktop usr/share/icons/hicolor/scalable/apps/rufunari.svg \
    usr/share/icons/hicolor/48x48/apps/rufunari.png usr/share/man/man6/rufunari.6.gz \
    usr/share/man/man1/rufunari-check.1.gz usr/share/doc/rufunari/copyright \
    usr/share/doc/rufunari/changelog.gz usr/share/doc/rufunari/screenshots/title.png \
    usr/share/doc/rufunari/screenshots/day.png \
    usr/share/org.kde.syntax-highlighting/syntax/rufunari-event.xml; do
  [[ -f $root/$file ]] || fail "no /$file"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || fail "no AppStream metadata in /usr/share/metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "the installed metadata is not valid"
desktop-file-validate "$root/usr/share/applications/rufunari.desktop" || fail "the menu entry is not valid"
missing=$(ldd "$root/$app/rufunari" "$root/$app/rufunari-check" "$root/$app/rufunari_sound.so" |
          grep 'not found' || true)
[[ -z $missing ]] || fail "libraries not found: $missing"

step "the installed checker over the installed story"
version=$("$root/usr/bin/rufunari-check" --version)
[[ $version == *"$(field Version)"* ]] || fail "rufunari-check --version says '$version'"
"$root/usr/bin/rufunari-check" --quiet >"$tmp/check.log" 2>&1 ||
  { cat "$tmp/check.log"; fail "the installed checker finds errors in the installed story"; }

step "the installed game, offscreen, to its title"
export XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='rufunari.screens.debug=true;qt.multimedia*=false' \
  "$root/usr/games/rufunari" >"$tmp/game.log" 2>&1 &
game_pid=$!
for _ in $(seq 1 $((WAIT * 10))); do
  grep -q 'showing "ルフナリ - タイトル"' "$tmp/game.log" && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$tmp/game.log"; fail "the installed game ended"; }
  sleep 0.1
done
grep -q 'showing "ルフナリ - タイトル"' "$tmp/game.log" ||
  { cat "$tmp/game.log"; fail "no title screen within ${WAIT}s"; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
[[ ! -e $XDG_CONFIG_HOME/Rufunari ]] || fail "the title screen wrote the store"

step "the installed example story, copied, checked and played with --story"
cp -r "$root/usr/share/doc/rufunari/example" "$tmp/mystory"
"$root/usr/bin/rufunari-check" --werror --quiet "$tmp/mystory" >"$tmp/example.log" 2>&1 ||
  { cat "$tmp/example.log"; fail "the installed checker finds fault with the installed example"; }
# Its introductions end on a message; the game plays the copy, not the story
# beside it, and stores nothing.
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='rufunari.engine.debug=true;qt.multimedia*=false' \
  "$root/usr/games/rufunari" --story "$tmp/mystory" --event 00 >"$tmp/example-game.log" 2>&1 &
game_pid=$!
for _ in $(seq 1 $((WAIT * 10))); do
  grep -q 'ibent/00:6: message' "$tmp/example-game.log" && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$tmp/example-game.log"; fail "the installed game ended"; }
  sleep 0.1
done
grep -q 'ibent/00:6: message' "$tmp/example-game.log" ||
  { cat "$tmp/example-game.log"; fail "the installed game did not play the example's introductions"; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
[[ ! -e $XDG_CONFIG_HOME/Rufunari ]] || fail "an author's event wrote a store"
echo "PASS: package built, lintian clean, installed game at its title, example story checked and played"
