#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Installs, with apt-get, the Debian 12 packages that building and testing Wayferry needs and
# that this machine lacks. Safe to run again: packages already installed are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgeographiclib-dev
  clang libclang-rt-dev
  xvfb xauth xdotool imagemagick
  # A font with the scripts the bundled one lacks, for the fallback the window tests check.
  fonts-dejavu-core
  time locales
  gpsbabel
  # GPX: expat parses it; GDAL (ogrinfo), xmllint and expat's own xmlwf judge what we write.
  libexpat1-dev expat gdal-bin
  # ICU transliterates names of other scripts into the receiver's ASCII.
  libicu-dev
  # The Debian package (scripts/package) and the tests of what installing brings.
  git debhelper dpkg-dev lintian man-db bash-completion
  desktop-file-utils appstream shared-mime-info libglib2.0-bin libxml2-utils
  # The licensing of every file in the tree (reuse lint).
  reuse
  # A receiver's FAT card as an image mounted through FUSE, and the system calls that sync what
  # is written onto it.
  fusefat dosfstools strace
)
if [ "${WAYFERRY_BENCH_DEPS:-0}" = 1 ]; then packages+=(proj-bin hyperfine); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests that prove the number texts ignore the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# The GPX 1.1 schema that the tests validate our GPX against. Debian ships it in pytrainer, whose
# package is downloaded and unpacked here, never installed.
gpx_schema_dir=/var/cache/wayferry
if [ ! -f "$gpx_schema_dir/Topografix_gpx11.xsd" ]; then
  unpack=$(mktemp -d)
  chmod 755 "$unpack"
  if ! (cd "$unpack" && apt-get download pytrainer >/dev/null 2>&1); then
    "${sudo[@]}" apt-get update -qq
    (cd "$unpack" && apt-get download pytrainer >/dev/null)
  fi
  dpkg -x "$unpack"/pytrainer_*.deb "$unpack/x"
  "${sudo[@]}" mkdir -p "$gpx_schema_dir"
  "${sudo[@]}" cp "$unpack/x/usr/share/pytrainer/schemas/Topografix_gpx11.xsd" "$gpx_schema_dir/"
  rm -rf "$unpack"
fi
