# SPDX-FileCopyrightText: 2026 The Rufunari developers
# SPDX-License-Identifier: MIT

# What a test script does when a tool it needs is not installed. Sourced, not
# run. In the project's own runs every tool is there (scripts/install-deps
# --tests), so a missing one fails the test; a package build has only its
# Build-Depends and sets RUFUNARI_MISSING_TOOLS=skip, and the test is then
# skipped (ctest's SKIP_RETURN_CODE 77), saying what it lacks.

# missing_tool PACKAGE: ends the test for want of PACKAGE.
missing_tool() {
  if [[ ${RUFUNARI_MISSING_TOOLS:-} == skip ]]; then
    echo "SKIP: $1 is not installed"
    exit 77
  fi
  echo "FAIL: $1 is missing (scripts/install-deps --tests installs it)"
  exit 1
}
