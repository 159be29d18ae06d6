#!/bin/bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# reuse lint over the source tree: every file says who holds its copyright and under which
# licence, and every licence named has its text in LICENSES/. Skipped (77) without reuse.
set -euo pipefail
root=$1
if ! command -v reuse >/dev/null; then
  echo "reuse is not installed (scripts/setup-deps.sh installs it): skipped"
  exit 77
fi
# A clone made by another user (CI's root over a developer's checkout) is still read as a git tree.
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0='*'
reuse --root "$root" lint
