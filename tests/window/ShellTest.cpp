// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The window's shell: its components and where they lie, the conversion keys as the table of
// keys describes them, tooltips and pointers, help and its window, the web links and the browser's
// failures, exit, and the self-test buttons.
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>
#include <QHelpEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include "main/StatusPanel.h"
#include "platform/qt/HelpWindow.h"

#include "tests/support/WindowTestSupport.h"

using namespace wayferry;
using namespace wayferry::test;

class ShellTest : public QObject, protected test::WindowFixture {
  Q_OBJECT

 private slots:
  void init() { Start(); }
  void cleanup() { Stop(); }

  void windowAndComponents();
  void tooltipsAndPointers();
  void keysFollowTheTable();
  void keysAgreeWithTheKinds();
  void dialogFilterOfEachKind_data();
  void dialogFilterOfEachKind();
  void helpCommand();
  void helpWindowOpensBesideTheReceiverAndCloses_data();
  void helpWindowOpensBesideTheReceiverAndCloses();
  void helpContentsLinkToTheirSections();
  void webLinks();
  void browserThatCannotStartIsReported_data();
  void browserThatCannotStartIsReported();
  void browserIsWatchedWithoutBlocking_data();
  void browserIsWatchedWithoutBlocking();
  void exitEndsTheEventLoop();
  void selfTestButtons();
  void selfTestButtonsWithADecimalComma();
};

