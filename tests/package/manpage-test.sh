#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# The manual pages render without a warning from man, and each lists what its program's --help
# lists: the same synopsis lines, commands, conversion kinds and options.
#   manpage-test.sh DOCS_DIR WAYFERRY_CLI [WAYFERRY]
set -euo pipefail
docs=$1 cli=$2 window=${3:-}
if ! command -v man >/dev/null; then
  echo "man is missing (scripts/setup-deps.sh installs man-db): skipped"
  exit 77
fi
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The page as a reader sees it: plain ASCII, one paragraph a line, no hyphenation.
render() {
  LC_ALL=C MANWIDTH=2000 MANROFFOPT=-rHY=0 MANPAGER=cat man -l "$1" 2>/dev/null | col -bx
}
# Option words: a dash or two and a letter, not inside a word (receiver-to-text, A-Z, -183).
options() {
  grep -oE '(^|[^A-Za-z0-9-])--?[A-Za-z][A-Za-z-]*' | grep -oE -- '--?[A-Za-z-]+$' | sort -u
}
# "--" alone, the end of the options.
endsOptions() { grep -qE '(^|[[:space:]])--([[:space:]]|$)' && echo yes || echo no; }
# Synopsis lines: "PROGRAM WORD ..." with WORD a command, an option or [an operand], blanks
# squeezed, without a leading "usage:" (not "PROGRAM COMMAND ..." nor "PROGRAM - what it does").
synopsis() {
  sed -E 's/^ *(usage: +)?//; s/ +/ /g; s/ +$//' | grep -E "^$1 ([a-z[]|--?[a-z])" | sort -u
}
# The SYNOPSIS section of a rendered page.
synopsisSection() { sed -n '/^SYNOPSIS/,/^[A-Z]/p' | sed '1d;$d'; }

check() {
  local name=$1 page=$2 help=$3
  local warnings text
  # man's own check, as lintian runs it: every warning of groff on standard error.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
    2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$name: man --warnings: $warnings"
  text=$(render "$page")
  [ -n "$text" ] || { fail "$name: the page does not render"; return; }
  grep -q "^NAME" <<<"$text" && grep -q "^ *$name - " <<<"$text" || fail "$name: no NAME line"

  local helpSynopsis pageSynopsis
  helpSynopsis=$(synopsis "$name" <<<"$help")
  pageSynopsis=$(synopsisSection <<<"$text" | synopsis "$name")
  [ "$helpSynopsis" = "$pageSynopsis" ] ||
    fail "$name: synopsis lines differ (--help < > page):"$'\n'"$(diff <(echo "$helpSynopsis") \
      <(echo "$pageSynopsis"))"
  local helpOptions pageOptions
  helpOptions=$(options <<<"$help")
  pageOptions=$(options <<<"$text")
  [ "$helpOptions" = "$pageOptions" ] ||
    fail "$name: options differ (--help < > page):"$'\n'"$(diff <(echo "$helpOptions") \
      <(echo "$pageOptions"))"
  [ "$(endsOptions <<<"$help")" = "$(endsOptions <<<"$text")" ] ||
    fail "$name: only one of --help and the page has the \"--\" that ends the options"
  echo "$name: synopsis:"
  sed 's/^/  /' <<<"$pageSynopsis"
  echo "$name: options:" $pageOptions
}

cliHelp=$("$cli" --help)
check wayferry-cli "$docs/wayferry-cli.1" "$cliHelp"
# The conversion kinds (kinds-test.sh holds them to the table): the first word of each line of
# the kind list.
kindsOf() { grep -oE '^ *[a-z]{2,3}2[a-z]{2,3} ' | tr -d ' ' | sort -u; }
helpKinds=$(kindsOf <<<"$cliHelp")
pageKinds=$(render "$docs/wayferry-cli.1" | kindsOf)
[ "$helpKinds" = "$pageKinds" ] || fail "kinds differ: --help: $helpKinds; page: $pageKinds"
echo "wayferry-cli: kinds:" $pageKinds

if [ -n "$window" ]; then
  check wayferry "$docs/wayferry.1" "$(env -u DISPLAY "$window" --help)"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
