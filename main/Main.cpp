// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// TForm1: the window and its components, the runs its commands end in, and the handlers of the
// components that are not conversion keys (exit, dragging, help, the web links, the self-tests).
// The conversion keys are wired in KeyWiring.cpp, the status panel is filled in StatusPanel.cpp
// and dropped or named files are taken in Drops.cpp.
#include "main/Main.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "convert/FiguresText.h"
#include "convert/TextPrims.h"
#include "MapConv/MapConv.h"
#include "MapConv/PalestineGrid.h"
#include "main/Skin.h"
#include "main/StatusPanel.h"
#include "platform/FixedPrecisionText.h"
#include "platform/qt/Application.h"
#include "platform/qt/Placement.h"

namespace wayferry {

DragState Drag;

TForm1* Form1 = nullptr;

const char* const kBrowserProgram = WAYFERRY_BROWSER;
const char* const kMakerSiteAddress = WAYFERRY_MAKER_URL;
const char* const kProductPageAddress = WAYFERRY_PRODUCT_URL;

namespace {

// The window: its client area, and where it starts on the desktop.
constexpr QSize kFormSize(212, 415);
constexpr QPoint kFormStart(390, 240);

// The echo lists' line height, in pixels.
constexpr int kEchoLineHeight = 13;

const QKeySequence kHelpShortcut(Qt::Key_F1);
const QKeySequence kNotesShortcut(Qt::Key_F2);

TBitBtn* HiddenButton(QWidget* form, const char* name, QRect place, const char* caption) {
  auto* button = new TBitBtn(form, name, QString::fromLatin1(caption));
  button->setGeometry(place);
  button->hide();
  return button;
}

TListBox* EchoList(QWidget* form, const char* name, QRect place) {
  auto* list = new TListBox(form, name, kEchoLineHeight);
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

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  SetUpWindow();
  CreateComponents();
  WireHandlers();
  AddShortcuts();
  Clock = &systemClock_;
  AskReplace = [this](const QString& path) {
    return QMessageBox::question(
               this, Application->Title,
               QStringLiteral("%1 exists already.\nReplace it?").arg(QFileInfo(path).fileName()),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  StartBrowser = StartProgram;
  SetUpReceiverWatch();
  if (Form1 == nullptr) Form1 = this;
}

TForm1::~TForm1() {
  delete OpenDialog1;
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::SetUpWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(Application->Title.isEmpty() ? QStringLiteral("Form1") : Application->Title);
  setFixedSize(kFormSize);
  // At its start, unless the screen's free area there is too small for the whole window.
  QScreen* screen = QGuiApplication::screenAt(kFormStart);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  move(screen != nullptr ? PlaceWithin(size(), kFormStart, screen->availableGeometry())
                         : kFormStart);
  // Shaped as the receiver: the desktop shows around its rounded body.
  setMask(SkinShape() & QRegion(rect()));
  setAcceptDrops(true);  // the keys and the screen take none: drops come to the form
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kPanelBackground);
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setFont(PixelFont(kFontPixels, false));
}

void TForm1::CreateComponents() {
  // Created in the form's order, so later ones lie above earlier ones; the conversion keys, which
  // overlap no other area, all at Image2's place in that order.
  BitBtn1 = HiddenButton(this, "BitBtn1", {0, 32, 75, 25}, "UPT to TXT");
  BitBtn2 = HiddenButton(this, "BitBtn2", {128, 32, 75, 25}, "TXT to UPT");
  BitBtn3 = HiddenButton(this, "BitBtn3", {8, 64, 75, 25}, "RTE to TXT");
  BitBtn4 = HiddenButton(this, "BitBtn4", {128, 64, 75, 25}, "TXT to RTE");
  OpenDialog1 = new TOpenDialog(this);
  ListBox1 = EchoList(this, "ListBox1", {216, 216, 425, 177});
  ListBox2 = EchoList(this, "ListBox2", {216, 40, 425, 177});
  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetPictureSource(SkinPicture);
  Image1->setGeometry(QRect(QPoint(0, 0), kSkinSize));
  WireConversionKeys();
  Image6 = ClickArea(this, QStringLiteral("Image6"), {88, 8, 41, 33});
  Image6->SetPressedFace(CompassRoseFace());
  ListBox3 = CreateStatusPanel();
  Image7 = ClickArea(this, QStringLiteral("Image7"), {24, 264, 169, 49});
  Image9 = ClickArea(this, QStringLiteral("Image9"), {88, 328, 41, 33}, QStringLiteral("HELP"),
                     kHelpShortcut);
  Image9->SetPressedFace(HelpKeyFace());
  Image10 = ClickArea(this, QStringLiteral("Image10"), {32, 56, 161, 57});
  BitBtn5 = HiddenButton(this, "BitBtn5", {72, 376, 75, 25}, "BitBtn5");
  BitBtn5->setEnabled(false);
  BitBtn6 = HiddenButton(this, "BitBtn6", {72, 352, 75, 25}, "BitBtn6");
  BitBtn6->setEnabled(false);
}

void TForm1::WireHandlers() {
  using namespace std::placeholders;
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
}

void TForm1::AddShortcuts() {
  const auto add = [this](const QKeySequence& keys, void (TForm1::*command)(QObject*)) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this,
            [this, command] { Application->Guard([&] { (this->*command)(this); }); });
  };
  // Escape closes the notes box first, and then the program.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    Application->Guard([this] { NotesBox() != nullptr ? CloseNotes() : Image6Click(this); });
  });
  auto* notes = new QShortcut(kNotesShortcut, this);
  connect(notes, &QShortcut::activated, this,
          [this] { Application->Guard([this] { ShowNotes(); }); });
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Image6Click);
  add(kHelpShortcut, &TForm1::Image9Click);
}

