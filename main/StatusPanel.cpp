// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "main/StatusPanel.h"

#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/ConversionRun.h"
#include "convert/TextPrims.h"
#include "main/Main.h"
#include "main/MapPage.h"
#include "main/Skin.h"

namespace wayferry {

namespace {

QString Count(std::uint64_t number, std::string_view one, std::string_view many) {
  return QStringLiteral("%1 %2").arg(number).arg(Latin1(number == 1 ? one : many));
}

}  // namespace

QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  for (int room = width; room > 0; --room) {
    QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
    shown.replace(QChar(0x2026), QStringLiteral("..."));
    if (metrics.horizontalAdvance(shown) <= width) return shown;
  }
  return {};
}

QString OutputNamesLine(const RunResult& result, const QFontMetrics* metrics, int width) {
  // Several outputs of one name are named once, then by their extensions: "day.UPT, .RTE, .LOG".
  QStringList names;
  std::string_view stem;
  for (const std::string_view output :
       result.outputs.empty() ? std::vector<std::string>{result.output} : result.outputs) {
    const std::string_view name = FileNameOf(output);
    const std::size_t dot = name.find_last_of('.');
    const std::string_view ownStem = name.substr(0, dot);
    if (!stem.empty() && dot != std::string_view::npos && ownStem == stem) {
      names << LineText(name.substr(dot));
    } else {
      names << LineText(name);
      stem = names.size() == 1 ? ownStem : std::string_view();
    }
  }
  const QString line = names.join(QStringLiteral(", "));
  return metrics != nullptr ? ElidedMiddle(line, *metrics, width) : line;
}

QStringList ResultNotes(const RunResult& result) {
  QStringList notes;
  if (const std::uint64_t moved = result.pointsTextCannotHold; moved > 0) {
    notes << QStringLiteral("%1 %2 held as north/east below 100\u00b0")
                 .arg(moved)
                 .arg(moved == 1 ? "point" : "points");
  }
  for (const RunResult::Note& note : result.notes) notes << LineText(note.text);
  return notes;
}

QString ResultSection(const RunResult& result, const QString& figures) {
  QStringList lines{OutputNamesLine(result)};
  if (!figures.isEmpty()) lines << figures;
  for (const ResultCount& count : result.counts) {
    lines << Count(count.number, count.one, count.many);
  }
  lines << ResultNotes(result);
  return lines.join(QLatin1Char('\n'));
}

QString ShortenedFigures(const QString& figures, const QFontMetrics& metrics, int width) {
  QStringList parts = figures.split(kPartSeparator);
  for (qsizetype i = parts.size() - 1; i >= 0; --i) {
    if (metrics.horizontalAdvance(parts.join(kPartSeparator)) <= width) break;
    parts[i] = parts[i].section(QStringLiteral(", "), 0, 0);
  }
  QString line = parts.join(kPartSeparator);
  if (metrics.horizontalAdvance(line) <= width) return line;
  // Then the kinds by the receiver's own abbreviations.
  static const QRegularExpression kinds(QStringLiteral("\\b(waypoint|route|track)s?\\b"));
  static const QHash<QString, QString> brief{{QStringLiteral("waypoint"), QStringLiteral("wpt")},
                                             {QStringLiteral("route"), QStringLiteral("rte")},
                                             {QStringLiteral("track"), QStringLiteral("trk")}};
  for (QRegularExpressionMatch match = kinds.match(line); match.hasMatch();
       match = kinds.match(line, match.capturedStart() + 3)) {
    line.replace(match.capturedStart(), match.capturedLength(), brief.value(match.captured(1)));
  }
  if (metrics.horizontalAdvance(line) <= width) return line;
  // Then whole parts from the end, so that no figure loses its unit.
  for (QStringList kept = line.split(kPartSeparator); kept.size() > 1;) {
    kept.removeLast();
    const QString shorter = kept.join(kPartSeparator) + QStringLiteral(" ...");
    if (metrics.horizontalAdvance(shorter) <= width) return shorter;
  }
  for (qsizetype kept = line.size() - 1; kept > 0; --kept) {
    const QString cut = line.left(kept).trimmed() + QStringLiteral("...");
    if (metrics.horizontalAdvance(cut) <= width) return cut;
  }
  return {};
}

