// The window under QT_QPA_PLATFORM=offscreen: layout, captions, dragging, help, links, the five
// conversion keys end to end, dropped files and files named on the command line, the keyboard,
// the status panel's report of a run, the error box and the self-test buttons; the placement
// rules of the windows. The file chooser, the error box, the help viewer and the browser are
// replaced, so no test ever waits on a modal window (the tests of the help window and of the
// real error box close them themselves).
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

#include "Application.h"
#include "HelpWindow.h"
#include "Main.h"
#include "Placement.h"
#include "TestSupport.h"

using namespace wayferry;
using test::CrLfLines;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

namespace {

QStringList Lines(const TListBox* list) {
  QStringList lines;
  for (std::size_t i = 0; i < list->Count(); ++i) {
    const std::string_view line = list->Line(i);
    lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
  }
  return lines;
}

// A drag of files (by their paths) over the form, as the toolkit delivers one: the keys and the
// screen take no drops, so the form gets the events, at points of its own. The drag enters and
// moves at `at`; with `drop`, it ends there with a drop. The source offers a copy or a move.
// Returns the action the form chose (IgnoreAction when it refused the drag).
Qt::DropAction DragFiles(QWidget* form, const QList<QUrl>& urls, QPoint at, bool drop) {
  QMimeData data;
  data.setUrls(urls);
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form, &enter);
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDragMoveEvent moveEvent(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form, &moveEvent);
  if (!moveEvent.isAccepted()) return Qt::IgnoreAction;
  if (!drop) return moveEvent.dropAction();
  QDropEvent dropEvent(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form, &dropEvent);
  return dropEvent.isAccepted() ? dropEvent.dropAction() : Qt::IgnoreAction;
}

// The first line of the status panel too wide to show whole (the view would cut it short with
// an ellipsis of its own); empty when every line fits. The view insets the text by 3 pixels on
// either side.
QString LineTooWide(const TListBox* panel) {
  const int room = panel->viewport()->width() - 6;
  const auto* model = panel->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString line = model->index(row, 0).data().toString();
    if (panel->fontMetrics().horizontalAdvance(line) > room) return line;
  }
  return {};
}

QList<QUrl> FileUrls(const TempDir& dir, const QStringList& names) {
  QList<QUrl> urls;
  for (const QString& name : names) {
    urls << QUrl::fromLocalFile(QString::fromStdString(dir / name.toStdString()));
  }
  return urls;
}

// The centre of a key area, in the form's coordinates.
QPoint CentreOf(const QWidget* area) {
  return area->geometry().center();
}

// What the view of a list shows: its model's rows.
QStringList ShownLines(const TListBox* list) {
  QStringList lines;
  const auto* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
  return lines;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void windowAndComponents();
  void tooltipsAndPointers();
  void hoverCaptions_data();
  void hoverCaptions();
  void dragging_data();
  void dragging();
  void pressOnAKeyBeginsNoDrag();
  void productLinkLeavesThePanelAlone();
  void helpCommand();
  void helpWindowOpensBesideTheReceiverAndCloses_data();
  void helpWindowOpensBesideTheReceiverAndCloses();
  void helpContentsLinkToTheirSections();
  void webLinks();
  void browserThatCannotStartIsReported_data();
  void browserThatCannotStartIsReported();
  void bannerPressOpensTheLinkOnlyWithoutADrag_data();
  void bannerPressOpensTheLinkOnlyWithoutADrag();
  void conversions_data();
  void conversions();
  void resultLines_data();
  void resultLines();
  void longOutputNameFitsThePanel();
  void busyPointerOnlyWhileARunLasts();
  void cancelChangesNothing();
  void dialogOffersOnlyANameOfItsKind();
  void failuresReachTheErrorBox_data();
  void failuresReachTheErrorBox();
  void errorBoxShowsTheDetailUnderTheMessage();
  void hostileInputs_data();
  void hostileInputs();
  void dropOnAKey_data();
  void dropOnAKey();
  void dragOverAKeyShowsItsCaption();
  void dragOfNonLocalUrlsIsRefused();
  void dropOnTheBody_data();
  void dropOnTheBody();
  void failingDroppedFileDoesNotStopTheOthers();
  void filesNamedOnTheCommandLine();
  void conversionShortcuts_data();
  void conversionShortcuts();
  void exitShortcuts_data();
  void exitShortcuts();
  void helpShortcut();
  void keyLooksPressedWhileHeld_data();
  void keyLooksPressedWhileHeld();
  void windowTakesTheReceiversShape();
  void placeWithin_data();
  void placeWithin();
  void placeBeside_data();
  void placeBeside();
  void skinIsDrawnAtTheScreensPixelRatio();
  void statusPanelPaintsYellowOnOlive();
  void exitEndsTheEventLoop();
  void selfTestButtons();
  void selfTestButtonsWithADecimalComma();

 private:
  std::unique_ptr<TForm1> form_;
  std::optional<std::string> answer_;  // what the file dialog answers; nothing for a cancel
  QList<DialogRequest> dialogs_;       // what it was asked to show
  test::FixedClock clock_{'K', "12/15/26"};
  QStringList errors_;         // error box texts
  QStringList errorCaptions_;  // and their captions
  QStringList errorDetails_;   // and their detail texts
  QList<QPair<QString, int>> helpRequests_;
  QList<QPair<QString, QStringList>> started_;
};

