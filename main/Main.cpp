// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "main/Main.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QSvgRenderer>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/qt/Application.h"
#include "convert/Errors.h"
#include "platform/FixedPrecisionText.h"
#include "MapConv/MapConv.h"
#include "main/MapPage.h"
#include "MapConv/PalestineGrid.h"
#include "platform/qt/Placement.h"

namespace wayferry {

DragState Drag;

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

const QKeySequence kHelpShortcut(Qt::Key_F1);

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A conversion key's shortcut: Ctrl and its digit.
QKeySequence ShortcutOf(const KeyRow& key) {
  return QKeySequence(
      QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(Qt::Key_0 + key.shortcut)));
}

// A key's tooltip: its hint, and the shortcut in brackets.
QString HintWithShortcut(const QString& hint, const QKeySequence& keys) {
  return QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText));
}

// The handler pair of each conversion key, found by the name of its click handler in the key's
// row: the click that its area, its shortcut (and its hidden button, where it has one) run, and
// the pointer movement over its area. A new key is a row of the table and a pair here.
struct KeyHandlers {
  std::string_view name;
  void (TForm1::*click)(QObject*);
  void (TForm1::*move)(QObject*, TShiftState, int, int);
};
constexpr KeyHandlers kKeyHandlers[] = {
    {"BitBtn1Click", &TForm1::BitBtn1Click, &TForm1::Image2MouseMove},
    {"BitBtn2Click", &TForm1::BitBtn2Click, &TForm1::Image3MouseMove},
    {"BitBtn3Click", &TForm1::BitBtn3Click, &TForm1::Image4MouseMove},
    {"BitBtn4Click", &TForm1::BitBtn4Click, &TForm1::Image5MouseMove},
    {"Image8Click", &TForm1::Image8Click, &TForm1::Image8MouseMove},
    {"Image11Click", &TForm1::Image11Click, &TForm1::Image11MouseMove},
};

const KeyHandlers& HandlersOf(const KeyRow& key) {
  for (const KeyHandlers& handlers : kKeyHandlers) {
    if (handlers.name == key.handler) return handlers;
  }
  qFatal("The key %s has no handlers", qPrintable(Latin1(key.area)));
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

// The files of a drag when it carries only files of this machine and may be taken as a copy: the
// drag is then accepted as a copy (the program the files come from must never take the drop for
// a move and remove them); otherwise it is refused and there are none.
QStringList TakeFiles(QDropEvent* event) {
  QStringList files;
  const QMimeData* data = event->mimeData();
  if (data != nullptr && data->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
    for (const QUrl& url : data->urls()) {
      if (!url.isLocalFile()) {
        files.clear();
        break;
      }
      files << url.toLocalFile();
    }
  }
  if (files.isEmpty()) {
    event->ignore();
    return {};
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return files;
}

// The text shortened in its middle, with "...", to at most `width` pixels.
QString ElidedMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width) return text;
  for (int room = width; room > 0; --room) {
    QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
    shown.replace(QChar(0x2026), QStringLiteral("..."));
    if (metrics.horizontalAdvance(shown) <= width) return shown;
  }
  return {};
}

// A dialog's patterns as a sentence names them: "*.UPT, *.RTE, *.LOG or *.GPX".
std::string PatternsInWords(std::string_view patterns) {
  QStringList each = Latin1(patterns).split(u';');
  const QString last = each.takeLast();
  return (each.isEmpty() ? last : each.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last)
      .toStdString();
}

QString Count(std::uint64_t number, std::string_view one, std::string_view many) {
  return QStringLiteral("%1 %2").arg(number).arg(Latin1(number == 1 ? one : many));
}

// A transparent click area with a hand pointer and, where it has one, a tooltip hint.
TImage* ClickArea(QWidget* form, const QString& name, QRect place, const QString& hint) {
  auto* area = new TImage(form, name);
  area->setGeometry(place);
  area->SetHandPointer();
  area->setToolTip(hint);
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

// Where a point of a control is on the desktop.
QPoint PointerAt(QObject* control, int x, int y) {
  auto* widget = qobject_cast<QWidget*>(control);
  return widget != nullptr ? widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
}

}  // namespace

