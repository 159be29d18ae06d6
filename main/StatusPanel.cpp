// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "main/StatusPanel.h"

#include <QPainter>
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

// Fills and paints the status panel. A run's result becomes short lines measured against a pixel
// width, while captions and notices replace whatever the list holds. The state shared between
// these steps is report_: the captions reset it, a notice sets it, PointAtBody clears the list
// only while it is unset, and the painting behind the lines draws a map only when it carries
// figures.
QString Count(std::uint64_t number, std::string_view one, std::string_view many) {
  return QStringLiteral("%1 %2").arg(number).arg(Latin1(number == 1 ? one : many));
}

}  // namespace

QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  // The font's one-character ellipsis is replaced by three dots, which may be wider, so a text
  // elided to the full width can still overrun. The loop asks for one pixel less each time until
  // the replaced text measures within the width. When not even the dots fit, or the width is zero,
  // the result is empty.
  for (int room = width; room > 0; --room) {
    QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
    shown.replace(QChar(0x2026), QStringLiteral("..."));
    if (metrics.horizontalAdvance(shown) <= width) return shown;
  }
  return {};
}

// Fills lines greedily and keeps the order: each text joins the last line if the joined line still
// fits, else it starts a new one. If only "A, B" fits, then A, B, C give "A, B" and "C". Only a
// text that starts a line is ever shortened.
QStringList Packed(const QStringList& texts, const QFontMetrics& metrics, int width) {
  QStringList lines;
  for (const QString& text : texts) {
    if (!lines.isEmpty()) {
      const QString joined = lines.last() + QStringLiteral(", ") + text;
      if (metrics.horizontalAdvance(joined) <= width) {
        lines.last() = joined;
        continue;
      }
    }
    lines << ElidedMiddle(text, metrics, width);
  }
  return lines;
}

QStringList ResultLines(const RunResult& result, const QFontMetrics& metrics, int width) {
  // Several outputs of one name are named once, then by their extensions: "day.UPT, .RTE, .LOG".
  QStringList names;
  // A view into the vector the loop runs over. That vector is a temporary made by the conditional
  // and ends with the loop, so stem must not be read after it.
  std::string_view stem;
  for (const std::string_view output :
       result.outputs.empty() ? std::vector<std::string>{result.output} : result.outputs) {
    const std::string_view name = FileNameOf(output);
    const std::size_t dot = name.find_last_of('.');
    const std::string_view ownStem = name.substr(0, dot);
    // A name without a dot is always written whole, since it has no extension to stand for it.
    if (!stem.empty() && dot != std::string_view::npos && ownStem == stem) {
      names << LineText(name.substr(dot));
    } else {
      names << LineText(name);
      // Only the first name sets the stem, and any other name written whole clears it, so that a
      // bare extension can't be read as belonging to the wrong name. For day.UPT, day.RTE,
      // trip.LOG, day.TXT the list is "day.UPT", ".RTE", "trip.LOG", "day.TXT".
      stem = names.size() == 1 ? ownStem : std::string_view();
    }
  }
  QStringList lines = Packed(names, metrics, width);
  // One or two counts get a line each; three or more share lines to save height.
  if (result.counts.size() <= 2) {
    for (const ResultCount& count : result.counts) {
      lines << Count(count.number, count.one, count.many);
    }
  } else {
    QStringList counts;
    for (const ResultCount& count : result.counts) {
      counts << Count(count.number, count.one, count.many);
    }
    lines << Packed(counts, metrics, width);
  }
  // One sentence split over two lines to suit the narrow panel: 3 points give "3 points held as"
  // and then "north/east below 100°".
  if (const std::uint64_t moved = result.pointsTextCannotHold; moved > 0) {
    lines << QStringLiteral("%1 %2 held as").arg(moved).arg(moved == 1 ? "point" : "points")
          << QStringLiteral("north/east below 100\u00b0");
  }
  QStringList notes;
  for (const RunResult::Note& note : result.notes) {
    // A note without a short text is left out of these lines.
    if (!note.shortText.empty()) notes << LineText(note.shortText);
  }
  lines << Packed(notes, metrics, width);
  return lines;
}

TListBox* TForm1::CreateStatusPanel() {
  auto* panel = new TListBox(this, "ListBox3", kPanelLineHeight);
  panel->setGeometry(30, 107, 155, 155);  // over the receiver's screen
  panel->setFrameShape(QFrame::NoFrame);
  panel->setFont(PixelFont(kFontPixels, true));
  // This replaces the style sheet set by the TListBox constructor, so the item height has to be
  // given again here. PaintMapPageBehindLines relies on that same height to find where the lines
  // end.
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

// Empty entries of the key's caption are skipped, whereas the overload taking a list adds them as
// blank lines.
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
  ListBox3->Clear();
  AddLines(lines);
  // Setting report_ is what keeps the notice on the panel when PointAtBody runs next.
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
  // With a style margin of 2 and a viewport 155 pixels wide, margin is 3 and 149 pixels are left
  // for text.
  return ListBox3->viewport()->width() - 2 * margin;
}

void TForm1::PaintMapPageBehindLines(QPainter& painter, const QRect& view) const {
  if (!report_ || !report_->figures) return;
  // The drawing takes the lower half of the screen at least, and more where the lines leave
  // room; where they reach into it, it is drawn in a quieter tone behind them.
  const int textBottom = static_cast<int>(ListBox3->Count()) * kPanelLineHeight;
  // In a view 155 pixels high, three lines end at 48, so the map starts there and gets 107 pixels.
  // Six lines end at 96, past the middle at 77, so the map starts at 77 and the lines overlap it.
  const int top = std::min(textBottom, view.height() / 2);
  PaintMapPage(painter, QRectF(view.left(), view.top() + top, view.width(), view.height() - top),
               QRectF(view.left(), view.top(), view.width(), textBottom), *report_->figures);
}

}  // namespace wayferry
