// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver plugged in, as the window meets it: found through the mount table it is given,
// said on the screen; a GPX on the GPX key asks once whether its files go onto it, and goes there
// or beside itself as answered; a receiver's folder dropped on the body gives its tracks as GPX.
#include <QtTest>

#include "tests/receiver/ReceiverTrees.h"
#include "tests/support/WindowTestSupport.h"

using namespace wayferry;
using namespace wayferry::test;

class ReceiverTest : public QObject, protected test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void aReceiverPluggedInIsSaidOnTheScreen();
  void theGpxKeyAsksOnceWhetherItsFilesGoOntoTheReceiver_data();
  void theGpxKeyAsksOnceWhetherItsFilesGoOntoTheReceiver();
  void aFileOnTheReceiverIsReplacedOnlyWhenTheAnswerIsYes();
  void aReceiverFolderDroppedOnTheBodyGivesItsTracks();
};

namespace {

// A unit's storage at root: its serial number, and the folders of routes and tracks.
void MakeUnit(const std::filesystem::path& root) {
  PutFile(root, "USBTRANS/Unit_ID.dat", "Serial Number=01234567\r\n");
  PutFolder(root, "Route");
  PutFolder(root, "Track Logs");
}

// The names of the files in a folder, sorted.
QStringList NamesIn(const std::string& folder) {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names << QString::fromStdString(entry.path().filename().string());
  }
  names.sort();
  return names;
}

// Whether a run's notes hold one of that short text.
bool HasNote(const RunResult& result, const std::string& shortText) {
  for (const RunResult::Note& note : result.notes) {
    if (note.shortText == shortText) return true;
  }
  return false;
}

}  // namespace

void ReceiverTest::aReceiverPluggedInIsSaidOnTheScreen() {
  TempDir dir;
  MakeUnit(dir / "EXPLORIST");
  form_->CheckReceivers();
  QVERIFY(form_->FoundReceiver() == nullptr);
  QVERIFY(Lines(form_->ListBox3).isEmpty());

  mountTable_ = MountLine("/", "ext4", "/dev/sda1", "8:1") + MountLine(dir / "EXPLORIST");
  form_->CheckReceivers();
  QVERIFY(form_->FoundReceiver() != nullptr);
  QCOMPARE(form_->FoundReceiver()->root, dir / "EXPLORIST");
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Receiver found: EXPLORIST"});
  // Said once: the next reading of the same table leaves the screen to what came since.
  PointAt(form_.get(), CentreOf(form_->Image2));
  const QStringList caption = Lines(form_->ListBox3);
  form_->CheckReceivers();
  QCOMPARE(Lines(form_->ListBox3), caption);

  // Unplugged, it is forgotten; plugged in again, said again.
  mountTable_.clear();
  form_->CheckReceivers();
  QVERIFY(form_->FoundReceiver() == nullptr);
  mountTable_ = MountLine(dir / "EXPLORIST");
  form_->CheckReceivers();
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Receiver found: EXPLORIST"});
}

void ReceiverTest::theGpxKeyAsksOnceWhetherItsFilesGoOntoTheReceiver_data() {
  QTest::addColumn<bool>("onto");
  QTest::addColumn<bool>("dialog");
  QTest::newRow("yes, two files dropped") << true << false;
  QTest::newRow("no, two files dropped") << false << false;
  QTest::newRow("yes, the key's dialog") << true << true;
}

void ReceiverTest::theGpxKeyAsksOnceWhetherItsFilesGoOntoTheReceiver() {
  QFETCH(bool, onto);
  QFETCH(bool, dialog);
  TempDir dir;
  MakeUnit(dir / "unit");
  mountTable_ = MountLine(dir / "unit");
  form_->CheckReceivers();
  PutFolder(dir.Path(), "in");
  const std::string hike = CopyOfFixture(dir, "gpx-hike.gpx", "in/gpx-hike.gpx");
  const std::string day = CopyOfFixture(dir, "jerusalem.gpx", "in/day.gpx");
  onto_ = onto;
  if (dialog) {
    answer_ = hike;
    form_->Image11Click(form_->Image11);
  } else {
    QCOMPARE(DragFiles(form_.get(), {QUrl::fromLocalFile(QString::fromStdString(hike)),
                                     QUrl::fromLocalFile(QString::fromStdString(day))},
                       CentreOf(form_->Image11), true),
             Qt::CopyAction);
  }
  QTRY_VERIFY(Lines(form_->ListBox3).contains("Convertion Completed."));
  QTRY_COMPARE(ontoAsked_, 1);
  QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));

  const std::string unit = dir / "unit";
  const QStringList beside = NamesIn(dir / "in");
  if (onto) {
    QCOMPARE(beside, (QStringList{"day.gpx", "gpx-hike.gpx"}));  // nothing beside them
    QCOMPARE(ReadFile(unit + "/My POIs/gpx-hike.UPT"), ReadFile(DataPath("gpx-hike.expected.UPT")));
    QCOMPARE(ReadFile(unit + "/Route/gpx-hike.RTE"), ReadFile(DataPath("gpx-hike.expected.RTE")));
    QCOMPARE(ReadFile(unit + "/Track Logs/gpx-hike.LOG"), ReadFile(DataPath("gpx-hike.expected.LOG")));
    QCOMPARE(test::Exists(unit + "/Track Logs/day.LOG"), !dialog);
    QVERIFY(form_->ShownResult() != nullptr);
    QVERIFY(HasNote(*form_->ShownResult(), "onto the receiver"));
    QVERIFY(form_->ShownResult()->output.starts_with(unit + "/"));
  } else {
    QCOMPARE(beside, (QStringList{"day.LOG", "day.RTE", "day.UPT", "day.gpx", "gpx-hike.2.LOG",
                                  "gpx-hike.LOG", "gpx-hike.RTE", "gpx-hike.UPT", "gpx-hike.gpx"}));
    QVERIFY(!test::Exists(unit + "/My POIs"));
    QVERIFY(test::ListFolder(unit + "/Route").empty());
  }
  // Without a receiver, nothing is asked.
  mountTable_.clear();
  form_->CheckReceivers();
  answer_ = CopyOfFixture(dir, "jerusalem.gpx", "other.gpx");
  form_->Image11Click(form_->Image11);
  QCOMPARE(ontoAsked_, 1);
  QVERIFY(test::Exists(dir / "other.UPT"));
}