// ---------------------------------------------------------------------------------------------
// Conversions

void TForm1::ConvertFile(ConversionKind kind, const QString& path, OutputLedger* ledger) {
  if (ledger == nullptr) {
    notes_.clear();
    noteCount_ = 0;
  }
  ConvertGroup({BatchItem{kind, QFile::encodeName(path).toStdString(), std::nullopt}}, ledger);
}

bool TForm1::ConvertGroup(const std::vector<BatchItem>& group, OutputLedger* ledger) {
  const ConversionKind kind = group.front().kind;
  if (ledger == nullptr) ontoReceiver_.reset();  // a dialog's run: its own question
  CloseNotes();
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
  // A GPX conversion keeps an existing file unless the user says to replace it: asked once a run,
  // the answer holds for every file of the run.
  std::optional<bool> replace;
  run.MayReplace = [this, &replace](const std::string& output) {
    if (!replace) {
      QApplication::restoreOverrideCursor();
      replace = AskReplace && AskReplace(QFile::decodeName(QByteArray::fromStdString(output)));
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return *replace;
  };
  run.KeepAdvice = "it was kept, as asked";
  // Onto the receiver: written in a private folder first, then into the receiver's folders.
  std::optional<files::TemporaryFolder> staging;
  std::vector<BatchItem> items = group;
  if (GoesOntoReceiver(kind)) {
    staging.emplace();
    for (BatchItem& item : items) item.output = OutputInFolder(staging->Path(), kind, item.input);
  }
  RunResult result;
  try {
    result = run.Run(items, ledger);
  } catch (const EKept& kept) {
    if (!replace) throw;
    // The user's choice, not a failure: nothing of the run is written, and the screen says so.
    const QString line =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(kept.File()))).fileName() +
        QStringLiteral(" kept");
    notes_ << line;
    AddLines({line});
    report_ = PanelReport{KeyOf(kind), std::nullopt, nullptr, {}};
    return false;
  }
  if (staging) PlaceOnFoundReceiver(result, run.MayReplace);
  // A GPX's waypoints, routes and tracks, and the receiver files that go into one GPX, are each a
  // part of what the run wrote: the figures name each.
  QString figuresLine =
      Latin1(ScreenLine(*figures, kind.Row().engine == Engine::kGpxToReceiver || group.size() > 1));
  notes_ << ResultSection(result, figuresLine);
  noteCount_ += static_cast<std::size_t>(ResultNotes(result).size());
  report_ = PanelReport{KeyOf(kind), std::move(result), std::move(figures), std::move(figuresLine)};
  // The lines above the run's "Convertion Completed." stay: the key's caption.
  QStringList caption;
  for (std::size_t i = ListBox3->Count() > 3 ? ListBox3->Count() - 3 : 0; i + 1 < ListBox3->Count();
       ++i) {
    const std::string_view line = ListBox3->Line(i);
    caption << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  }
  ShowReport(caption);
  return true;
}

