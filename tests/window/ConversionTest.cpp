// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The conversion keys end to end: the dialog and its filter, the output, the echo lists and the
// status panel's report of a run (the output's name, the counts, what the text cannot hold, the
// figures), the busy pointer, cancels, and failures in the error box with their detail; the GPX
// key both ways, Qt's own dialog with its filter of four kinds, and the question before it
// replaces a file.
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "main/StatusPanel.h"
#include "tests/support/WindowTestSupport.h"

using namespace wayferry;
using namespace wayferry::test;

class ConversionTest : public QObject, protected test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void conversions_data();
  void conversions();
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
  void wrongKindReachesTheErrorBox_data();
  void wrongKindReachesTheErrorBox();
  void textKeysCheckEveryLine_data();
  void textKeysCheckEveryLine();
  void pointsTheTextCannotHoldAreSaid();
  void dialogFiltersOfOneOrSeveralPatterns();
  void gpxKeyConvertsBothWays_data();
  void gpxKeyConvertsBothWays();
  void gpxKeysDialogOffersItsFourKinds();
  void gpxKeyRefusesFilesItDoesNotConvert();
  void existingOutputIsKeptUnlessTheUserAgrees_data();
  void existingOutputIsKeptUnlessTheUserAgrees();
  void oneReplaceQuestionPerRun();
  void messageBoxWords();
};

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

void ConversionTest::conversions_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("inputName");
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QStringList>("caption");
  QTest::addColumn<QStringList>("written");  // the output file's lines
  QTest::addColumn<QStringList>("report");   // the status panel's lines after the completion,
                                             // ending with the figures line of what was read

  const QString waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B";
  QTest::newRow("Image2 waypoints to text")
      << "Image2"
      << "trip.upt" << waypoint + "\r\n$PMGNCMD,END*3D\r\n"
      << "Waypoint files (*.upt)"
      << "trip.TXT" << QStringList{"Explorist Way Points", "to Turbo CD"}
      << QStringList{"320327.360000 351220.700000"} << QStringList{"trip.TXT", "1 waypoint"};
  QTest::newRow("Image4 route to text")
      << "Image4"
      << "trip.rte"
      << waypoint + "\r\n$PMGNRTE,1,1,c,1,Route 1,A0000,a,,a*00\r\n$PMGNCMD,END*3D\r\n"
      << "Route files (*.rte)"
      << "trip.TXT" << QStringList{"Explorist Route", "to Turbo CD"}
      << QStringList{"320327.360000 351220.700000"} << QStringList{"trip.TXT", "1 route, 0 m"};
  QTest::newRow("Image8 track to text")
      << "Image8"
      << "trip.log"
      << "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r"
      << "Track files (*.log)"
      << "trip.TXT" << QStringList{"Explorist track", "to TurboCD Waypoints"}
      << QStringList{"32041.500000 35130.000000"} << QStringList{"trip.TXT", "0 m, 0 min"};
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
      << QStringList{"trip.RTE", "1 route, 0 m"};
}

