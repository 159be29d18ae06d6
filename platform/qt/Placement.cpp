// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "platform/qt/Placement.h"

#include <algorithm>

namespace wayferry {

namespace {

// The start of a span of `length` that begins at `wanted`, moved into [low, high] (inclusive
// bounds of the area); a span longer than the area begins at `low`.
int Within(int wanted, int length, int low, int high) {
  const int last = high - length + 1;  // the last start that keeps the span inside
  if (last < low) return low;
  return std::clamp(wanted, low, last);
}

}  // namespace

QPoint PlaceWithin(QSize size, QPoint wanted, QRect available) {
  return {Within(wanted.x(), size.width(), available.left(), available.right()),
          Within(wanted.y(), size.height(), available.top(), available.bottom())};
}

QRect PlaceBeside(QRect owner, QSize wanted, QRect available, int gap, int minimumWidth) {
  const int height = std::min(wanted.height(), available.height());
  const int top = Within(owner.top(), height, available.top(), available.bottom());
  const int roomRight = available.right() - (owner.right() + gap);  // pixels right of the gap
  const int roomLeft = (owner.left() - gap) - available.left();
  int width = wanted.width();
  bool right = true;
  if (width <= roomRight) {
    right = true;
  } else if (width <= roomLeft) {
    right = false;
  } else {
    right = roomRight >= roomLeft;
    width = std::max(std::min(width, std::max(roomRight, roomLeft)), minimumWidth);
  }
  const int wantedLeft = right ? owner.right() + gap + 1 : owner.left() - gap - width;
  const int left = Within(wantedLeft, width, available.left(), available.right());
  return {left, top, width, height};
}

}  // namespace wayferry
