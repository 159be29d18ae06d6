#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Makes the reference tables of the Israeli grids from PROJ (proj-bin: cs2cs, cct), both
# directions, on a 0.1-degree grid of WGS 84 positions over Israel's onshore area:
#   proj-itm.txt                 ITM, EPSG:2039, by cs2cs EPSG:4326 EPSG:2039 and back
#   proj-israeli-cs.txt          the Palestine grid with the Israeli Cassini-Soldner false
#                                northing, EPSG:28193, by cs2cs EPSG:4326 EPSG:28193 and back
#   proj-palestine-grid.txt      the Palestine grid with its own false northing, EPSG:28191, by
#                                cct with PROJ's pipeline for it (cs2cs EPSG:4326 EPSG:28191
#                                would apply no datum shift: it takes the ballpark operation)
# Each row: FROM LATITUDE LONGITUDE EASTING NORTHING. FROM names the operation that gave the
# row: "A>B" from CRS A to CRS B. In a row from EPSG:4326 the latitude and longitude (WGS 84,
# degrees) are the input and the easting and northing (m) PROJ's result; in a row to EPSG:4326
# the easting and northing are the input (PROJ's forward result rounded to the metre) and the
# latitude and longitude PROJ's result.
#   tests/mapconv/data/make-proj-tables.sh    (writes the tables beside itself)
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
version=$(cs2cs 2>&1 | sed -n 's/^Rel\. \([0-9.]*\).*/\1/p')

# The positions: a 0.1-degree grid inside a rough outline of Israel and the Palestinian
# territories onshore (longitude latitude corners), within EPSG's area of use of the
# transformations (29.45 N to 33.28 N, 34.17 E to 35.69 E).
positions() {
  awk 'BEGIN {
    n = split("34.22 31.32 34.49 31.59 34.56 31.68 34.75 32.07 34.86 32.40 34.95 32.80 " \
              "35.07 32.95 35.10 33.09 35.50 33.09 35.57 33.27 35.66 33.25 35.66 32.70 " \
              "35.57 32.64 35.55 32.40 35.52 31.80 35.48 31.45 35.40 31.10 35.30 30.80 " \
              "35.15 30.40 35.05 30.00 34.98 29.55 34.90 29.49 34.27 31.22", v, " ")
    corners = n / 2
    for (i = 1; i <= corners; i++) { x[i] = v[2 * i - 1]; y[i] = v[2 * i] }
    for (lat = 29.50; lat <= 33.2001; lat += 0.1) {
      for (lon = 34.20; lon <= 35.6001; lon += 0.1) {
        inside = 0
        j = corners
        for (i = 1; i <= corners; i++) {
          if ((y[i] > lat) != (y[j] > lat) &&
              lon < (x[j] - x[i]) * (lat - y[i]) / (y[j] - y[i]) + x[i]) inside = !inside
          j = i
        }
        if (inside) printf "%.2f %.2f\n", lat, lon
      }
    }
  }'
}

# The pipeline PROJ lists first for EPSG:4326 to EPSG:28191 when the area is tested for
# intersection (projinfo -s EPSG:4326 -t EPSG:28191 --spatial-test intersects -o PROJ).
palestine_grid=(+proj=pipeline
  +step +proj=axisswap +order=2,1
  +step +proj=unitconvert +xy_in=deg +xy_out=rad
  +step +proj=push +v_3
  +step +proj=cart +ellps=WGS84
  +step +inv +proj=helmert +x=-275.7224 +y=94.7824 +z=340.8944 +rx=-8.001 +ry=-4.42
  +rz=-11.821 +s=1 +convention=position_vector
  +step +inv +proj=cart +a=6378300.789 +b=6356566.435
  +step +proj=pop +v_3
  +step +proj=longlat +a=6378300.789 +b=6356566.435
  +step +proj=cass +lat_0=31.7340969444444 +lon_0=35.2120805555556
  +x_0=170251.555 +y_0=126867.909 +a=6378300.789 +b=6356566.435)

# forward|inverse CRS_CODE: the grid of the positions, or the position of grid points, as
# "X Y" lines (degrees: latitude longitude; metres: easting northing).
transform() {
  local direction=$1 code=$2
  if [ "$code" = 28191 ]; then
    local flags=()
    if [ "$direction" = inverse ]; then flags=(-I -d 11); else flags=(-d 6); fi
    awk '{ print $1, $2, 0, 0 }' | cct "${flags[@]}" "${palestine_grid[@]}" | awk '{ print $1, $2 }'
  elif [ "$direction" = forward ]; then
    cs2cs -f %.6f EPSG:4326 "EPSG:$code" | awk '{ print $1, $2 }'
  else
    cs2cs -f %.11f "EPSG:$code" EPSG:4326 | awk '{ print $1, $2 }'
  fi
}

table() {
  local code=$1 file=$2 title=$3 tool=cs2cs
  if [ "$code" = 28191 ]; then tool="cct (the pipeline in make-proj-tables.sh)"; fi
  local input forward grid inverse
  input=$(positions)
  forward=$(transform forward "$code" <<<"$input")
  grid=$(awk '{ printf "%.0f %.0f\n", $1, $2 }' <<<"$forward")
  inverse=$(transform inverse "$code" <<<"$grid")
  {
    echo "# $title and WGS 84, from PROJ $version"
    echo "# by $tool; made by make-proj-tables.sh."
    echo "# FROM LATITUDE LONGITUDE (WGS 84, degrees) EASTING NORTHING (m)"
    paste -d ' ' <(echo "$input") <(echo "$forward") | awk -v c="$code" '{ print "4326>" c, $0 }'
    paste -d ' ' <(echo "$inverse") <(echo "$grid") | awk -v c="$code" '{ print c ">4326", $0 }'
  } >"$file"
  echo "$file: $(grep -c '^[0-9]' "$file") rows"
}

table 2039 proj-itm.txt "ITM (EPSG:2039)"
table 28193 proj-israeli-cs.txt "The Palestine grid with the Israeli CS false northing (EPSG:28193)"
table 28191 proj-palestine-grid.txt "The Palestine grid with its own false northing (EPSG:28191)"
