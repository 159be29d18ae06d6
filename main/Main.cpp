#include "Main.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QSvgRenderer>

#include "Application.h"
#include "FixedPrecisionText.h"
#include "MapConv.h"
#include "PalestineGrid.h"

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

QPixmap SkinPicture() {
  QSvgRenderer renderer(QStringLiteral(":/skin.svg"));
  QPixmap picture(214, 418);
  picture.fill(QColor(128, 128, 0));
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(0, 0, 214, 418));
  return picture;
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

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(Application->Title.isEmpty() ? QStringLiteral("Form1") : Application->Title);
  setFixedSize(212, 415);
  move(390, 240);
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
  Image1->SetPicture(SkinPicture());
  Image1->setGeometry(0, 0, 214, 418);
  Image2 = ClickArea(this, "Image2", {24, 328, 49, 25}, "Explorist to TurboCD");
  Image3 = ClickArea(this, "Image3", {144, 328, 41, 25}, "TurboCD to Explorist WayPoints");
  Image4 = ClickArea(this, "Image4", {40, 352, 41, 25}, "Explorist Route to TurboCD");
  Image5 = ClickArea(this, "Image5", {136, 352, 41, 25}, "TurboCD to Explorist Route");
  Image6 = ClickArea(this, "Image6", {88, 8, 41, 33}, nullptr);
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
  Image10 = ClickArea(this, "Image10", {32, 56, 161, 57}, nullptr);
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

  Clock = &systemClock_;
  StartBrowser = StartProgram;
  if (Form1 == nullptr) Form1 = this;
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
  run.Run(kind, QFile::encodeName(path).toStdString());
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

void TForm1::Image1MouseDown(QObject*, TMouseButton, TShiftState, int X, int Y) {
  DragStartX = X;
  DragStartY = Y;
  Dragging = true;
}

void TForm1::Image1MouseMove(QObject*, TShiftState, int X, int Y) {
  if (Dragging) {
    move(x() + (X - DragStartX), y());
    move(x(), y() + (Y - DragStartY));
  }
  ListBox3->Clear();
}

void TForm1::Image1MouseUp(QObject*, TMouseButton, TShiftState, int, int) {
  Dragging = false;
}

void TForm1::ShowCaption(std::initializer_list<std::string_view> lines) {
  ListBox3->Clear();
  for (const std::string_view line : lines) ListBox3->Add(line);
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
  // The address goes to the browser as its single argument; no shell sees it. Whether the
  // browser starts is not examined.
  StartBrowser(QString::fromUtf8(kBrowserProgram), {QString::fromUtf8(address)});
}

void TForm1::Image7Click(QObject*) {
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
