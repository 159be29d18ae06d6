// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The ways in besides a key's click: files dropped on a key, on the screen or on the body, files
// named on the command line, each a batch whose outputs never replace each other and whose files
// of the wrong kind reach the error box; a GPX by every way in, and receiver files of one name
// dropped on the GPX key together; and the keyboard's shortcuts.
#include <QDir>
#include <QtTest>

#include "tests/support/WindowTestSupport.h"

using namespace wayferry;
using namespace wayferry::test;

class WaysInTest : public QObject, protected test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void dropOnAKey_data();
  void dropOnAKey();
  void dragOverAKeyShowsItsCaption();
  void dragOfNonLocalUrlsIsRefused();
  void dropOnTheBody_data();
  void dropOnTheBody();
  void failingDroppedFileDoesNotStopTheOthers();
  void filesNamedOnTheCommandLine();
  void refusedFileArguments_data();
  void refusedFileArguments();
  void batchNeverReplacesItsOwnOutputs_data();
  void batchNeverReplacesItsOwnOutputs();
  void wrongKindInABatchIsShownAndTheOthersGoOn();
  void gpxBecomesTheReceiverFilesItHolds_data();
  void gpxBecomesTheReceiverFilesItHolds();
  void receiverFilesOfOneNameDroppedOnTheGpxKeyGoIntoOneGpx();
  void conversionShortcuts_data();
  void conversionShortcuts();
  void exitShortcuts_data();
  void exitShortcuts();
  void helpShortcut();
};

void WaysInTest::dropOnAKey_data() {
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
                     "1 waypoint"};
  // The key decides the kind, whatever the file's extension.
  QTest::newRow("text of any name on TXT>RTE")
      << "Image5"
      << "points.dat"
      << "320327.360000 351220.700000\r\n32041.500000 35130.000000\r\n"
      << "points.RTE"
      << QStringList{"Turbo CD", "to Explorist Route", "Convertion Completed.", "points.RTE",
                     "1 route, 1.5 km"};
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
                     "0 m, 0 min"};
  // The panel names the output as the file system spells it, in any script.
  QTest::newRow("name beyond Latin-1 on LOG>TXT")
      << "Image8" << QString::fromUtf8("\xe8\xb7\xaf\xe7\xba\xbf.log") << track
      << QString::fromUtf8("\xe8\xb7\xaf\xe7\xba\xbf.TXT")
      << QStringList{"Explorist track", "to TurboCD Waypoints", "Convertion Completed.",
                     QString::fromUtf8("\xe8\xb7\xaf\xe7\xba\xbf.TXT"), "0 m, 0 min"};
}

