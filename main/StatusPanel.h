// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The status panel, ListBox3, as it looks and as it reports: the receiver's screen, yellow lines
// on olive, where a run's report names the file written and says what it holds, with the map page
// (MapPage.h) drawn behind the lines. TForm1's members that fill the panel are in StatusPanel.cpp.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <string_view>

namespace wayferry {

struct RunResult;

// Olive: the panel's background, and the window's colour wherever the skin leaves it bare.
inline constexpr QColor kPanelBackground(128, 128, 0);
// Yellow: the panel's lines.
inline constexpr QColor kPanelText(255, 255, 0);
// Each of the panel's lines takes this many pixels, top to bottom.
inline constexpr int kPanelLineHeight = 16;
// The character height of the panel's bold font, and of the window's own, in pixels.
inline constexpr int kFontPixels = 11;

// The window's own texts, which are ASCII, for Qt.
inline QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// What the status panel adds below "Convertion Completed.": the output file's name as the file
// system spells it, without its folder, shortened in the middle to `width` pixels of `metrics`;
// then what was written, one line a count ("12 points"; "12 waypoints", "6 route lines"); then,
// when the coordinate text holds some points otherwise than the input (south, west, 100 degrees
// of longitude and beyond), how many, in two lines; then the run's notes.
QStringList ResultLines(const RunResult& result, const QFontMetrics& metrics, int width);

// The texts joined by ", " into as few lines of `width` pixels as hold them, a text being cut
// only when it is too wide alone.
QStringList Packed(const QStringList& texts, const QFontMetrics& metrics, int width);

// The text shortened in its middle, with "...", to at most `width` pixels.
QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace wayferry