void TForm1::ShowReport(const QStringList& head) {
  const QFontMetrics metrics = ListBox3->fontMetrics();
  QStringList lines = head;
  lines << Latin1(kCompletionLine) << OutputNamesLine(*report_->result, &metrics, PanelTextWidth());
  lines << FiguresLines(report_->figuresLine, noteCount_, metrics, PanelTextWidth(),
                        lines.size() + 2 <= kPanelMaxLines);
  ListBox3->Clear();
  AddLines(lines);
  ListBox3->viewport()->update();
}

void TForm1::ConvertFiles(const QList<FileRun>& runs, std::string_view advice) {
  CloseNotes();
  notes_.clear();
  noteCount_ = 0;
  OutputLedger ledger{std::string(advice)};
  ontoReceiver_.reset();  // one question for the whole batch
  std::vector<BatchItem> items;
  for (const auto& [kind, path] : runs) {
    items.push_back({kind, QFile::encodeName(path).toStdString(), std::nullopt});
  }
  qsizetype converted = 0;
  // Receiver files of the batch that would write the same GPX go into it together.
  for (const std::vector<BatchItem>& group : GroupBatch(items)) {
    ShowCaption(*KeyOf(group.front().kind));
    try {
      if (ConvertGroup(group, &ledger)) converted += static_cast<qsizetype>(group.size());
    } catch (...) {
      // Shown at once, and the batch goes on with the next file.
      const FailureReport failure = ReportOf(std::current_exception());
      notes_ << QStringLiteral("%1\n%2").arg(
          QFileInfo(QFile::decodeName(QByteArray::fromStdString(group.front().input))).fileName(),
          QString::fromLocal8Bit(failure.text));
      Application->ShowFailure(std::current_exception());
    }
  }
  if (runs.size() > 1) {
    const QString count =
        converted == runs.size()
            ? QStringLiteral("%1 files converted").arg(runs.size())
            : QStringLiteral("%1 of %2 files converted").arg(converted).arg(runs.size());
    // The screen draws the last file; the count stands in its key's caption's place, also when
    // the last file failed.
    if (report_ && report_->result) {
      ShowReport({count});
    } else {
      AddLines({count});
      report_ = PanelReport{KeyOf(runs.constLast().kind), std::nullopt, nullptr, {}};
    }
  }
}

const RunResult* TForm1::ShownResult() const {
  return report_ && report_->result ? &*report_->result : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Exit, dragging, help, links

void TForm1::Image6Click(QObject*) {
  hide();
  Form1->close();
  // Closing a hidden window does not end the event loop by itself.
  QApplication::quit();
}

void TForm1::Image6MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"Exit"});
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
    if (Drag.travel >= QApplication::startDragDistance()) {
      report_.reset();
      CloseNotes();
    }
  }
  PointAtBody();
}

void TForm1::Image1MouseUp(QObject* Sender, TMouseButton Button, TShiftState, int, int) {
  // A click on the screen, not a drag, opens the notes box.
  const bool click = Sender == ListBox3 && Button == TMouseButton::mbLeft && Drag.Dragging &&
                     Drag.travel < QApplication::startDragDistance();
  Drag.Dragging = false;
  if (click) ShowNotes();
  Drag.travel = 0;  // after the click, which comes first
}

void TForm1::Image9MouseMove(QObject*, TShiftState, int, int) {
  ShowCaption({"HELP"});
}

void TForm1::Image9Click(QObject*) {
  Application->HelpFile = QString::fromLatin1(kHelpFileName);
  Application->HelpContext(kHelpContext);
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
