// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What the screen shows, at every scale (CTest runs this suite at QT_SCALE_FACTOR 1, 1.5 and 2):
// the skin and the window's shape, the pressed keys, the status panel's colours, names in their
// own script, and the report of a run, with the map page drawn behind its lines, that stays until
// something replaces it.
#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "main/StatusPanel.h"
#include "platform/qt/Placement.h"
#include "tests/support/WindowTestSupport.h"

using namespace wayferry;
using namespace wayferry::test;

class ScreenTest : public QObject, protected test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void skinIsDrawnAtTheScreensPixelRatio();
  void windowTakesTheReceiversShape();
  void keyLooksPressedWhileHeld_data();
  void keyLooksPressedWhileHeld();
  void statusPanelPaintsYellowOnOlive();
  void namesInTheirOwnScript_data();
  void namesInTheirOwnScript();
  void resultStaysUntilReplaced_data();
  void resultStaysUntilReplaced();
  void mapPageStaysBehindTheReportUntilReplaced_data();
  void mapPageStaysBehindTheReportUntilReplaced();
  void drawingKeepsBelowTheLines_data();
  void drawingKeepsBelowTheLines();
};

namespace {

// The yellow pixels of one 16-pixel line of the status panel, in the screen's own pixels.
int YellowPixelsOfLine(TListBox* panel, int line) {
  const QImage shot = panel->grab(QRect(0, 16 * line, panel->width(), 16)).toImage();
  int yellow = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor colour(shot.pixel(x, y));
      if (colour.red() > 200 && colour.green() > 200 && colour.blue() < 80) ++yellow;
    }
  }
  return yellow;
}

// Two movements of the pointer over a widget, to `at` and a little beyond.
void MoveTwice(QWidget* widget, QPoint at) {
  PointAt(widget, at);
  QTest::mouseMove(widget, at + QPoint(3, 2));
}

// What the status panel's picture shows of the map page, in the screen's own pixels.
struct PanelDrawing {
  int underText = 0;  // pixels under the text lines darker than the olive, which yellow letters
                      // on olive never are: the drawing, had it reached there
  int belowText = 0;  // pixels below the text lines that are not olive
  int ownColour = 0;  // of those, above the scale bar's band, pixels near `own`
};
PanelDrawing DrawingOf(TListBox* panel, const QColor& own) {
  const QImage shot = panel->grab().toImage();
  const qreal ratio = panel->devicePixelRatioF();
  const int textBottom = qRound(16 * static_cast<qreal>(panel->Count()) * ratio);
  const int bandTop = qRound((155 - 21) * ratio);  // the scale bar and its label below
  const auto distance = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
  };
  PanelDrawing drawing;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor colour = shot.pixelColor(x, y);
      if (y < textBottom) {
        drawing.underText += colour.red() < 120 && colour.green() < 120;
        continue;
      }
      if (distance(colour, QColor(128, 128, 0)) <= 24) continue;
      ++drawing.belowText;
      drawing.ownColour += y < bandTop && distance(colour, own) < 60;
    }
  }
  return drawing;
}

// The families of the fonts that draw the text in `font`, Qt's fallbacks included; "" for a
// character that no font has a glyph for (it would show as an empty box).
QStringList FontsDrawing(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> glyphs = run.glyphIndexes();
    families << (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end()
                     ? QString()
                     : run.rawFont().familyName());
  }
  return families;
}

// Whether a pixel of the panel is one that its lines draw: the olive background, the yellow
// text, or a blend of the two (red and green alike, no blue, no darker than the olive). The
// drawing's tones (black tracks, white routes, cyan waypoints) are none of these.
bool TextOrBackground(const QColor& colour) {
  return std::abs(colour.red() - colour.green()) <= 8 && colour.blue() <= 40 && colour.red() >= 116;
}

bool Yellow(const QColor& colour) {
  return colour.red() > 200 && colour.green() > 200 && colour.blue() < 80;
}

