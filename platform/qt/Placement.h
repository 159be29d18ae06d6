// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Where the program's windows go on the screen: the receiver at its start position when it fits
// there, the help window beside the receiver. Pure functions of sizes and screen areas, in the
// desktop's logical pixels, so that any screen can be tried without one.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace wayferry {

// The top-left corner for a window of `size` that asks for `wanted` on a screen whose free area
// is `available`: `wanted` itself when the whole window fits there; otherwise moved just enough
// to lie wholly within `available`. A window wider or taller than the area is aligned with the
// area's left or top edge, so that its top and left parts (the receiver's exit key) stay visible.
QPoint PlaceWithin(QSize size, QPoint wanted, QRect available);

// The place of a window of `wanted` size next to `owner`, `gap` pixels away, never over it while
// the screen leaves room: to the owner's right when it fits on `available`, else to its left;
// when it fits on neither side, on the side with more room, made narrower to fit that room but
// not below `minimumWidth` (beyond that it is moved within `available` and may overlap). Its top
// is the owner's top, moved within `available`; it is no taller than `available`.
QRect PlaceBeside(QRect owner, QSize wanted, QRect available, int gap, int minimumWidth);

}  // namespace wayferry
