// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The map page of the status panel: the outline of what a run read, drawn as the receiver's own
// map page draws it, from the figures the run kept (the file is never read again for it).
//
// North is up; a degree of longitude is as wide as the WGS 84 ellipsoid makes it at the middle
// latitude of the bounds, so that the drawing keeps its true shape; the bounds are fitted into
// the given rectangle with a margin, and a scale bar of a round length is drawn below (unless the
// panel's text lines reach down to it, whose letters its label would mingle with). Tracks are
// lines (one for each track), routes lines through their waypoints with the waypoints as dots,
// and the waypoints of a waypoint file dots. Everything is drawn as vectors with antialiasing, so
// the page is sharp at any pixel ratio of the painter's device.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

#include "convert/Figures.h"
#include "main/StatusPanel.h"

class QPainter;

namespace wayferry {

// The panel's own colours and those of the drawing on it. On the olive background (relative
// luminance 0.20) black lines have a contrast of 5.0, white ones 4.2, cyan dots 3.4 and the
// yellow text 3.9. Where a drawing lies under text lines, everything takes the quiet tone, a dark
// olive (contrast 2.0 with the background) over which the yellow text stands out more than over
// the background itself (7.9); the status panel gives its drawing a band below its lines.
struct MapColours {
  QColor background = kPanelBackground;
  QColor text = kPanelText;     // the scale bar and its label
  QColor track{0, 0, 0};        // track lines
  QColor route{255, 255, 255};  // route lines
  QColor dot{0, 255, 255};      // waypoints, cyan (never taken for the text's yellow), with a
                                // rim of the track colour
  QColor quiet{80, 80, 0};      // all of the drawing where it lies under the text lines
};

// Where the positions of a box lie in a rectangle: north up, east to the right (across the
// antimeridian too), metres to pixels the same both ways at the box's middle latitude, the box
// centred and as large as fits, but no more than kMaxPixelsPerMetre.
class MapFit {
 public:
  static constexpr double kMaxPixelsPerMetre = 4;

  // bounds: the box to fit; area: where it goes, in the painter's logical pixels. An empty area
  // places everything at its centre.
  MapFit(const GeoBounds& bounds, const QRectF& area);
  // A position of the box (or near it) in the area's coordinates.
  QPointF Place(GeoPoint point) const;
  // Logical pixels per metre; 0 when the box has no extent (one point, or all at a pole).
  double PixelsPerMetre() const { return pixelsPerMetre_; }

 private:
  double west_ = 0, middleLatitude_ = 0, span_ = 0;
  double metresPerDegreeX_ = 0, metresPerDegreeY_ = 0;
  double pixelsPerMetre_ = 0;
  QPointF centre_;
};

// Draws the outline of `figures` into `area` of the painter (logical pixels), and nothing outside
// it; the painter's state is kept. `underText` is the part of the painter where the panel's text
// lines lie: the drawing takes the quiet tone there. The scale bar's label is in the painter's
// font. Draws nothing when no point was placed.
void PaintMapPage(QPainter& painter, const QRectF& area, const QRectF& underText,
                  const Figures& figures, const MapColours& colours = {});

}  // namespace wayferry