// The first pixel of a line's box, in the panel's picture, that the drawing took; empty when none.
QString DrawnOverLine(TListBox* panel, const QImage& shot, int line) {
  const qreal ratio = panel->devicePixelRatioF();
  const QRect box = panel->visualRect(panel->model()->index(line, 0))
                        .translated(panel->viewport()->pos())
                        .adjusted(0, 0, 1, 1);
  const QRect pixels(QPoint(qFloor(box.left() * ratio), qFloor(box.top() * ratio)),
                     QPoint(qCeil(box.right() * ratio), qCeil(box.bottom() * ratio)));
  for (int y = pixels.top(); y < pixels.bottom() && y < shot.height(); ++y) {
    for (int x = pixels.left(); x < pixels.right() && x < shot.width(); ++x) {
      const QColor colour = shot.pixelColor(x, y);
      if (!TextOrBackground(colour)) {
        return QStringLiteral("%1,%2 is %3 in line %4").arg(x).arg(y).arg(colour.name()).arg(line);
      }
    }
  }
  return {};
}

}  // namespace

// Check fix for a blurred, blocky skin and a window partly off the screen at a scale of 2.
// Run also at QT_SCALE_FACTOR 1.5 and 2 (CTest's window_screen_tests_scaled_*): the skin is drawn
// from its vector source at the screen's pixel ratio, not enlarged from a picture of 1x; the window
// lies where the placement rule puts it on that (smaller, in logical pixels) screen.
void ScreenTest::skinIsDrawnAtTheScreensPixelRatio() {
  const QRect available = form_->screen()->availableGeometry();
  QCOMPARE(form_->pos(), PlaceWithin(form_->size(), QPoint(390, 240), available));
  if (!available.contains(QRect(390, 240, 212, 415))) QVERIFY(form_->pos() != QPoint(390, 240));
  const qreal ratio = form_->devicePixelRatioF();
  const QImage shot = form_->grab().toImage();
  QCOMPARE(shot.size(), (QSizeF(212, 415) * ratio).toSize());
  if (ratio == 1) return;
  // A picture enlarged from 1x repeats its pixels: neighbouring screen pixels that fall within
  // one logical pixel are equal (all of them). Drawn at the ratio, the curves of the outline fall
  // across them. Counted where the outline curves (its rounded corners and its bowed top, above
  // y 40 and below y 370), over the three logical pixels inside the window's shape's edge.
  const QRegion shape = form_->mask();
  const auto nearCurvedOutline = [&shape](int x, int y) {
    if ((y > 40 && y < 370) || !shape.contains(QPoint(x, y))) return false;
    for (int d = 1; d <= 3; ++d) {
      for (const QPoint step : {QPoint(d, 0), QPoint(-d, 0), QPoint(0, d), QPoint(0, -d)}) {
        if (!shape.contains(QPoint(x, y) + step)) return true;
      }
    }
    return false;
  };
  int pairs = 0, equal = 0;
  for (int dy = 0; dy + 1 < shot.height(); ++dy) {
    for (int dx = 0; dx + 1 < shot.width(); ++dx) {
      const int x = static_cast<int>(dx / ratio), y = static_cast<int>(dy / ratio);
      if (!nearCurvedOutline(x, y)) continue;
      if (static_cast<int>((dx + 1) / ratio) == x) {
        ++pairs;
        equal += shot.pixel(dx, dy) == shot.pixel(dx + 1, dy);
      }
      if (static_cast<int>((dy + 1) / ratio) == y) {
        ++pairs;
        equal += shot.pixel(dx, dy) == shot.pixel(dx, dy + 1);
      }
    }
  }
  QVERIFY(pairs > 1000);
  QVERIFY2(equal < pairs / 2, qPrintable(QStringLiteral("%1 of %2 equal").arg(equal).arg(pairs)));
}

