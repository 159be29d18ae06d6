// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The drawing works in the painter's logical pixels and leaves the rest to its device: lines are
// stroked and dots filled with antialiasing at whatever pixel ratio the device has. Before it
// draws, it drops the points of a line that lie within a device pixel of the last one kept, and
// the dots that fall into a cell (of a dot's size) already holding one, so that a page costs about
// as much as its pixels, however many points the outline kept.
#include "main/MapPage.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/FiguresText.h"
#include "convert/Geodesy.h"

namespace wayferry {
namespace {

constexpr double kMargin = 4;  // logical pixels between the drawing and the area's edges
constexpr double kLineWidth = 1.5;
constexpr double kDotRadius = 2.5;
constexpr double kTick = 3;        // the scale bar's end ticks
constexpr double kBarGap = 4;      // between the scale bar and its label
constexpr double kBarShare = 0.4;  // of the area's width at most for the bar

// Degrees east of `west`, within 180 of the middle of a box `span` degrees wide, so that a point
// on the box's edge lies on it, whichever way its longitude was rounded.
double EastOf(double longitude, double west, double span) {
  double east = std::fmod(longitude - west, 360);
  if (east < 0) east += 360;
  return east > 180 + span / 2 ? east - 360 : east;
}

struct Line {
  PathKind kind;
  QPolygonF points;
};

// The scale bar: a round length, its width in logical pixels and its label.
struct ScaleBar {
  double pixels = 0;
  QString label;
};

ScaleBar ChooseScaleBar(const MapFit& fit, const QFontMetricsF& metrics, double room) {
  if (fit.PixelsPerMetre() <= 0) return {};
  double metres = RoundLength(room * kBarShare / fit.PixelsPerMetre());
  while (metres > 0) {
    const QString label = QString::fromStdString(ScaleText(metres));
    const double pixels = metres * fit.PixelsPerMetre();
    if (pixels + kBarGap + metrics.horizontalAdvance(label) <= room) return {pixels, label};
    metres = RoundLength(metres * 0.99);
  }
  return {};
}

// The box that a stroke from `from` to `to` covers.
QRectF StrokeBox(QPointF from, QPointF to) {
  const double half = kLineWidth / 2;
  return QRectF(from, to).normalized().adjusted(-half, -half, half, half);
}

// Adds to `runs` the runs of consecutive segments of `line` whose stroke's box (a point's, for a
// line of one) `reaches` accepts.
template <typename Reaches>
void AddRuns(const Line& line, std::vector<Line>& runs, const Reaches& reaches) {
  const QPolygonF& points = line.points;
  if (points.size() == 1) {
    if (reaches(StrokeBox(points.front(), points.front()))) runs.push_back(line);
    return;
  }
  Line run{line.kind, {}};
  for (qsizetype i = 1; i < points.size(); ++i) {
    if (reaches(StrokeBox(points[i - 1], points[i]))) {
      if (run.points.isEmpty()) run.points << points[i - 1];
      run.points << points[i];
    } else if (!run.points.isEmpty()) {
      runs.push_back(std::move(run));
      run = Line{line.kind, {}};
    }
  }
  if (!run.points.isEmpty()) runs.push_back(std::move(run));
}

// The outline's lines (tracks and routes) and dots (the waypoints of routes and waypoint files),
// placed in the area.
struct PlacedOutline {
  std::vector<Line> lines;
  std::vector<QPointF> dots;
};

// A line's point within `step` (a device pixel) of the last one kept, along both axes, adds
// nothing to be seen under a stroke of kLineWidth, and only costs stroking: it is passed over.
// So is a dot that falls into a cell (of a dot's size) already holding one.
PlacedOutline PlaceOutline(const Figures& figures, const MapFit& fit, const QRectF& area,
                           double step) {
  PlacedOutline placed;
  const double cell = 2 * kDotRadius;
  const int columns = static_cast<int>(std::ceil(area.width() / cell)) + 1;
  const int rows = static_cast<int>(std::ceil(area.height() / cell)) + 1;
  std::vector<bool> taken(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (const Figures::OutlinePath& path : figures.Outline()) {
    Line line{path.kind, {}};
    for (const GeoPoint& point : figures.OutlinePoints(path)) {
      const QPointF at = fit.Place(point);
      if (path.kind != PathKind::kWaypoints &&
          (line.points.isEmpty() || std::abs(at.x() - line.points.back().x()) >= step ||
           std::abs(at.y() - line.points.back().y()) >= step)) {
        line.points << at;
      }
      if (path.kind == PathKind::kTrack) continue;
      const int column = static_cast<int>((at.x() - area.left()) / cell);
      const int row = static_cast<int>((at.y() - area.top()) / cell);
      if (column < 0 || row < 0 || column >= columns || row >= rows) continue;
      const std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                static_cast<std::size_t>(column);
      if (taken[index]) continue;
      taken[index] = true;
      placed.dots.push_back(at);
    }
    if (!line.points.isEmpty()) placed.lines.push_back(std::move(line));
  }
  return placed;
}

// The scale bar where it is drawn: on whole device pixels, so that it is as crisp as the text
// beside it, a width of whole device pixels centred on a pixel's middle when that number is odd.
struct PlacedBar {
  ScaleBar bar;  // none when its pixels are 0
  QPointF start, end;
  double width = 0;
};

PlacedBar PlaceScaleBar(const ScaleBar& bar, const QRectF& area, const QFontMetricsF& metrics,
                        double ratio) {
  const double barDevicePixels = std::max(1.0, std::round(kLineWidth * ratio));
  const double centring = std::fmod(barDevicePixels, 2) / 2;
  const auto snap = [ratio, centring](double at) {
    return (std::round(at * ratio - centring) + centring) / ratio;
  };
  PlacedBar placed{bar, {}, {}, barDevicePixels / ratio};
  placed.start = QPointF(std::round((area.left() + kMargin) * ratio) / ratio,
                         snap(area.bottom() - kMargin - metrics.height() / 2));
  placed.end =
      QPointF(std::round((placed.start.x() + bar.pixels) * ratio) / ratio, placed.start.y());
  return placed;
}

// Draws the runs of lines, the dots and the scale bar, in their own colours or all in the quiet
// tone.
void DrawPage(QPainter& painter, const std::vector<Line>& runs, const std::vector<QPointF>& dots,
              const PlacedBar& bar, const QFontMetricsF& metrics, const MapColours& colours,
              bool quiet) {
  const auto tone = [&](const QColor& colour) { return quiet ? colours.quiet : colour; };
  painter.setBrush(Qt::NoBrush);
  for (const PathKind kind : {PathKind::kTrack, PathKind::kRoute}) {
    painter.setPen(QPen(tone(kind == PathKind::kTrack ? colours.track : colours.route), kLineWidth,
                        Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    for (const Line& line : runs) {
      if (line.kind != kind) continue;
      if (line.points.size() == 1) {
        painter.drawPoint(line.points.front());
      } else {
        painter.drawPolyline(line.points);
      }
    }
  }
  painter.setPen(QPen(tone(colours.track), 1));
  painter.setBrush(tone(colours.dot));
  for (const QPointF& dot : dots) painter.drawEllipse(dot, kDotRadius, kDotRadius);
  if (bar.bar.pixels > 0) {
    painter.setPen(QPen(tone(colours.text), bar.width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(bar.start, bar.end);
    painter.drawLine(bar.start, bar.start - QPointF(0, kTick));
    painter.drawLine(bar.end, bar.end - QPointF(0, kTick));
    painter.drawText(
        QPointF(bar.end.x() + kBarGap, bar.start.y() + (metrics.ascent() - metrics.descent()) / 2),
        bar.bar.label);
  }
}

}  // namespace

MapFit::MapFit(const GeoBounds& bounds, const QRectF& area)
    : west_(bounds.west),
      middleLatitude_((bounds.south + bounds.north) / 2),
      span_(LongitudeSpan(bounds)),
      centre_(area.center()) {
  const LocalScale scale = LocalScaleAt(middleLatitude_);
  metresPerDegreeX_ = scale.metresPerDegreeLongitude;
  metresPerDegreeY_ = scale.metresPerDegreeLatitude;
  const double width = span_ * metresPerDegreeX_;
  const double height = (bounds.north - bounds.south) * metresPerDegreeY_;
  if (!(width > 0 || height > 0) || !(area.width() > 0 && area.height() > 0)) return;
  double fit = kMaxPixelsPerMetre;
  if (width > 0) fit = std::min(fit, area.width() / width);
  if (height > 0) fit = std::min(fit, area.height() / height);
  pixelsPerMetre_ = fit;
}

QPointF MapFit::Place(GeoPoint point) const {
  return {centre_.x() + (EastOf(point.longitude, west_, span_) - span_ / 2) * metresPerDegreeX_ *
                            pixelsPerMetre_,
          centre_.y() - (point.latitude - middleLatitude_) * metresPerDegreeY_ * pixelsPerMetre_};
}

void PaintMapPage(QPainter& painter, const QRectF& area, const QRectF& underText,
                  const Figures& figures, const MapColours& colours) {
  const std::optional<GeoBounds> bounds = figures.Bounds();
  if (!bounds || !(area.width() > 0 && area.height() > 0)) return;
  const QFontMetricsF metrics(painter.font());
  // The scale bar and its label take a band at the bottom.
  const QRectF drawing =
      area.adjusted(kMargin, kMargin, -kMargin, -kMargin - metrics.height() - kMargin);
  const MapFit fit(*bounds, drawing);
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1;
  const PlacedOutline outline = PlaceOutline(figures, fit, area, 1 / ratio);
  // Where the text lines reach down into the bar's band, its label would mingle with their
  // letters: the page has no bar then.
  const bool bandUnderText =
      underText.intersected(area).bottom() > area.bottom() - kMargin - metrics.height();
  const PlacedBar bar = PlaceScaleBar(
      bandUnderText ? ScaleBar{} : ChooseScaleBar(fit, metrics, area.width() - 2 * kMargin), area,
      metrics, ratio);

  // Each tone draws only the runs of segments whose strokes reach into its part of the area, so
  // that a line crossing into the text's part is stroked about once.
  const QRect textPixels = underText.intersected(area).toAlignedRect();
  std::vector<Line> clearRuns, quietRuns;
  for (const Line& line : outline.lines) {
    AddRuns(line, clearRuns,
            [&textPixels](const QRectF& reach) { return !QRectF(textPixels).contains(reach); });
    if (!textPixels.isEmpty()) {
      AddRuns(line, quietRuns,
              [&textPixels](const QRectF& reach) { return QRectF(textPixels).intersects(reach); });
    }
  }

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(area, Qt::IntersectClip);
  if (textPixels.isEmpty()) {
    DrawPage(painter, clearRuns, outline.dots, bar, metrics, colours, false);
  } else {
    painter.save();
    painter.setClipRegion(QRegion(area.toAlignedRect()).subtracted(QRegion(textPixels)),
                          Qt::IntersectClip);
    DrawPage(painter, clearRuns, outline.dots, bar, metrics, colours, false);
    painter.restore();
    painter.setClipRect(textPixels, Qt::IntersectClip);
    DrawPage(painter, quietRuns, outline.dots, bar, metrics, colours, true);
  }
  painter.restore();
}

}  // namespace wayferry