void WindowTest::init() {
  // The offscreen platform cannot shape windows; the form's mask is checked as a region.
  QTest::ignoreMessage(QtWarningMsg, "This plugin does not support setting window masks");
  Application->Title = QStringLiteral("Wayferry Utility");
  Application->HelpFile = QStringLiteral("/usr/share/doc/wayferry/WAYFERRY HELP2.HLP");
  errors_.clear();
  errorCaptions_.clear();
  errorDetails_.clear();
  helpRequests_.clear();
  started_.clear();
  Application->errorBox = [this](const QString& caption, const QString& text,
                                 const QString& detail) {
    errorCaptions_ << caption;
    errors_ << text;
    errorDetails_ << detail;
  };
  Application->helpViewer = [this](const QString& file, int context) {
    helpRequests_.append({file, context});
  };
  form_ = std::make_unique<TForm1>();
  form_->OpenDialog1->Show = [this](QWidget*, const DialogRequest& request) {
    dialogs_.append(request);
    return answer_ ? std::optional<QString>(QString::fromStdString(*answer_)) : std::nullopt;
  };
  form_->Clock = &clock_;
  form_->StartBrowser = [this](const QString& program, const QStringList& arguments) {
    started_.append({program, arguments});
    return true;
  };
  answer_.reset();
  dialogs_.clear();
  Dragging = false;
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void WindowTest::cleanup() {
  form_.reset();
}

void WindowTest::windowAndComponents() {
  // The offscreen screen (800 x 800) has room for the window at its start position.
  QVERIFY(
      QGuiApplication::primaryScreen()->availableGeometry().contains(QRect(390, 240, 212, 415)));
  QCOMPARE(form_->pos(), QPoint(390, 240));
  QCOMPARE(form_->size(), QSize(212, 415));
  QCOMPARE(form_->minimumSize(), form_->maximumSize());
  QVERIFY(form_->windowFlags() & Qt::FramelessWindowHint);
  QCOMPARE(Form1, form_.get());
  QCOMPARE(form_->palette().color(QPalette::Window), QColor(128, 128, 0));

  const QList<QPair<QWidget*, QRect>> places = {
      {form_->Image1, {0, 0, 214, 418}},       {form_->Image2, {24, 328, 49, 25}},
      {form_->Image3, {144, 328, 41, 25}},     {form_->Image4, {40, 352, 41, 25}},
      {form_->Image5, {136, 352, 41, 25}},     {form_->Image6, {88, 8, 41, 33}},
      {form_->Image7, {24, 264, 169, 49}},     {form_->Image8, {56, 376, 33, 25}},
      {form_->Image9, {88, 328, 41, 33}},      {form_->Image10, {32, 56, 161, 57}},
      {form_->ListBox1, {216, 216, 425, 177}}, {form_->ListBox2, {216, 40, 425, 177}},
      {form_->ListBox3, {30, 107, 155, 155}},
  };
  for (const auto& [widget, place] : places) QCOMPARE(widget->geometry(), place);
  // The echo lists lie beyond the client area; the status panel is empty.
  QVERIFY(!form_->rect().intersects(form_->ListBox1->geometry()));
  QVERIFY(!form_->rect().intersects(form_->ListBox2->geometry()));
  QVERIFY(!form_->ListBox1->isVisible());  // nor laid out line by line
  QVERIFY(!form_->ListBox2->isVisible());
  QCOMPARE(form_->ListBox3->Count(), 0u);
  for (QWidget* hidden :
       {static_cast<QWidget*>(form_->BitBtn1), static_cast<QWidget*>(form_->BitBtn2),
        static_cast<QWidget*>(form_->BitBtn3), static_cast<QWidget*>(form_->BitBtn4),
        static_cast<QWidget*>(form_->BitBtn5), static_cast<QWidget*>(form_->BitBtn6)}) {
    QVERIFY(!hidden->isVisible());
  }
  QVERIFY(!form_->BitBtn5->isEnabled());
  QVERIFY(!form_->BitBtn6->isEnabled());
  QCOMPARE(form_->BitBtn1->text(), QStringLiteral("UPT to TXT"));
  QCOMPARE(form_->BitBtn4->text(), QStringLiteral("TXT to RTE"));
  // The skin shows the receiver's dark body.
  const QImage shot = form_->grab().toImage();
  QCOMPARE(shot.size(), QSize(212, 415));
  QVERIFY(QColor(shot.pixel(106, 320)).lightness() < 90);
  // Drops come to the form: no child takes them for itself.
  QVERIFY(form_->acceptDrops());
  for (const QWidget* child : form_->findChildren<QWidget*>()) {
    QVERIFY2(!child->acceptDrops(), qPrintable(child->objectName()));
  }
}

void WindowTest::tooltipsAndPointers() {
  // The keys' hints, with their shortcuts in brackets.
  const QList<QPair<TImage*, QString>> hints = {
      {form_->Image2, "Explorist to TurboCD (Ctrl+1)"},
      {form_->Image3, "TurboCD to Explorist WayPoints (Ctrl+2)"},
      {form_->Image4, "Explorist Route to TurboCD (Ctrl+3)"},
      {form_->Image5, "TurboCD to Explorist Route (Ctrl+4)"},
      {form_->Image8, "Explorist Track to TurboCD Waypoints (Ctrl+5)"},
      {form_->Image9, "HELP (F1)"},
      {form_->Image6, ""},
      {form_->Image7, ""},
      {form_->Image10, ""},
  };
  for (const auto& [area, hint] : hints) {
    QCOMPARE(area->toolTip(), hint);
    QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
  }
  QHelpEvent request(QEvent::ToolTip, QPoint(5, 5), form_->Image9->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(form_->Image9, &request);
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), QStringLiteral("HELP (F1)"));
  QToolTip::hideText();
}

void WindowTest::hoverCaptions_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("Image2 waypoints to text")
      << "Image2" << QStringList{"Explorist Way Points", "to Turbo CD"};
  QTest::newRow("Image3 text to waypoints")
      << "Image3" << QStringList{"Turbo CD to", "Explorist Way Points"};
  QTest::newRow("Image4 route to text")
      << "Image4" << QStringList{"Explorist Route", "to Turbo CD"};
  QTest::newRow("Image5 text to route")
      << "Image5" << QStringList{"Turbo CD", "to Explorist Route"};
  QTest::newRow("Image6 exit") << "Image6" << QStringList{"Exit"};
  QTest::newRow("Image8 track to text")
      << "Image8" << QStringList{"Explorist track", "to TurboCD Waypoints"};
  QTest::newRow("Image9 help") << "Image9" << QStringList{"HELP"};
  QTest::newRow("Image7 banner clears") << "Image7" << QStringList{};
  QTest::newRow("Image1 background clears") << "Image1" << QStringList{};
  QTest::newRow("ListBox3 panel clears") << "ListBox3" << QStringList{};
}

void WindowTest::hoverCaptions() {
  QFETCH(QString, area);
  QFETCH(QStringList, lines);
  form_->ListBox3->Add("Convertion Completed.");
  QWidget* target = form_->findChild<QWidget*>(area);
  QVERIFY(target != nullptr);
  if (auto* list = qobject_cast<QListView*>(target)) target = list->viewport();
  // Every movement clears the panel and refills it: two movements still show the lines once.
  // (The top six pixel rows of the panel lie under the lettering link Image10; the top left
  // corner of Image1 lies outside the receiver's outline, where the desktop shows.)
  const QPoint at = area == "Image1" ? QPoint(12, 200) : QPoint(3, 10);
  QTest::mouseMove(target, at);
  QTest::mouseMove(target, at + QPoint(1, 2));
  QCOMPARE(Lines(form_->ListBox3), lines);
  QCOMPARE(ShownLines(form_->ListBox3), lines);
}

void WindowTest::dragging_data() {
  QTest::addColumn<QString>("handle");
  QTest::addColumn<Qt::MouseButton>("button");
  for (const char* handle : {"Image1", "Image7", "ListBox3"}) {
    for (const auto& [name, button] :
         {std::pair{"left", Qt::LeftButton}, std::pair{"right", Qt::RightButton},
          std::pair{"middle", Qt::MiddleButton}}) {
      QTest::addRow("%s %s", handle, name) << QString::fromLatin1(handle) << button;
    }
  }
}

// The pressed spot stays under the pointer: the window moves by the pointer's offset from the
// press, while the press lasts; the release ends the drag.
void WindowTest::dragging() {
  QFETCH(QString, handle);
  QFETCH(Qt::MouseButton, button);
  QWidget* target = form_->findChild<QWidget*>(handle);
  if (auto* list = qobject_cast<QListView*>(target)) target = list->viewport();
  // On the body, away from its rounded corners, where the desktop shows through.
  const QPoint origin = handle == "Image1" ? QPoint(0, 150) : QPoint(0, 0);
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mousePress(target, button, {}, origin + QPoint(10, 12));
  QVERIFY(Dragging);
  QCOMPARE(DragStartX, origin.x() + 10);
  QCOMPARE(DragStartY, origin.y() + 12);
  QTest::mouseMove(target, origin + QPoint(25, 4));
  QCOMPARE(form_->pos(), QPoint(390 + 15, 240 - 8));
  QCOMPARE(form_->ListBox3->Count(), 0u);  // cleared while dragging too
  QTest::mouseRelease(target, button, {}, origin + QPoint(10, 12));
  QVERIFY(!Dragging);
  QTest::mouseMove(target, origin + QPoint(40, 30));
  QCOMPARE(form_->pos(), QPoint(390 + 15, 240 - 8));
  QVERIFY(started_.isEmpty());  // a drag on the banner opens no link either
}

