#include "Main.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "Application.h"
#include "FixedPrecisionText.h"
#include "MapConv.h"
#include "PalestineGrid.h"
#include "Placement.h"

namespace wayferry {

int DragStartX = 0;
int DragStartY = 0;
bool Dragging = false;

TForm1* Form1 = nullptr;

const char* const kBrowserProgram = WAYFERRY_BROWSER;
const char* const kMakerSiteAddress = WAYFERRY_MAKER_URL;
const char* const kProductPageAddress = WAYFERRY_PRODUCT_URL;

namespace {

// The window's fonts come with the program, so that it looks the same on every desktop.
QString BundledFontFamily() {
  static const QString family = [] {
    const int regular =
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    return families.isEmpty() ? QStringLiteral("Sans Serif") : families.constFirst();
  }();
  return family;
}

// A font by its character height in pixels, as the form gives heights (-11: 11 pixels).
QFont PixelFont(int pixels, bool bold) {
  QFont font(BundledFontFamily());
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

// The skin: the receiver's front, transparent around its rounded body.
constexpr QSize kSkinSize(214, 418);

// The skin drawn at a device pixel ratio over a background colour.
QImage RenderSkin(qreal ratio, const QColor& background) {
  QSvgRenderer renderer(QStringLiteral(":/skin.svg"));
  QImage image(static_cast<int>(std::ceil(kSkinSize.width() * ratio)),
               static_cast<int>(std::ceil(kSkinSize.height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  QPainter painter(&image);
  painter.scale(ratio, ratio);
  renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(kSkinSize)));
  painter.end();
  image.setDevicePixelRatio(ratio);
  return image;
}

// The skin's picture for a device pixel ratio, in the screen's own pixels. The half-covered
// pixels of the outline lie over the outline's own near-black, so that no other colour fringes
// the window's shape.
QPixmap SkinPicture(qreal ratio) {
  return QPixmap::fromImage(RenderSkin(ratio, QColor(11, 11, 12)));
}

// The window's shape: the pixels the skin covers at least half.
QRegion SkinShape() {
  const QImage skin = RenderSkin(1, Qt::transparent);
  QRegion shape;
  for (int y = 0; y < skin.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
    for (int x = 0; x < skin.width();) {
      while (x < skin.width() && qAlpha(row[x]) < 128) ++x;
      const int start = x;
      while (x < skin.width() && qAlpha(row[x]) >= 128) ++x;
      if (x > start) shape += QRect(start, y, x - start, 1);
    }
  }
  return shape;
}

// The keyboard shortcuts of the conversion keys, in the keypad's reading order.
QKeySequence ShortcutOf(ConversionKind kind) {
  switch (kind) {
    case ConversionKind::kWaypointsToText:
      return QKeySequence(Qt::CTRL | Qt::Key_1);
    case ConversionKind::kTextToWaypoints:
      return QKeySequence(Qt::CTRL | Qt::Key_2);
    case ConversionKind::kRoutesToText:
      return QKeySequence(Qt::CTRL | Qt::Key_3);
    case ConversionKind::kTextToRoutes:
      return QKeySequence(Qt::CTRL | Qt::Key_4);
    case ConversionKind::kTracksToText:
      return QKeySequence(Qt::CTRL | Qt::Key_5);
  }
  return {};
}
const QKeySequence kHelpShortcut(Qt::Key_F1);

// A key's tooltip: its hint, and the shortcut in brackets.
QString HintWithShortcut(const QString& hint, const QKeySequence& keys) {
  return QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText));
}

// The faces of the keys as the skin draws them, in the key areas' coordinates.
QPainterPath KeyFace(QSize area) {
  QPainterPath face;
  face.addRoundedRect(QRectF(1.5, 1.5, area.width() - 3, 22), 5, 5);
  return face;
}
QPainterPath RoundFace(QPointF centre, qreal radiusX, qreal radiusY) {
  QPainterPath face;
  face.addEllipse(centre, radiusX, radiusY);
  return face;
}

// The files of a drag, when it carries only files of this machine.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

// Accepts a drag of files as a copy: the program the files come from must never take the drop
// for a move and remove them.
bool AcceptFiles(QDropEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
    event->ignore();
    return false;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return true;
}

// The text shortened in its middle, with "..." (the status panel shows 8-bit text only), to at
// most `width` pixels.
QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  for (int room = width; room > 0; --room) {
    QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
    shown.replace(QChar(0x2026), QStringLiteral("..."));
    if (metrics.horizontalAdvance(shown) <= width) return shown;
  }
  return {};
}

QString Count(std::uint64_t number, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(number).arg(QString::fromLatin1(number == 1 ? one : many));
}

// A transparent click area with a hand pointer and, where it has one, a tooltip hint.
TImage* ClickArea(QWidget* form, const char* name, QRect place, const char* hint) {
  auto* area = new TImage(form, name);
  area->setGeometry(place);
  area->SetHandPointer();
  if (hint != nullptr) area->setToolTip(QString::fromLatin1(hint));
  return area;
}

TBitBtn* HiddenButton(QWidget* form, const char* name, QRect place, const char* caption) {
  auto* button = new TBitBtn(form, name, QString::fromLatin1(caption));
  button->setGeometry(place);
  button->hide();
  return button;
}

TListBox* EchoList(QWidget* form, const char* name, QRect place) {
  auto* list = new TListBox(form, name, 13);
  list->setGeometry(place);  // beyond the client area: never seen
  // Kept hidden as well, so that the toolkit does not lay out (once per line) a million echoed
  // lines that nobody can see; the lists hold and give their lines all the same.
  list->hide();
  return list;
}

}  // namespace