// Check fix for olive corners around the receiver's rounded body.
// The window's shape is the receiver's outline: its corners are not part of it, the body and
// every key are; and the picture has no olive left around the body.
void ScreenTest::windowTakesTheReceiversShape() {
  const QRegion shape = form_->mask();
  QVERIFY(!shape.isEmpty());
  QVERIFY(form_->rect().contains(shape.boundingRect()));
  for (const QPoint corner : {QPoint(0, 0), QPoint(211, 0), QPoint(0, 414), QPoint(211, 414),
                              QPoint(3, 3), QPoint(208, 411)}) {
    QVERIFY2(!shape.contains(corner),
             qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
  }
  for (const QPoint inside :
       {QPoint(106, 4), QPoint(7, 200), QPoint(209, 200), QPoint(106, 411), QPoint(106, 200)}) {
    QVERIFY2(shape.contains(inside),
             qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
  }
  for (const QWidget* area :
       {form_->Image2, form_->Image3, form_->Image4, form_->Image5, form_->Image6, form_->Image7,
        form_->Image8, form_->Image9, form_->Image10, form_->Image11}) {
    QVERIFY2(shape.contains(CentreOf(area)), qPrintable(area->objectName()));
  }
  QVERIFY(shape.contains(form_->ListBox3->geometry()));
  const QImage shot = form_->grab().toImage();
  for (const QPointF corner : {QPointF(1, 1), QPointF(210, 413)}) {
    // Not olive, should it ever show.
    const QColor colour = shot.pixel((corner * form_->devicePixelRatioF()).toPoint());
    QVERIFY(colour.lightness() < 20);
  }
}

void ScreenTest::keyLooksPressedWhileHeld_data() {
  QTest::addColumn<QString>("key");
  for (const char* key :
       {"Image2", "Image3", "Image4", "Image5", "Image8", "Image11", "Image9", "Image6"}) {
    QTest::newRow(key) << QString::fromLatin1(key);
  }
}

// While the left button is held on a key, the key's face is drawn darker; it comes up when the
// pointer leaves the key (a release there is no click) and goes down again when it comes back.
void ScreenTest::keyLooksPressedWhileHeld() {
  QFETCH(QString, key);
  auto* area = form_->findChild<TImage*>(key);
  const QPoint centre = area->rect().center();
  const auto faceLightness = [&] {
    // The middle of the key's face, in the window's picture.
    const QImage face =
        form_->grab(QRect(area->geometry().center() - QPoint(6, 3), QSize(12, 6))).toImage();
    double sum = 0;
    for (int y = 0; y < face.height(); ++y) {
      for (int x = 0; x < face.width(); ++x) sum += QColor(face.pixel(x, y)).lightnessF();
    }
    return sum / (face.width() * face.height());
  };
  const double up = faceLightness();
  QTest::mousePress(area, Qt::LeftButton, {}, centre);
  QVERIFY(area->LooksPressed());
  const double down = faceLightness();
  QVERIFY2(down < up * 0.8, qPrintable(QStringLiteral("%1 %2").arg(up).arg(down)));
  QTest::mouseMove(area, QPoint(-4, -4));
  QVERIFY(!area->LooksPressed());
  QCOMPARE(faceLightness(), up);
  QTest::mouseMove(area, centre);
  QVERIFY(area->LooksPressed());
  QTest::mouseMove(area, QPoint(-4, -4));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-4, -4));
  QVERIFY(!area->LooksPressed());
  QCOMPARE(faceLightness(), up);
  QVERIFY(dialogs_.isEmpty());  // released off the key: no click
  // A right button does not press a key.
  QTest::mousePress(area, Qt::RightButton, {}, centre);
  QVERIFY(!area->LooksPressed());
  QTest::mouseRelease(area, Qt::RightButton, {}, centre);
}

void ScreenTest::statusPanelPaintsYellowOnOlive() {
  QTest::mouseMove(form_->Image2, QPoint(5, 5));
  const QImage panel = form_->ListBox3->grab().toImage();
  int yellow = 0, olive = 0;
  for (int y = 0; y < panel.height(); ++y) {
    for (int x = 0; x < panel.width(); ++x) {
      const QColor colour(panel.pixel(x, y));
      if (colour.red() > 200 && colour.green() > 200 && colour.blue() < 80) ++yellow;
      if (colour == QColor(128, 128, 0)) ++olive;
    }
  }
  QVERIFY2(yellow > 100, qPrintable(QString::number(yellow)));
  QVERIFY(olive > panel.width() * panel.height() / 2);
  // The two caption lines sit 16 pixels apart.
  QCOMPARE(form_->ListBox3->visualRect(form_->ListBox3->model()->index(1, 0)).top() -
               form_->ListBox3->visualRect(form_->ListBox3->model()->index(0, 0)).top(),
           16);
}