// One file dropped on a key: that key's conversion, without a dialog, and taken as a copy so
// that the file manager never removes the file.
void WaysInTest::dropOnAKey() {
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
void WaysInTest::dragOverAKeyShowsItsCaption() {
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

void WaysInTest::dragOfNonLocalUrlsIsRefused() {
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

void WaysInTest::dropOnTheBody_data() {
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("where");  // a widget, or the bare body
  QTest::addColumn<QStringList>("outputs");
  QTest::addColumn<QStringList>("panel");
  QTest::newRow("three receiver files on the body")
      << QStringList{"a.upt", "b.RTE", "c.Log"} << "body" << QStringList{"a.TXT", "b.TXT", "c.TXT"}
      << QStringList{"3 files converted", "Convertion Completed.", "c.TXT", "0 m, 0 min"};
  QTest::newRow("route file on the screen")
      << QStringList{"r.rte"} << "ListBox3" << QStringList{"r.TXT"}
      << QStringList{"Explorist Route", "to Turbo CD", "Convertion Completed.", "r.TXT",
                     "1 route, 0 m"};
  QTest::newRow("waypoint file on the help key")
      << QStringList{"w.UPT"} << "Image9" << QStringList{"w.TXT"}
      << QStringList{"Explorist Way Points", "to Turbo CD", "Convertion Completed.", "w.TXT",
                     "1 waypoint"};
  QTest::newRow("text file on the body")
      << QStringList{"notes.txt"} << "body" << QStringList{}
      << QStringList{"notes.txt", "Drop text files on", "TXT>WPT or TXT>RTE"};
  QTest::newRow("text file among receiver files: nothing runs")
      << QStringList{"a.upt", "notes.TXT", "c.log"} << "ListBox3" << QStringList{}
      << QStringList{"notes.TXT", "Drop text files on", "TXT>WPT or TXT>RTE"};
  QTest::newRow("GPX file on the body")
      << QStringList{"trip.gpx"} << "body" << QStringList{"trip.UPT"}
      << QStringList{"Explorist files", "to and from GPX", "Convertion Completed.", "trip.UPT",
                     "1 waypoint"};
  QTest::newRow("file of no known kind")
      << QStringList{"trip.kml"} << "body" << QStringList{}
      << QStringList{"trip.kml", "Unknown kind of file:", "drop it on its key"};
}

// Files dropped on the screen or the body (or a key that converts nothing) are converted by the
// kinds their extensions tell; a text file could be waypoints or a route, so it is refused with
// a hint, and then nothing runs.
void WaysInTest::dropOnTheBody() {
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
void WaysInTest::failingDroppedFileDoesNotStopTheOthers() {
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
  QTRY_COMPARE(
      Lines(form_->ListBox3),
      (QStringList{"2 of 3 files converted", "Convertion Completed.", "c.TXT", "1 waypoint"}));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QCOMPARE(errors_, QStringList{"File not found."});
  QCOMPARE(errorDetails_, QStringList{"File: " + QString::fromStdString(dir / "missing.upt")});
  QCOMPARE(outputsAtErrorBox, (QList<QPair<bool, bool>>{{true, false}}));
  QVERIFY(test::Exists(dir / "c.TXT"));
}

// `wayferry FILE...` hands its files to OpenFiles, as a drop on the body; names relative to the
// folder the program started in, as a shell gives them, are converted there.
void WaysInTest::filesNamedOnTheCommandLine() {
  TempDir dir;
  WriteFile(dir / "day1.log", SampleOf("day1.log"));
  WriteFile(dir / "day2.LOG", SampleOf("day2.LOG"));
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(QString::fromStdString(dir.Path().string())));
  form_->OpenFiles({"day1.log", "day2.LOG"});
  QVERIFY(QDir::setCurrent(before));
  QCOMPARE(FilesIn(dir), (QStringList{"day1.TXT", "day1.log", "day2.LOG", "day2.TXT"}));
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"2 files converted", "Convertion Completed.", "day2.TXT", "0 m, 0 min"}));
  QVERIFY(dialogs_.isEmpty());
  QVERIFY(errors_.isEmpty());
  // No file: nothing happens.
  form_->OpenFiles({});
  QCOMPARE(Lines(form_->ListBox3).size(), 4);
}

void WaysInTest::refusedFileArguments_data() {
  QTest::addColumn<QStringList>("files");  // named on the command line
  QTest::addColumn<QStringList>("there");  // those that exist
  QTest::addColumn<QStringList>("panel");
  QTest::newRow("text file") << QStringList{"notes.txt"} << QStringList{"notes.txt"}
                             << QStringList{"notes.txt", "Open text files with",
                                            "TXT>WPT or TXT>RTE"};
  QTest::newRow("file of no known kind among receiver files")
      << QStringList{"a.upt", "trip.kml"} << QStringList{"a.upt", "trip.kml"}
      << QStringList{"trip.kml", "Unknown kind of file:", "open it with its key"};
  QTest::newRow("missing file of no known kind")
      << QStringList{"a.upt", "gone.kml"} << QStringList{"a.upt"}
      << QStringList{"gone.kml", "File not found."};
  QTest::newRow("missing text file")
      << QStringList{"gone.TXT"} << QStringList{} << QStringList{"gone.TXT", "File not found."};
  QTest::newRow("missing file without an extension")
      << QStringList{"trip"} << QStringList{} << QStringList{"trip", "File not found."};
}