// The texts joined by ", " into as few lines of `width` pixels as hold them, a text being cut
// only when it is too wide alone.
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
  std::string_view stem;
  for (const std::string_view output :
       result.outputs.empty() ? std::vector<std::string>{result.output} : result.outputs) {
    const std::string_view name = output.substr(output.find_last_of('/') + 1);
    const std::size_t dot = name.find_last_of('.');
    const std::string_view ownStem = name.substr(0, dot);
    if (!stem.empty() && dot != std::string_view::npos && ownStem == stem) {
      names << LineText(name.substr(dot));
    } else {
      names << LineText(name);
      stem = names.size() == 1 ? ownStem : std::string_view();
    }
  }
  QStringList lines = Packed(names, metrics, width);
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
  if (const std::uint64_t moved = result.pointsTextCannotHold; moved > 0) {
    lines << QStringLiteral("%1 %2 held as").arg(moved).arg(moved == 1 ? "point" : "points")
          << QStringLiteral("north/east below 100\u00b0");
  }
  QStringList notes;
  for (const RunResult::Note& note : result.notes) notes << LineText(note.shortText);
  lines << Packed(notes, metrics, width);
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

  // Created in the form's order, so later ones lie above earlier ones; the conversion keys, which
  // lie apart from every other area, from the table of keys.
  BitBtn1 = HiddenButton(this, "BitBtn1", {0, 32, 75, 25}, "UPT to TXT");
  BitBtn2 = HiddenButton(this, "BitBtn2", {128, 32, 75, 25}, "TXT to UPT");
  BitBtn3 = HiddenButton(this, "BitBtn3", {8, 64, 75, 25}, "RTE to TXT");
  BitBtn4 = HiddenButton(this, "BitBtn4", {128, 64, 75, 25}, "TXT to RTE");
  OpenDialog1 = new TOpenDialog(this);
  ListBox1 = EchoList(this, "ListBox1", {216, 216, 425, 177});
  ListBox2 = EchoList(this, "ListBox2", {216, 40, 425, 177});
  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetPictureSource(SkinPicture);
  Image1->setGeometry(0, 0, 214, 418);
  WireConversionKeys();
  const auto keyArea = [this](const char* name) {
    return findChild<TImage*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  };
  Image2 = keyArea("Image2");
  Image3 = keyArea("Image3");
  Image4 = keyArea("Image4");
  Image5 = keyArea("Image5");
  Image8 = keyArea("Image8");
  Image11 = keyArea("Image11");
  Image6 = ClickArea(this, QStringLiteral("Image6"), {88, 8, 41, 33}, {});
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
  ListBox3->PaintBehind = [this](QPainter& painter, const QRect& view) {
    PaintMapPageBehindLines(painter, view);
  };
  Image7 = ClickArea(this, QStringLiteral("Image7"), {24, 264, 169, 49}, {});
  Image9 = ClickArea(this, QStringLiteral("Image9"), {88, 328, 41, 33},
                     HintWithShortcut(QStringLiteral("HELP"), kHelpShortcut));
  Image9->SetPressedFace(RoundFace({20.5, 16.5}, 19.5, 15.5));
  Image10 = ClickArea(this, QStringLiteral("Image10"), {32, 56, 161, 57}, {});
  BitBtn5 = HiddenButton(this, "BitBtn5", {72, 376, 75, 25}, "BitBtn5");
  BitBtn5->setEnabled(false);
  BitBtn6 = HiddenButton(this, "BitBtn6", {72, 352, 75, 25}, "BitBtn6");
  BitBtn6->setEnabled(false);

  // The form's wiring of events to handlers (the conversion keys' areas are wired from the table).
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
  Image6->OnClick = [this](QObject* s) { Image6Click(s); };
  Image6->OnMouseMove = std::bind(&TForm1::Image6MouseMove, this, _1, _2, _3, _4);
  Image7->OnClick = [this](QObject* s) { Image7Click(s); };
  Image9->OnClick = [this](QObject* s) { Image9Click(s); };
  Image9->OnMouseMove = std::bind(&TForm1::Image9MouseMove, this, _1, _2, _3, _4);
  Image10->OnClick = [this](QObject* s) { Image10Click(s); };

  AddShortcuts();

  Clock = &systemClock_;
  AskReplace = [this](const QString& path) {
    return QMessageBox::question(
               this, Application->Title,
               QStringLiteral("%1 exists already.\nReplace it?").arg(QFileInfo(path).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  StartBrowser = StartProgram;
  if (Form1 == nullptr) Form1 = this;
}

void TForm1::WireConversionKeys() {
  for (const KeyRow& key : ConversionKeys()) {
    const KeyHandlers& handlers = HandlersOf(key);
    const QKeySequence shortcut = ShortcutOf(key);
    TImage* area = ClickArea(this, Latin1(key.area), {key.left, key.top, key.width, key.height},
                             HintWithShortcut(Latin1(key.hint), shortcut));
    area->SetPressedFace(KeyFace(area->size()));
    area->setAccessibleName(Latin1(key.face));
    area->OnClick = [this, click = handlers.click](QObject* sender) { (this->*click)(sender); };
    area->OnMouseMove = [this, move = handlers.move](QObject* sender, TShiftState shift, int x,
                                                     int y) { (this->*move)(sender, shift, x, y); };
    // As pointing at the key and clicking it: its caption, then its dialog.
    auto* keys = new QShortcut(shortcut, this);
    connect(keys, &QShortcut::activated, this, [this, area = key.area, click = handlers.click] {
      Application->Guard([&] {
        PointAtKey(area);
        (this->*click)(this);
      });
    });
  }
}

void TForm1::AddShortcuts() {
  const auto add = [this](const QKeySequence& keys, void (TForm1::*command)(QObject*)) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this,
            [this, command] { Application->Guard([&] { (this->*command)(this); }); });
  };
  add(QKeySequence(Qt::Key_Escape), &TForm1::Image6Click);
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Image6Click);
  add(kHelpShortcut, &TForm1::Image9Click);
}

