// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The map page drawn into pictures of the status panel at pixel ratios 1, 1.5 and 2: the drawing
// lies in its rectangle only, takes the quiet tone under the text lines, is drawn at the device's
// resolution, has a scale bar of a round length, and survives the boxes that have no extent or
// wrap round the earth.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <vector>

#include "convert/Geodesy.h"
#include "main/MapPage.h"

using namespace wayferry;

Q_DECLARE_METATYPE(std::vector<GeoPoint>)

namespace {

// The panel: 155 x 155 logical pixels, six text lines of 16 over the drawing in the lower half.
const QRectF kPanel(0, 0, 155, 155);
const QRectF kArea(0, 77, 155, 78);
const QRectF kUnderText(0, 0, 155, 96);
const MapColours kColours;

Figures FiguresOf(PathKind kind, const std::vector<GeoPoint>& points) {
  Figures figures;
  figures.BeginPath(kind, "");
  for (const GeoPoint& point : points) figures.AddPoint(point.latitude, point.longitude);
  return figures;
}

// A hook-shaped track of about 3 by 5 km, a route of five legs, and nine waypoints, at 32 N.
std::vector<GeoPoint> HookTrack() {
  std::vector<GeoPoint> points;
  for (int i = 0; i <= 400; ++i) {
    const double t = i / 400.0;
    points.push_back({32.0 + 0.045 * t, 35.0 + 0.03 * std::sin(t * 4)});
  }
  return points;
}
const std::vector<GeoPoint> kRoute{{32.00, 35.00}, {32.01, 35.02}, {32.03, 35.01},
                                   {32.04, 35.03}, {32.02, 35.04}, {32.045, 35.045}};
const std::vector<GeoPoint> kWaypoints{{32.00, 35.00}, {32.00, 35.02}, {32.00, 35.04},
                                       {32.02, 35.00}, {32.02, 35.02}, {32.02, 35.04},
                                       {32.04, 35.00}, {32.04, 35.02}, {32.04, 35.04}};

QImage Paint(const Figures& figures, qreal ratio, const QRectF& area = kArea,
             const QRectF& underText = kUnderText) {
  QImage picture(QSize(155, 155) * ratio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  picture.fill(kColours.background);
  QPainter painter(&picture);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  PaintMapPage(painter, area, underText, figures);
  return picture;
}

// The device pixels of a logical rectangle.
QRect DevicePixels(const QRectF& logical, qreal ratio) {
  return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect();
}

// Pixels of the picture that differ from the background, inside `inside` (device pixels) or,
// with `outside`, everywhere else.
int Changed(const QImage& picture, const QRect& inside, bool outside = false) {
  int changed = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (inside.contains(x, y) == outside) continue;
      if (picture.pixelColor(x, y) != kColours.background) ++changed;
    }
  }
  return changed;
}

int CountPixels(const QImage& picture, const QRect& within, const auto& test) {
  int count = 0;
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      if (test(picture.pixelColor(x, y))) ++count;
    }
  }
  return count;
}

}  // namespace

class MapPageTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsInItsAreaAndQuietlyUnderTheText_data();
  void drawsInItsAreaAndQuietlyUnderTheText();
  void levelLineUnderTheTextIsQuiet();
  void isDrawnAtTheDevicesResolution();
  void scaleBarHasARoundLength_data();
  void scaleBarHasARoundLength();
  void scaleBarGivesWayToTextLinesOverItsBand();
  void boxesWithoutExtentOrAcrossTheEarthFit_data();
  void boxesWithoutExtentOrAcrossTheEarthFit();
};

void MapPageTest::drawsInItsAreaAndQuietlyUnderTheText_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<qreal>("ratio");
  const auto kinds = {std::pair{"track", PathKind::kTrack}, std::pair{"route", PathKind::kRoute},
                      std::pair{"waypoints", PathKind::kWaypoints}};
  for (const auto& [name, kind] : kinds) {
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
      QTest::addRow("%s at %g", name, ratio) << static_cast<int>(kind) << ratio;
    }
  }
}

