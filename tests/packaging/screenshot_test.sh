#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# The screenshot the build took: the title screen with its frame, and inside the
# frame exactly the built-in cover.
# The day's screenshot: the whole game window, the first message of day 1 in its
# message area.
# usage: screenshot_test.sh <title.png> <title_default.png> <day.png>
set -euo pipefail
shot=${1:?} cover=${2:?} day=${3:?}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/missing-tool.sh"
command -v compare >/dev/null || missing_tool imagemagick
[[ -f $shot && -f $day ]] || missing_tool "Xvfb, xdotool or imagemagick at build time (no screenshots were taken)"
size=$(identify -format '%wx%h' "$shot")
[[ $size == 227x307 ]] || { echo "FAIL: screenshot is $size, not the title screen's 227x307"; exit 1; }
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
convert "$shot" -crop 220x300+3+3 +repage "$tmp/page.png"
diff=$(compare -metric AE "$tmp/page.png" "$cover" null: 2>&1 || true)
[[ $diff == 0 ]] || { echo "FAIL: the screenshot's page differs from the cover in $diff pixels"; exit 1; }
size=$(identify -format '%wx%h' "$day")
[[ $size == 604x449 ]] || { echo "FAIL: the day's screenshot is $size, not the game window's 604x449"; exit 1; }
colours=$(convert "$day" -crop 585x50+8+328 +repage -format '%k' info:)
(( colours > 2 )) || { echo "FAIL: no message in the day's screenshot"; exit 1; }
echo "PASS: the screenshots show the title screen and a message of day 1"
