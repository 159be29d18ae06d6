// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "main/KeyLayout.h"

#include "main/Main.h"

namespace wayferry {

namespace {

// clang-format off
constexpr KeyRow kKeys[] = {
    {.face = "WPT>TXT", .area = "Image2", .place = {24, 328, 49, 25},
     .caption = {"Explorist Way Points", "to Turbo CD"}, .hint = "Explorist to TurboCD",
     .filterDescription = "Waypoint files (*.upt)", .filterPattern = "*.UPT", .shortcut = 1,
     .image = &TForm1::Image2, .button = &TForm1::BitBtn1, .click = &TForm1::BitBtn1Click,
     .move = &TForm1::Image2MouseMove},
    {.face = "TXT>WPT", .area = "Image3", .place = {144, 328, 41, 25},
     .caption = {"Turbo CD to", "Explorist Way Points"}, .hint = "TurboCD to Explorist WayPoints",
     .filterDescription = "Text files (*.txt)", .filterPattern = "*.TXT", .shortcut = 2,
     .image = &TForm1::Image3, .button = &TForm1::BitBtn2, .click = &TForm1::BitBtn2Click,
     .move = &TForm1::Image3MouseMove},
    {.face = "RTE>TXT", .area = "Image4", .place = {40, 352, 41, 25},
     .caption = {"Explorist Route", "to Turbo CD"}, .hint = "Explorist Route to TurboCD",
     .filterDescription = "Route files (*.rte)", .filterPattern = "*.RTE", .shortcut = 3,
     .image = &TForm1::Image4, .button = &TForm1::BitBtn3, .click = &TForm1::BitBtn3Click,
     .move = &TForm1::Image4MouseMove},
    {.face = "TXT>RTE", .area = "Image5", .place = {136, 352, 41, 25},
     .caption = {"Turbo CD", "to Explorist Route"}, .hint = "TurboCD to Explorist Route",
     .filterDescription = "Text files (*.txt)", .filterPattern = "*.TXT", .shortcut = 4,
     .image = &TForm1::Image5, .button = &TForm1::BitBtn4, .click = &TForm1::BitBtn4Click,
     .move = &TForm1::Image5MouseMove},
    {.face = "LOG>TXT", .area = "Image8", .place = {56, 376, 33, 25},
     .caption = {"Explorist track", "to TurboCD Waypoints"},
     .hint = "Explorist Track to TurboCD Waypoints", .filterDescription = "Track files (*.log)",
     .filterPattern = "*.LOG", .shortcut = 5, .image = &TForm1::Image8, .button = nullptr,
     .click = &TForm1::Image8Click, .move = &TForm1::Image8MouseMove},
    {.face = "GPX", .area = "Image11", .place = {128, 376, 33, 25},
     .caption = {"Explorist files", "to and from GPX"}, .hint = "Explorist files to and from GPX",
     .filterDescription = "Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)",
     .filterPattern = "*.UPT;*.RTE;*.LOG;*.GS;*.GPX", .shortcut = 6, .image = &TForm1::Image11,
     .button = nullptr, .click = &TForm1::Image11Click, .move = &TForm1::Image11MouseMove},
};
// clang-format on

}  // namespace

// The span views the static table itself, so a row keeps one address for the whole run. The
// handlers set in WireConversionKeys hold references to rows, dropEvent carries a row pointer into
// its delayed call, and PointAtKey compares rows by address; rows copied into a shorter-lived
// container would break all three.
std::span<const KeyRow> ConversionKeys() {
  return kKeys;
}

// The face text is the link between a kind and its row, compared exactly, case included. The
// filter pattern could not serve: "TXT>WPT" and "TXT>RTE" both have "*.TXT". Kinds that share a
// face get the same row.
const KeyRow* KeyOf(ConversionKind kind) {
  if (kind.Row().face.empty()) return nullptr;
  for (const KeyRow& key : kKeys) {
    if (key.face == kind.Row().face) return &key;
  }
  return nullptr;
}

// Rows are tried in table order and the first hit wins, which matters where areas meet. QRect
// counts its edge pixels as inside: "WPT>TXT" covers y 328 to 352 and "RTE>TXT" starts at y 352,
// so the point (50, 352) lies in both and gives "WPT>TXT".
const KeyRow* KeyAt(QPoint at) {
  for (const KeyRow& key : kKeys) {
    if (key.place.contains(at)) return &key;
  }
  // For a drop, null means that each file's kind is told from its name alone.
  return nullptr;
}

}  // namespace wayferry