// Check fix for file arguments refused with the words of a drop ("Drop text files on").
// A file named on the command line that cannot be converted stops the batch before it runs; the
// panel names it and says what to do, in words for a command line, and keeps saying it while the
// pointer moves over the body.
void WaysInTest::refusedFileArguments() {
  QFETCH(QStringList, files);
  QFETCH(QStringList, there);
  QFETCH(QStringList, panel);
  TempDir dir;
  for (const QString& file : there) WriteFile(dir / file.toStdString(), SampleOf(file));
  const auto before = FolderContents(dir);
  QStringList paths;
  for (const QString& file : files) paths << QString::fromStdString(dir / file.toStdString());
  form_->OpenFiles(paths);
  QCOMPARE(Lines(form_->ListBox3), panel);
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  for (const QString& line : panel)
    QVERIFY2(!line.contains("drop", Qt::CaseInsensitive), qPrintable(line));
  QCOMPARE(FolderContents(dir), before);
  QVERIFY(errors_.isEmpty());
  PointAt(form_->Image1, QPoint(12, 200));
  QCOMPARE(Lines(form_->ListBox3), panel);
}

void WaysInTest::batchNeverReplacesItsOwnOutputs_data() {
  QTest::addColumn<QString>("way");  // "body", "key" (a drop) or "arguments"
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("advice");
  QTest::newRow("drop on the body: waypoints, route and track of one name")
      << "body" << QStringList{"trip.upt", "trip.rte", "trip.log"}
      << "drop it on its own to replace it";
  QTest::newRow("file arguments: waypoints, route and track of one name")
      << "arguments" << QStringList{"trip.upt", "trip.rte", "trip.log"}
      << "open it on its own to replace it";
  QTest::newRow("drop on WPT>TXT: two spellings of one name")
      << "key" << QStringList{"trip.upt", "trip.UPT"} << "drop it on its own to replace it";
}

// Check fix for a batch whose later inputs silently replaced the outputs of its earlier ones
// ("3 files converted", and one trip.TXT: the track's).
// In a batch, the first input's output is written (replacing one that was there before the
// batch); a later input whose output is that file fails in the error box, naming both inputs and
// how to convert it after all, and the batch goes on.
void WaysInTest::batchNeverReplacesItsOwnOutputs() {
  QFETCH(QString, way);
  QFETCH(QStringList, files);
  QFETCH(QString, advice);
  TempDir dir;
  for (const QString& file : files) WriteFile(dir / file.toStdString(), SampleOf(file));
  WriteFile(dir / "trip.TXT", "an output of long ago\r\n");
  auto expected = FolderContents(dir);
  expected["trip.TXT"] = "320327.360000 351220.700000\r\n";  // from the first input, trip.upt

  if (way == "arguments") {
    QStringList paths;
    for (const QString& file : files) paths << QString::fromStdString(dir / file.toStdString());
    form_->OpenFiles(paths);
  } else {
    const QPoint at = way == "key" ? CentreOf(form_->Image2) : QPoint(15, 200);
    QCOMPARE(DragFiles(form_.get(), FileUrls(dir, files), at, true), Qt::CopyAction);
  }
  const QString summary = QStringLiteral("1 of %1 files converted").arg(files.size());
  QTRY_VERIFY(Lines(form_->ListBox3).contains(summary));
  QCOMPARE(FolderContents(dir), expected);
  QCOMPARE(errors_.size(), files.size() - 1);
  const QString first = QString::fromStdString(dir / "trip.upt");
  for (qsizetype i = 0; i < errors_.size(); ++i) {
    const QString later = QString::fromStdString(dir / files[i + 1].toStdString());
    QVERIFY2(errors_[i].contains(first) && errors_[i].contains(later) &&
                 errors_[i].endsWith(advice + "."),
             qPrintable(errors_[i]));
    QCOMPARE(errorDetails_[i], "File: " + later);
  }
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  // The batch's count stays while the pointer moves over the body.
  PointAt(form_->Image1, QPoint(12, 200));
  QVERIFY(Lines(form_->ListBox3).contains(summary));
}