void WindowTest::pressOnAKeyBeginsNoDrag() {
  answer_.reset();  // the click below runs a cancelled conversion
  QTest::mousePress(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(!Dragging);
  QTest::mouseRelease(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mousePress(form_->Image10, Qt::RightButton, {}, QPoint(5, 5));
  QVERIFY(!Dragging);
  QTest::mouseRelease(form_->Image10, Qt::RightButton, {}, QPoint(5, 5));
  QCOMPARE(form_->pos(), QPoint(390, 240));
}

void WindowTest::productLinkLeavesThePanelAlone() {
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mouseMove(form_->Image10, QPoint(20, 20));
  QTest::mouseMove(form_->Image10, QPoint(30, 25));
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Convertion Completed."});
}

void WindowTest::helpCommand() {
  QTest::mouseClick(form_->Image9, Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(Application->HelpFile, QStringLiteral("WAYFERRY HELP2.hlp"));
  QCOMPARE(helpRequests_.size(), 1);
  QCOMPARE(helpRequests_[0].first, QStringLiteral("WAYFERRY HELP2.hlp"));
  QCOMPARE(helpRequests_[0].second, 1);
}

void WindowTest::webLinks() {
  QTest::mouseClick(form_->Image10, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(form_->Image7, Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(started_.size(), 2);
  QCOMPARE(started_[0].first, QString::fromUtf8(kBrowserProgram));
  QCOMPARE(started_[0].second, QStringList{QString::fromUtf8(kProductPageAddress)});
  QCOMPARE(started_[1].first, QString::fromUtf8(kBrowserProgram));
  QCOMPARE(started_[1].second, QStringList{QString::fromUtf8(kMakerSiteAddress)});
  QVERIFY(QString::fromUtf8(kProductPageAddress).endsWith("/en/products/explorist.asp"));
  QVERIFY(errors_.isEmpty());
}

void WindowTest::browserThatCannotStartIsReported_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("starter");  // "failing" or "missing program"
  QTest::newRow("lettering, starter fails") << "Image10"
                                            << "failing";
  QTest::newRow("banner, starter fails") << "Image7"
                                         << "failing";
  QTest::newRow("banner, browser program missing") << "Image7"
                                                   << "missing program";
}

// Check fix for a web link that did nothing, and said nothing, when no browser could be started.
void WindowTest::browserThatCannotStartIsReported() {
  QFETCH(QString, link);
  QFETCH(QString, starter);
  if (starter == "failing") {
    form_->StartBrowser = [this](const QString& program, const QStringList& arguments) {
      started_.append({program, arguments});
      return false;
    };
  } else {
    // The program's own starter, given a browser that is not there: nothing is started.
    form_->StartBrowser = [this](const QString&, const QStringList& arguments) {
      started_.append({QStringLiteral("/nonexistent/browser"), arguments});
      return StartProgram(QStringLiteral("/nonexistent/browser"), arguments);
    };
  }
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mouseClick(form_->findChild<TImage*>(link), Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(started_.size(), 1);
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Cannot start the browser"});
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QVERIFY(errors_.isEmpty());
}

void WindowTest::bannerPressOpensTheLinkOnlyWithoutADrag_data() {
  QTest::addColumn<QList<QPoint>>("moves");  // where the pointer goes on the banner
  QTest::addColumn<bool>("opens");
  QTest::newRow("click without a move") << QList<QPoint>{} << true;
  QTest::newRow("tremor below the drag distance") << QList<QPoint>{{13, 14}} << true;
  QTest::newRow("drag") << QList<QPoint>{{24, 23}} << false;
  QTest::newRow("drag away and back") << QList<QPoint>{{40, 10}, {10, 10}} << false;
}

// Check fix for a banner drag opening the web site: a press that moved the window by the drag
// distance or more is a drag; a click that trembles a little is still a click.
void WindowTest::bannerPressOpensTheLinkOnlyWithoutADrag() {
  QFETCH(QList<QPoint>, moves);
  QFETCH(bool, opens);
  QVERIFY(QApplication::startDragDistance() <= 10);
  const QPoint press(10, 10);
  QTest::mousePress(form_->Image7, Qt::LeftButton, {}, press);
  QPoint expected = form_->pos();
  for (const QPoint& to : moves) {
    QTest::mouseMove(form_->Image7, to);
    expected += to - press;  // the window follows the pointer
  }
  QCOMPARE(form_->pos(), expected);
  // After a drag the pointer is over the pressed spot again: the release is where the press was.
  QTest::mouseRelease(form_->Image7, Qt::LeftButton, {}, press);
  QCOMPARE(started_.size(), opens ? 1 : 0);
  QVERIFY(!Dragging);
  // The next plain click opens the link again.
  QTest::mouseClick(form_->Image7, Qt::LeftButton, {}, press);
  QCOMPARE(started_.size(), opens ? 2 : 1);
}

void WindowTest::conversions_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("inputName");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("caption");
  QTest::addColumn<QStringList>("written");  // the output file's lines
  QTest::addColumn<QStringList>("report");   // the status panel's lines after the completion

  const QString waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B";
  QTest::newRow("Image2 waypoints to text")
      << "Image2"
      << "trip.upt" << waypoint + "\r\n$PMGNCMD,END*3D\r\n"
      << "Waypoint files (*.upt)"
      << "trip.TXT" << QStringList{"Explorist Way Points", "to Turbo CD"}
      << QStringList{"320327.360000 351220.700000"} << QStringList{"trip.TXT", "1 point"};
  QTest::newRow("Image4 route to text")
      << "Image4"
      << "trip.rte"
      << waypoint + "\r\n$PMGNRTE,1,1,c,1,Route 1,A0000,a,,a*00\r\n$PMGNCMD,END*3D\r\n"
      << "Route files (*.rte)"
      << "trip.TXT" << QStringList{"Explorist Route", "to Turbo CD"}
      << QStringList{"320327.360000 351220.700000"} << QStringList{"trip.TXT", "1 point"};
  QTest::newRow("Image8 track to text")
      << "Image8"
      << "trip.log"
      << "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r"
      << "Track files (*.log)"
      << "trip.TXT" << QStringList{"Explorist track", "to TurboCD Waypoints"}
      << QStringList{"32041.500000 35130.000000"} << QStringList{"trip.TXT", "1 point"};
  QTest::newRow("Image3 text to waypoints")
      << "Image3"
      << "trip.txt"
      << "320327.360000 351220.700000\r\n"
      << "Text files (*.txt)"
      << "trip.UPT" << QStringList{"Turbo CD to", "Explorist Way Points"}
      << QStringList{"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D", "$PMGNCMD,END*3D"}
      << QStringList{"trip.UPT", "1 waypoint"};
  QTest::newRow("Image5 text to route")
      << "Image5"
      << "trip.txt"
      << "320327.360000 351220.700000\r\n"
      << "Text files (*.txt)"
      << "trip.RTE" << QStringList{"Turbo CD", "to Explorist Route"}
      << QStringList{"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                     "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,,a*09", "$PMGNCMD,END*3D"}
      << QStringList{"trip.RTE", "1 waypoint", "1 route line"};
}

// Pointing at a key shows its caption; the click runs its conversion with the kind's filter,
// writes the output beside the input, echoes the lines read and written and appends the
// completion line below the caption, then the output's name and what it holds.
void WindowTest::conversions() {
  QFETCH(QString, area);
  QFETCH(QString, inputName);
  QFETCH(QString, input);
  QFETCH(QString, filter);
  QFETCH(QString, outputName);
  QFETCH(QStringList, caption);
  QFETCH(QStringList, written);
  QFETCH(QStringList, report);
  TempDir dir;
  WriteFile(dir / inputName.toStdString(), input.toStdString());
  answer_ = dir / inputName.toStdString();
  form_->ListBox1->Add("a line of an earlier run");

  auto* key = form_->findChild<TImage*>(area);
  QTest::mouseMove(key, QPoint(5, 5));
  QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(5, 5));

  QCOMPARE(dialogs_.size(), 1);
  QCOMPARE(dialogs_[0].nameFilter, filter);
  QVERIFY(errors_.isEmpty());
  const auto output = ReadFile(dir / outputName.toStdString());
  QVERIFY(output.has_value());
  QStringList outputLines;
  for (const auto& line : written) outputLines << line + "\r\n";
  QCOMPARE(QString::fromStdString(*output), outputLines.join(QString()));
  QCOMPARE(Lines(form_->ListBox3), caption + QStringList{"Convertion Completed."} + report);
  QCOMPARE(ShownLines(form_->ListBox3), Lines(form_->ListBox3));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QCOMPARE(ShownLines(form_->ListBox1),
           input.split(QRegularExpression("\r\n|\r"), Qt::SkipEmptyParts));
  QStringList echoed = written;
  if (area == "Image3" || area == "Image5") echoed = written.mid(0, 1);  // trailer not echoed
  QCOMPARE(ShownLines(form_->ListBox2), echoed);
}

void WindowTest::cancelChangesNothing() {
  TempDir dir;
  form_->ListBox1->Add("kept");
  form_->ListBox2->Add("kept too");
  QTest::mouseMove(form_->Image4, QPoint(5, 5));
  answer_.reset();
  QTest::mouseClick(form_->Image4, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(dialogs_.size(), 1);
  QCOMPARE(Lines(form_->ListBox1), QStringList{"kept"});
  QCOMPARE(Lines(form_->ListBox2), QStringList{"kept too"});
  QCOMPARE(Lines(form_->ListBox3), (QStringList{"Explorist Route", "to Turbo CD"}));
  QVERIFY(errors_.isEmpty());
}

// The dialog opens in the folder of the file last chosen, and offers its name again only to a key
// of the same kind: a receiver file is never offered to a text key, where Enter would turn it
// into a garbage waypoint file.
void WindowTest::dialogOffersOnlyANameOfItsKind() {
  TempDir dir;
  const QString folder = QString::fromStdString(dir.Path().string());
  WriteFile(dir / "trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n");
  WriteFile(dir / "trip.txt", "320327.360000 351220.700000\r\n");

  QCOMPARE(form_->OpenDialog1->Request().directory, QString());  // nothing chosen yet
  answer_ = dir / "trip.upt";
  QTest::mouseClick(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  answer_.reset();
  QTest::mouseClick(form_->Image3, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(dialogs_.size(), 2);
  QCOMPARE(dialogs_[1].nameFilter, QStringLiteral("Text files (*.txt)"));
  QCOMPARE(dialogs_[1].directory, folder);
  QCOMPARE(dialogs_[1].fileName, QString());

  answer_ = dir / "trip.txt";
  QTest::mouseClick(form_->Image3, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(test::Exists(dir / "trip.UPT"));
  answer_.reset();
  QTest::mouseClick(form_->Image5, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(dialogs_.last().directory, folder);
  QCOMPARE(dialogs_.last().fileName, QStringLiteral("trip.txt"));
  // The track key, again a kind of its own, offers nothing; names fit their pattern in any case.
  QTest::mouseClick(form_->Image8, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(dialogs_.last().fileName, QString());
  QVERIFY(FitsPattern(QStringLiteral("TRIP.Txt"), QStringLiteral("*.TXT")));
  QVERIFY(!FitsPattern(QStringLiteral("trip.txt.upt"), QStringLiteral("*.TXT")));
  QVERIFY(errors_.isEmpty());
}

void WindowTest::failuresReachTheErrorBox_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("concerned");  // the file the detail names, in the test's folder
  QTest::addColumn<int>("line");           // the input line the detail names; 0 for none
  QTest::newRow("missing file") << "Image2"
                                << "missing.upt"
                                << "File not found."
                                << "missing.upt" << 0;
  QTest::newRow("missing folder") << "Image8"
                                  << "no/where.log"
                                  << "Invalid filename."
                                  << "no/where.log" << 0;
  QTest::newRow("input is the output") << "Image2"
                                       << "trip.TXT"
                                       << "I/O error 32."
                                       << "trip.TXT" << 0;
  QTest::newRow("not an integer, line 2") << "Image5"
                                          << "bad.txt"
                                          << "'32x3' is not a valid integer value."
                                          << "bad.txt" << 2;
  // A folder where the output goes cannot be replaced, by root either.
  QTest::newRow("output name taken by a folder") << "Image4"
                                                 << "blocked.rte"
                                                 << "File access denied."
                                                 << "blocked.TXT" << 0;
  QTest::newRow("output on a full device") << "Image8"
                                           << "full.log"
                                           << "I/O error 28."
                                           << "full.TXT" << 0;
}

// Check fix for an error box that did not say which file failed.
// A failing run shows its message in the error box, captioned with the title, and the file it
// concerns (the input, or the output that could not be written) and the line below it; the
// window stays usable and the next run works.
void WindowTest::failuresReachTheErrorBox() {
  QFETCH(QString, area);
  QFETCH(QString, chosen);
  QFETCH(QString, message);
  QFETCH(QString, concerned);
  QFETCH(int, line);
  TempDir dir;
  const std::string waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  WriteFile(dir / "trip.TXT", "320327.360000 351220.700000\r\n");
  WriteFile(dir / "bad.txt", "320327.360000 351220.700000\r\n32x327.360000 351220.700000\r\n");
  WriteFile(dir / "blocked.rte", waypoint);
  QVERIFY(std::filesystem::create_directory(dir / "blocked.TXT"));
  WriteFile(dir / "full.log", "$PMGNTRK,3203.456,N,03512.345,E,00100,M,093524.00,A,,280105*6F\r\n");
  if (chosen == "full.log") {
    if (!test::Exists("/dev/full")) QSKIP("no /dev/full on this system");
    std::filesystem::create_symlink("/dev/full", dir / "full.TXT");
  }
  answer_ = dir / chosen.toStdString();
  QTest::mouseClick(form_->findChild<TImage*>(area), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(errors_, QStringList{message});
  QCOMPARE(errorCaptions_, QStringList{"Wayferry Utility"});
  QString detail = "File: " + QString::fromStdString(dir / concerned.toStdString());
  if (line != 0) detail += QStringLiteral("\nLine: %1").arg(line);
  QCOMPARE(errorDetails_, QStringList{detail});
  QVERIFY(!Lines(form_->ListBox3).contains("Convertion Completed."));
  QCOMPARE(ReadFile(dir / "trip.TXT"),
           std::optional<std::string>("320327.360000 351220.700000\r\n"));

  answer_ = dir / "trip.TXT";
  QTest::mouseClick(form_->Image3, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(errors_.size(), 1);
  QVERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
}

// The error box itself (not the tests' stand-in): the message, and under it, shown at once, the
// file and line, both as plain text.
void WindowTest::errorBoxShowsTheDetailUnderTheMessage() {
  Application->errorBox = nullptr;
  Application->MainForm = form_.get();
  TempDir dir;
  // A name that would be markup if the box took its text for rich text.
  const std::string input = dir / "<b>bad.txt";
  WriteFile(input, "320327.360000 351220.700000\r\n\r\n");
  answer_ = input;
  QString text, informative, detailed;
  QList<Qt::TextFormat> formats;  // of the labels that show the message and the detail
  bool closed = false;
  // The box is modal: read and closed from inside its own event loop.
  QTimer watcher;
  watcher.setInterval(10);
  connect(&watcher, &QTimer::timeout, this, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    watcher.stop();
    text = box->text();
    informative = box->informativeText();
    detailed = box->detailedText();
    for (const auto* label : box->findChildren<QLabel*>()) {
      if (label->text() == text || label->text() == informative) formats << label->textFormat();
    }
    box->close();
    closed = true;
  });
  watcher.start();
  QTest::mouseClick(form_->Image5, Qt::LeftButton, {}, QPoint(5, 5));
  watcher.stop();
  Application->MainForm = nullptr;
  QVERIFY(closed);
  QCOMPARE(text, QStringLiteral("'' is not a valid integer value."));
  QCOMPARE(informative, "File: " + QString::fromStdString(input) + "\nLine: 2");
  QVERIFY(detailed.isEmpty());  // nothing hidden behind a "Show Details..." button
  QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}

void WindowTest::hostileInputs_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");  // the error box text; empty when the run completes
  QTest::newRow("binary, waypoints to text") << "Image2"
                                             << "binary"
                                             << "";
  QTest::newRow("binary, text to route") << "Image5"
                                         << "binary"
                                         << "is not a valid integer value.";
  QTest::newRow("line of 64 MB without an end") << "Image8"
                                                << "endless"
                                                << "";
  QTest::newRow("folder") << "Image3"
                          << "folder"
                          << "File access denied.";
  QTest::newRow("FIFO read twice") << "Image3"
                                   << "fifo"
                                   << "I/O error 29.";
}

// Inputs of any kind: the run completes, or its failure reaches the error box; the window lives
// on, its next run works, and the input is as it was.
void WindowTest::hostileInputs() {
  QFETCH(QString, area);
  QFETCH(QString, kind);
  QFETCH(QString, message);
  TempDir dir;
  const std::string input = dir / "in.dat";
  const std::string track = "$PMGNTRK,3203.456,N,03512.345,E,00100,M,093524.00,A,,280105*6F";
  if (kind == "binary") {
    std::string bytes(4096, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>(i % 7 == 0 ? 0 : (i * 131 + 17) % 256);
    }
    std::replace(bytes.begin(), bytes.end(), '\x1a', '\0');
    WriteFile(input, bytes);
  } else if (kind == "endless") {
    WriteFile(input, track);
    QCOMPARE(::truncate(input.c_str(), off_t{64} << 20), 0);
  } else if (kind == "folder") {
    QVERIFY(std::filesystem::create_directory(input));
  } else {
    QCOMPARE(::mkfifo(input.c_str(), 0666), 0);
  }
  const auto before = std::filesystem::is_regular_file(input) ? ReadFile(input) : std::nullopt;
  answer_ = input;
  QTest::mouseClick(form_->findChild<TImage*>(area), Qt::LeftButton, {}, QPoint(5, 5));

  if (message.isEmpty()) {
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QVERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
  } else {
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_[0].endsWith(message), qPrintable(errors_[0]));
    // A NUL byte of the quoted line is shown, not taken for the end of the message.
    if (kind == "binary") QVERIFY2(errors_[0].startsWith("'\\x00"), qPrintable(errors_[0]));
    QVERIFY(!Lines(form_->ListBox3).contains("Convertion Completed."));
  }
  if (kind == "endless") {
    QCOMPARE(form_->ListBox1->Count(), 1u);
    QCOMPARE(form_->ListBox1->Line(0).size(), std::size_t{64} << 20);
    QCOMPARE(Lines(form_->ListBox2), QStringList{"320327.360000 351220.700000"});
  }
  if (before) QCOMPARE(ReadFile(input), before);
  QVERIFY(!form_->grab().isNull());

  // The window goes on: the next run converts.
  errors_.clear();
  WriteFile(dir / "trip.log", track + "\r\n");
  answer_ = dir / "trip.log";
  QTest::mouseClick(form_->Image8, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(errors_.isEmpty());
  QCOMPARE(ReadFile(dir / "trip.TXT"),
           std::optional<std::string>("320327.360000 351220.700000\r\n"));
}

void WindowTest::helpWindowOpensBesideTheReceiverAndCloses_data() {
  QTest::addColumn<QKeySequence>("closing");
  QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
  QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
}

// The real help window: beside the receiver, not over it, wholly on the screen; closed from the
// keyboard.
void WindowTest::helpWindowOpensBesideTheReceiverAndCloses() {
  QFETCH(QKeySequence, closing);
  Application->helpViewer = nullptr;
  Application->MainForm = form_.get();
  QTest::mouseClick(form_->Image9, Qt::LeftButton, {}, QPoint(10, 10));
  Application->MainForm = nullptr;
  QPointer<QTextBrowser> help = form_->findChild<QTextBrowser*>(QStringLiteral("HelpWindow"));
  QVERIFY(help != nullptr);
  QTRY_COMPARE(QApplication::activeWindow(), help.data());  // the keyboard goes to the help
  QVERIFY(!help->frameGeometry().intersects(form_->frameGeometry()));
  QVERIFY(form_->screen()->availableGeometry().contains(help->frameGeometry()));
  QVERIFY(help->width() >= 360);
  QTest::keySequence(help, closing);
  QTRY_VERIFY(help.isNull());  // closed, and gone
  QVERIFY(form_->isVisible());
}

// Every entry of the help's contents is a link to the heading of its section, and following it
// scrolls there.
void WindowTest::helpContentsLinkToTheirSections() {
  QTextBrowser browser;
  browser.resize(500, 400);
  browser.setSource(QUrl(QString::fromLatin1(kHelpDocument)));
  browser.show();
  QVERIFY(QTest::qWaitForWindowExposed(&browser));
  QList<QPair<QString, QString>> links;  // target name, link text
  QHash<QString, QString> headings;      // anchor name, the text it marks
  QHash<QString, int> linkPositions;
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.isAnchor() && format.anchorHref().startsWith('#')) {
        links.append({format.anchorHref().mid(1), fragment.text()});
        linkPositions[format.anchorHref().mid(1)] = fragment.position() + 1;
      }
      for (const QString& name : format.anchorNames()) headings[name] = block.text().trimmed();
    }
  }
  QVERIFY2(links.size() >= 8, qPrintable(QString::number(links.size())));
  for (const auto& [name, text] : links) {
    QVERIFY2(headings.contains(name), qPrintable(name));
    QCOMPARE(headings[name], text);
  }
  // Following the last entry (the farthest section) scrolls the document down to it.
  const QString last = links.last().first;
  QTextCursor cursor(browser.document());
  cursor.setPosition(linkPositions[last]);
  const QPoint at = browser.cursorRect(cursor).center();
  QCOMPARE(browser.verticalScrollBar()->value(), 0);
  QSignalSpy followed(&browser, &QTextBrowser::anchorClicked);
  QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
  QCOMPARE(followed.size(), 1);
  QTRY_VERIFY(browser.verticalScrollBar()->value() > 0);
  QCOMPARE(browser.source().fragment(), last);
}

void WindowTest::resultLines_data() {
  QTest::addColumn<ConversionKind>("kind");
  QTest::addColumn<QString>("output");
  QTest::addColumn<qulonglong>("converted");
  QTest::addColumn<qulonglong>("trailer");
  QTest::addColumn<QStringList>("lines");
  using K = ConversionKind;
  QTest::newRow("one point") << K::kWaypointsToText << "/gps/trip.TXT" << 1ULL << 0ULL
                             << QStringList{"trip.TXT", "1 point"};
  QTest::newRow("route file to text, points")
      << K::kRoutesToText << "/gps/r.TXT" << 7ULL << 0ULL << QStringList{"r.TXT", "7 points"};
  QTest::newRow("track of many points") << K::kTracksToText << "/gps/day.TXT" << 12345ULL << 0ULL
                                        << QStringList{"day.TXT", "12345 points"};
  QTest::newRow("no point") << K::kTracksToText << "day.TXT" << 0ULL << 0ULL
                            << QStringList{"day.TXT", "0 points"};
  QTest::newRow("one waypoint") << K::kTextToWaypoints << "/gps/trip.UPT" << 1ULL << 1ULL
                                << QStringList{"trip.UPT", "1 waypoint"};
  QTest::newRow("waypoints") << K::kTextToWaypoints << "/gps/trip.UPT" << 12ULL << 1ULL
                             << QStringList{"trip.UPT", "12 waypoints"};
  QTest::newRow("route of two waypoints") << K::kTextToRoutes << "/gps/trip.RTE" << 2ULL << 2ULL
                                          << QStringList{"trip.RTE", "2 waypoints", "1 route line"};
  QTest::newRow("routes of 43 waypoints")  // 21 route lines and one more, and the terminator
      << K::kTextToRoutes << "/gps/trip.RTE" << 43ULL << 23ULL
      << QStringList{"trip.RTE", "43 waypoints", "22 route lines"};
  QTest::newRow("route of nothing") << K::kTextToRoutes << "/gps/e.RTE" << 0ULL << 1ULL
                                    << QStringList{"e.RTE", "0 waypoints", "0 route lines"};
  QTest::newRow("name without its folders")
      << K::kWaypointsToText << "/a.b/My GPS/trip.2005.upt.TXT" << 3ULL << 0ULL
      << QStringList{"trip.2005.upt.TXT", "3 points"};
}

void WindowTest::resultLines() {
  QFETCH(ConversionKind, kind);
  QFETCH(QString, output);
  QFETCH(qulonglong, converted);
  QFETCH(qulonglong, trailer);
  QFETCH(QStringList, lines);
  const RunResult result{output.toStdString(), converted, trailer, 0};
  QCOMPARE(ResultLines(kind, result, form_->ListBox3->fontMetrics(), 1000), lines);
}

// A name too long for the panel is shortened in its middle, so that its start and its extension
// both show; the panel's own clipping would cut the extension.
void WindowTest::longOutputNameFitsThePanel() {
  TempDir dir;
  const QString stem = "a-very-long-name-of-a-trip-along-the-coast-in-the-spring-of-2005";
  WriteFile(dir / (stem + ".log").toStdString(),
            "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r\n");
  form_->ConvertFile(ConversionKind::kTracksToText,
                     QString::fromStdString(dir / (stem + ".log").toStdString()));
  QVERIFY(test::Exists(dir / (stem + ".TXT").toStdString()));
  const QStringList lines = Lines(form_->ListBox3);
  QCOMPARE(lines.size(), 3);
  const QString name = lines[1];
  QVERIFY2(name.startsWith("a-very") && name.endsWith("2005.TXT") && name.contains("..."),
           qPrintable(name));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  // Shortened no more than it must be.
  QVERIFY(form_->ListBox3->fontMetrics().horizontalAdvance(name) >
          form_->ListBox3->viewport()->width() - 30);
}

namespace {

// A run clock that notes the pointer shape the program shows whenever a run asks it the time.
class PointerWatchingClock final : public RunClock {
 public:
  QList<int> shapes;  // -1: no override pointer
  char NameLetter() override {
    const QCursor* cursor = QApplication::overrideCursor();
    shapes << (cursor != nullptr ? static_cast<int>(cursor->shape()) : -1);
    return 'K';
  }
  std::string DateText() override { return "12/15/26"; }
};

}  // namespace

// The busy pointer shows while a run lasts, and is gone when it ends, completed or failed (before
// the error box shows).
void WindowTest::busyPointerOnlyWhileARunLasts() {
  PointerWatchingClock clock;
  form_->Clock = &clock;
  QList<int> atErrorBox;
  Application->errorBox = [&](const QString&, const QString&, const QString&) {
    const QCursor* cursor = QApplication::overrideCursor();
    atErrorBox << (cursor != nullptr ? static_cast<int>(cursor->shape()) : -1);
  };
  TempDir dir;
  WriteFile(dir / "trip.txt", "320327.360000 351220.700000\r\n");
  WriteFile(dir / "bad.txt", "320327.360000 351220.700000\r\nbad\r\n");
  form_->ConvertFile(ConversionKind::kTextToWaypoints, QString::fromStdString(dir / "trip.txt"));
  QCOMPARE(clock.shapes, QList<int>{Qt::WaitCursor});
  QVERIFY(QApplication::overrideCursor() == nullptr);
  Application->Guard([&] {
    form_->ConvertFile(ConversionKind::kTextToRoutes, QString::fromStdString(dir / "bad.txt"));
  });
  QCOMPARE(clock.shapes, (QList<int>{Qt::WaitCursor, Qt::WaitCursor}));
  QCOMPARE(atErrorBox, QList<int>{-1});
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void WindowTest::dropOnAKey_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("content");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("panel");
  const QString track = "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r\n";
  QTest::newRow("waypoint file on WPT>TXT")
      << "Image2"
      << "trip.upt"
      << "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n$PMGNCMD,END*3D\r\n"
      << "trip.TXT"
      << QStringList{"Explorist Way Points", "to Turbo CD", "Convertion Completed.", "trip.TXT",
                     "1 point"};
  // The key decides the kind, whatever the file's extension.
  QTest::newRow("text of any name on TXT>RTE")
      << "Image5"
      << "points.dat"
      << "320327.360000 351220.700000\r\n32041.500000 35130.000000\r\n"
      << "points.RTE" << QStringList{"Turbo CD",   "to Explorist Route", "Convertion Completed.",
                                     "points.RTE", "2 waypoints",        "1 route line"};
  QTest::newRow("name in Latin-1 on LOG>TXT")
      << "Image8"
      << QString::fromUtf8(
             "\xc3\x9c"
             "berfahrt.log")
      << track
      << QString::fromUtf8(
             "\xc3\x9c"
             "berfahrt.TXT")
      << QStringList{"Explorist track", "to TurboCD Waypoints", "Convertion Completed.",
                     QString::fromUtf8("\xc3\x9c"
                                       "berfahrt.TXT"),
                     "1 point"};
  // The panel shows 8-bit text: other characters show as "?".
  QTest::newRow("name beyond Latin-1 on LOG>TXT")
      << "Image8" << QString::fromUtf8("\xe8\xb7\xaf\xe7\xba\xbf.log") << track
      << QString::fromUtf8("\xe8\xb7\xaf\xe7\xba\xbf.TXT")
      << QStringList{"Explorist track", "to TurboCD Waypoints", "Convertion Completed.", "??.TXT",
                     "1 point"};
}

// One file dropped on a key: that key's conversion, without a dialog, and taken as a copy so
// that the file manager never removes the file.
void WindowTest::dropOnAKey() {
  QFETCH(QString, key);
  QFETCH(QString, fileName);
  QFETCH(QString, content);
  QFETCH(QString, outputName);
  QFETCH(QStringList, panel);
  TempDir dir;
  WriteFile(dir / fileName.toStdString(), content.toStdString());
  auto* area = form_->findChild<TImage*>(key);
  QCOMPARE(DragFiles(form_.get(), FileUrls(dir, {fileName}), CentreOf(area), true), Qt::CopyAction);
  QTRY_COMPARE(Lines(form_->ListBox3), panel);
  QVERIFY(dialogs_.isEmpty());
  QVERIFY(errors_.isEmpty());
  QVERIFY(test::Exists(dir / outputName.toStdString()));
  QCOMPARE(ReadFile(dir / fileName.toStdString()), std::optional(content.toStdString()));
}

// While files are dragged over a key the screen names it; over the body it is cleared; nothing
// runs before the drop.
void WindowTest::dragOverAKeyShowsItsCaption() {
  TempDir dir;
  WriteFile(dir / "trip.txt", "320327.360000 351220.700000\r\n");
  form_->ListBox3->Add("Convertion Completed.");
  const QList<QUrl> urls = FileUrls(dir, {"trip.txt"});
  QCOMPARE(DragFiles(form_.get(), urls, CentreOf(form_->Image3), false), Qt::CopyAction);
  QCOMPARE(Lines(form_->ListBox3), (QStringList{"Turbo CD to", "Explorist Way Points"}));
  QCOMPARE(DragFiles(form_.get(), urls, CentreOf(form_->Image8), false), Qt::CopyAction);
  QCOMPARE(Lines(form_->ListBox3), (QStringList{"Explorist track", "to TurboCD Waypoints"}));
  QCOMPARE(DragFiles(form_.get(), urls, QPoint(15, 200), false), Qt::CopyAction);
  QCOMPARE(Lines(form_->ListBox3), QStringList{});
  QCoreApplication::processEvents();
  QCOMPARE(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  QVERIFY(dialogs_.isEmpty());
}

void WindowTest::dragOfNonLocalUrlsIsRefused() {
  TempDir dir;
  WriteFile(dir / "trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n");
  const QPoint key = CentreOf(form_->Image2);
  const QUrl web(QStringLiteral("https://example.com/trip.upt"));
  QCOMPARE(DragFiles(form_.get(), {web}, key, true), Qt::IgnoreAction);
  QCOMPARE(DragFiles(form_.get(), FileUrls(dir, {"trip.upt"}) << web, key, true), Qt::IgnoreAction);
  QCOMPARE(DragFiles(form_.get(), {}, key, true), Qt::IgnoreAction);
  // A drag that offers only a move is refused: the files must stay where they are.
  QMimeData data;
  data.setUrls(FileUrls(dir, {"trip.upt"}));
  QDragEnterEvent moveOnly(key, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form_.get(), &moveOnly);
  QVERIFY(!moveOnly.isAccepted());
  QCoreApplication::processEvents();
  QVERIFY(!test::Exists(dir / "trip.TXT"));
}

namespace {

// A small file of the kind its extension names.
std::string SampleOf(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix().toLower();
  const std::string waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  if (extension == "upt") return waypoint + "$PMGNCMD,END*3D\r\n";
  if (extension == "rte") {
    return waypoint + "$PMGNRTE,1,1,c,1,Route 1,A0000,a,,a*00\r\n$PMGNCMD,END*3D\r\n";
  }
  if (extension == "log")
    return "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r\n";
  if (extension == "txt") return "320327.360000 351220.700000\r\n";
  return "<gpx/>\n";
}

QStringList FilesIn(const TempDir& dir) {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names << QString::fromStdString(entry.path().filename().string());
  }
  names.sort();
  return names;
}

}  // namespace

void WindowTest::dropOnTheBody_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("where");  // a widget, or the bare body
  QTest::addColumn<QStringList>("outputs");
  QTest::addColumn<QStringList>("panel");
  QTest::newRow("three receiver files on the body")
      << QStringList{"a.upt", "b.RTE", "c.Log"} << "body" << QStringList{"a.TXT", "b.TXT", "c.TXT"}
      << QStringList{"Explorist track", "to TurboCD Waypoints", "Convertion Completed.", "c.TXT",
                     "1 point",         "3 files converted"};
  QTest::newRow("route file on the screen")
      << QStringList{"r.rte"} << "ListBox3" << QStringList{"r.TXT"}
      << QStringList{"Explorist Route", "to Turbo CD", "Convertion Completed.", "r.TXT", "1 point"};
  QTest::newRow("waypoint file on the help key")
      << QStringList{"w.UPT"} << "Image9" << QStringList{"w.TXT"}
      << QStringList{"Explorist Way Points", "to Turbo CD", "Convertion Completed.", "w.TXT",
                     "1 point"};
  QTest::newRow("text file on the body")
      << QStringList{"notes.txt"} << "body" << QStringList{}
      << QStringList{"notes.txt", "Drop text files on", "TXT>WPT or TXT>RTE"};
  QTest::newRow("text file among receiver files: nothing runs")
      << QStringList{"a.upt", "notes.TXT", "c.log"} << "ListBox3" << QStringList{}
      << QStringList{"notes.TXT", "Drop text files on", "TXT>WPT or TXT>RTE"};
  QTest::newRow("file of no known kind")
      << QStringList{"trip.gpx"} << "body" << QStringList{}
      << QStringList{"trip.gpx", "Unknown kind of file:", "drop it on its key"};
}

// Files dropped on the screen or the body (or a key that converts nothing) are converted by the
// kinds their extensions tell; a text file could be waypoints or a route, so it is refused with
// a hint, and then nothing runs.
void WindowTest::dropOnTheBody() {
  QFETCH(QStringList, files);
  QFETCH(QString, where);
  QFETCH(QStringList, outputs);
  QFETCH(QStringList, panel);
  TempDir dir;
  for (const QString& file : files) WriteFile(dir / file.toStdString(), SampleOf(file));
  const QPoint at = where == "body" ? QPoint(15, 200) : CentreOf(form_->findChild<QWidget*>(where));
  QVERIFY(!form_->ConversionKeyAt(at));
  QCOMPARE(DragFiles(form_.get(), FileUrls(dir, files), at, true), Qt::CopyAction);
  QTRY_COMPARE(Lines(form_->ListBox3), panel);
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QStringList expected = files + outputs;
  expected.sort();
  QCOMPARE(FilesIn(dir), expected);
  QVERIFY(errors_.isEmpty());
  QVERIFY(dialogs_.isEmpty());
}

// A failing file among dropped ones: its error box shows, and the files after it are still
// converted.
void WindowTest::failingDroppedFileDoesNotStopTheOthers() {
  TempDir dir;
  WriteFile(dir / "a.upt", SampleOf("a.upt"));
  WriteFile(dir / "c.upt", SampleOf("c.upt"));
  QList<QPair<bool, bool>> outputsAtErrorBox;  // a.TXT, c.TXT there when the box showed
  Application->errorBox = [&](const QString&, const QString& text, const QString& detail) {
    errors_ << text;
    errorDetails_ << detail;
    outputsAtErrorBox.append({test::Exists(dir / "a.TXT"), test::Exists(dir / "c.TXT")});
  };
  QCOMPARE(DragFiles(form_.get(), FileUrls(dir, {"a.upt", "missing.upt", "c.upt"}),
                     CentreOf(form_->Image2), true),
           Qt::CopyAction);
  QTRY_COMPARE(Lines(form_->ListBox3),
               (QStringList{"Explorist Way Points", "to Turbo CD", "Convertion Completed.", "c.TXT",
                            "1 point", "2 of 3 files converted"}));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QCOMPARE(errors_, QStringList{"File not found."});
  QCOMPARE(errorDetails_, QStringList{"File: " + QString::fromStdString(dir / "missing.upt")});
  QCOMPARE(outputsAtErrorBox, (QList<QPair<bool, bool>>{{true, false}}));
  QVERIFY(test::Exists(dir / "c.TXT"));
}

// `wayferry FILE...` hands its files to OpenFiles, as a drop on the body; names relative to the
// folder the program started in, as a shell gives them, are converted there.
void WindowTest::filesNamedOnTheCommandLine() {
  TempDir dir;
  WriteFile(dir / "day1.log", SampleOf("day1.log"));
  WriteFile(dir / "day2.LOG", SampleOf("day2.LOG"));
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(QString::fromStdString(dir.Path().string())));
  form_->OpenFiles({"day1.log", "day2.LOG"});
  QVERIFY(QDir::setCurrent(before));
  QCOMPARE(FilesIn(dir), (QStringList{"day1.TXT", "day1.log", "day2.LOG", "day2.TXT"}));
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"Explorist track", "to TurboCD Waypoints", "Convertion Completed.",
                        "day2.TXT", "1 point", "2 files converted"}));
  QVERIFY(dialogs_.isEmpty());
  QVERIFY(errors_.isEmpty());
  // No file: nothing happens.
  form_->OpenFiles({});
  QCOMPARE(Lines(form_->ListBox3).size(), 6);
}

void WindowTest::conversionShortcuts_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<QString>("inputName");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("caption");
  using KS = QKeySequence;
  QTest::newRow("Ctrl+1 waypoints to text")
      << KS(Qt::CTRL | Qt::Key_1) << "trip.upt"
      << "Waypoint files (*.upt)"
      << "trip.TXT" << QStringList{"Explorist Way Points", "to Turbo CD"};
  QTest::newRow("Ctrl+2 text to waypoints")
      << KS(Qt::CTRL | Qt::Key_2) << "trip.txt"
      << "Text files (*.txt)"
      << "trip.UPT" << QStringList{"Turbo CD to", "Explorist Way Points"};
  QTest::newRow("Ctrl+3 route to text")
      << KS(Qt::CTRL | Qt::Key_3) << "trip.rte"
      << "Route files (*.rte)"
      << "trip.TXT" << QStringList{"Explorist Route", "to Turbo CD"};
  QTest::newRow("Ctrl+4 text to route")
      << KS(Qt::CTRL | Qt::Key_4) << "trip.txt"
      << "Text files (*.txt)"
      << "trip.RTE" << QStringList{"Turbo CD", "to Explorist Route"};
  QTest::newRow("Ctrl+5 track to text")
      << KS(Qt::CTRL | Qt::Key_5) << "trip.log"
      << "Track files (*.log)"
      << "trip.TXT" << QStringList{"Explorist track", "to TurboCD Waypoints"};
}