// Pointing at a key shows its caption; the click runs its conversion with the kind's filter,
// writes the output beside the input, echoes the lines read and written and appends the
// completion line below the caption, then the output's name, what it holds and the figures of
// what was read.
void ConversionTest::conversions() {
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

// A run's whole result, as the notes box shows it: the output's name without its folders (the
// screen's name line), then each count the run gives, then what the text cannot hold.
void ConversionTest::resultLines() {
  struct Case {
    const char* name;
    std::string output;
    std::vector<ResultCount> counts;
    std::uint64_t cannotHold;
    QStringList lines;
  };
  const Case cases[] = {
      {"one point", "/gps/trip.TXT", {{1, "point", "points"}}, 0, {"trip.TXT", "1 point"}},
      {"no point", "day.TXT", {{0, "point", "points"}}, 0, {"day.TXT", "0 points"}},
      {"track of many points",
       "/gps/day.TXT",
       {{12345, "point", "points"}},
       0,
       {"day.TXT", "12345 points"}},
      {"waypoints",
       "/gps/trip.UPT",
       {{12, "waypoint", "waypoints"}},
       0,
       {"trip.UPT", "12 waypoints"}},
      {"route of two waypoints",
       "/gps/trip.RTE",
       {{2, "waypoint", "waypoints"}, {1, "route line", "route lines"}},
       0,
       {"trip.RTE", "2 waypoints", "1 route line"}},
      {"route of nothing",
       "/gps/e.RTE",
       {{0, "waypoint", "waypoints"}, {0, "route line", "route lines"}},
       0,
       {"e.RTE", "0 waypoints", "0 route lines"}},
      {"name without its folders",
       "/a.b/My GPS/trip.2005.upt.TXT",
       {{3, "point", "points"}},
       0,
       {"trip.2005.upt.TXT", "3 points"}},
      {"one point the text cannot hold",
       "/gps/west.TXT",
       {{3, "point", "points"}},
       1,
       {"west.TXT", "3 points", "1 point held as north/east below 100\u00b0"}},
      {"many",
       "/gps/w.TXT",
       {{7, "point", "points"}},
       7,
       {"w.TXT", "7 points", "7 points held as north/east below 100\u00b0"}},
      // A name the file system spells in bytes that are not UTF-8 shows as Latin-1.
      {"name in Latin-1 bytes",
       "/gps/\xdc"
       "berfahrt.TXT",
       {{1, "point", "points"}},
       0,
       {"\u00dc"
        "berfahrt.TXT",
        "1 point"}},
  };
  for (const Case& c : cases) {
    RunResult result{};
    result.output = c.output;
    result.counts = c.counts;
    result.pointsTextCannotHold = c.cannotHold;
    QCOMPARE(ResultSection(result, {}).split(QLatin1Char('\n')), c.lines);
    QCOMPARE(OutputNamesLine(result), c.lines.front());
  }
}

// A name too long for the panel is shortened in its middle, so that its start and its extension
// both show; the panel's own clipping would cut the extension.
void ConversionTest::longOutputNameFitsThePanel() {
  TempDir dir;
  const QString stem = "a-very-long-name-of-a-trip-along-the-coast-in-the-spring-of-2005";
  WriteFile(dir / (stem + ".log").toStdString(),
            "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r\n");
  form_->ConvertFile(ConversionKind::kTracksToText,
                     QString::fromStdString(dir / (stem + ".log").toStdString()));
  QVERIFY(test::Exists(dir / (stem + ".TXT").toStdString()));
  const QStringList lines = Lines(form_->ListBox3);
  QCOMPARE(lines.size(), 3);  // the completion, the name, the figures
  const QString name = lines[1];
  QVERIFY2(name.startsWith("a-very") && name.endsWith("2005.TXT") && name.contains("..."),
           qPrintable(name));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  // Shortened no more than it must be.
  QVERIFY(form_->ListBox3->fontMetrics().horizontalAdvance(name) >
          form_->ListBox3->viewport()->width() - 30);
}

// The busy pointer shows while a run lasts, and is gone when it ends, completed or failed (before
// the error box shows).
void ConversionTest::busyPointerOnlyWhileARunLasts() {
  PointerWatchingClock clock;
  form_->Clock = &clock;
  QList<int> atErrorBox;
  Application->errorBox = [&](const QString&, const QString&, const QString&) {
    const QCursor* cursor = QApplication::overrideCursor();
    atErrorBox << (cursor != nullptr ? static_cast<int>(cursor->shape()) : -1);
  };
  TempDir dir;
  WriteFile(dir / "trip.txt", "320327.360000 351220.700000\r\n");
  // A run that fails once it has begun to convert: its output, on a full device, cannot be written.
  if (!test::Exists("/dev/full")) QSKIP("no /dev/full on this system");
  WriteFile(dir / "bad.txt", "320327.360000 351220.700000\r\n");
  std::filesystem::create_symlink("/dev/full", dir / "bad.RTE");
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

void ConversionTest::cancelChangesNothing() {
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
void ConversionTest::dialogOffersOnlyANameOfItsKind() {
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

void ConversionTest::failuresReachTheErrorBox_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("chosen");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("concerned");  // the file the detail names, in the test's folder
  QTest::addColumn<int>("line");           // the input line the detail names; 0 for none
  QTest::addColumn<QString>("words");      // what a bare error number means; empty for none
  QTest::newRow("missing file") << "Image2"
                                << "missing.upt"
                                << "File not found."
                                << "missing.upt" << 0 << "";
  QTest::newRow("missing folder") << "Image8"
                                  << "no/where.log"
                                  << "Invalid filename."
                                  << "no/where.log" << 0 << "";
  QTest::newRow("input is the output") << "Image2"
                                       << "self.TXT"
                                       << "I/O error 32."
                                       << "self.TXT" << 0 << "The output is the input itself.";
  QTest::newRow("no position, line 2")
      << "Image5"
      << "bad.txt"
      << "'32x327.360000 351220.700000' is not coordinate text: a line must look like "
         "320327.360000 351220.700000 (the latitude's DDMM and seconds, one blank, the "
         "longitude's), or be blank."
      << "bad.txt" << 2 << "";
  // A folder where the output goes cannot be replaced, by root either.
  QTest::newRow("output name taken by a folder") << "Image4"
                                                 << "blocked.rte"
                                                 << "File access denied."
                                                 << "blocked.TXT" << 0 << "";
  QTest::newRow("output on a full device") << "Image8"
                                           << "full.log"
                                           << "I/O error 28."
                                           << "full.TXT" << 0 << "No space left on device.";
}

// Check fix for an error box that did not say which file failed, nor what a bare number meant.
// A failing run shows its message in the error box, captioned with the title, and below it the
// file it concerns (the input, or the output that could not be written), the line, and the words
// for a bare error number; the window stays usable and the next run works.
void ConversionTest::failuresReachTheErrorBox() {
  QFETCH(QString, area);
  QFETCH(QString, chosen);
  QFETCH(QString, message);
  QFETCH(QString, concerned);
  QFETCH(int, line);
  QFETCH(QString, words);
  TempDir dir;
  const std::string waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  WriteFile(dir / "trip.TXT", "320327.360000 351220.700000\r\n");
  WriteFile(dir / "self.TXT", waypoint);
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
  if (!words.isEmpty()) detail += "\n" + words;
  QCOMPARE(errorDetails_, QStringList{detail});
  QVERIFY(!Lines(form_->ListBox3).contains("Convertion Completed."));
  QVERIFY(form_->ShownResult() == nullptr);
  QCOMPARE(ReadFile(dir / "trip.TXT"),
           std::optional<std::string>("320327.360000 351220.700000\r\n"));
  QCOMPARE(ReadFile(dir / "self.TXT"), std::optional<std::string>(waypoint));

  answer_ = dir / "trip.TXT";
  QTest::mouseClick(form_->Image3, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(errors_.size(), 1);
  QVERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
}

// The error box itself (not the tests' stand-in): the message, and under it, shown at once, the
// file and line, both as plain text.
void ConversionTest::errorBoxShowsTheDetailUnderTheMessage() {
  Application->errorBox = nullptr;
  Application->MainForm = form_.get();
  TempDir dir;
  // A name that would be markup if the box took its text for rich text.
  const std::string input = dir / "<b>bad.txt";
  WriteFile(input, "320327.360000 351220.700000\r\n3x\r\n");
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
  QVERIFY2(text.startsWith(QStringLiteral("'3x' is not coordinate text: ")), qPrintable(text));
  QCOMPARE(informative, "File: " + QString::fromStdString(input) + "\nLine: 2");
  QVERIFY(detailed.isEmpty());  // nothing hidden behind a "Show Details..." button
  QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
}

void ConversionTest::hostileInputs_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");  // the error box text; empty when the run completes
  QTest::newRow("binary, waypoints to text: no receiver file")
      << "Image2"
      << "binary"
      << "its first line holds no $PMGN sentence; to make receiver files of coordinate text, "
         "drop it on TXT>WPT or TXT>RTE.";
  QTest::newRow("binary after a sentence, waypoints to text") << "Image2"
                                                              << "sentence and binary"
                                                              << "";
  QTest::newRow("binary, text to route") << "Image5"
                                         << "binary"
                                         << "longitude's), or be blank.";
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
void ConversionTest::hostileInputs() {
  QFETCH(QString, area);
  QFETCH(QString, kind);
  QFETCH(QString, message);
  TempDir dir;
  const std::string input = dir / "in.dat";
  const std::string track = "$PMGNTRK,3203.456,N,03512.345,E,00100,M,093524.00,A,,280105*6F";
  if (kind.contains("binary")) {
    std::string bytes(4096, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>(i % 7 == 0 ? 0 : (i * 131 + 17) % 256);
    }
    std::replace(bytes.begin(), bytes.end(), '\x1a', '\0');
    WriteFile(input, kind == "binary" ? bytes : track + "\r\n" + bytes);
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
    if (message.contains("blank")) {
      QVERIFY2(errors_[0].startsWith("'\\x00"), qPrintable(errors_[0]));
    }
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

void ConversionTest::wrongKindReachesTheErrorBox_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<ConversionKind>("kind");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("content");
  QTest::addColumn<int>("line");  // the line the detail names; 0 for none
  QTest::newRow("coordinate text on WPT>TXT")
      << "Image2" << ConversionKind::kWaypointsToText << "trip.upt"
      << "320327.360000 351220.700000\r\n" << 0;
  QTest::newRow("coordinate text on LOG>TXT, after blank lines")
      << "Image8" << ConversionKind::kTracksToText << "day.log"
      << " \r\n\r\n320327.360000 351220.700000\r\n" << 0;
  QTest::newRow("waypoint file on TXT>RTE")
      << "Image5" << ConversionKind::kTextToRoutes << "points.txt"
      << "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n" << 1;
  QTest::newRow("route file on TXT>WPT, the sentence not first")
      << "Image3" << ConversionKind::kTextToWaypoints << "r.txt"
      << "320327.360000 351220.700000\r\n$PMGNRTE,1,1,c,1,Route 1,A0000,a,,a*00\r\n" << 2;
}

// A file of the wrong kind is refused before anything is written: the error box shows the
// conversion's own message, naming the file; the folder is as it was and nothing is reported.
void ConversionTest::wrongKindReachesTheErrorBox() {
  QFETCH(QString, area);
  QFETCH(ConversionKind, kind);
  QFETCH(QString, name);
  QFETCH(QString, content);
  QFETCH(int, line);
  TempDir dir;
  const std::string input = dir / name.toStdString();
  WriteFile(input, content.toStdString());
  const QString expected = FailureOfRun(kind, input);
  QVERIFY(expected.contains(QLatin1String("receiver file")));
  const auto before = FolderContents(dir);
  answer_ = input;
  PointAt(form_->findChild<TImage*>(area), QPoint(5, 5));
  QTest::mouseClick(form_->findChild<TImage*>(area), Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(errors_, QStringList{expected});
  QString detail = "File: " + QString::fromStdString(input);
  if (line != 0) detail += QStringLiteral("\nLine: %1").arg(line);
  QCOMPARE(errorDetails_, QStringList{detail});
  QCOMPARE(FolderContents(dir), before);
  QVERIFY(!Lines(form_->ListBox3).contains("Convertion Completed."));
  QVERIFY(form_->ShownResult() == nullptr);
}

void ConversionTest::textKeysCheckEveryLine_data() {
  QTest::addColumn<QString>("area");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("waypoints");  // of a file that converts; 0 when it is refused
  QTest::addColumn<int>("line");       // the refused line
  struct Row {
    const char* name;
    QByteArray content;
    int waypoints, line;
  };
  const Row rows[] = {
      {"six decimals, CR LF", "320327.360000 351220.700000\r\n", 1, 0},
      {"seconds below ten and no fraction, LF, blank lines left out",
       "\n32041.5 35130\n\n \t\n320410 351330\n\n", 2, 0},
      {"trailing blanks, a last line without its end", "320327.360000 351220.700000 \t", 1, 0},
      {"words", "hello world\r\n", 0, 1},
      {"a GPX file", "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\">\n", 0, 1},
      {"a receiver sentence after a position",
       "320327.360000 351220.700000\r\n$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n", 0,
       2},
      {"a tab between the fields", "\r\n320327.360000\t351220.700000\r\n", 0, 2},
      {"a leading blank", " 320327.360000 351220.700000\r\n", 0, 1},
      {"a letter in the seconds", "31463x.12 3513\r\n", 0, 1},
      {"two dots", "320327.36.0 351220.7\r\n", 0, 1},
      {"one field", "320327.360000\r\n", 0, 1},
  };
  for (const char* area : {"Image3", "Image5"}) {
    for (const Row& row : rows) {
      QTest::addRow("%s, %s", area, row.name) << area << row.content << row.waypoints << row.line;
    }
  }
}

// Check fix for anything at all becoming waypoints on the keys TXT>WPT and TXT>RTE: a file whose
// lines are positions or blank converts, the blank lines left out; any other line refuses the
// file before anything is written, the error box naming the line.
void ConversionTest::textKeysCheckEveryLine() {
  QFETCH(QString, area);
  QFETCH(QByteArray, content);
  QFETCH(int, waypoints);
  QFETCH(int, line);
  TempDir dir;
  const std::string input = dir / "in.txt";
  WriteFile(input, content.toStdString());
  const auto before = FolderContents(dir);
  answer_ = input;
  QTest::mouseClick(form_->findChild<TImage*>(area), Qt::LeftButton, {}, QPoint(5, 5));
  if (waypoints > 0) {
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QVERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
    const std::string output =
        ReadFile(dir / (area == "Image3" ? "in.UPT" : "in.RTE")).value_or("");
    int sentences = 0;
    for (auto at = output.find("$PMGNWPL"); at != std::string::npos;
         at = output.find("$PMGNWPL", at + 1)) {
      ++sentences;
    }
    QCOMPARE(sentences, waypoints);
    return;
  }
  QCOMPARE(errors_.size(), 1);
  QVERIFY2(errors_[0].contains(QLatin1String(" is not coordinate text: a line must look like "
                                             "320327.360000 351220.700000")),
           qPrintable(errors_[0]));
  QCOMPARE(errorDetails_, QStringList{"File: " + QString::fromStdString(input) +
                                      QStringLiteral("\nLine: %1").arg(line)});
  QCOMPARE(FolderContents(dir), before);
  QVERIFY(!Lines(form_->ListBox3).contains("Convertion Completed."));
  QVERIFY(form_->ShownResult() == nullptr);
}

// A receiver file of the western hemisphere converts, as the format has it, into points that the
// text holds as eastern ones: a note, which the screen counts and the notes box says. Figures too
// wide for the count beside them lose their details before any digit (an ellipsis in the middle
// made "17035 km" read "35 km").
void ConversionTest::pointsTheTextCannotHoldAreSaid() {
  TempDir dir;
  WriteFile(dir / "west.upt",
            "$PMGNFMT,%WPL,LAT,HEMI,LON,HEMI,ALT,UNIT,NAME,MSG,ICON,CHKSUM,%META,ASC\r\n"
            "$PMGNWPL,3402.77945,N,11750.83783,W,227,M,WPT001,,a*2B\r\n"
            "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n"
            "$PMGNWPL,3203.456,S,03512.345,E,0000,M,A0001,,a*2B\r\n");
  answer_ = dir / "west.upt";
  PointAt(form_->Image2, QPoint(5, 5));
  QTest::mouseClick(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"Explorist Way Points", "to Turbo CD", "Convertion Completed.", "west.TXT",
                        "3 waypoints \u00b7 1 note"}));
  QCOMPARE(ShownLines(form_->ListBox3), Lines(form_->ListBox3));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QVERIFY(form_->ShownResult() != nullptr);
  QCOMPARE(form_->ShownResult()->pointsTextCannotHold, 2u);

  // The figures of points half the earth apart and the count of notes fit one line, shortened
  // as they must be; with a line to spare the count goes on a line of its own.
  const QFontMetrics metrics = form_->ListBox3->fontMetrics();
  const int width = form_->ListBox3->viewport()->width() - 6;
  const QString wide = QStringLiteral("1234567 waypoints, 17035 \u00d7 7317 km");
  const QStringList one = FiguresLines(wide, 12, metrics, width, false);
  QCOMPARE(one.size(), 1);
  QVERIFY2(one[0].startsWith("1234567 w") && one[0].endsWith(" \u00b7 12 notes"),
           qPrintable(one[0]));
  QVERIFY(metrics.horizontalAdvance(one[0]) <= width);
  QCOMPARE(FiguresLines(wide, 2, metrics, width, true),
           (QStringList{"1234567 waypoints", "2 notes"}));
  QCOMPARE(FiguresLines("2.1 km", 2, metrics, width, true), QStringList{"2.1 km \u00b7 2 notes"});
  QCOMPARE(FiguresLines("2.1 km", 0, metrics, width, false), QStringList{"2.1 km"});
  QCOMPARE(FiguresLines({}, 1, metrics, width, false), QStringList{"1 note"});
}

// A key's dialog takes one pattern or several ("*.GPX;*.LOC"), in any case.
void ConversionTest::dialogFiltersOfOneOrSeveralPatterns() {
  struct FilterCase {
    const char* description;
    const char* pattern;
    const char* filter;
  };
  for (const FilterCase& c : std::initializer_list<FilterCase>{
           {"Waypoint files (*.upt)", "*.UPT", "Waypoint files (*.upt)"},
           {"Text files", "*.TXT", "Text files (*.TXT)"},
           {"GPS files", "*.GPX;*.LOC", "GPS files (*.GPX *.LOC)"},
           {"GPS files (*.gpx *.loc)", "*.GPX;*.LOC", "GPS files (*.gpx *.loc)"},
           {"Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)",
            "*.UPT;*.RTE;*.LOG;*.GS;*.GPX",
            "Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)"},
       }) {
    QCOMPARE(QtNameFilter(c.description, c.pattern), QString::fromLatin1(c.filter));
  }
  struct FitCase {
    const char* name;
    const char* pattern;
    bool fits;
  };
  for (const FitCase& c : std::initializer_list<FitCase>{
           {"TRIP.Txt", "*.TXT", true},
           {"trip.txt.upt", "*.TXT", false},
           {"trip.loc", "*.GPX;*.LOC", true},
           {"trip.GPX", "*.gpx *.loc", true},
           {"trip.gpx.txt", "*.GPX;*.LOC", false},
           {"TRIP.Log", "*.UPT;*.RTE;*.LOG;*.GS;*.GPX", true},
           {"trip.txt", "*.UPT;*.RTE;*.LOG;*.GS;*.GPX", false},
       }) {
    QVERIFY2(FitsPattern(c.name, c.pattern) == c.fits, c.name);
  }
  // The dialog offers the last chosen name again when it fits one of the patterns.
  form_->OpenDialog1->FileName = QStringLiteral("/gps/trip.loc");
  form_->OpenDialog1->FilterDescription = QStringLiteral("GPS files");
  form_->OpenDialog1->FilterPattern = QStringLiteral("*.GPX;*.LOC");
  QCOMPARE(form_->OpenDialog1->Request().fileName, QStringLiteral("trip.loc"));
  form_->OpenDialog1->FilterPattern = QStringLiteral("*.GPX");
  QCOMPARE(form_->OpenDialog1->Request().fileName, QString());
}

void ConversionTest::gpxKeyConvertsBothWays_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("inputName");
  QTest::addColumn<QStringList>("outputs");
  QTest::addColumn<QStringList>("report");    // the status panel's lines after the completion
  QTest::addColumn<QStringList>("contents");  // "FILE NAME COUNT": how many elements of a
                                              // name a GPX holds, sentences a receiver file
  QTest::newRow("waypoint file to GPX")
      << "jerusalem.upt"
      << "trip.upt" << QStringList{"trip.gpx"}
      << QStringList{"trip.gpx", "9 waypoints, 3.0 \u00d7 1.3 km"}
      << QStringList{"trip.gpx wpt 9", "trip.gpx rte 0", "trip.gpx trk 0", "trip.gpx sym 9"};
  QTest::newRow("route file to GPX")
      << "jerusalem.rte"
      << "trip.rte" << QStringList{"trip.gpx"} << QStringList{"trip.gpx", "1 route, 2.7 km"}
      << QStringList{"trip.gpx rte 1", "trip.gpx rtept 7", "trip.gpx trk 0"};
  QTest::newRow("track log to GPX")
      << "jerusalem.log"
      << "trip.log" << QStringList{"trip.gpx"} << QStringList{"trip.gpx", "5.3 km, 1 h 09 min"}
      << QStringList{"trip.gpx trk 1", "trip.gpx trkpt 138", "trip.gpx time 138", "trip.gpx wpt 0"};
  QTest::newRow("GPX to the receiver files it holds")
      << "jerusalem.gpx"
      << "trip.gpx" << QStringList{"trip.LOG", "trip.RTE", "trip.UPT"}
      << QStringList{"trip.UPT, .RTE, .LOG", "9 wpt ... \u00b7 3 notes"}
      << QStringList{"trip.UPT PMGNWPL 9", "trip.UPT PMGNCMD 1", "trip.RTE PMGNWPL 7",
                     "trip.RTE PMGNRTE 4", "trip.RTE PMGNCMD 1", "trip.LOG PMGNTRK 138"};
}

// The GPX key's click: its caption, its dialog with the filter of its four kinds, and the kind
// the chosen file's extension tells: a receiver file becomes a GPX beside it, a GPX the receiver
// files of what it holds, with true checksums; the panel names what was written and counts it,
// and ends with the figures of what was read.
void ConversionTest::gpxKeyConvertsBothWays() {
  QFETCH(QString, fixture);
  QFETCH(QString, inputName);
  QFETCH(QStringList, outputs);
  QFETCH(QStringList, report);
  QFETCH(QStringList, contents);
  TempDir dir;
  answer_ = CopyOfFixture(dir, fixture.toStdString(), inputName.toStdString());
  PointAt(form_->Image11, QPoint(5, 5));
  QTest::mouseClick(form_->Image11, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QCOMPARE(dialogs_.size(), 1);
  QCOMPARE(dialogs_[0].nameFilter,
           QStringLiteral("Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)"));
  QCOMPARE(Lines(form_->ListBox3),
           QStringList({"Explorist files", "to and from GPX", "Convertion Completed."}) + report);
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QStringList files = outputs + QStringList{inputName};
  files.sort();
  QCOMPARE(FilesIn(dir), files);
  QVERIFY(replaceAsked_.isEmpty());
  for (const QString& output : outputs) {
    if (output.endsWith(".gpx")) continue;
    const QMap<QString, int> sentences =
        SentenceCounts(ReadFile(dir / output.toStdString()).value());
    QVERIFY2(!sentences.contains("bad"), qPrintable(output));
  }
  for (const QString& expected : contents) {
    const QStringList parts = expected.split(' ');
    const std::string path = dir / parts[0].toStdString();
    const QMap<QString, int> counts =
        parts[0].endsWith(".gpx") ? ElementCounts(path) : SentenceCounts(ReadFile(path).value());
    QVERIFY2(!counts.isEmpty(), qPrintable(parts[0]));
    QCOMPARE(counts.value(parts[1]), parts[2].toInt());
  }
}

// Qt's own file dialog (not the tests' stand-in), opened by the GPX key: its one filter names the
// four kinds, and the folder's view offers the files of each of them, in any case, and no other.
void ConversionTest::gpxKeysDialogOffersItsFourKinds() {
  TempDir dir;
  for (const char* name : {"a.upt", "B.RTE", "c.Log", "d.gpx", "e.txt", "f.TXT", "g.kml"}) {
    WriteFile(dir / name, "x");
  }
  form_->OpenDialog1->Show = TOpenDialog(nullptr).Show;
  form_->OpenDialog1->FileName = QString::fromStdString(dir / "a.upt");
  QStringList filters, offered;
  bool closed = false;
  QElapsedTimer waited;
  waited.start();
  QTimer watcher;
  watcher.setInterval(10);
  connect(&watcher, &QTimer::timeout, this, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (model == nullptr) return;
    const QModelIndex folder = model->index(QString::fromStdString(dir.Path().string()));
    // The model lists the folder in a thread of its own: the names come in a while.
    if (model->rowCount(folder) < 4 && waited.elapsed() < 20000) return;
    watcher.stop();
    filters = dialog->nameFilters();
    for (int row = 0; row < model->rowCount(folder); ++row) {
      offered << model->index(row, 0, folder).data().toString();
    }
    offered.sort();
    dialog->reject();
    closed = true;
  });
  watcher.start();
  QTest::mouseClick(form_->Image11, Qt::LeftButton, {}, QPoint(5, 5));
  watcher.stop();
  QVERIFY(closed);
  QCOMPARE(filters, QStringList{"Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)"});
  QCOMPARE(offered, (QStringList{"B.RTE", "a.upt", "c.Log", "d.gpx"}));
  QVERIFY(errors_.isEmpty());
}

// The GPX key refuses, before anything is written, coordinate text named as a receiver file (with
// the conversion's own message) and a name of none of its kinds typed into its dialog.
void ConversionTest::gpxKeyRefusesFilesItDoesNotConvert() {
  TempDir dir;
  const std::string misnamed = dir / "trip.upt";
  WriteFile(misnamed, "320327.360000 351220.700000\r\n");
  const std::string text = dir / "trip.txt";
  WriteFile(text, "320327.360000 351220.700000\r\n");
  const auto before = FolderContents(dir);
  const QString misnamedMessage = FailureOfRun(ConversionKind::Named("upt2gpx").value(), misnamed);
  QVERIFY2(misnamedMessage.contains(QLatin1String("no $PMGN sentence")),
           qPrintable(misnamedMessage));
  for (const std::string& input : {misnamed, text}) {
    answer_ = input;
    QTest::mouseClick(form_->Image11, Qt::LeftButton, {}, QPoint(5, 5));
  }
  QCOMPARE(errors_, (QStringList{misnamedMessage,
                                 "The key GPX converts only files named *.UPT, *.RTE, *.LOG, *.GS "
                                 "or *.GPX."}));
  QCOMPARE(errorDetails_, (QStringList{"File: " + QString::fromStdString(misnamed),
                                       "File: " + QString::fromStdString(text)}));
  QCOMPARE(FolderContents(dir), before);
  QVERIFY(form_->ShownResult() == nullptr);
}

void ConversionTest::existingOutputIsKeptUnlessTheUserAgrees_data() {
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("inputName");
  QTest::addColumn<QString>("existing");  // an output that is there before the run
  QTest::addColumn<bool>("replace");      // the user's answer
  const struct {
    const char* name;
    const char* fixture;
    const char* input;
    const char* existing;
  } cases[] = {
      {"receiver file to GPX", "jerusalem.upt", "trip.upt", "trip.gpx"},
      // On the receiver's card, trip.LOG is the user's own trip.log.
      {"GPX to receiver files, the track log", "jerusalem.gpx", "trip.gpx", "trip.LOG"},
  };
  for (const auto& c : cases) {
    for (const bool replace : {false, true}) {
      QTest::addRow("%s %s", c.name, replace ? "replaced" : "kept")
          << c.fixture << c.input << c.existing << replace;
    }
  }
}

// Check fix for an error box after the answer "No".
// The GPX key never replaces a file by surprise: it asks. Told no, it leaves the file and the
// folder as they were, and the screen says that the file was kept; told yes, it replaces it.
void ConversionTest::existingOutputIsKeptUnlessTheUserAgrees() {
  QFETCH(QString, fixture);
  QFETCH(QString, inputName);
  QFETCH(QString, existing);
  QFETCH(bool, replace);
  TempDir dir;
  answer_ = CopyOfFixture(dir, fixture.toStdString(), inputName.toStdString());
  const std::string path = dir / existing.toStdString();
  const std::string own = "the user's own file\r\n";
  WriteFile(path, own);
  replace_ = replace;
  PointAt(form_->Image11, QPoint(5, 5));
  QTest::mouseClick(form_->Image11, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(replaceAsked_, QStringList{QString::fromStdString(path)});
  if (!replace) {
    // Nothing else is written either: the folder is as it was.
    QStringList before{inputName, existing};
    before.sort();
    QCOMPARE(FilesIn(dir), before);
    QCOMPARE(ReadFile(path), std::optional(own));
    // A choice, not a failure: no error box, and the screen says what was kept.
    QCOMPARE(errors_, QStringList{});
    QCOMPARE(Lines(form_->ListBox3),
             (QStringList{"Explorist files", "to and from GPX", existing + " kept"}));
    QVERIFY(form_->ShownResult() == nullptr);
    // The line stays while the pointer moves over the body.
    PointAt(form_->Image1, QPoint(12, 200));
    QCOMPARE(Lines(form_->ListBox3).last(), existing + " kept");
    return;
  }
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(ReadFile(path) != std::optional(own));
  QVERIFY(existing.endsWith(".gpx")
              ? ElementCounts(path).value("wpt") == 9
              : SentenceCounts(ReadFile(path).value()).value("PMGNTRK") == 138);
  QVERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
}

// One question a run, whatever it would replace: told yes, every existing output of the run is
// replaced; told no, none is, and a batch goes on with its next file.
void ConversionTest::oneReplaceQuestionPerRun() {
  TempDir dir;
  const std::string own = "the user's own file\r\n";
  WriteFile(dir / "trip.UPT", own);
  WriteFile(dir / "trip.LOG", own);
  answer_ = CopyOfFixture(dir, "jerusalem.gpx", "trip.gpx");
  replace_ = true;
  QTest::mouseClick(form_->Image11, Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(replaceAsked_.size(), 1);
  QVERIFY(ReadFile(dir / "trip.UPT") != std::optional(own));
  QVERIFY(ReadFile(dir / "trip.LOG") != std::optional(own));

  replace_ = false;
  replaceAsked_.clear();
  WriteFile(dir / "a.upt", SampleOf("a.upt"));
  WriteFile(dir / "a.gpx", own);
  WriteFile(dir / "b.upt", SampleOf("b.upt"));
  QCOMPARE(
      DragFiles(form_.get(), FileUrls(dir, {"a.upt", "b.upt"}), CentreOf(form_->Image11), true),
      Qt::CopyAction);
  QTRY_VERIFY(Lines(form_->ListBox3).contains("1 of 2 files converted"));
  QCOMPARE(replaceAsked_, QStringList{QString::fromStdString(dir / "a.gpx")});
  QCOMPARE(ReadFile(dir / "a.gpx"), std::optional(own));
  QVERIFY(test::Exists(dir / "b.gpx"));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QTest::keyClick(form_.get(), Qt::Key_F2);
  QVERIFY(form_->NotesBox() != nullptr);
  const QString notes = static_cast<QPlainTextEdit*>(form_->NotesBox())->toPlainText();
  QVERIFY2(notes.contains("a.gpx kept") && notes.contains("b.gpx"), qPrintable(notes));
}

// Check fix for error boxes in lower case and in the command line's words.
// The window's message boxes say the conversion's message as a sentence: a capital first (not
// for a message that starts with its file's name, nor one that starts with a quote), a full stop
// last, and the keys where the command line names its kinds.
void ConversionTest::messageBoxWords() {
  const struct {
    const char* text;  // the conversion's message, as the command line shows it
    const char* file;
    const char* shown;
  } cases[] = {
      {"this is no receiver file: its first line holds no $PMGN sentence; to make receiver files "
       "of coordinate text, use txt2upt or txt2rte: the keys TXT>WPT or TXT>RTE.",
       "/gps/a.upt",
       "This is no receiver file: its first line holds no $PMGN sentence; to make receiver files "
       "of coordinate text, drop it on TXT>WPT or TXT>RTE."},
      {"this is a receiver file ($PMGN sentences), not GPX: convert it with upt2gpx: the key GPX.",
       "/gps/trip.upt", "This is a receiver file ($PMGN sentences), not GPX: drop it on GPX."},
      {"this is a receiver file ($PMGN sentences), not coordinate text: convert it with upt2txt, "
       "rte2txt or upt2gpx: the keys WPT>TXT, RTE>TXT or GPX.",
       "/gps/r.txt",
       "This is a receiver file ($PMGN sentences), not coordinate text: drop it on WPT>TXT, "
       "RTE>TXT or GPX."},
      {"/gps/trip.gpx exists, and this conversion keeps an existing file: it was kept.",
       "/gps/trip.gpx",
       "/gps/trip.gpx exists, and this conversion keeps an existing file: it was kept."},
      {"trip.gpx holds no tracks: 1 waypoint.", "/gps/trip.gpx",
       "trip.gpx holds no tracks: 1 waypoint."},
      {"'' is not a valid integer value.", "/gps/r.txt", "'' is not a valid integer value."},
      {"File not found.", "/gps/missing.upt", "File not found."},
      {"I/O error 29.", "", "I/O error 29."},
      {"the points of lines 7, 12 (not receiver sentences)", "/gps/a.upt",
       "The points of lines 7, 12 (not receiver sentences)."},
  };
  for (const auto& c : cases) {
    FailureReport report;
    report.text = c.text;
    report.file = c.file;
    QCOMPARE(QString::fromStdString(WindowWords(report)), QString::fromLatin1(c.shown));
  }
}

QTEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