void ScreenTest::namesInTheirOwnScript_data() {
  QTest::addColumn<QString>("stem");
  QTest::addColumn<bool>("fallback");  // drawn by another font than the panel's own
  QTest::newRow("Hebrew") << QString::fromUtf8("\xd7\x9e\xd7\xa1\xd7\x9c\xd7\x95\xd7\x9c") << false;
  QTest::newRow("Cyrillic") << QString::fromUtf8(
                                   "\xd0\x9c\xd0\xb0\xd1\x80\xd1\x88\xd1\x80"
                                   "\xd1\x83\xd1\x82")
                            << false;
  QTest::newRow("accented Latin") << QString::fromUtf8("Z\xc3\xbcrich-Gen\xc3\xa8ve") << false;
  QTest::newRow("Armenian, from a fallback font")
      << QString::fromUtf8("\xd4\xb5\xd6\x80\xd5\xa9\xd5\xb8\xd6\x82\xd5\xb2\xd5\xab") << true;
}

// Check fix for a file name beyond Latin-1 shown as "?????.TXT".
// The panel names the output as the file system spells it, in its own script: in the panel's
// font where that has the glyphs, in a fallback font where not; never as empty boxes.
void ScreenTest::namesInTheirOwnScript() {
  QFETCH(QString, stem);
  QFETCH(bool, fallback);
  TempDir dir;
  const std::string input = dir / (stem + ".upt").toStdString();
  WriteFile(input, SampleOf("x.upt"));
  answer_ = input;
  PointAt(form_->Image2, QPoint(5, 5));
  QTest::mouseClick(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  const QString name = stem + ".TXT";
  QVERIFY(test::Exists(dir / name.toStdString()));
  const QStringList panel{"Explorist Way Points", "to Turbo CD", "Convertion Completed.", name,
                          "1 waypoint"};
  QCOMPARE(Lines(form_->ListBox3), panel);
  QCOMPARE(ShownLines(form_->ListBox3), panel);
  QCOMPARE(LineTooWide(form_->ListBox3), QString());

  const QStringList fonts = FontsDrawing(name, form_->ListBox3->font());
  QVERIFY2(!fonts.contains(QString()), qPrintable(fonts.join(", ")));
  const QString panelFont = QFontInfo(form_->ListBox3->font()).family();
  QCOMPARE(std::any_of(fonts.begin(), fonts.end(),
                       [&panelFont](const QString& family) { return family != panelFont; }),
           fallback);
  // Drawn: the name's line has about as many yellow pixels as a line of Latin letters as wide.
  const int latinLine = static_cast<int>(form_->ListBox3->Count());
  form_->ListBox3->Add(std::string(name.size(), 'x'));
  const int drawn = YellowPixelsOfLine(form_->ListBox3, 3);
  const int latin = YellowPixelsOfLine(form_->ListBox3, latinLine);
  QVERIFY2(drawn > latin / 3, qPrintable(QStringLiteral("%1 against %2").arg(drawn).arg(latin)));
}

void ScreenTest::resultStaysUntilReplaced_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("stays");
  QTest::addColumn<QStringList>("after");  // the panel after the action, when replaced
  const QStringList none;
  QTest::newRow("moves over the body") << "body" << true << none;
  QTest::newRow("moves over the banner") << "banner" << true << none;
  QTest::newRow("moves over the screen") << "screen" << true << none;
  QTest::newRow("moves within the key just used") << "same key" << true << none;
  QTest::newRow("moves over the lettering") << "lettering" << true << none;
  QTest::newRow("a click on the banner that trembles") << "banner click" << true << none;
  QTest::newRow("files dragged over the body and the key just used") << "file drag" << true << none;
  QTest::newRow("another key's caption")
      << "other key" << false << QStringList{"Turbo CD to", "Explorist Way Points"};
  QTest::newRow("the exit key's caption") << "exit key" << false << QStringList{"Exit"};
  QTest::newRow("files dragged over another key")
      << "file drag over other key" << false << QStringList{"Turbo CD", "to Explorist Route"};
  QTest::newRow("a real drag of the window") << "window drag" << false << QStringList{};
  QTest::newRow("a failure") << "failure" << false
                             << QStringList{"Explorist track", "to TurboCD Waypoints"};
  QTest::newRow("a new run") << "new run" << false
                             << QStringList{"Explorist track", "to TurboCD Waypoints",
                                            "Convertion Completed.", "walk.TXT", "0 m, 0 min"};
}