// A file of the wrong kind in a drop: the error box shows the conversion's own message, nothing is
// written for it, and the others are converted.
void WaysInTest::wrongKindInABatchIsShownAndTheOthersGoOn() {
  TempDir dir;
  WriteFile(dir / "text.upt", "320327.360000 351220.700000\r\n");  // coordinate text, misnamed
  WriteFile(dir / "good.upt", SampleOf("good.upt"));
  const QString expected = FailureOfRun(ConversionKind::kWaypointsToText, dir / "text.upt");
  QVERIFY(expected.contains(QLatin1String("no receiver file")));
  auto after = FolderContents(dir);
  after["good.TXT"] = "320327.360000 351220.700000\r\n";
  QCOMPARE(DragFiles(form_.get(), FileUrls(dir, {"text.upt", "good.upt"}), QPoint(15, 200), true),
           Qt::CopyAction);
  QTRY_COMPARE(
      Lines(form_->ListBox3),
      (QStringList{"1 of 2 files converted", "Convertion Completed.", "good.TXT", "1 waypoint"}));
  QCOMPARE(errors_, QStringList{expected});
  QCOMPARE(errorDetails_, QStringList{"File: " + QString::fromStdString(dir / "text.upt")});
  QCOMPARE(FolderContents(dir), after);
}

void WaysInTest::gpxBecomesTheReceiverFilesItHolds_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("dropped on the body") << "body";
  QTest::newRow("dropped on the screen") << "ListBox3";
  QTest::newRow("dropped on the GPX key") << "Image11";
  QTest::newRow("named on the command line") << "arguments";
}

// A GPX dropped on the body, the screen or the GPX key, or named on the command line, does what
// the GPX key does with it: it becomes the receiver files of what it holds (waypoints .UPT,
// routes .RTE, tracks .LOG), in the receiver's own sentences with true checksums, without a
// dialog; the panel names them and counts what they hold.
void WaysInTest::gpxBecomesTheReceiverFilesItHolds() {
  QFETCH(QString, way);
  TempDir dir;
  const QString input = QString::fromStdString(CopyOfFixture(dir, "jerusalem.gpx", "day.gpx"));
  if (way == "arguments") {
    form_->OpenFiles({input});
  } else {
    const QPoint at = way == "body" ? QPoint(15, 200) : CentreOf(form_->findChild<QWidget*>(way));
    QCOMPARE(DragFiles(form_.get(), {QUrl::fromLocalFile(input)}, at, true), Qt::CopyAction);
  }
  QTRY_VERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"Explorist files", "to and from GPX", "Convertion Completed.",
                        "day.UPT, .RTE, .LOG", "9 wpt ... \u00b7 3 notes"}));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QCOMPARE(FilesIn(dir), (QStringList{"day.LOG", "day.RTE", "day.UPT", "day.gpx"}));
  QVERIFY(dialogs_.isEmpty());
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));

  const std::string waypoints = ReadFile(dir / "day.UPT").value();
  QCOMPARE(SentenceCounts(waypoints), (QMap<QString, int>{{"PMGNWPL", 9}, {"PMGNCMD", 1}}));
  QVERIFY(
      waypoints.starts_with("$PMGNWPL,3146.60080,N,03513.65780,E,0773,M,Jaffa Gate,West wall,a*"));
  const std::string routes = ReadFile(dir / "day.RTE").value();
  QCOMPARE(SentenceCounts(routes),
           (QMap<QString, int>{{"PMGNWPL", 7}, {"PMGNRTE", 4}, {"PMGNCMD", 1}}));
  QVERIFY(routes.find(",c,1,Walls walk,Jaffa Gate,") != std::string::npos);
  const std::string track = ReadFile(dir / "day.LOG").value();
  QCOMPARE(SentenceCounts(track), (QMap<QString, int>{{"PMGNTRK", 138}, {"PMGNCMD", 1}}));
  QVERIFY(track.starts_with("$PMGNTRK,3147.118,N,03512.721,E,"));
  // "Market to the Mount of Olives", cut so that the line stays within the receiver's 82 bytes.
  QVERIFY(track.find(",064210.00,A,Market to the Mou,120424*") != std::string::npos);
}