QStringList FiguresLines(const QString& figures, std::size_t notes, const QFontMetrics& metrics,
                         int width, bool spareLine) {
  if (notes == 0) {
    if (figures.isEmpty()) return {};
    return {ShortenedFigures(figures, metrics, width)};
  }
  const QString count = Count(notes, "note", "notes");
  if (figures.isEmpty()) return {count};
  const QString joined = figures + kPartSeparator + count;
  if (metrics.horizontalAdvance(joined) <= width) return {joined};
  if (spareLine) return {ShortenedFigures(figures, metrics, width), count};
  // The widths of texts do not simply add up (kerning, rounding): the joined line is measured.
  const QString tail = kPartSeparator + count;
  for (int room = width - metrics.horizontalAdvance(tail); room > 0; --room) {
    const QString line = ShortenedFigures(figures, metrics, room) + tail;
    if (metrics.horizontalAdvance(line) <= width) return {line};
  }
  return {count};
}

TListBox* TForm1::CreateStatusPanel() {
  auto* panel = new TListBox(this, "ListBox3", kPanelLineHeight);
  panel->setGeometry(30, 107, 155, 155);  // over the receiver's screen
  panel->setFrameShape(QFrame::NoFrame);
  panel->setFont(PixelFont(kFontPixels, true));
  panel->setStyleSheet(QStringLiteral("QListView { background: %1; color: %2; }"
                                      "QListView::item { height: %3px; padding: 0px; color: %2; }")
                           .arg(kPanelBackground.name(), kPanelText.name())
                           .arg(kPanelLineHeight));
  panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panel->EnableMouseEvents();
  panel->PaintBehind = [this](QPainter& painter, const QRect& view) {
    PaintMapPageBehindLines(painter, view);
  };
  return panel;
}

void TForm1::ShowCaption(const KeyRow& key) {
  report_.reset();
  ListBox3->Clear();
  for (const std::string_view line : key.caption) {
    if (!line.empty()) ListBox3->Add(line);
  }
}

void TForm1::ShowCaption(std::initializer_list<std::string_view> lines) {
  report_.reset();
  ListBox3->Clear();
  for (const std::string_view line : lines) ListBox3->Add(line);
}

void TForm1::PointAtBody() {
  if (!report_) ListBox3->Clear();
}

void TForm1::ShowNotice(const QStringList& lines) {
  CloseNotes();
  notes_.clear();
  noteCount_ = 0;
  ListBox3->Clear();
  AddLines(lines);
  report_ = PanelReport{};
}

// The status panel holds UTF-8: the window's own lines are ASCII, and a file's name keeps the
// script it is spelt in.
void TForm1::AddLines(const QStringList& lines) {
  for (const QString& line : lines) {
    const QByteArray text = line.toUtf8();
    ListBox3->Add(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  }
}

int TForm1::PanelTextWidth() const {
  // The item view insets its text by the focus frame's margin and one pixel on either side.
  const int margin =
      ListBox3->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox3) + 1;
  return ListBox3->viewport()->width() - 2 * margin;
}

void TForm1::PaintMapPageBehindLines(QPainter& painter, const QRect& view) const {
  if (!report_ || !report_->figures) return;
  // The drawing has the band below the lines, which no line reaches: at least the lower 45 % of
  // the screen, as it never holds more than kPanelMaxLines lines.
  const int top = std::min(static_cast<int>(ListBox3->Count()), kPanelMaxLines) * kPanelLineHeight;
  PaintMapPage(painter, QRectF(view.left(), view.top() + top, view.width(), view.height() - top),
               QRectF(), *report_->figures);
}

}  // namespace wayferry
