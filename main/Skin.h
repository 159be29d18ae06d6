// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// How the window is drawn: the skin (the receiver's front, from resources/skin.svg) at the
// screen's pixel ratio, the window's shape that follows its outline, the transparent click areas
// over it with the outlines they darken while pressed, and the fonts that come with the program.
#pragma once

#include <QFont>
#include <QKeySequence>
#include <QPainterPath>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include "platform/qt/Widgets.h"

class QWidget;

namespace wayferry {

// The skin's size in logical pixels: 2 pixels wider and 3 taller than the window, which cuts it.
inline constexpr QSize kSkinSize(214, 418);

// The skin's picture for a device pixel ratio, in the screen's own pixels.
QPixmap SkinPicture(qreal ratio);

// The window's shape: the pixels the skin covers at least half.
QRegion SkinShape();

// A font of the program's own by its character height in pixels, as the form gives heights (-11:
// 11 pixels), so that the window looks the same on every desktop.
QFont PixelFont(int pixels, bool bold);

// A transparent click area with a hand pointer and, where it has one, a tooltip: its hint, and its
// shortcut in brackets.
TImage* ClickArea(QWidget* form, const QString& name, QRect place, const QString& hint = {},
                  const QKeySequence& shortcut = {});

// The pressed faces of the skin's keys as resources/skin.svg draws them, in their areas'
// coordinates: a key of the keypad, the compass rose's ring (Image6) and the help key (Image9).
QPainterPath KeyFace(QSize area);
QPainterPath CompassRoseFace();
QPainterPath HelpKeyFace();

}  // namespace wayferry