void MapPageTest::drawsInItsAreaAndQuietlyUnderTheText() {
  QFETCH(int, kind);
  QFETCH(qreal, ratio);
  const auto pathKind = static_cast<PathKind>(kind);
  const Figures figures = FiguresOf(pathKind, pathKind == PathKind::kTrack   ? HookTrack()
                                              : pathKind == PathKind::kRoute ? kRoute
                                                                             : kWaypoints);
  const QImage picture = Paint(figures, ratio);
  if (qEnvironmentVariableIsSet("SAVE_MAP"))
    picture.save(QStringLiteral("/tmp/figscratch/map-%1-%2.png").arg(kind).arg(ratio));
  const QRect area = DevicePixels(kArea, ratio);
  QCOMPARE(Changed(picture, area, true), 0);

  // Below the text and above the scale bar: the kind's own colour, as lines or dots.
  const QRect clear = DevicePixels(QRectF(0, 96, 155, 36), ratio);
  const auto near = [](const QColor& colour, const QColor& wanted) {
    return std::abs(colour.red() - wanted.red()) + std::abs(colour.green() - wanted.green()) +
               std::abs(colour.blue() - wanted.blue()) <
           40;
  };
  const QColor own = pathKind == PathKind::kTrack   ? kColours.track
                     : pathKind == PathKind::kRoute ? kColours.route
                                                    : kColours.dot;
  QVERIFY(CountPixels(picture, clear, [&](QColor c) { return near(c, own); }) > 10 * ratio);

  // Under the text: the drawing is there, in shades between the background and the quiet tone
  // only (no black, no white, no yellow).
  const QRect quiet = DevicePixels(QRectF(0, 77, 155, 19), ratio);
  QVERIFY(Changed(picture, quiet) > 5 * ratio);
  const int loud = CountPixels(picture, quiet, [](QColor c) {
    return c.red() < kColours.quiet.red() - 2 || c.red() > kColours.background.red() + 2 ||
           c.green() != c.red() || c.blue() > 2;
  });
  QCOMPARE(loud, 0);
}

// A level line has a box without height, which is not to keep it from its tone.
void MapPageTest::levelLineUnderTheTextIsQuiet() {
  const Figures figures = FiguresOf(PathKind::kTrack, {{32, 35}, {32, 35.1}});
  const QImage picture = Paint(figures, 1, kArea, QRectF(0, 0, 155, 120));
  const QRect quiet(0, 77, 155, 43);
  const auto shade = [](QColor c) { return c.red() < kColours.background.red() - 20; };
  QVERIFY(CountPixels(picture, quiet, shade) > 100);
  QCOMPARE(CountPixels(picture, quiet, [](QColor c) { return c.red() < kColours.quiet.red() - 2; }),
           0);
}

// A picture drawn at a ratio of 2 has edges across its 2 x 2 blocks; one enlarged from 1 has
// none.
void MapPageTest::isDrawnAtTheDevicesResolution() {
  const QImage picture = Paint(FiguresOf(PathKind::kTrack, HookTrack()), 2);
  int drawn = 0, single = 0;
  for (int y = 0; y + 1 < picture.height(); y += 2) {
    for (int x = 0; x + 1 < picture.width(); x += 2) {
      const QRgb a = picture.pixel(x, y);
      const bool same = picture.pixel(x + 1, y) == a && picture.pixel(x, y + 1) == a &&
                        picture.pixel(x + 1, y + 1) == a;
      if (same && QColor(a) == kColours.background) continue;
      ++drawn;
      if (same) ++single;
    }
  }
  QVERIFY(drawn > 50);
  QVERIFY2(2 * single < drawn, qPrintable(QStringLiteral("%1 of %2").arg(single).arg(drawn)));
}

void MapPageTest::scaleBarHasARoundLength_data() {
  QTest::addColumn<double>("metres");  // of an east-west track at 32 N
  QTest::addColumn<double>("bar");     // metres the bar should show
  QTest::addColumn<qreal>("ratio");
  // The drawing is 147 pixels wide; the bar takes at most 40 % of that.
  QTest::addRow("10 km at 1") << 10000.0 << 2000.0 << 1.0;
  QTest::addRow("10 km at 2") << 10000.0 << 2000.0 << 2.0;
  QTest::addRow("600 m at 1.5") << 600.0 << 200.0 << 1.5;
  QTest::addRow("40 km at 1") << 40000.0 << 10000.0 << 1.0;
}

