#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# The Debian package, built by scripts/package and checked as Debian checks packages: lintian
# reports no error and no warning; the control fields, the dependencies that dpkg-shlibdeps
# derived, the file list, and no maintainer script or conffile (so that removing the package
# leaves nothing behind). Unpacked into a temporary root, its programs run from there (their
# version, a conversion, the window program's --version without a display), its desktop entry
# and AppStream metadata pass their validators, its manual pages render without a warning, and
# its completion script completes the conversion kinds.
#   package-test.sh SOURCE_DIR OUT_DIR PROJECT_VERSION
set -euo pipefail
export LC_ALL=C
src=$1 out=$2 version=$3

missing=()
for tool in git dpkg-buildpackage dpkg-checkbuilddeps dh lintian desktop-file-validate \
  appstreamcli man; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing ${missing[*]} (scripts/setup-deps.sh installs them): skipped"
  exit 77
fi
if ! unmet=$(cd "$src" && dpkg-checkbuilddeps -Pnocheck 2>&1); then
  echo "$unmet (scripts/setup-deps.sh installs them): skipped"
  exit 77
fi

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$SECONDS
WAYFERRY_SKIP_SETUP=1 "$src/scripts/package" "$out" || { echo "FAILED: scripts/package"; exit 1; }
echo "scripts/package took $((SECONDS - start)) s"
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=$out/wayferry_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAILED: no $deb"; ls "$out"; exit 1; }

echo "lintian (errors, warnings, information; none is shown when it has nothing to say):"
{ grep -v '^running with root privileges' "$out/lintian.txt" || true; } | sed 's/^/  /'
if grep -qE '^[EW]:' "$out/lintian.txt"; then fail "lintian reports errors or warnings"; fi

# The source package: the tree, without build folders or version control.
stray=$(tar -tf "$out/wayferry_${version}.tar.xz" | grep -E "^wayferry-$version/(build|\.git/)" |
  head -n 5 || true)
[ -z "$stray" ] || fail "the source package holds $stray"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = wayferry ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"
# What the programs link, by package name: Qt, the C++ run-time, the C library.
depends=$(field Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libstdc++6 libc6; do
  [[ ", $depends," == *", $package "* ]] || fail "Depends lacks $package: $depends"
done
echo "Depends: $depends"

control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | sort | paste -sd ' ')
[ "$control" = "control md5sums" ] ||
  fail "the control archive holds $control: maintainer scripts or conffiles could leave files behind"

files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
expected=$(sort <<'EOF_FILES'
usr/bin/wayferry
usr/bin/wayferry-cli
usr/share/applications/io.github.wayferry_utility.wayferry.desktop
usr/share/bash-completion/completions/wayferry-cli
usr/share/doc-base/wayferry.wayferry
usr/share/doc/wayferry/changelog.gz
usr/share/doc/wayferry/copyright
usr/share/doc/wayferry/wayferry-help.html
usr/share/icons/hicolor/16x16/apps/wayferry.png
usr/share/icons/hicolor/22x22/apps/wayferry.png
usr/share/icons/hicolor/24x24/apps/wayferry.png
usr/share/icons/hicolor/32x32/apps/wayferry.png
usr/share/icons/hicolor/48x48/apps/wayferry.png
usr/share/icons/hicolor/64x64/apps/wayferry.png
usr/share/icons/hicolor/128x128/apps/wayferry.png
usr/share/icons/hicolor/256x256/apps/wayferry.png
usr/share/icons/hicolor/scalable/apps/wayferry.svg
usr/share/lintian/overrides/wayferry
usr/share/man/man1/wayferry-cli.1.gz
usr/share/man/man1/wayferry.1.gz
usr/share/metainfo/io.github.wayferry_utility.wayferry.metainfo.xml
usr/share/mime/packages/io.github.wayferry_utility.wayferry.xml
EOF_FILES
)
[ "$files" = "$expected" ] ||
  fail "the file list differs (expected < > package):"$'\n'"$(diff <(echo "$expected") <(echo "$files"))"
echo "files: $(wc -l <<<"$files"), as expected"

# The package unpacked into a root of its own, its programs run from there.
root=$work/root
dpkg -x "$deb" "$root"
cli=$root/usr/bin/wayferry-cli
got=$("$cli" --version) || fail "wayferry-cli --version exited $?"
[ "$got" = "wayferry-cli $version" ] || fail "wayferry-cli --version printed '$got'"
echo "$got"
cp "$src/tests/data/waypoints.upt" "$work/trip.upt"
got=$("$cli" convert upt2txt "$work/trip.upt") || fail "wayferry-cli convert exited $?"
[ "$got" = "$work/trip.TXT" ] || fail "wayferry-cli convert printed '$got'"
cmp "$work/trip.TXT" "$src/tests/data/waypoints.expected.TXT" || fail "the conversion differs"
got=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/wayferry" --version \
  2>&1) || fail "wayferry --version exited $?"
[ "$got" = "wayferry $version" ] || fail "wayferry --version printed '$got'"
echo "$got"

id=io.github.wayferry_utility.wayferry
got=$(desktop-file-validate "$root/usr/share/applications/$id.desktop" 2>&1) ||
  fail "desktop-file-validate failed"
[ -z "$got" ] || fail "desktop-file-validate: $got"
echo "desktop-file-validate: ${got:-no remarks}"
got=$(LC_ALL=C.UTF-8 appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" \
  2>&1) || fail "appstreamcli validate failed"
if grep -qE '^[EW]:' <<<"$got"; then fail "appstreamcli validate: $got"; fi
echo "appstreamcli validate --no-net: $got" | paste -sd ' '
for page in "$root"/usr/share/man/man1/*.1.gz; do
  got=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
    >/dev/null)
  [ -z "$got" ] || fail "man --warnings ${page##*/}: $got"
  echo "man --warnings ${page##*/}: ${got:-no warnings}"
done
got=$(bash --norc --noprofile -c '
  source "$1"
  COMP_WORDS=(wayferry-cli convert "")
  COMP_CWORD=2
  _wayferry_cli
  printf "%s\n" "${COMPREPLY[@]}" | sort | paste -sd " "' _ \
  "$root/usr/share/bash-completion/completions/wayferry-cli")
# The kinds the installed program lists in its own help, two spaces in, a word of the shape upt2txt.
want=$("$root/usr/bin/wayferry-cli" convert --help 2>&1 \
  | sed -nE 's/^    ([a-z]{2,3}2[a-z]{2,3}) .*/\1/p' | sort | paste -sd " ")
[ -n "$want" ] || fail "wayferry-cli convert --help lists no kinds"
[ "$got" = "$want" ] || fail "completion of kinds: '$got', the program lists '$want'"
echo "completion after 'wayferry-cli convert ': $got"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "package $deb: all checks passed"