// Each conversion key's shortcut does what pointing at the key and clicking it does: its caption,
// its dialog, its conversion.
void WindowTest::conversionShortcuts() {
  QFETCH(QKeySequence, keys);
  QFETCH(QString, inputName);
  QFETCH(QString, filter);
  QFETCH(QString, outputName);
  QFETCH(QStringList, caption);
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  TempDir dir;
  WriteFile(dir / inputName.toStdString(), SampleOf(inputName));
  answer_ = dir / inputName.toStdString();
  form_->ListBox3->Add("HELP");  // what the panel held before
  // The keyboard focus where a press on the screen (to drag the window) leaves it.
  QTest::mouseClick(form_->ListBox3->viewport(), Qt::LeftButton, {}, QPoint(20, 60));
  QCOMPARE(QApplication::focusWidget(), form_->ListBox3);
  QTest::keySequence(QApplication::focusWidget(), keys);
  QCOMPARE(dialogs_.size(), 1);
  QCOMPARE(dialogs_[0].nameFilter, filter);
  QVERIFY(test::Exists(dir / outputName.toStdString()));
  QCOMPARE(Lines(form_->ListBox3).mid(0, 3), caption + QStringList{"Convertion Completed."});
  QVERIFY(errors_.isEmpty());
}

void WindowTest::exitShortcuts_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
  QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// Escape and Ctrl+Q end the program as the compass rose does.