void ShellTest::windowAndComponents() {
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
      {form_->Image1, {0, 0, 214, 418}},      {form_->Image2, {24, 328, 49, 25}},
      {form_->Image3, {144, 328, 41, 25}},    {form_->Image4, {40, 352, 41, 25}},
      {form_->Image5, {136, 352, 41, 25}},    {form_->Image6, {88, 8, 41, 33}},
      {form_->Image7, {24, 264, 169, 49}},    {form_->Image8, {56, 376, 33, 25}},
      {form_->Image9, {88, 328, 41, 33}},     {form_->Image10, {32, 56, 161, 57}},
      {form_->Image11, {128, 376, 33, 25}},   {form_->ListBox1, {216, 216, 425, 177}},
      {form_->ListBox2, {216, 40, 425, 177}}, {form_->ListBox3, {30, 107, 155, 155}},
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

void ShellTest::tooltipsAndPointers() {
  // The keys' hints, with their shortcuts in brackets.
  const QList<QPair<TImage*, QString>> hints = {
      {form_->Image11, "Explorist files to and from GPX (Ctrl+6)"},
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

// Every conversion key is the table's row: its area, hint, shortcut, face, caption, dialog
// filter and kind.
void ShellTest::keysFollowTheTable() {
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  TempDir dir;
  for (const KeyRow& key : ConversionKeys()) {
    const QString area = QString::fromLatin1(key.area.data(), qsizetype(key.area.size()));
    auto* image = form_->findChild<TImage*>(area);
    QVERIFY2(image != nullptr, qPrintable(area));
    QCOMPARE(image->geometry(), key.place);
    QCOMPARE(form_->ConversionKeyAt(CentreOf(image)), &key);
    QCOMPARE(image->toolTip(), QStringLiteral("%1 (Ctrl+%2)")
                                   .arg(QLatin1String(key.hint.data(), key.hint.size()))
                                   .arg(key.shortcut));
    QCOMPARE(image->accessibleName(), QLatin1String(key.face.data(), key.face.size()));
    QStringList caption;
    for (const std::string_view line : key.caption) {
      if (!line.empty()) caption << QString::fromLatin1(line.data(), qsizetype(line.size()));
    }
    PointAt(image, QPoint(3, 3));
    QCOMPARE(Lines(form_->ListBox3), caption);

    // Its click and its shortcut open the dialog with its filter and run its kind on the file.
    const QString filter = QtNameFilter(
        QString::fromLatin1(key.filterDescription.data(), key.filterDescription.size()),
        QString::fromLatin1(key.filterPattern.data(), key.filterPattern.size()));
    const auto kinds = [&key] {
      QList<ConversionKind> all;
      for (const ConversionKind kind : AllKinds()) {
        if (kind.Row().face == key.face) all << kind;
      }
      return all;
    }();
    QVERIFY2(!kinds.isEmpty(), qPrintable(area));
    const ConversionKind kind = kinds.first();
    const std::string input =
        dir /
        ("in-" + area.toStdString() + "." +
         (kind.Row().extension.empty() ? std::string("txt") : std::string(kind.Row().extension)));
    WriteFile(input, SampleOf(QString::fromStdString(input)));
    answer_ = input;
    dialogs_.clear();
    replaceAsked_.clear();
    replace_ = true;
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keySequence(form_.get(), QKeySequence(QKeyCombination(
                                        Qt::ControlModifier, Qt::Key(Qt::Key_0 + key.shortcut))));
    QCOMPARE(dialogs_.size(), 2);
    QCOMPARE(dialogs_[0].nameFilter, filter);
    QCOMPARE(dialogs_[1].nameFilter, filter);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    const std::string output = OutputName(input, kind.Row().OutputExtension());
    QVERIFY(test::Exists(output));
    // The second run finds the first one's output: a kind that keeps existing files asks first.
    QCOMPARE(replaceAsked_, kind.Row().ReplacesOutputs()
                                ? QStringList{}
                                : QStringList{QString::fromStdString(output)});
    QCOMPARE(Lines(form_->ListBox3).mid(0, caption.size() + 1),
             caption + QStringList{"Convertion Completed."});
  }
}

// The table of keys and the table of kinds agree: every key runs a kind and every kind with a
// face has its key; areas, faces and shortcuts are each one key's; each key is the form's member
// that its row names.
void ShellTest::keysAgreeWithTheKinds() {
  QSet<QString> areas, faces;
  QSet<int> shortcuts;
  for (const KeyRow& key : ConversionKeys()) {
    const QString area = Latin1(key.area);
    QVERIFY2(!areas.contains(area), qPrintable(area));
    QVERIFY2(!faces.contains(Latin1(key.face)), qPrintable(area));
    QVERIFY2(!shortcuts.contains(key.shortcut), qPrintable(area));
    areas << area;
    faces << Latin1(key.face);
    shortcuts << key.shortcut;
    QCOMPARE(form_.get()->*key.image, form_->findChild<TImage*>(area));
    int kinds = 0;
    for (const ConversionKind kind : AllKinds()) {
      if (kind.Row().face == key.face) ++kinds;
    }
    QVERIFY2(kinds >= 1, qPrintable(area));
  }
  for (const ConversionKind kind : AllKinds()) {
    if (kind.Row().face.empty()) continue;  // a kind of the command line only
    const KeyRow* key = KeyOf(kind);
    QVERIFY2(key != nullptr, kind.Word().data());
    QCOMPARE(Latin1(key->face), Latin1(kind.Row().face));
  }
}

void ShellTest::dialogFilterOfEachKind_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("description");
  QTest::addColumn<QString>("pattern");
  const struct {
    const char *kind, *description, *pattern;
  } rows[] = {
      {"upt2txt", "Waypoint files (*.upt)", "*.UPT"},
      {"txt2upt", "Text files (*.txt)", "*.TXT"},
      {"rte2txt", "Route files (*.rte)", "*.RTE"},
      {"txt2rte", "Text files (*.txt)", "*.TXT"},
      {"log2txt", "Track files (*.log)", "*.LOG"},
      {"gpx2all", "Explorist and GPX files (*.upt *.rte *.log *.gs *.gpx)",
       "*.UPT;*.RTE;*.LOG;*.GS;*.GPX"},
  };
  for (const auto& row : rows) {
    QTest::newRow(row.kind) << QString(row.kind) << QString(row.description)
                            << QString(row.pattern);
  }
}

// The file dialog of each kind's key.
void ShellTest::dialogFilterOfEachKind() {
  QFETCH(QString, kind);
  QFETCH(QString, description);
  QFETCH(QString, pattern);
  const std::string word = kind.toStdString();
  const std::optional<ConversionKind> named = ConversionKind::Named(word);
  QVERIFY(named.has_value());
  const KeyRow* key = KeyOf(*named);
  QVERIFY(key != nullptr);
  QCOMPARE(Latin1(key->filterDescription), description);
  QCOMPARE(Latin1(key->filterPattern), pattern);
}

void ShellTest::helpCommand() {
  QTest::mouseClick(form_->Image9, Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(Application->HelpFile, QStringLiteral("WAYFERRY HELP2.hlp"));
  QCOMPARE(helpRequests_.size(), 1);
  QCOMPARE(helpRequests_[0].first, QStringLiteral("WAYFERRY HELP2.hlp"));
  QCOMPARE(helpRequests_[0].second, 1);
}

void ShellTest::helpWindowOpensBesideTheReceiverAndCloses_data() {
  QTest::addColumn<QKeySequence>("closing");
  QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
  QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
}

// The real help window: beside the receiver, not over it, wholly on the screen; closed from the
// keyboard.
void ShellTest::helpWindowOpensBesideTheReceiverAndCloses() {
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
void ShellTest::helpContentsLinkToTheirSections() {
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

void ShellTest::webLinks() {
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

void ShellTest::browserThatCannotStartIsReported_data() {
  QTest::addColumn<QString>("link");
  QTest::addColumn<QString>("browser");  // what is started instead of the browser
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("lettering, browser missing") << "Image10"
                                              << "/nonexistent/browser" << QStringList{};
  QTest::newRow("banner, browser missing") << "Image7"
                                           << "/nonexistent/browser" << QStringList{};
  // As xdg-open does when it finds no browser that takes the address.
  QTest::newRow("banner, browser starts and fails")
      << "Image7" << QStandardPaths::findExecutable("false") << QStringList{};
  QTest::newRow("lettering, browser ends by a signal")
      << "Image10" << QStandardPaths::findExecutable("sh") << QStringList{"-c", "kill -KILL $$"};
}

// Check fix for a web link that did nothing, and said nothing, when no browser could be started,
// or when the one started failed.
void ShellTest::browserThatCannotStartIsReported() {
  QFETCH(QString, link);
  QFETCH(QString, browser);
  QFETCH(QStringList, arguments);
  QVERIFY(!browser.isEmpty());
  int failures = 0;
  form_->StartBrowser = [&](const QString&, const QStringList&, std::function<void()> failed) {
    started_.append({browser, arguments});
    StartProgram(browser, arguments, [&failures, failed] {
      ++failures;
      failed();
    });
  };
  form_->ListBox3->Add("Convertion Completed.");
  QTest::mouseClick(form_->findChild<TImage*>(link), Qt::LeftButton, {}, QPoint(10, 10));
  QCOMPARE(started_.size(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 20000);
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Cannot start the browser"});
  QCOMPARE(LineTooWide(form_->ListBox3), QString());
  QVERIFY(errors_.isEmpty());
  // The line is the link's report: it stays while the pointer goes on over the banner.
  QTest::mouseMove(form_->Image7, QPoint(30, 20));
  QCOMPARE(Lines(form_->ListBox3), QStringList{"Cannot start the browser"});
}

void ShellTest::browserIsWatchedWithoutBlocking_data() {
  QTest::addColumn<bool>("runMeanwhile");
  QTest::addColumn<QStringList>("panel");  // once the browser has failed
  QTest::newRow("nothing since the click") << false << QStringList{"Cannot start the browser"};
  QTest::newRow("a run since the click")
      << true << QStringList{"Convertion Completed.", "trip.TXT", "1 waypoint"};
}

// The browser runs while the window goes on (here it waits for a FIFO that the test closes), and
// its failure comes when it ends; a failure that comes after a run has started does not replace
// the run's report.
void ShellTest::browserIsWatchedWithoutBlocking() {
  QFETCH(bool, runMeanwhile);
  QFETCH(QStringList, panel);
  TempDir dir;
  const std::string fifo = dir / "browser-input";
  QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
  const QString cat = QStandardPaths::findExecutable("cat");
  QVERIFY(!cat.isEmpty());
  int failures = 0;
  form_->StartBrowser = [&](const QString&, const QStringList&, std::function<void()> failed) {
    // Reads the FIFO, then fails on a file that is not there.
    StartProgram(cat, {QString::fromStdString(fifo), "/nonexistent/page"}, [&failures, failed] {
      ++failures;
      failed();
    });
  };
  QTest::mouseClick(form_->Image10, Qt::LeftButton, {}, QPoint(10, 10));
  // The click has returned while the browser waits.
  QCOMPARE(failures, 0);
  QCOMPARE(Lines(form_->ListBox3), QStringList{});
  if (runMeanwhile) {
    WriteFile(dir / "trip.upt", SampleOf("trip.upt"));
    form_->ConvertFile(ConversionKind::kWaypointsToText, QString::fromStdString(dir / "trip.upt"));
  }
  // Opened once the browser has opened it for reading (before, a writer cannot open it).
  int writer = -1;
  QTRY_VERIFY_WITH_TIMEOUT(
      writer >= 0 || (writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0, 20000);
  ::close(writer);  // the end of what it reads
  QTRY_COMPARE_WITH_TIMEOUT(failures, 1, 20000);
  QCOMPARE(Lines(form_->ListBox3), panel);
  QVERIFY(errors_.isEmpty());
}

void ShellTest::exitEndsTheEventLoop() {
  QTimer::singleShot(
      0, this, [this] { QTest::mouseClick(form_->Image6, Qt::LeftButton, {}, QPoint(5, 5)); });
  QTimer::singleShot(5000, this, [] { QApplication::exit(1); });
  QCOMPARE(QApplication::exec(), 0);
  QVERIFY(form_->isHidden());
}

void ShellTest::selfTestButtons() {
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

void ShellTest::selfTestButtonsWithADecimalComma() {
  const test::ScopedEnvironment locale("LC_ALL", "de_DE.UTF-8");
  if (UserDecimalSeparator() != ',') QSKIP("no locale with a decimal comma installed");
  form_->BitBtn5->setEnabled(true);
  form_->BitBtn5->show();
  QTest::mouseClick(form_->BitBtn5, Qt::LeftButton);
  QCOMPARE(Lines(form_->ListBox3),
           (QStringList{"3560112", "671340", "32,16446218", "34,81709709"}));
}

QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
