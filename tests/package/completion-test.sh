#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# The bash completion of wayferry-cli, in a non-interactive shell: the script is sourced, the
# words of a command line are set in COMP_WORDS/COMP_CWORD, the function that `complete -p`
# names is called, and COMPREPLY is compared with what it should offer.
#   completion-test.sh COMPLETION_SCRIPT
set -euo pipefail
export LC_ALL=C
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Inputs of every kind, in several cases, a name with a blank, a directory, and decoys.
touch a.upt B.UPT c.Upt d.rte E.RTE f.log G.LOG h.txt I.TXT 'j k.upt' upt.TXT notes.uptx noext \
  trip.gpx T.GPX caches.GS
mkdir -p gps/more
touch gps/x.upt gps/y.rte

# Prints what the completion offers for the words given (the last one is being completed),
# sorted, on one line.
offers() {
  bash --norc --noprofile -c '
    source "$1"
    shift
    function=$(complete -p wayferry-cli | sed -n "s/.* -F \([^ ]*\) .*/\1/p")
    [ -n "$function" ] || { echo "no completion for wayferry-cli"; exit 1; }
    COMP_WORDS=(wayferry-cli "$@")
    COMP_CWORD=$#
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    "$function" wayferry-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd "|" -
  ' _ "$script" "$@"
}

failures=0
# The words (as the shell quotes them) -> what the completion offers, "|" between the offers.
while IFS= read -r line; do
  [[ $line =~ ^(.*)\ -\>(\ (.*))?$ ]] || { echo "bad case: $line"; exit 2; }
  words=${BASH_REMATCH[1]}
  expected=${BASH_REMATCH[3]}
  eval "args=($words)"
  got=$(offers "${args[@]}")
  if [ "$got" = "$expected" ]; then
    echo "ok      $words -> $got"
  else
    echo "FAILED  $words -> $got (expected $expected)"
    failures=$((failures + 1))
  fi
done <<'EOF_CASES'
'' -> --help|--version|convert|info|itm|latlon|palgrid|points|receiver|utm
c -> convert
convert '' -> gpx2all|gpx2gs|gpx2log|gpx2rte|gpx2upt|gs2gpx|log2gpx|log2txt|rte2gpx|rte2txt|txt2rte|txt2upt|upt2gpx|upt2txt
convert t -> txt2rte|txt2upt
convert g -> gpx2all|gpx2gs|gpx2log|gpx2rte|gpx2upt|gs2gpx
convert gpx2rte '' -> T.GPX|gps|trip.gpx
convert log2gpx '' -> G.LOG|f.log|gps
convert gs2gpx '' -> caches.GS|gps
info '' -> B.UPT|E.RTE|G.LOG|I.TXT|T.GPX|a.upt|c.Upt|caches.GS|d.rte|f.log|gps|h.txt|j k.upt|trip.gpx|upt.TXT
points - -> --|--help|-h
convert upt2txt '' -> B.UPT|a.upt|c.Upt|gps|j k.upt
convert rte2txt '' -> E.RTE|d.rte|gps
convert log2txt '' -> G.LOG|f.log|gps
convert txt2upt '' -> I.TXT|gps|h.txt|upt.TXT
convert txt2rte '' -> I.TXT|gps|h.txt|upt.TXT
convert upt2txt a.upt '' -> B.UPT|a.upt|c.Upt|gps|j k.upt
convert upt2txt gps/ -> gps/more|gps/x.upt
convert rte2txt gps/ -> gps/more|gps/y.rte
convert upt2txt - -> --|--date|--help|--letter|--max-points|--output|--replace|--split|-h|-o
convert --max-points 60 gpx2rte '' -> T.GPX|gps|trip.gpx
convert gpx2rte --max-points '' ->
convert -o out.txt --letter K rte2txt '' -> E.RTE|d.rte|gps
convert --date = 12/15/26 log2txt '' -> G.LOG|f.log|gps
convert txt2rte -- '' -> I.TXT|gps|h.txt|upt.TXT
convert upt2txt -o '' -> B.UPT|E.RTE|G.LOG|I.TXT|T.GPX|a.upt|c.Upt|caches.GS|d.rte|f.log|gps|h.txt|j k.upt|noext|notes.uptx|trip.gpx|upt.TXT
convert txt2upt --letter '' -> A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z
convert txt2upt --date '' ->
r -> receiver
receiver '' -> pull|push
receiver - -> --|--help|--receiver|-h
receiver pull '' -> gps
receiver pull gps/ -> gps/more
receiver pull gps '' ->
receiver --receiver '' -> gps
receiver --receiver gps '' -> pull|push
receiver --receiver = gps pull '' -> gps
receiver pull --receiver '' -> gps
receiver -- '' -> pull|push
receiver push '' -> B.UPT|E.RTE|G.LOG|I.TXT|T.GPX|a.upt|c.Upt|caches.GS|d.rte|f.log|gps|h.txt|j k.upt|trip.gpx|upt.TXT
receiver push - -> --|--help|--kind|--receiver|--replace|-h
receiver push --kind t -> txt2rte|txt2upt
utm - -> --|--bessel|--hemisphere|--zone|-p
latlon - -> --|--bessel|--south|-p
itm - -> --|--inverse|-p
palgrid - -> --|--inverse|--lat-lon|--palestine-grid|--wgs84|-p
palgrid --p -> --palestine-grid
utm -3 ->
latlon '' ->
latlon 36 '' -> north|south
latlon --bessel -p 3 56 s -> south
latlon -- -3 '' -> north|south
latlon 36 north '' ->
utm 32 '' ->
EOF_CASES
if [ "$failures" -ne 0 ]; then exit 1; fi
