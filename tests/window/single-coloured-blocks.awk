# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Reads a picture of the window at a scale of 2 in ImageMagick's text form ("convert X txt:-")
# and counts its 2x2 blocks (at even coordinates) near the body's outline: the blocks within 3
# blocks of one that is wholly the root window's colour (ROOT, "#RRGGBB"), not being one. Prints
# how many there are and how many of them are single-coloured: a picture enlarged from 1x has
# nothing but single-coloured blocks; one drawn at 2x has edges and gradients across them.
#   awk -v root='#000000' -f single-coloured-blocks.awk
BEGIN { FS = "[ ,:]+" }
/^#/ { next }
{
  x = $1; y = $2
  for (i = 3; i <= NF; i++) if (substr($i, 1, 1) == "#") { colour[x, y] = $i; break }
  if (x + 1 > w) w = x + 1
  if (y + 1 > h) h = y + 1
}
END {
  bw = int(w / 2); bh = int(h / 2)
  for (by = 0; by < bh; by++) for (bx = 0; bx < bw; bx++) {
    a = colour[2*bx, 2*by]; b = colour[2*bx+1, 2*by]
    c = colour[2*bx, 2*by+1]; d = colour[2*bx+1, 2*by+1]
    isRoot[bx, by] = (a == root && b == root && c == root && d == root)
    single[bx, by] = (a == b && b == c && c == d)
  }
  near = 0; singles = 0
  for (by = 0; by < bh; by++) for (bx = 0; bx < bw; bx++) {
    if (isRoot[bx, by]) continue
    found = 0
    for (dy = -3; dy <= 3 && !found; dy++) for (dx = -3; dx <= 3 && !found; dx++) {
      if (((bx + dx, by + dy) in isRoot) && isRoot[bx + dx, by + dy]) found = 1
    }
    if (!found) continue
    near++
    singles += single[bx, by]
  }
  print near, singles
}
