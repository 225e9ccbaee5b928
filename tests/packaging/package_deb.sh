#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# The Debian packages as debian/ makes them, quickly: this build installed
# into a copy of the source tree's debian/tmp and put through the debhelper
# steps that follow dh_auto_install (dh_install, dh_missing, dh_strip, the
# shlibs split, dh_builddeb ...), then the source package built beside them.
# Both binaries and the source are checked with lintian, unpacked into a
# scratch root, the installed checker run over the installed story and the
# installed game started under Xvfb to its title, which must print nothing.
# scripts/test-package does the same from a real build in a clean chroot.
#
# usage: package_deb.sh <source folder> <build folder>
set -euo pipefail

source_dir=${1:?usage: package_deb.sh <source folder> <build folder>}
build=${2:?usage: package_deb.sh <source folder> <build folder>}
source "$source_dir/scripts/lib/xvfb.sh"
WAIT=20
for tool in dh dpkg-source dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate \
    Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "FAIL: $tool is missing (scripts/install-deps --tests installs it)"; exit 1; }
done

tmp=$(mktemp -d)
trap xvfb_cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
step() { echo "--- $*"; }

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)
# The release is major.minor.revision, the version box's three numbers; the
# project's version has the revision fourth, as in the executable's version
# resource (1.1.0.0 is release 1.1.0).
release=$(sed -n 's/^project(Rufunari VERSION \([0-9]*\)\.\([0-9]*\)\.[0-9]*\.\([0-9]*\).*/\1.\2.\3/p' \
          "$source_dir/CMakeLists.txt")
[[ ${version%-*} == "$release" ]] ||
  fail "debian/changelog is at ${version%-*}, CMakeLists.txt at release $release"

step "the source package"
src=$tmp/rufunari-${version%-*}
bash "$source_dir/scripts/lib/source-package" "$tmp" >/dev/null 2>"$tmp/source.err" ||
  { cat "$tmp/source.err"; fail "the source package could not be made"; }

step "debhelper over this build"
DESTDIR=$src/debian/tmp cmake --install "$build" --prefix /usr >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fail "cmake --install failed"; }
# debian/rules configures the example story into rufunari-data's examples; this
# build tree was configured for a plain install.
example=$(sed -n 's/^RUFUNARI_INSTALL_EXAMPLEDIR:STRING=//p' "$build/CMakeCache.txt")
if [[ $example != share/doc/rufunari-data/examples/story ]]; then
  mkdir -p "$src/debian/tmp/usr/share/doc/rufunari-data/examples"
  mv "$src/debian/tmp/usr/$example" "$src/debian/tmp/usr/share/doc/rufunari-data/examples/story"
fi
# The steps dh would run after its own install, overrides included.
(cd "$src" && dh binary --no-act) >"$tmp/sequence" 2>&1 || { cat "$tmp/sequence"; fail "dh binary --no-act"; }
# dh_dwz only shrinks the debug information, and bookworm's dwz cannot read the
# DWARF 5 that clang writes (the sanitizer build): it is left out here.
sed -n '/dh_auto_install/,$p' "$tmp/sequence" | sed 1d | grep -v '^ *dh_dwz' >"$tmp/steps"
grep -q dh_builddeb "$tmp/steps" || { cat "$tmp/sequence"; fail "no dh_builddeb after dh_auto_install"; }
(cd "$src" && while read -r command; do
   eval "$command" || { echo "FAIL: $command"; exit 1; }
 done <"$tmp/steps") >"$tmp/dh.log" 2>&1 || { cat "$tmp/dh.log"; fail "debhelper failed"; }
arch=$(dpkg --print-architecture)
deb=$tmp/rufunari_${version}_$arch.deb
data=$tmp/rufunari-data_${version}_all.deb
dsc=$tmp/rufunari_$version.dsc
for f in "$deb" "$data" "$dsc"; do [[ -f $f ]] || fail "no $(basename "$f")"; done
grep -qx "Format: 3.0 (quilt)" "$dsc" || fail "the source package is not 3.0 (quilt)"

