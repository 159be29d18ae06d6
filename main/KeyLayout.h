// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The keys of the keypad that run conversions, one row each: where the key lies on the skin, what
// the status panel and the tooltip say of it, the file dialog it opens, its shortcut, and the
// form's members that are the key: its area and its handlers. A key runs the kinds of its face
// (KindRow::face, convert/ConversionKinds.h): one kind, or several told apart by the input's
// extension. The form makes and wires every key from these rows in one loop (KeyWiring.cpp).
#pragma once

#include <QPoint>
#include <QRect>
#include <array>
#include <span>
#include <string_view>

#include "convert/ConversionKinds.h"
#include "platform/qt/Widgets.h"

namespace wayferry {

class TForm1;

struct KeyRow {
  std::string_view face;  // what the key's face says, and so the kinds it runs: "WPT>TXT"
  std::string_view area;  // the click area's name on the form: "Image2"
  QRect place;            // the area on the form, pixels
  std::array<std::string_view, 2> caption;  // the status panel's lines while pointed at; the
                                            // second may be empty
  std::string_view hint;                    // the tooltip
  std::string_view filterDescription;       // the file dialog's: "Waypoint files (*.upt)"
  std::string_view filterPattern;  // the names it offers, any case: "*.UPT"; several separated
                                   // by ";"
  int shortcut;                    // Ctrl and this digit
  // The form's members: the key's area; the hidden button that runs the key too, where it has
  // one; the handler of its click (which the button and the shortcut run as well) and the one of
  // the pointer's movements over it, both set when the key is wired.
  TImage* TForm1::*image;
  TBitBtn* TForm1::*button;
  TNotifyEvent TForm1::*click;
  TMouseMoveEvent TForm1::*move;
};

// The keys, in the keypad's reading order.
std::span<const KeyRow> ConversionKeys();

// The key of a kind; none for a kind of the command line only.
const KeyRow* KeyOf(ConversionKind kind);

// The key whose area holds `at`, a point of the form; none for another point.
const KeyRow* KeyAt(QPoint at);

}  // namespace wayferry