void MapPageTest::scaleBarHasARoundLength() {
  QFETCH(double, metres);
  QFETCH(double, bar);
  QFETCH(qreal, ratio);
  const double degrees = metres / LocalScaleAt(32).metresPerDegreeLongitude;
  const Figures figures = FiguresOf(PathKind::kTrack, {{32, 35}, {32, 35 + degrees}});
  const QImage picture = Paint(figures, ratio, kArea, QRectF());
  // The longest run of text-coloured pixels in a row is the bar.
  int longest = 0;
  for (int y = 0; y < picture.height(); ++y) {
    int run = 0;
    for (int x = 0; x < picture.width(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      const bool text = colour.red() > 200 && colour.green() > 200 && colour.blue() < 60;
      run = text ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  // The ticks at its ends widen it by the width of its pen: 1.5 pixels to whole device pixels.
  const double expected = bar / metres * 147 * ratio + std::round(1.5 * ratio);
  QVERIFY2(std::abs(longest - expected) <= 1,
           qPrintable(QStringLiteral("%1 pixels, expected %2").arg(longest).arg(expected)));
}

// Check fix for the scale bar's label drawn into the letters of a ninth text line (a GPX's
// report): the page has a bar while the text stops above the bar's band, and none once a line
// reaches into it; the track is drawn either way.
void MapPageTest::scaleBarGivesWayToTextLinesOverItsBand() {
  const Figures figures = FiguresOf(PathKind::kTrack, HookTrack());
  const auto textColoured = [](QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() < 60;
  };
  for (const qreal ratio : {1.0, 2.0}) {
    const QRect all(QPoint(0, 0), QSize(155, 155) * ratio);
    const QImage eightLines = Paint(figures, ratio, kArea, QRectF(0, 0, 155, 128));
    QVERIFY(CountPixels(eightLines, all, textColoured) > 20 * ratio);
    const QImage nineLines = Paint(figures, ratio, kArea, QRectF(0, 0, 155, 144));
    QCOMPARE(CountPixels(nineLines, all, textColoured), 0);
    QVERIFY(Changed(nineLines, DevicePixels(QRectF(0, 144, 155, 11), ratio)) == 0);
    QVERIFY(Changed(nineLines, DevicePixels(kArea, ratio)) > 50 * ratio);
  }
}

void MapPageTest::boxesWithoutExtentOrAcrossTheEarthFit_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<std::vector<GeoPoint>>("points");
  const auto track = static_cast<int>(PathKind::kTrack);
  const auto waypoints = static_cast<int>(PathKind::kWaypoints);
  QTest::addRow("one point") << track << std::vector<GeoPoint>{{32, 35}};
  QTest::addRow("one waypoint") << waypoints << std::vector<GeoPoint>{{-33.9, 151.2}};
  QTest::addRow("all points equal") << track << std::vector<GeoPoint>(50, GeoPoint{10, 20});
  QTest::addRow("a centimetre") << track << std::vector<GeoPoint>{{32, 35}, {32, 35 + 1e-7}};
  QTest::addRow("at the north pole")
      << track << std::vector<GeoPoint>{{90, 0}, {90, 90}, {90, -170}};
  QTest::addRow("to the south pole") << track << std::vector<GeoPoint>{{-89, 10}, {-90, 10}};
  QTest::addRow("pole to pole") << waypoints << std::vector<GeoPoint>{{90, 0}, {-90, 0}};
  QTest::addRow("across the antimeridian")
      << track << std::vector<GeoPoint>{{-16.8, 179.9}, {-16.7, 179.99}, {-16.6, -179.9}};
  QTest::addRow("round the world")
      << track << std::vector<GeoPoint>{{0, 0}, {10, 90}, {0, 180}, {-10, -90}, {0, -1}};
  QTest::addRow("both ends of the circle")
      << waypoints << std::vector<GeoPoint>{{0, -180}, {0, 180}};
}

void MapPageTest::boxesWithoutExtentOrAcrossTheEarthFit() {
  QFETCH(int, kind);
  QFETCH(std::vector<GeoPoint>, points);
  const Figures figures = FiguresOf(static_cast<PathKind>(kind), points);
  const GeoBounds bounds = figures.Bounds().value();
  const QRectF drawing(10, 20, 100, 50);
  const MapFit fit(bounds, drawing);
  QVERIFY(std::isfinite(fit.PixelsPerMetre()));
  for (const GeoPoint& point : points) {
    const QPointF at = fit.Place(point);
    QVERIFY(std::isfinite(at.x()) && std::isfinite(at.y()));
    QVERIFY2(drawing.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(at),
             qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
  }
  if (bounds.south == bounds.north && LongitudeSpan(bounds) == 0) {
    QCOMPARE(fit.Place(points.front()), drawing.center());
  }
  // A point a rounding west of the box's west edge lies on it, not round the earth.
  const QPointF westEdge = fit.Place({bounds.south, bounds.west});
  QVERIFY(std::abs(fit.Place({bounds.south, bounds.west - 1e-12}).x() - westEdge.x()) < 1e-6);
  // East of the first point is to its right.
  if (points.size() == 3 && points[0].longitude > 179) {
    QVERIFY(fit.Place(points[2]).x() > fit.Place(points[0]).x());
  }
  for (const qreal ratio : {1.0, 2.0}) {
    const QImage picture = Paint(figures, ratio);
    QCOMPARE(Changed(picture, DevicePixels(kArea, ratio), true), 0);
    QVERIFY(Changed(picture, DevicePixels(kArea, ratio)) > 0);
  }
  // Nothing at all where the area is empty.
  QCOMPARE(Changed(Paint(figures, 1, QRectF(20, 100, 0, 30)), QRect(), true), 0);
}

QTEST_MAIN(MapPageTest)
#include "MapPageTest.moc"