void WindowTest::exitShortcuts() {
  QFETCH(QKeySequence, keys);
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTest::mouseClick(form_->ListBox3->viewport(), Qt::LeftButton, {}, QPoint(20, 60));
  QTimer::singleShot(0, this, [keys] { QTest::keySequence(QApplication::focusWidget(), keys); });
  QTimer::singleShot(5000, this, [] { QApplication::exit(1); });
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(form_->isHidden());
}

void WindowTest::helpShortcut() {
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTest::keyClick(form_.get(), Qt::Key_F1);
  QCOMPARE(helpRequests_.size(), 1);
  QCOMPARE(helpRequests_[0], (QPair<QString, int>("WAYFERRY HELP2.hlp", 1)));
}

void WindowTest::keyLooksPressedWhileHeld_data() {
  QTest::addColumn<QString>("key");
  for (const char* key : {"Image2", "Image3", "Image4", "Image5", "Image8", "Image9", "Image6"}) {
    QTest::newRow(key) << QString::fromLatin1(key);
  }
}

// While the left button is held on a key, the key's face is drawn darker; it comes up when the
// pointer leaves the key (a release there is no click) and goes down again when it comes back.
void WindowTest::keyLooksPressedWhileHeld() {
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

// Check fix for olive corners around the receiver's rounded body.
// The window's shape is the receiver's outline: its corners are not part of it, the body and
// every key are; and the picture has no olive left around the body.
void WindowTest::windowTakesTheReceiversShape() {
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
        form_->Image8, form_->Image9, form_->Image10}) {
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

void WindowTest::placeWithin_data() {
  QTest::addColumn<QPoint>("wanted");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("placed");
  QTest::newRow("fits: the start position")
      << QPoint(390, 240) << QRect(0, 0, 1024, 768) << QPoint(390, 240);
  QTest::newRow("fits exactly") << QPoint(390, 240) << QRect(0, 0, 602, 655) << QPoint(390, 240);
  QTest::newRow("800 x 600: one row short")
      << QPoint(390, 240) << QRect(0, 0, 800, 600) << QPoint(390, 185);
  QTest::newRow("too narrow") << QPoint(390, 240) << QRect(0, 0, 500, 768) << QPoint(288, 240);
  QTest::newRow("1920 x 1080 at a scale of 2")
      << QPoint(390, 240) << QRect(0, 0, 960, 540) << QPoint(390, 125);
  QTest::newRow("below a top panel")
      << QPoint(390, 10) << QRect(0, 32, 1024, 736) << QPoint(390, 32);
  QTest::newRow("right of a left panel")
      << QPoint(20, 240) << QRect(64, 0, 960, 768) << QPoint(64, 240);
  QTest::newRow("screen smaller than the window: top left shows")
      << QPoint(390, 240) << QRect(0, 0, 200, 300) << QPoint(0, 0);
  QTest::newRow("screen at an offset")
      << QPoint(390, 240) << QRect(1920, -200, 1280, 1024) << QPoint(1920, 240);
}

// Check fix for a window opening partly off a screen too small for its start position.
void WindowTest::placeWithin() {
  QFETCH(QPoint, wanted);
  QFETCH(QRect, available);
  QFETCH(QPoint, placed);
  QCOMPARE(PlaceWithin(QSize(212, 415), wanted, available), placed);
}

void WindowTest::placeBeside_data() {
  QTest::addColumn<QRect>("owner");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QRect>("placed");
  const QRect start(390, 240, 212, 415);
  QTest::newRow("room on the right")
      << start << QRect(0, 0, 1920, 1080) << QRect(610, 240, 620, 720);
  QTest::newRow("room on the left only")
      << QRect(1200, 100, 212, 415) << QRect(0, 0, 1920, 1080) << QRect(572, 100, 620, 720);
  QTest::newRow("1024 x 768: the wider side, narrowed")
      << start << QRect(0, 0, 1024, 768) << QRect(610, 48, 414, 720);
  QTest::newRow("800 x 800: left is wider")
      << start << QRect(0, 0, 800, 800) << QRect(0, 80, 382, 720);
  QTest::newRow("no room anywhere: the narrowest, overlapping")
      << QRect(100, 0, 212, 415) << QRect(0, 0, 640, 480) << QRect(280, 0, 360, 480);
  QTest::newRow("screen at an offset")
      << QRect(2000, 100, 212, 415) << QRect(1920, 0, 1280, 1024) << QRect(2220, 100, 620, 720);
}

void WindowTest::placeBeside() {
  QFETCH(QRect, owner);
  QFETCH(QRect, available);
  QFETCH(QRect, placed);
  const QRect help = PlaceBeside(owner, QSize(620, 720), available, 8, 360);
  QCOMPARE(help, placed);
  QVERIFY(available.contains(help));
}

// Check fix for a blurred, blocky skin and a window partly off the screen at a scale of 2.
// Run also at QT_SCALE_FACTOR 1.5 and 2 (CTest's window_tests_scaled_*): the skin is drawn from
// its vector source at the screen's pixel ratio, not enlarged from a picture of 1x; the window
// lies where the placement rule puts it on that (smaller, in logical pixels) screen.
void WindowTest::skinIsDrawnAtTheScreensPixelRatio() {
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

void WindowTest::statusPanelPaintsYellowOnOlive() {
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

void WindowTest::exitEndsTheEventLoop() {
  QTimer::singleShot(
      0, this, [this] { QTest::mouseClick(form_->Image6, Qt::LeftButton, {}, QPoint(5, 5)); });
  QTimer::singleShot(5000, this, [] { QApplication::exit(1); });
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(form_->isHidden());
}

void WindowTest::selfTestButtons() {
  const test::ScopedEnvironment locale("LC_ALL", "C");
  form_->BitBtn5->setEnabled(true);
  form_->BitBtn5->show();
  form_->BitBtn6->setEnabled(true);
  form_->BitBtn6->show();
  form_->ListBox3->Add("HELP");
  for (int click = 0; click < 2; ++click) {
    QTest::mouseClick(form_->BitBtn5, Qt::LeftButton);
    QTest::mouseClick(form_->BitBtn6, Qt::LeftButton);
  }
  const QStringList once{"3560112", "671340", "32.16446218", "34.81709709", "132993", "1174656"};
  QCOMPARE(Lines(form_->ListBox3), QStringList{"HELP"} + once + once);
}

void WindowTest::selfTestButtonsWithADecimalComma() {
  const test::ScopedEnvironment locale("LC_ALL", "de_DE.UTF-8");
  if (UserDecimalSeparator() != ',') QSKIP("no locale with a decimal comma installed");
  form_->BitBtn5->setEnabled(true);
  form_->BitBtn5->show();
  QTest::mouseClick(form_->BitBtn5, Qt::LeftButton);
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"3560112", "671340", "32,16446218", "34,81709709"}));
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
