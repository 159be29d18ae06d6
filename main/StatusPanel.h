// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The status panel, ListBox3, as it looks and as it reports: the receiver's screen, yellow lines
// on olive, where a run's report names the file written and says what it holds, with the map page
// (MapPage.h) drawn in the band below the lines. TForm1's members that fill the panel are in
// StatusPanel.cpp.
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

// The screen keeps at most this many lines at its top; the map page has the band below them.
inline constexpr int kPanelMaxLines = 5;

// What joins the parts of a figures line: a middle dot between blanks.
inline const QString kPartSeparator = QStringLiteral(" \u00b7 ");

// The line that names what a run wrote: the output file's name as the file system spells it,
// without its folder (several outputs of one name are named once, then by their extensions:
// "day.UPT, .RTE, .LOG"), shortened in the middle to `width` pixels of `metrics`. Without
// `metrics`, whole.
QString OutputNamesLine(const RunResult& result, const QFontMetrics* metrics = nullptr,
                        int width = 0);

// The notes of a run, each in its whole words: when the coordinate text holds some points
// otherwise than the input (south, west, 100 degrees of longitude and beyond), how many; then
// the run's own notes.
QStringList ResultNotes(const RunResult& result);

// The whole result of a run as the notes box shows it: the names of what it wrote, its figures
// line, what was written, one line a count ("12 points"; "12 waypoints", "6 route lines"), and
// its notes.
QString ResultSection(const RunResult& result, const QString& figures);

// The screen's figures line, `figures` ending with the count of notes when there are any
// ("4.5 km, 29 min \u00b7 3 notes"), in `width` pixels: the count goes on a line of its own when
// the two do not fit together and `spareLine` allows one; otherwise the figures are shortened
// (ShortenedFigures) so that the count fits beside them.
QStringList FiguresLines(const QString& figures, std::size_t notes, const QFontMetrics& metrics,
                         int width, bool spareLine);

// Figures parts joined by kPartSeparator, shortened to `width` pixels: each part, from the last,
// loses what follows its first ", " (a duration, an extent) until the line fits; then the kinds
// take the receiver's abbreviations ("2 wpt \u00b7 rte 1.2 km"); then whole parts are left out
// from the end, with " ..." in their place; only a first part too wide alone is cut, with "...".
QString ShortenedFigures(const QString& figures, const QFontMetrics& metrics, int width);

// The text shortened in its middle, with "...", to at most `width` pixels.
QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width);

}  // namespace wayferry