TForm1::~TForm1() {
  delete OpenDialog1;
  if (Form1 == this) Form1 = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Conversions

void TForm1::PressKey(std::string_view area) {
  const KeyRow& key = *KeyOf(area);
  OpenDialog1->FilterDescription = Latin1(key.filterDescription);
  OpenDialog1->FilterPattern = Latin1(key.filterPattern);
  if (!OpenDialog1->Execute()) return;
  const QString path = OpenDialog1->FileName;
  const std::optional<ConversionKind> kind =
      KindOnKey(key.area, QFile::encodeName(path).toStdString());
  if (!kind) {
    // A name typed into the dialog of a key of several kinds tells none of them.
    report_.reset();
    throw EWrongKind("the key " + std::string(key.face) + " converts only files named " +
                         PatternsInWords(key.filterPattern),
                     QFile::encodeName(path).toStdString());
  }
  ConvertFile(*kind, path);
}

void TForm1::ConvertFile(ConversionKind kind, const QString& path, OutputLedger* ledger) {
  ConvertGroup({BatchItem{kind, QFile::encodeName(path).toStdString(), std::nullopt}}, ledger);
}

void TForm1::ConvertGroup(const std::vector<BatchItem>& group, OutputLedger* ledger) {
  const ConversionKind kind = group.front().kind;
  // A new run replaces what the panel reports: its key's caption stands where the report was, as
  // after pointing at the key.
  if (report_) ShowCaption(*KeyOf(kind));
  ++runsStarted_;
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
  auto figures = std::make_shared<Figures>();
  run.Points = figures.get();
  // A GPX conversion keeps an existing file unless the user says to replace it.
  run.MayReplace = [this](const std::string& output) {
    QApplication::restoreOverrideCursor();
    const bool replace =
        AskReplace && AskReplace(QFile::decodeName(QByteArray::fromStdString(output)));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return replace;
  };
  run.KeepAdvice = "it was kept, as asked";
  RunResult result = run.Run(group, ledger);
  QStringList lines = ResultLines(result, ListBox3->fontMetrics(), PanelTextWidth());
  if (const std::string figuresLine = ScreenLine(*figures); !figuresLine.empty()) {
    // Its parts are figures: one too wide for the panel goes on to a line of its own rather than
    // lose digits to an ellipsis.
    lines << Packed(
        QString::fromLatin1(figuresLine.data(), static_cast<qsizetype>(figuresLine.size()))
            .split(QStringLiteral(", ")),
        ListBox3->fontMetrics(), PanelTextWidth());
  }
  AddLines(lines);
  report_ = PanelReport{kind.Row().key, std::move(result), std::move(figures)};
  ListBox3->viewport()->update();
}

void TForm1::ConvertFiles(const QList<FileRun>& runs, std::string_view advice) {
  OutputLedger ledger{std::string(advice)};
  std::vector<BatchItem> items;
  for (const auto& [kind, path] : runs) {
    items.push_back({kind, QFile::encodeName(path).toStdString(), std::nullopt});
  }
  qsizetype converted = 0;
  // Receiver files of the batch that would write the same GPX go into it together.
  for (const std::vector<BatchItem>& group : GroupBatch(items)) {
    ShowCaption(*KeyOf(group.front().kind));
    try {
      ConvertGroup(group, &ledger);
      converted += static_cast<qsizetype>(group.size());
    } catch (...) {
      // Shown at once, and the batch goes on with the next file.
      Application->ShowFailure(std::current_exception());
    }
  }
  if (runs.size() > 1) {
    AddLines({converted == runs.size()
                  ? QStringLiteral("%1 files converted").arg(runs.size())
                  : QStringLiteral("%1 of %2 files converted").arg(converted).arg(runs.size())});
    // The count stays, also when the last file failed.
    if (!report_) report_ = PanelReport{runs.constLast().kind.Row().key, std::nullopt, nullptr};
  }
}

void TForm1::OpenFiles(const QStringList& paths) {
  ConvertGivenFiles(paths, nullptr, FilesFrom::kCommandLine);
}

void TForm1::ConvertGivenFiles(const QStringList& paths, const KeyRow* key, FilesFrom from) {
  if (paths.isEmpty()) return;
  const std::optional<QList<FileRun>> runs = RunsOf(paths, key, from);
  if (!runs) return;
  ConvertFiles(*runs, from == FilesFrom::kDrop ? "drop it on its own to replace it"
                                               : "open it on its own to replace it");
}

std::optional<QList<FileRun>> TForm1::RunsOf(const QStringList& paths, const KeyRow* key,
                                             FilesFrom from) {
  QList<FileRun> runs;
  for (const QString& path : paths) {
    const std::string name = QFile::encodeName(path).toStdString();
    if (const auto kind = key != nullptr ? KindOnKey(key->area, name) : KindOfFile(name)) {
      runs.append({*kind, path});
      continue;
    }
    // Nothing runs: files that are converted only in part would be harder to take in than none
    // converted and the reason said.
    ShowNotice(RefusalOf(path, key, from));
    return std::nullopt;
  }
  return runs;
}

QStringList TForm1::RefusalOf(const QString& path, const KeyRow* key, FilesFrom from) const {
  const QString name = QFileInfo(path).fileName();
  QStringList lines{ElidedMiddle(name, ListBox3->fontMetrics(), PanelTextWidth())};
  const bool dropped = from == FilesFrom::kDrop;
  if (!QFileInfo::exists(path)) {
    return lines << LineText(MessageText(InOutErrorMessage(io_error::kFileNotFound)));
  }
  if (key != nullptr) return lines << QStringLiteral("is not for the key") << Latin1(key->face);
  // A file that a key's dialog offers, of a kind that its key tells and its extension does not
  // (coordinate text can become waypoints or a route): those keys.
  QStringList faces;
  QString files;
  for (const KeyRow& offering : ConversionKeys()) {
    if (!FitsPattern(name, Latin1(offering.filterPattern))) continue;
    faces << Latin1(offering.face);
    if (files.isEmpty()) {
      files = Latin1(offering.filterDescription).section(QStringLiteral(" ("), 0, 0);
      files[0] = files[0].toLower();
    }
  }
  if (!faces.isEmpty()) {
    return lines
           << (dropped ? QStringLiteral("Drop %1 on") : QStringLiteral("Open %1 with")).arg(files)
           << faces.join(QStringLiteral(" or "));
  }
  return lines << QStringLiteral("Unknown kind of file:")
               << (dropped ? QStringLiteral("drop it on its key")
                           : QStringLiteral("open it with its key"));
}

const KeyRow* TForm1::ConversionKeyAt(QPoint at) const {
  for (const KeyRow& key : ConversionKeys()) {
    if (QRect(key.left, key.top, key.width, key.height).contains(at)) return &key;
  }
  return nullptr;
}

const RunResult* TForm1::ShownResult() const {
  return report_ && report_->result ? &*report_->result : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Drops

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

// While files are dragged over a conversion key, the status panel shows its caption; over the
// rest of the window it is as the pointer's moves over the body leave it.
void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  Application->Guard([&] {
    if (TakeFiles(event).isEmpty()) return;
    if (const KeyRow* key = ConversionKeyAt(event->position().toPoint())) {
      PointAtKey(key->area);
    } else {
      PointAtBody();
    }
  });
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList files = TakeFiles(event);
  if (files.isEmpty()) return;
  const KeyRow* key = ConversionKeyAt(event->position().toPoint());
  // The files are converted once the drop is over, so that the program they came from is not
  // kept waiting by the runs or by an error box.
  QTimer::singleShot(0, this, [this, files, key] {
    Application->Guard([&] { ConvertGivenFiles(files, key, FilesFrom::kDrop); });
  });
}

// ---------------------------------------------------------------------------------------------
// The conversion keys' handlers

void TForm1::BitBtn1Click(QObject*) {
  PressKey("Image2");
}
void TForm1::BitBtn2Click(QObject*) {
  PressKey("Image3");
}
void TForm1::BitBtn3Click(QObject*) {
  PressKey("Image4");
}
void TForm1::BitBtn4Click(QObject*) {
  PressKey("Image5");
}
void TForm1::Image8Click(QObject*) {
  PressKey("Image8");
}
void TForm1::Image11Click(QObject*) {
  PressKey("Image11");
}
void TForm1::Image2MouseMove(QObject*, TShiftState, int, int) {
  PointAtKey("Image2");
}
void TForm1::Image3MouseMove(QObject*, TShiftState, int, int) {
  PointAtKey("Image3");
}
void TForm1::Image4MouseMove(QObject*, TShiftState, int, int) {
  PointAtKey("Image4");
}
void TForm1::Image5MouseMove(QObject*, TShiftState, int, int) {
  PointAtKey("Image5");
}
void TForm1::Image8MouseMove(QObject*, TShiftState, int, int) {
  PointAtKey("Image8");
}
void TForm1::Image11MouseMove(QObject*, TShiftState, int, int) {
  PointAtKey("Image11");
}

// ---------------------------------------------------------------------------------------------
// Exit, dragging, captions, help, links

void TForm1::Image6Click(QObject*) {
  hide();
  Form1->close();
  // Closing a hidden window does not end the event loop by itself.
  QApplication::quit();
}

void TForm1::Image1MouseDown(QObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  Drag.DragStartX = X;
  Drag.DragStartY = Y;
  Drag.Dragging = true;
  Drag.pressedAt = PointerAt(Sender, X, Y);
  Drag.travel = 0;
}

void TForm1::Image1MouseMove(QObject* Sender, TShiftState, int X, int Y) {
  if (Drag.Dragging) {
    Drag.travel =
        std::max(Drag.travel, (PointerAt(Sender, X, Y) - Drag.pressedAt).manhattanLength());
    // Both edges in one move, so that the window goes straight to where the pointer leads.
    move(x() + (X - Drag.DragStartX), y() + (Y - Drag.DragStartY));
    // A real drag, not the tremor of a click, replaces what the panel reports.
    if (Drag.travel >= QApplication::startDragDistance()) report_.reset();
  }
  PointAtBody();
}

void TForm1::Image1MouseUp(QObject*, TMouseButton, TShiftState, int, int) {
  Drag.Dragging = false;
  Drag.travel = 0;  // after the click, which comes first
}

void TForm1::PointAtKey(std::string_view area) {
  if (report_ && report_->key == area) return;
  ShowCaption(*KeyOf(area));
}

void TForm1::PointAtBody() {
  if (!report_) ListBox3->Clear();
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

void TForm1::ShowNotice(const QStringList& lines) {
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

void TForm1::PaintMapPageBehindLines(QPainter& painter, const QRect& view) const {
  if (!report_ || !report_->figures) return;
  // The drawing takes the lower half of the screen at least, and more where the lines leave
  // room; where they reach into it, it is drawn in a quieter tone behind them.
  const int lineHeight = 16;
  const int textBottom = static_cast<int>(ListBox3->Count()) * lineHeight;
  const int top = std::min(textBottom, view.height() / 2);
  PaintMapPage(painter, QRectF(view.left(), view.top() + top, view.width(), view.height() - top),
               QRectF(view.left(), view.top(), view.width(), textBottom), *report_->figures);
}

int TForm1::PanelTextWidth() const {
  // The item view insets its text by the focus frame's margin and one pixel on either side.
  const int margin =
      ListBox3->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListBox3) + 1;
  return ListBox3->viewport()->width() - 2 * margin;
}

void TForm1::Image6MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Exit"});
}
void TForm1::Image9MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"HELP"});
}

void TForm1::Image9Click(QObject*) {
  Application->HelpFile = QStringLiteral("WAYFERRY HELP2.hlp");
  Application->HelpContext(1);
}

void TForm1::OpenLink(const char* address) {
  // The address goes to the browser as its single argument; no shell sees it. The browser's
  // failure may come at once or when it ends: it is said unless a run has started since, whose
  // report it must not replace.
  const std::uint64_t runsBefore = runsStarted_;
  StartBrowser(QString::fromUtf8(kBrowserProgram), {QString::fromUtf8(address)},
               [form = QPointer<TForm1>(this), runsBefore] {
                 if (form == nullptr || form->runsStarted_ != runsBefore) return;
                 Application->Guard([&] { form->ShowNotice({Latin1(kNoBrowserLine)}); });
               });
}

void TForm1::Image7Click(QObject*) {
  // A press on the banner that dragged the window was a drag, not a click.
  if (Drag.travel >= QApplication::startDragDistance()) return;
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
