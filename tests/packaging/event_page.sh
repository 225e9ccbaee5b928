#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# rufunari-event(5) renders without a warning from man, describes every
# statement letter, and its worked example is the example story's day 7 as
# installed (less its notes), so the page and the story cannot drift apart.
# usage: event_page.sh <page.gz> <example story folder>
set -euo pipefail
# The page is Japanese and marks its statements with an em dash: man, col and
# grep all read it as UTF-8, whatever locale the test was started in (none, on
# a fresh machine).
export LC_ALL=C.UTF-8
page=${1:?usage: event_page.sh <page.gz> <example story folder>}
story=${2:?usage: event_page.sh <page.gz> <example story folder>}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/missing-tool.sh"
command -v man >/dev/null || missing_tool man-db

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "FAIL: man warns about $page:"; echo "$warnings"; exit 1; }

text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
for letter in A B C D E F G H I J K L Z; do
  grep -qE "^ +$letter — " <<<"$text" || { echo "FAIL: $page does not describe statement $letter"; exit 1; }
done

# The example as the page shows it, from its first title card to its Z.
shown=$(sed -n '/^[[:space:]]*# The library after school\./,/^[[:space:]]*Z$/p' <<<"$text" | sed 's/^[[:space:]]*//' | grep -v '^#')
wanted=$(grep -v '^#' "$story/ibent/07.rfn")
if [[ $shown != "$wanted" ]]; then
  echo "FAIL: the page's example is not the example story's day 7"
  diff <(echo "$wanted") <(echo "$shown") || true
  exit 1
fi
echo "PASS: $page renders cleanly, describes every statement and shows day 7 as installed"
