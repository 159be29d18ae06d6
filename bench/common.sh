# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# What the benchmark scripts share: set-up, a Release build of the targets they time in
# build-bench/, the 100 MB track log, and timing helpers. Sourced with `source bench/common.sh`
# after `cd` to the source tree and setting `size` and `runs`.

# Installs what is missing and builds the named targets in Release.
bench_build() {
  scripts/setup-deps.sh
  cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DWAYFERRY_GUI=ON -DWAYFERRY_TESTS=OFF \
    -DWAYFERRY_BENCH=ON >/dev/null
  cmake --build build-bench -j"$(nproc)" --target make_track_log "$@" >/dev/null
  cli=$PWD/build-bench/cli/wayferry-cli
  work=$PWD/build-bench/data
  mkdir -p "$work"
  log=$work/track.log
  if [ ! -f "$log" ] || [ "$(stat -c %s "$log")" -lt "$size" ]; then
    build-bench/bench/make_track_log "$size" "$log"
  fi
  cat "$log" >/dev/null  # into the page cache
}

# One run of a command, in microseconds; before it (untimed) the file $remove, when set, is
# removed.
remove=""
micros() {
  local start
  if [ -n "$remove" ]; then rm -f "$remove"; fi
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  echo $(( ($(date +%s%N) - start) / 1000 ))
}

# The best of $runs runs of a command, in microseconds (micros).
best_micros() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(micros "$@")
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# Peak resident set size of one run, in KiB.
peak_rss() {
  /usr/bin/time -o "$work/rss" -f '%M' "$@" >/dev/null 2>&1
  tail -n 1 "$work/rss"
}

# The write floor of BYTES: the best time of writing that many bytes from /dev/zero to a fresh
# file beside the outputs, in microseconds.
write_floor() {
  local saved=$remove
  remove=$work/floor.bin
  best_micros bash -c "head -c $1 /dev/zero > '$work/floor.bin'"
  rm -f "$work/floor.bin"
  remove=$saved
}