// After a run the panel's report (its lines, and what they stand for: ShownResult) stays through
// the pointer's movements over the body, the banner, the screen and within the key just used;
// another key's caption, a failure, a real drag of the window or a new run replace it. Once gone,
// the panel is cleared by movements over the body again.
void ScreenTest::resultStaysUntilReplaced() {
  QFETCH(QString, action);
  QFETCH(bool, stays);
  QFETCH(QStringList, after);
  TempDir dir;
  WriteFile(dir / "day.log", SampleOf("day.log"));
  WriteFile(dir / "walk.log", SampleOf("walk.log"));
  answer_ = dir / "day.log";
  PointAt(form_->Image8, QPoint(5, 5));
  QTest::mouseClick(form_->Image8, Qt::LeftButton, {}, QPoint(5, 5));
  const QStringList report{"Explorist track", "to TurboCD Waypoints", "Convertion Completed.",
                           "day.TXT", "0 m, 0 min"};
  QCOMPARE(Lines(form_->ListBox3), report);
  QVERIFY(form_->ShownResult() != nullptr);
  const QImage shown = form_->ListBox3->grab().toImage();
  const QPoint at = form_->pos();

  if (action == "body") {
    MoveTwice(form_->Image1, QPoint(12, 200));
  } else if (action == "banner") {
    MoveTwice(form_->Image7, QPoint(30, 20));
  } else if (action == "screen") {
    MoveTwice(form_->ListBox3->viewport(), QPoint(20, 60));
  } else if (action == "same key") {
    MoveTwice(form_->Image8, QPoint(10, 8));
  } else if (action == "lettering") {
    MoveTwice(form_->Image10, QPoint(20, 20));
  } else if (action == "banner click") {
    QTest::mousePress(form_->Image7, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(form_->Image7, QPoint(11, 11));
    QTest::mouseRelease(form_->Image7, Qt::LeftButton, {}, QPoint(11, 11));
    QCOMPARE(started_.size(), 1);
  } else if (action == "file drag") {
    const QList<QUrl> urls = FileUrls(dir, {"walk.log"});
    QCOMPARE(DragFiles(form_.get(), urls, QPoint(15, 200), false), Qt::CopyAction);
    QCOMPARE(DragFiles(form_.get(), urls, CentreOf(form_->Image8), false), Qt::CopyAction);
  } else if (action == "other key") {
    MoveTwice(form_->Image3, QPoint(5, 5));
  } else if (action == "exit key") {
    MoveTwice(form_->Image6, QPoint(20, 16));
  } else if (action == "file drag over other key") {
    QCOMPARE(DragFiles(form_.get(), FileUrls(dir, {"walk.log"}), CentreOf(form_->Image5), false),
             Qt::CopyAction);
  } else if (action == "window drag") {
    QTest::mousePress(form_->Image1, Qt::LeftButton, {}, QPoint(10, 150));
    QTest::mouseMove(form_->Image1, QPoint(40, 170));
    QTest::mouseRelease(form_->Image1, Qt::LeftButton, {}, QPoint(10, 150));
    QCOMPARE(form_->pos(), at + QPoint(30, 20));
  } else if (action == "failure") {
    answer_ = dir / "missing.log";
    QTest::mouseClick(form_->Image8, Qt::LeftButton, {}, QPoint(10, 8));
    QCOMPARE(errors_, QStringList{"File not found."});
  } else {
    answer_ = dir / "walk.log";
    QTest::mouseClick(form_->Image8, Qt::LeftButton, {}, QPoint(10, 8));
  }

  if (stays) {
    QCOMPARE(Lines(form_->ListBox3), report);
    QVERIFY(form_->ShownResult() != nullptr);
    QCOMPARE(form_->ListBox3->grab().toImage(), shown);
    return;
  }
  QCOMPARE(Lines(form_->ListBox3), after);
  if (action == "new run") {
    QVERIFY(form_->ShownResult() != nullptr);
    QVERIFY(form_->ShownResult()->output.ends_with("/walk.TXT"));
    return;
  }
  QVERIFY(form_->ShownResult() == nullptr);
  MoveTwice(form_->Image1, QPoint(12, 200));
  QCOMPARE(Lines(form_->ListBox3), QStringList{});
}

void ScreenTest::mapPageStaysBehindTheReportUntilReplaced_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QColor>("own");  // the colour of the kind's lines or dots
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("stays");
  const struct {
    const char* name;
    const char* key;
    const char* fixture;
    QColor own;
  } kinds[] = {
      {"track", "Image8", "jerusalem.log", QColor(0, 0, 0)},
      {"route", "Image4", "jerusalem.rte", QColor(255, 255, 255)},
      {"waypoints", "Image2", "jerusalem.upt", QColor(0, 255, 255)},
  };
  const struct {
    const char* name;
    bool stays;
  } actions[] = {
      {"moves over the body and the screen", true},
      {"a press on the body that trembles", true},
      {"another key's caption", false},
      {"a failure", false},
      {"a real drag of the window", false},
  };
  for (const auto& kind : kinds) {
    for (const auto& action : actions) {
      QTest::addRow("%s, %s", kind.name, action.name)
          << kind.key << kind.fixture << kind.own << action.name << action.stays;
    }
  }
}