std::optional<ConversionKind> KindOfFile(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("upt")) return ConversionKind::kWaypointsToText;
  if (extension == QLatin1String("rte")) return ConversionKind::kRoutesToText;
  if (extension == QLatin1String("log")) return ConversionKind::kTracksToText;
  return std::nullopt;
}

QStringList ResultLines(ConversionKind kind, const RunResult& result, const QFontMetrics& metrics,
                        int width) {
  const QString name =
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(result.output))).fileName();
  QStringList lines{ElidedMiddle(name, metrics, width)};
  switch (kind) {
    case ConversionKind::kWaypointsToText:
    case ConversionKind::kRoutesToText:
    case ConversionKind::kTracksToText:
      lines << Count(result.convertedLines, "point", "points");
      break;
    case ConversionKind::kTextToWaypoints:
      lines << Count(result.convertedLines, "waypoint", "waypoints");
      break;
    case ConversionKind::kTextToRoutes:
      // The trailer is the route sentences and the terminator.
      lines << Count(result.convertedLines, "waypoint", "waypoints")
            << Count(result.trailerLines > 0 ? result.trailerLines - 1 : 0, "route line",
                     "route lines");
      break;
  }
  return lines;
}

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(Application->Title.isEmpty() ? QStringLiteral("Form1") : Application->Title);
  setFixedSize(212, 415);
  // At 390,240, unless the screen's free area there is too small for the whole window.
  const QPoint start(390, 240);
  QScreen* screen = QGuiApplication::screenAt(start);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  move(screen != nullptr ? PlaceWithin(size(), start, screen->availableGeometry()) : start);
  // Shaped as the receiver: the desktop shows around its rounded body.
  setMask(SkinShape() & QRegion(rect()));
  setAcceptDrops(true);  // the keys and the screen take none: drops come to the form
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(128, 128, 0));
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setFont(PixelFont(11, false));

  // Created in the form's order, so later ones lie above earlier ones.
  BitBtn1 = HiddenButton(this, "BitBtn1", {0, 32, 75, 25}, "UPT to TXT");
  BitBtn2 = HiddenButton(this, "BitBtn2", {128, 32, 75, 25}, "TXT to UPT");
  BitBtn3 = HiddenButton(this, "BitBtn3", {8, 64, 75, 25}, "RTE to TXT");
  BitBtn4 = HiddenButton(this, "BitBtn4", {128, 64, 75, 25}, "TXT to RTE");
  OpenDialog1 = new TOpenDialog(this);
  ListBox1 = EchoList(this, "ListBox1", {216, 216, 425, 177});
  ListBox2 = EchoList(this, "ListBox2", {216, 40, 425, 177});
  Image1 = new TImage(this, "Image1");
  Image1->SetPictureSource(SkinPicture);
  Image1->setGeometry(0, 0, 214, 418);
  Image2 = ClickArea(this, "Image2", {24, 328, 49, 25}, "Explorist to TurboCD");
  Image3 = ClickArea(this, "Image3", {144, 328, 41, 25}, "TurboCD to Explorist WayPoints");
  Image4 = ClickArea(this, "Image4", {40, 352, 41, 25}, "Explorist Route to TurboCD");
  Image5 = ClickArea(this, "Image5", {136, 352, 41, 25}, "TurboCD to Explorist Route");
  Image6 = ClickArea(this, "Image6", {88, 8, 41, 33}, nullptr);
  Image6->SetPressedFace(RoundFace({20.5, 16.5}, 15.6, 15.6));  // the compass rose's ring
  ListBox3 = new TListBox(this, "ListBox3", 16);
  ListBox3->setGeometry(30, 107, 155, 155);
  ListBox3->setFrameShape(QFrame::NoFrame);
  ListBox3->setFont(PixelFont(11, true));
  ListBox3->setStyleSheet(
      QStringLiteral("QListView { background: rgb(128,128,0); color: rgb(255,255,0); }"
                     "QListView::item { height: 16px; padding: 0px; color: rgb(255,255,0); }"));
  ListBox3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListBox3->EnableMouseEvents();
  Image7 = ClickArea(this, "Image7", {24, 264, 169, 49}, nullptr);
  Image8 = ClickArea(this, "Image8", {56, 376, 33, 25}, "Explorist Track to TurboCD Waypoints");
  Image9 = ClickArea(this, "Image9", {88, 328, 41, 33}, "HELP");
  Image9->SetPressedFace(RoundFace({20.5, 16.5}, 19.5, 15.5));
  Image10 = ClickArea(this, "Image10", {32, 56, 161, 57}, nullptr);
  // The keys' tooltips name their shortcuts too.
  for (const auto& [key, kind] : ConversionKeys()) {
    key->setToolTip(HintWithShortcut(key->toolTip(), ShortcutOf(kind)));
    key->SetPressedFace(KeyFace(key->size()));
  }
  Image9->setToolTip(HintWithShortcut(Image9->toolTip(), kHelpShortcut));
  BitBtn5 = HiddenButton(this, "BitBtn5", {72, 376, 75, 25}, "BitBtn5");
  BitBtn5->setEnabled(false);
  BitBtn6 = HiddenButton(this, "BitBtn6", {72, 352, 75, 25}, "BitBtn6");
  BitBtn6->setEnabled(false);

  // The form's wiring of events to handlers.
  using namespace std::placeholders;
  BitBtn1->OnClick = [this](QObject* s) { BitBtn1Click(s); };
  BitBtn2->OnClick = [this](QObject* s) { BitBtn2Click(s); };
  BitBtn3->OnClick = [this](QObject* s) { BitBtn3Click(s); };
  BitBtn4->OnClick = [this](QObject* s) { BitBtn4Click(s); };
  BitBtn5->OnClick = [this](QObject* s) { BitBtn5Click(s); };
  BitBtn6->OnClick = [this](QObject* s) { BitBtn6Click(s); };
  const TMouseEvent dragDown = std::bind(&TForm1::Image1MouseDown, this, _1, _2, _3, _4, _5);
  const TMouseMoveEvent dragMove = std::bind(&TForm1::Image1MouseMove, this, _1, _2, _3, _4);
  const TMouseEvent dragUp = std::bind(&TForm1::Image1MouseUp, this, _1, _2, _3, _4, _5);
  for (MouseEvents* handle : std::initializer_list<MouseEvents*>{Image1, Image7, ListBox3}) {
    handle->OnMouseDown = dragDown;
    handle->OnMouseMove = dragMove;
    handle->OnMouseUp = dragUp;
  }
  Image2->OnClick = [this](QObject* s) { BitBtn1Click(s); };
  Image2->OnMouseMove = std::bind(&TForm1::Image2MouseMove, this, _1, _2, _3, _4);
  Image3->OnClick = [this](QObject* s) { BitBtn2Click(s); };
  Image3->OnMouseMove = std::bind(&TForm1::Image3MouseMove, this, _1, _2, _3, _4);
  Image4->OnClick = [this](QObject* s) { BitBtn3Click(s); };
  Image4->OnMouseMove = std::bind(&TForm1::Image4MouseMove, this, _1, _2, _3, _4);
  Image5->OnClick = [this](QObject* s) { BitBtn4Click(s); };
  Image5->OnMouseMove = std::bind(&TForm1::Image5MouseMove, this, _1, _2, _3, _4);
  Image6->OnClick = [this](QObject* s) { Image6Click(s); };
  Image6->OnMouseMove = std::bind(&TForm1::Image6MouseMove, this, _1, _2, _3, _4);
  Image7->OnClick = [this](QObject* s) { Image7Click(s); };
  Image8->OnClick = [this](QObject* s) { Image8Click(s); };
  Image8->OnMouseMove = std::bind(&TForm1::Image8MouseMove, this, _1, _2, _3, _4);
  Image9->OnClick = [this](QObject* s) { Image9Click(s); };
  Image9->OnMouseMove = std::bind(&TForm1::Image9MouseMove, this, _1, _2, _3, _4);
  Image10->OnClick = [this](QObject* s) { Image10Click(s); };

  AddShortcuts();

  Clock = &systemClock_;
  StartBrowser = StartProgram;
  if (Form1 == nullptr) Form1 = this;
}

