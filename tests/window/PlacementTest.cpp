// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Where the windows go: the receiver within the screen's free area, the help window beside the
// receiver. Plain functions of sizes and areas, tried on screens of every shape without a display.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/qt/Placement.h"

// How GoogleTest prints Qt's geometry in a failure.
void PrintTo(const QPoint& point, std::ostream* out) {
  *out << "(" << point.x() << ", " << point.y() << ")";
}
void PrintTo(const QRect& rect, std::ostream* out) {
  *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
       << ")";
}

namespace wayferry {
namespace {

struct WithinCase {
  const char* name;
  QPoint wanted;
  QRect available;
  QPoint placed;
};

// Check fix for a window opening partly off a screen too small for its start position.
TEST(PlaceWithin, MovesTheReceiverJustEnoughToLieOnTheScreen) {
  const WithinCase cases[] = {
      {"fits: the start position", {390, 240}, {0, 0, 1024, 768}, {390, 240}},
      {"fits exactly", {390, 240}, {0, 0, 602, 655}, {390, 240}},
      {"800 x 600: one row short", {390, 240}, {0, 0, 800, 600}, {390, 185}},
      {"too narrow", {390, 240}, {0, 0, 500, 768}, {288, 240}},
      {"1920 x 1080 at a scale of 2", {390, 240}, {0, 0, 960, 540}, {390, 125}},
      {"below a top panel", {390, 10}, {0, 32, 1024, 736}, {390, 32}},
      {"right of a left panel", {20, 240}, {64, 0, 960, 768}, {64, 240}},
      {"screen smaller than the window: top left shows", {390, 240}, {0, 0, 200, 300}, {0, 0}},
      {"screen at an offset", {390, 240}, {1920, -200, 1280, 1024}, {1920, 240}},
  };
  for (const WithinCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceWithin(QSize(212, 415), c.wanted, c.available), c.placed);
  }
}

struct BesideCase {
  const char* name;
  QRect owner;
  QRect available;
  QRect placed;
};

TEST(PlaceBeside, PutsTheHelpBesideTheReceiverWithinTheScreen) {
  const QRect start(390, 240, 212, 415);
  const BesideCase cases[] = {
      {"room on the right", start, {0, 0, 1920, 1080}, {610, 240, 620, 720}},
      {"room on the left only", {1200, 100, 212, 415}, {0, 0, 1920, 1080}, {572, 100, 620, 720}},
      {"1024 x 768: the wider side, narrowed", start, {0, 0, 1024, 768}, {610, 48, 414, 720}},
      {"800 x 800: left is wider", start, {0, 0, 800, 800}, {0, 80, 382, 720}},
      {"no room anywhere: the narrowest, overlapping",
       {100, 0, 212, 415},
       {0, 0, 640, 480},
       {280, 0, 360, 480}},
      {"screen at an offset", {2000, 100, 212, 415}, {1920, 0, 1280, 1024}, {2220, 100, 620, 720}},
  };
  for (const BesideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect help = PlaceBeside(c.owner, QSize(620, 720), c.available, 8, 360);
    EXPECT_EQ(help, c.placed);
    EXPECT_TRUE(c.available.contains(help));
  }
}

}  // namespace
}  // namespace wayferry