// After a track, a route or a waypoint conversion the panel draws what was read below its
// lines, in the kind's own colour, and nothing under them. The drawing stays
// with the report through movements over the body and the screen and a press that does not drag;
// another key's caption, a failure and a real drag of the window take it away with the report.
void ScreenTest::mapPageStaysBehindTheReportUntilReplaced() {
  QFETCH(QString, key);
  QFETCH(QString, fixture);
  QFETCH(QColor, own);
  QFETCH(QString, action);
  QFETCH(bool, stays);
  TempDir dir;
  const QString extension = QFileInfo(fixture).suffix();
  answer_ = CopyOfFixture(dir, fixture.toStdString(), "day." + extension.toStdString());
  auto* area = form_->findChild<TImage*>(key);
  PointAt(area, QPoint(5, 5));
  // Before the run: the caption's lines on plain olive.
  const PanelDrawing caption = DrawingOf(form_->ListBox3, own);
  QCOMPARE(caption.underText + caption.belowText, 0);
  QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(form_->ListBox3->Count(), 5u);
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  const qreal ratio = form_->ListBox3->devicePixelRatioF();
  const QImage shown = form_->ListBox3->grab().toImage();
  const PanelDrawing drawn = DrawingOf(form_->ListBox3, own);
  const QString figures = QStringLiteral("%1 under the text, %2 below, %3 of its colour")
                              .arg(drawn.underText)
                              .arg(drawn.belowText)
                              .arg(drawn.ownColour);
  QVERIFY2(drawn.underText == 0, qPrintable(figures));
  QVERIFY2(drawn.belowText > 100 * ratio, qPrintable(figures));
  QVERIFY2(drawn.ownColour > 10 * ratio, qPrintable(figures));

  const QPoint at = form_->pos();
  if (action == "moves over the body and the screen") {
    MoveTwice(form_->Image1, QPoint(12, 200));
    MoveTwice(form_->ListBox3->viewport(), QPoint(20, 60));
    MoveTwice(form_->Image1, QPoint(100, 300));
  } else if (action == "a press on the body that trembles") {
    QTest::mousePress(form_->Image1, Qt::LeftButton, {}, QPoint(10, 150));
    QTest::mouseMove(form_->Image1, QPoint(12, 151));
    QTest::mouseRelease(form_->Image1, Qt::LeftButton, {}, QPoint(10, 150));
    QVERIFY(QApplication::startDragDistance() > 3);
  } else if (action == "another key's caption") {
    MoveTwice(form_->Image11, QPoint(5, 5));
    QCOMPARE(Lines(form_->ListBox3), (QStringList{"Explorist files", "to and from GPX"}));
  } else if (action == "a failure") {
    answer_ = dir / ("missing." + extension.toStdString());
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(errors_, QStringList{"File not found."});
  } else {
    QTest::mousePress(form_->Image1, Qt::LeftButton, {}, QPoint(10, 150));
    QTest::mouseMove(form_->Image1, QPoint(40, 170));
    QTest::mouseRelease(form_->Image1, Qt::LeftButton, {}, QPoint(10, 150));
    QCOMPARE(form_->pos(), at + QPoint(30, 20));
    QCOMPARE(form_->ListBox3->Count(), 0u);
  }

  const PanelDrawing after = DrawingOf(form_->ListBox3, own);
  if (stays) {
    QVERIFY(form_->ShownResult() != nullptr);
    QCOMPARE(form_->ListBox3->grab().toImage(), shown);
    return;
  }
  QVERIFY(form_->ShownResult() == nullptr);
  QCOMPARE(after.underText, 0);
  QCOMPARE(after.belowText, 0);
}

