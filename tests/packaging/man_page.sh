#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT
# A manual page renders without a warning from man, and it documents every
# option the program's --help lists; --help and --version both answer.
# usage: man_page.sh <program> <page.gz>
set -euo pipefail
program=${1:?usage: man_page.sh <program> <page.gz>}
page=${2:?usage: man_page.sh <program> <page.gz>}
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/missing-tool.sh"
command -v man >/dev/null || missing_tool man-db
export QT_QPA_PLATFORM=offscreen

# As lintian renders pages.
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || { echo "FAIL: man warns about $page:"; echo "$warnings"; exit 1; }

help=$("$program" --help) || { echo "FAIL: $program --help failed"; exit 1; }
version=$("$program" --version) || { echo "FAIL: $program --version failed"; exit 1; }
[[ $version =~ [0-9]+\.[0-9]+\.[0-9]+ ]] || { echo "FAIL: --version printed '$version'"; exit 1; }

source=$(zcat "$page")
missing=()
# Qt's own --help-all is left out of the page: it lists the toolkit's options.
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  [[ $option == --help-all ]] && continue
  grep -qF -- "${option//-/\\-}" <<<"$source" || missing+=("$option")
done
[[ ${#missing[@]} == 0 ]] || { echo "FAIL: $page does not document ${missing[*]}"; exit 1; }
echo "PASS: $page renders cleanly and documents every option of --help"
