// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The window's answers to the pointer: the keys' captions, the panel cleared over the body (before
// any run has reported), dragging the window by the body, the banner and the screen, and the
// banner's click told from a drag.
#include <QtTest>

#include "tests/support/WindowTestSupport.h"

using namespace wayferry;
using namespace wayferry::test;

class InteractionTest : public QObject, protected test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void hoverCaptions_data();
  void hoverCaptions();
  void dragging_data();
  void dragging();
  void pressOnAKeyBeginsNoDrag();
  void productLinkLeavesThePanelAlone();
  void bannerPressOpensTheLinkOnlyWithoutADrag_data();
  void bannerPressOpensTheLinkOnlyWithoutADrag();
};

namespace {

// Notes each place a widget is moved to, while it lives.
class MoveWatcher : public QObject {
 public:
  MoveWatcher(QWidget* watched, QList<QPoint>& moves) : watched_(watched), moves_(moves) {
    watched_->installEventFilter(this);
  }
  ~MoveWatcher() override { watched_->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move) moves_ << static_cast<QMoveEvent*>(event)->pos();
    return false;
  }

 private:
  QWidget* watched_;
  QList<QPoint>& moves_;
};

}  // namespace

void InteractionTest::hoverCaptions_data() {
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
  QTest::newRow("Image11 to and from GPX")
      << "Image11" << QStringList{"Explorist files", "to and from GPX"};
  QTest::newRow("Image9 help") << "Image9" << QStringList{"HELP"};
  QTest::newRow("Image7 banner clears") << "Image7" << QStringList{};
  QTest::newRow("Image1 background clears") << "Image1" << QStringList{};
  QTest::newRow("ListBox3 panel clears") << "ListBox3" << QStringList{};
}

void InteractionTest::hoverCaptions() {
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

void InteractionTest::dragging_data() {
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
void InteractionTest::dragging() {
  QFETCH(QString, handle);
  QFETCH(Qt::MouseButton, button);
  QWidget* target = form_->findChild<QWidget*>(handle);
  if (auto* list = qobject_cast<QListView*>(target)) target = list->viewport();
  // On the body, away from its rounded corners, where the desktop shows through.
  const QPoint origin = handle == "Image1" ? QPoint(0, 150) : QPoint(0, 0);
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mousePress(target, button, {}, origin + QPoint(10, 12));
  QVERIFY(Drag.Dragging);
  QCOMPARE(Drag.DragStartX, origin.x() + 10);
  QCOMPARE(Drag.DragStartY, origin.y() + 12);
  // Where the window is told to go, move by move: once for a movement of the pointer, straight to
  // its new place (not the left edge first and then the top).
  QList<QPoint> moves;
  MoveWatcher watcher(form_.get(), moves);
  QTest::mouseMove(target, origin + QPoint(25, 4));
  QCOMPARE(form_->pos(), QPoint(390 + 15, 240 - 8));
  QCOMPARE(moves, QList<QPoint>{QPoint(390 + 15, 240 - 8)});
  QCOMPARE(form_->ListBox3->Count(), 0u);  // cleared while dragging too
  QTest::mouseRelease(target, button, {}, origin + QPoint(10, 12));
  QVERIFY(!Drag.Dragging);
  QTest::mouseMove(target, origin + QPoint(40, 30));
  QCOMPARE(form_->pos(), QPoint(390 + 15, 240 - 8));
  QVERIFY(started_.isEmpty());  // a drag on the banner opens no link either
}

void InteractionTest::pressOnAKeyBeginsNoDrag() {
  answer_.reset();  // the click below runs a cancelled conversion
  QTest::mousePress(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(!Drag.Dragging);
  QTest::mouseRelease(form_->Image2, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mousePress(form_->Image10, Qt::RightButton, {}, QPoint(5, 5));
  QVERIFY(!Drag.Dragging);
  QTest::mouseRelease(form_->Image10, Qt::RightButton, {}, QPoint(5, 5));
  QCOMPARE(form_->pos(), QPoint(390, 240));
}

void InteractionTest::productLinkLeavesThePanelAlone() {
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mouseMove(form_->Image10, QPoint(20, 20));
  QTest::mouseMove(form_->Image10, QPoint(30, 25));
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Convertion Completed."});
}

void InteractionTest::bannerPressOpensTheLinkOnlyWithoutADrag_data() {
  QTest::addColumn<QList<QPoint>>("moves");  // where the pointer goes on the banner
  QTest::addColumn<bool>("opens");
  QTest::newRow("click without a move") << QList<QPoint>{} << true;
  QTest::newRow("tremor below the drag distance") << QList<QPoint>{{13, 14}} << true;
  QTest::newRow("drag") << QList<QPoint>{{24, 23}} << false;
  QTest::newRow("drag away and back") << QList<QPoint>{{40, 10}, {10, 10}} << false;
}

// Check fix for a banner drag opening the web site: a press that moved the window by the drag
// distance or more is a drag; a click that trembles a little is still a click.
void InteractionTest::bannerPressOpensTheLinkOnlyWithoutADrag() {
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
  QVERIFY(!Drag.Dragging);
  // The next plain click opens the link again.
  QTest::mouseClick(form_->Image7, Qt::LeftButton, {}, press);
  QCOMPARE(started_.size(), opens ? 2 : 1);
}

QTEST_MAIN(InteractionTest)
#include "InteractionTest.moc"