// Check fix for a day's waypoints, route and track dropped on the GPX key becoming three GPX
// files, each replacing the last. Receiver files of one name dropped on the GPX key together go
// into one GPX that holds all of them: its waypoints, its route and its track.
void WaysInTest::receiverFilesOfOneNameDroppedOnTheGpxKeyGoIntoOneGpx() {
  TempDir dir;
  QStringList inputs;
  for (const char* extension : {"upt", "rte", "log"}) {
    CopyOfFixture(dir, std::string("jerusalem.") + extension, std::string("trip.") + extension);
    inputs << QStringLiteral("trip.%1").arg(QLatin1String(extension));
  }
  QCOMPARE(DragFiles(form_.get(), FileUrls(dir, inputs), CentreOf(form_->Image11), true),
           Qt::CopyAction);
  QTRY_VERIFY(Lines(form_->ListBox3).contains("3 files converted"));
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
  QVERIFY(replaceAsked_.isEmpty());
  QCOMPARE(FilesIn(dir), (QStringList{"trip.gpx", "trip.log", "trip.rte", "trip.upt"}));
  QCOMPARE(Lines(form_->ListBox3), (QStringList{"3 files converted", "Convertion Completed.",
                                                "trip.gpx", "9 wpt \u00b7 rte 2.7 km ..."}));
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  const QMap<QString, int> gpx = ElementCounts(dir / "trip.gpx");
  for (const auto& [element, count] : std::initializer_list<std::pair<const char*, int>>{
           {"gpx", 1}, {"wpt", 9}, {"rte", 1}, {"rtept", 7}, {"trk", 1}, {"trkpt", 138}}) {
    QVERIFY2(gpx.value(element) == count,
             qPrintable(QStringLiteral("%1: %2").arg(element).arg(gpx.value(element))));
  }
  QVERIFY(form_->ShownResult() != nullptr);
  QCOMPARE(form_->ShownResult()->outputs, std::vector<std::string>{dir / "trip.gpx"});
}

void WaysInTest::conversionShortcuts_data() {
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
  QTest::newRow("Ctrl+6 receiver file to GPX")
      << KS(Qt::CTRL | Qt::Key_6) << "trip.rte"
      << "Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)"
      << "trip.gpx" << QStringList{"Explorist files", "to and from GPX"};
}

// Each conversion key's shortcut does what pointing at the key and clicking it does: its caption,
// its dialog, its conversion.
void WaysInTest::conversionShortcuts() {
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

void WaysInTest::exitShortcuts_data() {
  QTest::addColumn<QKeySequence>("keys");
  QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
  QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q);
}

// Escape and Ctrl+Q end the program as the compass rose does.
void WaysInTest::exitShortcuts() {
  QFETCH(QKeySequence, keys);
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTest::mouseClick(form_->ListBox3->viewport(), Qt::LeftButton, {}, QPoint(20, 60));
  QTimer::singleShot(0, this, [keys] { QTest::keySequence(QApplication::focusWidget(), keys); });
  QTimer::singleShot(5000, this, [] { QApplication::exit(1); });
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(form_->isHidden());
}

void WaysInTest::helpShortcut() {
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTest::keyClick(form_.get(), Qt::Key_F1);
  QCOMPARE(helpRequests_.size(), 1);
  QCOMPARE(helpRequests_[0], (QPair<QString, int>("WAYFERRY HELP2.hlp", 1)));
}

QTEST_MAIN(WaysInTest)
#include "WaysInTest.moc"