std::array<std::pair<TImage*, ConversionKind>, 5> TForm1::ConversionKeys() const {
  return {{{Image2, ConversionKind::kWaypointsToText},
           {Image3, ConversionKind::kTextToWaypoints},
           {Image4, ConversionKind::kRoutesToText},
           {Image5, ConversionKind::kTextToRoutes},
           {Image8, ConversionKind::kTracksToText}}};
}

void TForm1::AddShortcuts() {
  const auto add = [this](const QKeySequence& keys, std::function<void()> command) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this,
            [command = std::move(command)] { Application->Guard(command); });
  };
  add(QKeySequence(Qt::Key_Escape), [this] { Image6Click(this); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { Image6Click(this); });
  add(kHelpShortcut, [this] { Image9Click(this); });
  for (const auto& [key, kind] : ConversionKeys()) {
    // As pointing at the key and clicking it: its caption, then its dialog.
    add(ShortcutOf(kind), [this, kind = kind] {
      ShowCaption(kind);
      PressKey(kind);
    });
  }
}

TForm1::~TForm1() {
  delete OpenDialog1;
  if (Form1 == this) Form1 = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Conversions

void TForm1::Convert(ConversionKind kind) {
  const ConversionKindInfo& info = KindInfo(kind);
  OpenDialog1->FilterDescription = QString::fromLatin1(info.filterDescription);
  OpenDialog1->FilterPattern = QString::fromLatin1(info.filterPattern);
  if (!OpenDialog1->Execute()) return;
  ConvertFile(kind, OpenDialog1->FileName);
}

void TForm1::ConvertFile(ConversionKind kind, const QString& path) {
  // A busy pointer while the run lasts, gone however the run ends (before any error box).
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restoreCursor;
  // The echo lists take the run's lines in one step at its end, however it ends.
  ListBox1->BeginUpdate();
  ListBox2->BeginUpdate();
  struct EndUpdates {
    TForm1* form;
    ~EndUpdates() {
      form->ListBox2->EndUpdate();
      form->ListBox1->EndUpdate();
    }
  } endUpdates{this};
  ConversionRun run(*ListBox1, *ListBox2, *ListBox3, *Clock);
  const RunResult result = run.Run(kind, QFile::encodeName(path).toStdString());
  AddLines(ResultLines(kind, result, ListBox3->fontMetrics(), PanelTextWidth()));
}

void TForm1::ConvertFiles(ConversionKind kind, const QStringList& paths) {
  QList<QPair<ConversionKind, QString>> runs;
  for (const QString& path : paths) runs.append({kind, path});
  RunAll(runs);
}

void TForm1::OpenFiles(const QStringList& paths) {
  QList<QPair<ConversionKind, QString>> runs;
  for (const QString& path : paths) {
    const std::optional<ConversionKind> kind = KindOfFile(path);
    if (!kind) {
      // Nothing runs: a drop or a command line that converts only some of its files would be
      // harder to take in than one that converts none and says why.
      ListBox3->Clear();
      AddLines(
          {ElidedMiddle(QFileInfo(path).fileName(), ListBox3->fontMetrics(), PanelTextWidth())});
      if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
        AddLines({QStringLiteral("Drop text files on"), QStringLiteral("TXT>WPT or TXT>RTE")});
      } else {
        AddLines({QStringLiteral("Unknown kind of file:"), QStringLiteral("drop it on its key")});
      }
      return;
    }
    runs.append({*kind, path});
  }
  RunAll(runs);
}