void ReceiverTest::aFileOnTheReceiverIsReplacedOnlyWhenTheAnswerIsYes() {
  TempDir dir;
  MakeUnit(dir / "unit");
  PutFile(dir / "unit", "Route/gpx-hike.RTE", "the unit's own");
  mountTable_ = MountLine(dir / "unit");
  form_->CheckReceivers();
  onto_ = true;
  answer_ = CopyOfFixture(dir, "gpx-hike.gpx", "gpx-hike.gpx");
  form_->Image11Click(form_->Image11);
  QCOMPARE(replaceAsked_, QStringList{QString::fromStdString(dir / "unit/Route/gpx-hike.RTE")});
  QCOMPARE(ReadFile(dir / "unit/Route/gpx-hike.RTE"), "the unit's own");
  QVERIFY(form_->ShownResult() != nullptr);
  QVERIFY(HasNote(*form_->ShownResult(), "gpx-hike.RTE kept"));
  QVERIFY(test::Exists(dir / "unit/Track Logs/gpx-hike.LOG"));
  QVERIFY(errors_.isEmpty());

  replace_ = true;
  form_->Image11Click(form_->Image11);
  QCOMPARE(ReadFile(dir / "unit/Route/gpx-hike.RTE"), ReadFile(DataPath("gpx-hike.expected.RTE")));
}

void ReceiverTest::aReceiverFolderDroppedOnTheBodyGivesItsTracks() {
  TempDir dir;
  MakeUnit(dir / "unit");
  PutFixture(dir / "unit", "Track Logs/Track 1.log", "jerusalem.log");
  PutFixture(dir / "unit", "Track Logs/Track 2.log", "figures-walk.log");
  PutFixture(dir / "unit", "Route/walls.rte", "jerusalem.rte");
  PutFolder(dir.Path(), "tracks");
  PutFile(dir / "tracks", "Track 1.gpx", "the user's own");
  const QUrl unit = QUrl::fromLocalFile(QString::fromStdString(dir / "unit"));

  // A cancel of the folder's question pulls nothing.
  QCOMPARE(DragFiles(form_.get(), {unit}, QPoint(15, 200), true), Qt::CopyAction);
  QTRY_COMPARE(pullAsked_, 1);
  QCOMPARE(NamesIn(dir / "tracks"), QStringList{"Track 1.gpx"});

  pullInto_ = QString::fromStdString(dir / "tracks");
  QCOMPARE(DragFiles(form_.get(), {unit}, QPoint(15, 200), true), Qt::CopyAction);
  QTRY_COMPARE(Lines(form_->ListBox3), (QStringList{"2 tracks pulled", "as GPX to tracks"}));
  QCOMPARE(NamesIn(dir / "tracks"),
           (QStringList{"Track 1-2.gpx", "Track 1.gpx", "Track 2.gpx"}));
  QCOMPARE(ReadFile(dir / "tracks/Track 1.gpx"), "the user's own");
  QCOMPARE(ReadFile(dir / "tracks/Track 1-2.gpx"),
           ConvertedFixture("log2gpx", "jerusalem.log", "Track 1.log"));
  QVERIFY(errors_.isEmpty());

  // A folder that is no receiver's is said so, and nothing is asked.
  PutFolder(dir / "photos", "2026");
  QCOMPARE(DragFiles(form_.get(), {QUrl::fromLocalFile(QString::fromStdString(dir / "photos"))},
                     QPoint(15, 200), true),
           Qt::CopyAction);
  QTRY_COMPARE(Lines(form_->ListBox3), (QStringList{"photos", "is no receiver's folder"}));
  QCOMPARE(pullAsked_, 2);
}

QTEST_MAIN(ReceiverTest)
#include "ReceiverTest.moc"