step "control fields"
field() { dpkg-deb -f "$1" "$2"; }
[[ $(field "$deb" Section) == games && $(field "$data" Section) == games ]] || fail "not in section games"
[[ $(field "$deb" Architecture) == "$arch" ]] || fail "rufunari is not for $arch"
[[ $(field "$data" Architecture) == all ]] || fail "rufunari-data is not Architecture: all"
depends=$(field "$deb" Depends)
recommends=$(field "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
echo "Installed-Size: rufunari $(field "$deb" Installed-Size) KiB, rufunari-data $(field "$data" Installed-Size) KiB"
[[ ", $depends," == *", rufunari-data (= $version),"* ]] || fail "rufunari does not need rufunari-data (= $version)"
for needed in libqt6widgets6 libc6 fonts-ipafont-gothic; do
  [[ $depends == *"$needed"* ]] || fail "Depends does not name $needed"
done
# The game uses Qt's public API only: no tie to the very Qt it was built with.
[[ $depends != *qt6-base-abi* ]] || fail "Depends names qt6-base-abi: $depends"
# What only the sound player links is recommended, never required.
root=$tmp/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$data" "$root"
app=usr/lib/games/rufunari
packages_of() { (cd "$src" && dpkg-shlibdeps -O "$@" 2>/dev/null) | sed 's/^shlibs:Depends=//' |
                tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u; }
only_sound=$(comm -13 <(packages_of "$root/$app/rufunari" "$root/$app/rufunari-check") \
                      <(packages_of "$root/$app/rufunari_sound.so"))
[[ -n $only_sound ]] || fail "the sound player needs no library the game does not: nothing to recommend"
for p in $only_sound; do
  [[ ", $recommends," == *", $p"[\ ,]* ]] || fail "the sound player needs $p, which is not recommended"
  [[ ", $depends," != *", $p"[\ ,]* ]] || fail "$p, which only the sound player needs, is required"
done
# ALSA's library is opened by the sound player only where no server runs.
[[ ", $recommends," == *", libasound2"[\ ,]* ]] || fail "libasound2, the sound player's fallback, is not recommended"
[[ -z $(packages_of "$root/$app/rufunari_sound.so" | grep '^libasound2$') ]] ||
  fail "the sound player links ALSA's library instead of opening it where it is needed"

step "lintian"
# Warnings fail too. This build has the project's flags, not Debian's, so the
# hardening tags are for scripts/test-package, which builds as Debian does.
lintian --fail-on error,warning --display-info \
  --suppress-tags hardening-no-relro,hardening-no-fortify-functions,hardening-no-bindnow,hardening-no-pie \
  "$deb" "$data" "$dsc" >"$tmp/lintian.log" 2>&1 || status=$?
cat "$tmp/lintian.log"
[[ ${status:-0} == 0 ]] || fail "lintian reports errors or warnings"

step "what each package holds"
in_data=$(dpkg-deb -c "$data" | awk '{print $6}' | grep -v -e '^\./usr/share/games/rufunari' \
          -e '^\./usr/share/doc/rufunari-data' -e '^\./$' -e '^\./usr/$' -e '^\./usr/share/$' \
          -e '^\./usr/share/games/$' -e '^\./usr/share/doc/$' -e '^\./usr/share/lintian/' || true)
[[ -z $in_data ]] || fail "rufunari-data holds more than the story: $in_data"
! dpkg-deb -c "$deb" | grep -q '\./usr/share/games/rufunari/' || fail "rufunari holds the story"
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[[ -z $outside ]] || fail "files outside /usr: $outside"
# link PATH TARGET: PATH is a link that resolves to TARGET inside the root.
link() {
  [[ -L $root/$1 ]] || fail "$1 is not a link"
  [[ $(readlink "$root/$1") != /* ]] || fail "$1 is an absolute link"
  [[ $(realpath "$root/$1") == "$(realpath "$root/$2")" ]] ||
    fail "$1 leads to $(realpath "$root/$1"), not $2"
}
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
    usr/share/man/man1/rufunari-check.1.gz usr/share/man/ja/man5/rufunari-event.5.gz \
    usr/share/doc/rufunari/copyright \
    usr/share/doc/rufunari/changelog.Debian.gz usr/share/doc/rufunari/README.md.gz \
    usr/share/doc/rufunari-data/copyright \
    usr/share/org.kde.syntax-highlighting/syntax/rufunari-event.xml; do
  [[ -f $root/$file ]] || fail "no /$file"
done
cmp -s "$root/usr/share/doc/rufunari/copyright" "$source_dir/debian/copyright" ||
  fail "the installed copyright is not debian/copyright"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[[ -f ${metainfo[0]} ]] || fail "no AppStream metadata in /usr/share/metainfo"
appstreamcli validate --no-net "${metainfo[0]}" || fail "the installed metadata is not valid"
desktop-file-validate "$root/usr/share/applications/rufunari.desktop" || fail "the menu entry is not valid"
# The menu and the software centre call the game by the same names.
entry() { sed -n "s/^$1=//p" "$root/usr/share/applications/rufunari.desktop"; }
appstream_name=$(sed -n 's|^ *<name>\(.*\)</name>|\1|p' "${metainfo[0]}")
appstream_name_ja=$(sed -n 's|^ *<name xml:lang="ja">\(.*\)</name>|\1|p' "${metainfo[0]}")
[[ -n $appstream_name && $(entry Name) == "$appstream_name" ]] ||
  fail "the menu entry's Name is '$(entry Name)', the AppStream name '$appstream_name'"
[[ -n $appstream_name_ja && $(entry 'Name\[ja\]') == "$appstream_name_ja" ]] ||
  fail "the menu entry's Name[ja] is '$(entry 'Name\[ja\]')', the AppStream name '$appstream_name_ja'"
missing=$(ldd "$root/$app/rufunari" "$root/$app/rufunari-check" "$root/$app/rufunari_sound.so" |
          grep 'not found' || true)
[[ -z $missing ]] || fail "libraries not found: $missing"

step "the installed checker over the installed story"
checker_version=$("$root/usr/bin/rufunari-check" --version)
[[ $checker_version == *"${version%-*}"* ]] || fail "rufunari-check --version says '$checker_version'"
"$root/usr/bin/rufunari-check" --quiet >"$tmp/check.log" 2>"$tmp/check.err" ||
  { cat "$tmp/check.log" "$tmp/check.err"; fail "the installed checker finds errors in the installed story"; }
# Its data folders are links into /usr/share: that is the story's own, no finding.
[[ ! -s $tmp/check.log ]] ||
  { cat "$tmp/check.log"; fail "the installed checker has findings on the installed story"; }

step "the installed game, under Xvfb, to its title, saying nothing"
xvfb_start 800x600x24 || { cat "$tmp/xvfb.log"; fail "Xvfb did not start"; }
# A player's start: no logging rules, and no XDG_RUNTIME_DIR, as after su.
export XDG_CONFIG_HOME=$tmp/config
mkdir -p "$XDG_CONFIG_HOME"
start_game() {
  env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$@" "$root/usr/games/rufunari" \
    >"$tmp/game.log" 2>&1 &
  game_pid=$!
  xvfb_window title 'タイトル' || { cat "$tmp/game.log"; fail "no title screen within ${WAIT}s"; }
  sleep 1
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
}
start_game env -u QT_LOGGING_RULES
[[ ! -s $tmp/game.log ]] || { cat "$tmp/game.log"; fail "a normal start prints on the terminal"; }
[[ ! -e $XDG_CONFIG_HOME/Rufunari ]] || fail "the title screen wrote the store"
# What is kept off the terminal is there for whoever asks.
start_game env QT_LOGGING_RULES='rufunari.screens.debug=true'
grep -q 'showing "ルフナリ - タイトル"' "$tmp/game.log" ||
  { cat "$tmp/game.log"; fail "QT_LOGGING_RULES does not bring back the screens' traces"; }
grep -q 'XDG_RUNTIME_DIR not set' "$tmp/game.log" ||
  { cat "$tmp/game.log"; fail "QT_LOGGING_RULES does not bring back Qt's runtime folder warning"; }

step "the installed example story, copied, checked and played with --story"
cp -r "$root/usr/share/doc/rufunari-data/examples/story" "$tmp/mystory"
"$root/usr/bin/rufunari-check" --werror --quiet "$tmp/mystory" >"$tmp/example.log" 2>&1 ||
  { cat "$tmp/example.log"; fail "the installed checker finds fault with the installed example"; }
# Played from its title to an ending as a player would with the keyboard: the
# first option of each screen (はじめから, つぎの日へ), Space for a message, 1 for
# the upper answer. The game plays the copy, not the story beside it, and keeps
# its progress under stories/, apart from the game's own store.
env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb "$root/usr/games/rufunari" --story "$tmp/mystory" \
  >"$tmp/example-game.log" 2>&1 &
game_pid=$!
xvfb_window title 'タイトル' || { cat "$tmp/example-game.log"; fail "no title screen for the example"; }
xdotool windowfocus --sync "$title" key Down Return
shown() { # VAR REGEX: the id of the game's visible window named so, at once
  printf -v "$1" '%s' "$(LC_ALL=C.UTF-8 xdotool search --all --onlyvisible --pid "$game_pid" \
                        --name "$2" 2>/dev/null | head -n1)"
}
ending=
# A week of short days: about a hundred steps, a minute at most even in the
# sanitizer build.
end=$((SECONDS + 3 * WAIT))
while ((SECONDS < end)); do
  kill -0 "$game_pid" 2>/dev/null || { cat "$tmp/example-game.log"; fail "the installed game ended"; }
  shown ending 'エンディング'
  [[ -n $ending ]] && break
  shown next '次の日'
  if [[ -n $next ]]; then
    xdotool windowfocus --sync "$next" key Down Return
  else
    shown stage '^ルフナリ$'
    [[ -z $stage ]] || xdotool windowfocus --sync "$stage" key space 1 2>/dev/null || true
  fi
  sleep 0.1
done
[[ -n $ending ]] || { cat "$tmp/example-game.log"; fail "the example was not played to an ending"; }
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=
kept=$(find "$XDG_CONFIG_HOME/Rufunari/stories" -name Rufunari.ini 2>/dev/null | head -n1)
[[ -n $kept ]] || fail "the example's progress was not kept under stories/"
grep -q '^game_Rank=[123]' "$kept" || { cat "$kept"; fail "the example's store holds no ending"; }
outside=$(find "$XDG_CONFIG_HOME/Rufunari" -mindepth 1 -maxdepth 1 ! -name stories 2>/dev/null || true)
[[ -z $outside ]] || fail "a story played with --story wrote beside the game's own store: $outside"
echo "PASS: packages built, lintian clean, installed game at its title in silence, example story checked and played to an ending"