void ScreenTest::drawingKeepsBelowTheLines_data() {
  QTest::addColumn<QString>("how");  // the key or the drop that runs the files
  QTest::addColumn<QStringList>("names");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("notes");  // texts that the notes box holds
  const std::string north = "$PMGNWPL,3203.600,N,03512.345,E,0000,M,NORTH,,a*00\r\n";
  const std::string waypoints = north +
                                "$PMGNWPL,3203.456,N,03512.700,E,0000,M,EAST,,a*00\r\n"
                                "$PMGNWPL,3203.300,N,03512.000,E,0000,M,WEST,,a*00\r\n";
  QTest::newRow("waypoints, one of them at the top")
      << "Image2" << QStringList{"top.upt"} << QStringList{QString::fromStdString(waypoints)}
      << QStringList{"top.TXT", "3 points"};
  const QString gpx = QStringLiteral(
      "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<wpt lat=\"32.0576\" lon=\"35.20575\"><name>GATE</name></wpt>"
      "<wpt lat=\"32.0600\" lon=\"35.2100\"></wpt>"
      "<rte><name>R</name><rtept lat=\"32.0500\" lon=\"35.2000\"><name>R1</name></rtept>"
      "<rtept lat=\"32.0550\" lon=\"35.2100\"><name>R2</name></rtept></rte>"
      "<trk><name>T</name><trkseg>"
      "<trkpt lat=\"32.0510\" lon=\"35.2010\"><time>2026-05-01T08:00:00Z</time></trkpt>"
      "<trkpt lat=\"32.0530\" lon=\"35.2040\"><time>2026-05-01T08:05:00Z</time></trkpt>"
      "</trkseg><trkseg>"
      "<trkpt lat=\"32.0560\" lon=\"35.2070\"><time>2026-05-01T08:12:00Z</time></trkpt>"
      "</trkseg></trk></gpx>\n");
  QTest::newRow("GPX of waypoints, a route and a track, with notes")
      << "Image11" << QStringList{"mixed.gpx"} << QStringList{gpx}
      << QStringList{"mixed.UPT, .RTE, .LOG", "segment"};
  QTest::newRow("a batch of three files")
      << "drop" << QStringList{"a.upt", "b.upt", "c.upt"}
      << QStringList{QString::fromStdString(north), QString::fromStdString(north),
                     QString::fromStdString(waypoints)}
      << QStringList{"a.TXT", "b.TXT", "c.TXT"};
  const std::string southWest =
      "$PMGNWPL,3203.456,S,05812.345,W,0000,M,SOUTH,,a*00\r\n"
      "$PMGNWPL,3203.600,S,05812.000,W,0000,M,NORTH,,a*00\r\n";
  QTest::newRow("south and west") << "Image2" << QStringList{"sw.upt"}
                                  << QStringList{QString::fromStdString(southWest)}
                                  << QStringList{"2 points held as north/east below 100\u00b0"};
}