void TForm1::RunAll(const QList<QPair<ConversionKind, QString>>& runs) {
  qsizetype converted = 0;
  for (const auto& [kind, path] : runs) {
    const bool completed = Application->Guard([&, kind = kind, path = path] {
      ShowCaption(kind);
      ConvertFile(kind, path);
    });
    if (completed) ++converted;
  }
  if (runs.size() > 1) {
    AddLines({converted == runs.size()
                  ? QStringLiteral("%1 files converted").arg(runs.size())
                  : QStringLiteral("%1 of %2 files converted").arg(converted).arg(runs.size())});
  }
}

std::optional<ConversionKind> TForm1::ConversionKeyAt(QPoint at) const {
  for (const auto& [key, kind] : ConversionKeys()) {
    if (key->geometry().contains(at)) return kind;
  }
  return std::nullopt;
}

void TForm1::PressKey(ConversionKind kind) {
  switch (kind) {
    case ConversionKind::kWaypointsToText:
      BitBtn1Click(this);
      break;
    case ConversionKind::kTextToWaypoints:
      BitBtn2Click(this);
      break;
    case ConversionKind::kRoutesToText:
      BitBtn3Click(this);
      break;
    case ConversionKind::kTextToRoutes:
      BitBtn4Click(this);
      break;
    case ConversionKind::kTracksToText:
      Image8Click(this);
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Drops

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

// While files are dragged over a conversion key, the status panel shows its caption; over the
// rest of the window, as the pointer's moves over the body do, it shows nothing.
void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  Application->Guard([&] {
    if (!AcceptFiles(event)) return;
    if (const std::optional<ConversionKind> kind = ConversionKeyAt(event->position().toPoint())) {
      ShowCaption(*kind);
    } else {
      ListBox3->Clear();
    }
  });
}

void TForm1::dropEvent(QDropEvent* event) {
  Application->Guard([&] {
    if (!AcceptFiles(event)) return;
    const QStringList files = LocalFiles(event->mimeData());
    const std::optional<ConversionKind> kind = ConversionKeyAt(event->position().toPoint());
    // The files are converted once the drop is over, so that the program they came from is not
    // kept waiting by the runs or by an error box.
    QTimer::singleShot(0, this, [this, files, kind] {
      Application->Guard([&] {
        if (kind) {
          ConvertFiles(*kind, files);
        } else {
          OpenFiles(files);
        }
      });
    });
  });
}

void TForm1::BitBtn1Click(QObject*) {
  Convert(ConversionKind::kWaypointsToText);
}
void TForm1::BitBtn2Click(QObject*) {
  Convert(ConversionKind::kTextToWaypoints);
}
void TForm1::BitBtn3Click(QObject*) {
  Convert(ConversionKind::kRoutesToText);
}
void TForm1::BitBtn4Click(QObject*) {
  Convert(ConversionKind::kTextToRoutes);
}
void TForm1::Image8Click(QObject*) {
  Convert(ConversionKind::kTracksToText);
}

// ---------------------------------------------------------------------------------------------
// Exit, dragging, captions, help, links

void TForm1::Image6Click(QObject*) {
  hide();
  Form1->close();
  // Closing a hidden window does not end the event loop by itself.
  QApplication::quit();
}

namespace {

// Where a point of a control is on the desktop.
QPoint PointerAt(QObject* control, int x, int y) {
  auto* widget = qobject_cast<QWidget*>(control);
  return widget != nullptr ? widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
}

}  // namespace

void TForm1::Image1MouseDown(QObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  DragStartX = X;
  DragStartY = Y;
  Dragging = true;
  pressPointer_ = PointerAt(Sender, X, Y);
  dragTravel_ = 0;
}

void TForm1::Image1MouseMove(QObject* Sender, TShiftState, int X, int Y) {
  if (Dragging) {
    dragTravel_ =
        std::max(dragTravel_, (PointerAt(Sender, X, Y) - pressPointer_).manhattanLength());
    move(x() + (X - DragStartX), y());
    move(x(), y() + (Y - DragStartY));
  }
  ListBox3->Clear();
}

void TForm1::Image1MouseUp(QObject*, TMouseButton, TShiftState, int, int) {
  Dragging = false;
  dragTravel_ = 0;  // after the click, which comes first
}

void TForm1::ShowCaption(std::initializer_list<std::string_view> lines) {
  ListBox3->Clear();
  for (const std::string_view line : lines) ListBox3->Add(line);
}

void TForm1::ShowCaption(ConversionKind kind) {
  switch (kind) {
    case ConversionKind::kWaypointsToText:
      return Image2MouseMove(this, {}, 0, 0);
    case ConversionKind::kTextToWaypoints:
      return Image3MouseMove(this, {}, 0, 0);
    case ConversionKind::kRoutesToText:
      return Image4MouseMove(this, {}, 0, 0);
    case ConversionKind::kTextToRoutes:
      return Image5MouseMove(this, {}, 0, 0);
    case ConversionKind::kTracksToText:
      return Image8MouseMove(this, {}, 0, 0);
  }
}

// The status panel holds 8-bit text: a character beyond Latin-1 shows as "?", and so does a
// control character.
void TForm1::AddLines(const QStringList& lines) {
  for (const QString& line : lines) {
    QByteArray text = line.toLatin1();
    for (char& c : text) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 32 || code == 127) c = '?';
    }
    ListBox3->Add(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  }
}

