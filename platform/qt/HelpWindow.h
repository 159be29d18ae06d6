// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Our help viewer: a window of its own that shows the bundled help document.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace wayferry {

// The help document bundled with the program (a Qt resource).
inline constexpr const char* kHelpDocument = "qrc:/help/wayferry-help.html";

// Shows (or raises) the help window at the topic of the context number. Every help file name
// and context of the program lead to the one bundled document, at its top. The window opens
// beside the owner (to its right, or to its left when the screen has no room there), its
// contents link to their sections, and Escape or Ctrl+W closes it.
void ShowHelpWindow(QWidget* owner, const QString& helpFile, int context);

// Puts a window of `size` beside the owner (the receiver), on the owner's screen, as the help
// window goes (PlaceBeside), made no narrower than `narrowest`. The window's frame (title bar and
// borders) counts as part of it once the desktop has drawn one.
void PlaceBesideOwner(QWidget* window, const QWidget* owner, QSize size, int narrowest);

}  // namespace wayferry