// Check fix for a drawing under the text, figures wrapped into it and a scale bar gone.
// Run at every scale: after a run the screen holds at most five lines, and the drawing lies in
// the band below them, no pixel of it in any line's box; its scale bar is whole, every line fits.
// A click on the screen opens the notes box with the whole result; a drag of the window does not.
void ScreenTest::drawingKeepsBelowTheLines() {
  QFETCH(QString, how);
  QFETCH(QStringList, names);
  QFETCH(QStringList, files);
  QFETCH(QStringList, notes);
  TempDir dir;
  for (qsizetype i = 0; i < names.size(); ++i) {
    WriteFile(dir / names[i].toStdString(), files[i].toStdString());
  }
  if (how == "drop") {
    QCOMPARE(DragFiles(form_.get(), FileUrls(dir, names), QPoint(15, 200), true), Qt::CopyAction);
    QTRY_VERIFY(Lines(form_->ListBox3).contains("3 files converted"));
  } else {
    auto* key = form_->findChild<TImage*>(how);
    answer_ = dir / names.front().toStdString();
    PointAt(key, QPoint(5, 5));
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(5, 5));
  }
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  TListBox* panel = form_->ListBox3;
  const QStringList lines = Lines(panel);
  QVERIFY2(lines.size() <= kPanelMaxLines, qPrintable(lines.join(" | ")));
  QVERIFY(155 - kPanelLineHeight * lines.size() >= 0.45 * 155);
  QCOMPARE(LineTooWide(panel), QString());
  QVERIFY(lines.contains("Convertion Completed."));

  const QImage shot = panel->grab().toImage();
  const qreal ratio = panel->devicePixelRatioF();
  for (int line = 0; line < static_cast<int>(panel->Count()); ++line) {
    const QString drawn = DrawnOverLine(panel, shot, line);
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn + " | " + lines.join(" | ")));
  }
  // The drawing, below the lines: the cyan dots of the waypoints, and the scale bar with its
  // label in the band at the bottom, whole (its label's last letter short of the panel's edge).
  const int textBottom = qCeil(kPanelLineHeight * lines.size() * ratio);
  int dots = 0, barPixels = 0, barRight = 0, longestRun = 0;
  for (int y = textBottom; y < shot.height(); ++y) {
    int run = 0;
    for (int x = 0; x < shot.width(); ++x) {
      const QColor colour = shot.pixelColor(x, y);
      dots += colour.blue() > 150 && colour.red() < 100;
      const bool bar = Yellow(colour) && y > shot.height() - 20 * ratio;
      run = bar ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
      if (bar) {
        ++barPixels;
        barRight = std::max(barRight, x);
      }
    }
  }
  QVERIFY2(dots > 10 * ratio * ratio, qPrintable(QString::number(dots)));
  QVERIFY2(longestRun >= 8 * ratio, qPrintable(QString::number(longestRun)));
  QVERIFY2(barRight < shot.width() - 2, qPrintable(QString::number(barRight)));
  QVERIFY(barPixels > longestRun);

  // A click on the screen: the notes box, beside the receiver.
  QVERIFY(form_->NotesBox() == nullptr);
  QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, QPoint(60, 120));
  QWidget* box = form_->NotesBox();
  QVERIFY(box != nullptr);
  // Beside the receiver, where the screen has room for both.
  if (form_->screen()->availableGeometry().width() >= form_->width() + 2 * (240 + 8)) {
    QVERIFY(!box->frameGeometry().intersects(form_->frameGeometry()));
  }
  const QString text = static_cast<QPlainTextEdit*>(box)->toPlainText();
  for (const QString& note : notes) QVERIFY2(text.contains(note), qPrintable(text));
  const RunResult* result = form_->ShownResult();
  QVERIFY(result != nullptr);
  for (const RunResult::Note& note : result->notes) {
    QVERIFY2(text.contains(QString::fromStdString(note.text)), qPrintable(text));
  }
  // The figures line ends with the count of the notes, on a line of its own at most.
  if (!ResultNotes(*result).isEmpty()) {
    QVERIFY2(lines.last().endsWith(" note") || lines.last().endsWith(" notes"),
             qPrintable(lines.join(" | ")));
  }
  // Escape closes it, and only it.
  QTest::keyClick(form_.get(), Qt::Key_Escape);
  QVERIFY(form_->NotesBox() == nullptr);
  QVERIFY(form_->isVisible());
  // F2 opens it too; a drag of the window by the screen closes it, and opens none.
  QTest::keyClick(form_.get(), Qt::Key_F2);
  QVERIFY(form_->NotesBox() != nullptr);
  const QPoint at = form_->pos();
  QTest::mousePress(panel->viewport(), Qt::LeftButton, {}, QPoint(60, 120));
  QTest::mouseMove(panel->viewport(), QPoint(90, 140));
  QTest::mouseRelease(panel->viewport(), Qt::LeftButton, {}, QPoint(60, 120));
  QCOMPARE(form_->pos(), at + QPoint(30, 20));
  QVERIFY(form_->NotesBox() == nullptr);
}

QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