int TForm1::PanelTextWidth() const {
  // The item view insets its text by the focus frame's margin and one pixel on either side.
  const int margin =
      ListBox3->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox3) + 1;
  return ListBox3->viewport()->width() - 2 * margin;
}

void TForm1::Image2MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Explorist Way Points", "to Turbo CD"});
}
void TForm1::Image3MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Turbo CD to", "Explorist Way Points"});
}
void TForm1::Image4MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Explorist Route", "to Turbo CD"});
}
void TForm1::Image5MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Turbo CD", "to Explorist Route"});
}
void TForm1::Image6MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Exit"});
}
void TForm1::Image8MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Explorist track", "to TurboCD Waypoints"});
}
void TForm1::Image9MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"HELP"});
}

void TForm1::Image9Click(QObject*) {
  Application->HelpFile = QStringLiteral("WAYFERRY HELP2.hlp");
  Application->HelpContext(1);
}

void TForm1::OpenLink(const char* address) {
  // The address goes to the browser as its single argument; no shell sees it.
  if (!StartBrowser(QString::fromUtf8(kBrowserProgram), {QString::fromUtf8(address)})) {
    ListBox3->Clear();
    ListBox3->Add(kNoBrowserLine);
  }
}

void TForm1::Image7Click(QObject*) {
  // A press on the banner that dragged the window was a drag, not a click.
  if (dragTravel_ >= QApplication::startDragDistance()) return;
  OpenLink(kMakerSiteAddress);
}
void TForm1::Image10Click(QObject*) {
  OpenLink(kProductPageAddress);
}

// ---------------------------------------------------------------------------------------------
// Projection self-tests (hidden, disabled buttons)

void TForm1::BitBtn5Click(QObject*) {
  std::int32_t zone = 0;
  double northing = 0, easting = 0;
  LatLonToUTM(0, 32.164462, 34.817097, zone, northing, easting, 0);
  ListBox3->Add(FixedPrecisionText(northing, 7, 0));
  ListBox3->Add(FixedPrecisionText(easting, 6, 0));
  double latitude = 0, longitude = 0;
  UTMToLatLon(0, latitude, longitude, zone, 3560112, 671340);
  ListBox3->Add(FixedPrecisionText(latitude, 12, 8));
  ListBox3->Add(FixedPrecisionText(longitude, 12, 8));
}

void TForm1::BitBtn6Click(QObject*) {
  GridPoint grid{};
  LatLonToPalestineGrid({34.817094582222225, 32.16446205416667}, grid);
  ListBox3->Add(FixedPrecisionText(grid.x, 7, 0));
  ListBox3->Add(FixedPrecisionText(grid.y, 7, 0));
}

}  // namespace wayferry
