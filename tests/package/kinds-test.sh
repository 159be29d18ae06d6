#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Every list of conversion kinds says what the table of kinds says: the kinds that
# `wayferry-cli convert --help` lists (made from the table) are exactly those of the manual page,
# the bash completion and the README, in the same order where the list has one.
#   kinds-test.sh WAYFERRY_CLI MANUAL_PAGE COMPLETION README
set -euo pipefail
cli=$1 page=$2 completion=$3 readme=$4
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The table's kinds, in its order: the lines after "KIND is one of" up to the blank line.
table=$("$cli" convert --help | sed -n '/KIND is one of/,/^$/p' | grep -oE '^ +[a-z]{2,3}2[a-z]{2,3} ' |
  tr -d ' ')
[ -n "$table" ] || fail "wayferry-cli convert --help lists no kinds"
echo "table:" $table

# The manual page: the kinds the convert command's list gives in bold, in order.
pageKinds=$(sed -n '/^\.BI "convert /,/^\.RE/p' "$page" | grep -oE '^\.B [a-z]{2,3}2[a-z]{2,3}$' |
  cut -d' ' -f2)
[ "$pageKinds" = "$table" ] || fail "the manual page lists: $(echo $pageKinds)"

# The completion: the words it offers for the kind.
completionKinds=$(grep -oE "compgen -W '[a-z0-9 ]*2[a-z ]*'" "$completion" |
  grep -oE '[a-z]{2,3}2[a-z]{2,3}' | grep -vxE 'info|points')
[ "$completionKinds" = "$table" ] || fail "the completion offers: $(echo $completionKinds)"

# The README: its "Kinds:" paragraph.
readmeKinds=$(sed -n '/^Kinds:/,/^$/p' "$readme" | grep -oE '`[a-z]{2,3}2[a-z]{2,3}`' | tr -d '`')
[ "$readmeKinds" = "$table" ] || fail "the README lists: $(echo $readmeKinds)"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "the manual page, the completion and the README list the table's $(wc -w <<<"$table") kinds"
