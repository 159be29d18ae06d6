// The window under QT_QPA_PLATFORM=offscreen: layout, captions, dragging, help, links, the five
// conversion keys end to end, the error box and the self-test buttons. The file chooser, the error
// box, the help viewer and the browser are replaced, so no test ever waits on a modal window.
#include <QApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <cstdlib>

#include "Application.h"
#include "Main.h"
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
  void webLinks();
  void dragOnTheBannerAlsoOpensTheLink();
  void conversions_data();
  void conversions();
  void cancelChangesNothing();
  void dialogOffersOnlyANameOfItsKind();
  void failuresReachTheErrorBox_data();
  void failuresReachTheErrorBox();
  void hostileInputs_data();
  void hostileInputs();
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
  QList<QPair<QString, int>> helpRequests_;
  QList<QPair<QString, QStringList>> started_;
};

void WindowTest::init() {
  Application->Title = QStringLiteral("Wayferry Utility");
  Application->HelpFile = QStringLiteral("/usr/share/doc/wayferry/WAYFERRY HELP2.HLP");
  errors_.clear();
  errorCaptions_.clear();
  helpRequests_.clear();
  started_.clear();
  Application->errorBox = [this](const QString& caption, const QString& text) {
    errorCaptions_ << caption;
    errors_ << text;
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
  // The skin shows the receiver's dark body over the olive window.
  const QImage shot = form_->grab().toImage();
  QCOMPARE(shot.size(), QSize(212, 415));
  QCOMPARE(QColor(shot.pixel(1, 1)), QColor(128, 128, 0));
  QVERIFY(QColor(shot.pixel(106, 320)).lightness() < 90);
}

void WindowTest::tooltipsAndPointers() {
  const QList<QPair<TImage*, QString>> hints = {
      {form_->Image2, "Explorist to TurboCD"},
      {form_->Image3, "TurboCD to Explorist WayPoints"},
      {form_->Image4, "Explorist Route to TurboCD"},
      {form_->Image5, "TurboCD to Explorist Route"},
      {form_->Image8, "Explorist Track to TurboCD Waypoints"},
      {form_->Image9, "HELP"},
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
  QCOMPARE(QToolTip::text(), QStringLiteral("HELP"));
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
  // (The top six pixel rows of the panel lie under the lettering link Image10.)
  QTest::mouseMove(target, QPoint(3, 10));
  QTest::mouseMove(target, QPoint(4, 12));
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
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mousePress(target, button, {}, QPoint(10, 12));
  QVERIFY(Dragging);
  QCOMPARE(DragStartX, 10);
  QCOMPARE(DragStartY, 12);
  QTest::mouseMove(target, QPoint(25, 4));
  QCOMPARE(form_->pos(), QPoint(390 + 15, 240 - 8));
  QCOMPARE(form_->ListBox3->Count(), 0u);  // cleared while dragging too
  QTest::mouseRelease(target, button, {}, QPoint(10, 12));
  QVERIFY(!Dragging);
  QTest::mouseMove(target, QPoint(40, 30));
  QCOMPARE(form_->pos(), QPoint(390 + 15, 240 - 8));
  if (handle != "Image7") QVERIFY(started_.isEmpty());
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
  // A browser that cannot start changes nothing and reports nothing.
  form_->StartBrowser = StartProgram;
  QVERIFY(!StartProgram(QStringLiteral("/nonexistent/browser"), {QStringLiteral("x")}));
  QTest::mouseClick(form_->Image7, Qt::LeftButton, {}, QPoint(10, 10));
  QVERIFY(errors_.isEmpty());
}

// A left-button drag that begins and ends on the banner moves the window and then opens the link.
void WindowTest::dragOnTheBannerAlsoOpensTheLink() {
  QTest::mousePress(form_->Image7, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(form_->Image7, QPoint(14, 13));
  QTest::mouseRelease(form_->Image7, Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(form_->pos(), QPoint(394, 243));
  QCOMPARE(started_.size(), 1);
  QVERIFY(!Dragging);
}

void WindowTest::conversions_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("inputName");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("caption");
  QTest::addColumn<QStringList>("written");  // the output file's lines

  const QString waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B";
  QTest::newRow("Image2 waypoints to text")
      << "Image2"
      << "trip.upt" << waypoint + "\r\n$PMGNCMD,END*3D\r\n"
      << "Waypoint files (*.upt)"
      << "trip.TXT" << QStringList{"Explorist Way Points", "to Turbo CD"}
      << QStringList{"320327.360000 351220.700000"};
  QTest::newRow("Image4 route to text")
      << "Image4"
      << "trip.rte"
      << waypoint + "\r\n$PMGNRTE,1,1,c,1,Route 1,A0000,a,,a*00\r\n$PMGNCMD,END*3D\r\n"
      << "Route files (*.rte)"
      << "trip.TXT" << QStringList{"Explorist Route", "to Turbo CD"}
      << QStringList{"320327.360000 351220.700000"};
  QTest::newRow("Image8 track to text")
      << "Image8"
      << "trip.log"
      << "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r"
      << "Track files (*.log)"
      << "trip.TXT" << QStringList{"Explorist track", "to TurboCD Waypoints"}
      << QStringList{"32041.500000 35130.000000"};
  QTest::newRow("Image3 text to waypoints")
      << "Image3"
      << "trip.txt"
      << "320327.360000 351220.700000\r\n"
      << "Text files (*.txt)"
      << "trip.UPT" << QStringList{"Turbo CD to", "Explorist Way Points"}
      << QStringList{"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D", "$PMGNCMD,END*3D"};
  QTest::newRow("Image5 text to route")
      << "Image5"
      << "trip.txt"
      << "320327.360000 351220.700000\r\n"
      << "Text files (*.txt)"
      << "trip.RTE" << QStringList{"Turbo CD", "to Explorist Route"}
      << QStringList{"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                     "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,,a*09", "$PMGNCMD,END*3D"};
}

// Pointing at a key shows its caption; the click runs its conversion with the kind's filter,
// writes the output beside the input, echoes the lines read and written and appends the
// completion line below the caption.
void WindowTest::conversions() {
  QFETCH(QString, area);
  QFETCH(QString, inputName);
  QFETCH(QString, input);
  QFETCH(QString, filter);
  QFETCH(QString, outputName);
  QFETCH(QStringList, caption);
  QFETCH(QStringList, written);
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
  QCOMPARE(Lines(form_->ListBox3), caption + QStringList{"Convertion Completed."});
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
  QTest::newRow("missing file") << "Image2"
                                << "missing.upt"
                                << "File not found.";
  QTest::newRow("missing folder") << "Image8"
                                  << "no/where.log"
                                  << "Invalid filename.";
  QTest::newRow("input is the output") << "Image2"
                                       << "trip.TXT"
                                       << "I/O error 32.";
  QTest::newRow("not an integer") << "Image5"
                                  << "bad.txt"
                                  << "'32x3' is not a valid integer value.";
}

// A failing run shows its message in the error box, captioned with the title; the window stays
// usable and the next run works.
void WindowTest::failuresReachTheErrorBox() {
  QFETCH(QString, area);
  QFETCH(QString, chosen);
  QFETCH(QString, message);
  TempDir dir;
  WriteFile(dir / "trip.TXT", "320327.360000 351220.700000\r\n");
  WriteFile(dir / "bad.txt", "32x327.360000 351220.700000\r\n");
  answer_ = dir / chosen.toStdString();
  QTest::mouseClick(form_->findChild<TImage*>(area), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(errors_, QStringList{message});
  QCOMPARE(errorCaptions_, QStringList{"Wayferry Utility"});
  QVERIFY(!Lines(form_->ListBox3).contains("Convertion Completed."));
  QCOMPARE(ReadFile(dir / "trip.TXT"),
           std::optional<std::string>("320327.360000 351220.700000\r\n"));

  answer_ = dir / "trip.TXT";
  QTest::mouseClick(form_->Image3, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(errors_.size(), 1);
  QCOMPARE(Lines(form_->ListBox3).last(), QStringLiteral("Convertion Completed."));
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
    QCOMPARE(Lines(form_->ListBox3).last(), QStringLiteral("Convertion Completed."));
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
  ::setenv("LC_ALL", "C", 1);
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
  ::unsetenv("LC_ALL");
}

void WindowTest::selfTestButtonsWithADecimalComma() {
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  if (UserDecimalSeparator() != ',') {
    ::unsetenv("LC_ALL");
    QSKIP("no locale with a decimal comma installed");
  }
  form_->BitBtn5->setEnabled(true);
  form_->BitBtn5->show();
  QTest::mouseClick(form_->BitBtn5, Qt::LeftButton);
  ::unsetenv("LC_ALL");
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"3560112", "671340", "32,16446218", "34,81709709"}));
}

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
