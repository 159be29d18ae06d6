// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Shared pieces of the window tests (Qt Test, QT_QPA_PLATFORM=offscreen): the window with its
// file chooser, error box, help viewer and browser replaced, so that no test ever waits on a
// modal window, and helpers that read the status panel, drag files over the form and lay out
// sample files.
#pragma once

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "main/Main.h"
#include "platform/qt/Application.h"
#include "tests/support/TestSupport.h"

namespace wayferry::test {

// The window of a test, shown; what its replaced parts were asked is noted in the members. A test
// class derives from it and calls Start from init() and Stop from cleanup().
// The question whether to replace an existing output is answered by replace_ (no, unless a test
// says yes), and the files it was asked about are noted in replaceAsked_.
class WindowFixture {
 protected:
  void Start() {
    // The offscreen platform cannot shape windows; the form's mask is checked as a region.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support setting window masks");
    Application->Title = QStringLiteral("Wayferry Utility");
    // As start-up sets it: in the folder of the program's documents.
    Application->HelpFile =
        QStringLiteral("/usr/share/doc/wayferry/") + QString::fromLatin1(kHelpFileName);
    errors_.clear();
    errorCaptions_.clear();
    errorDetails_.clear();
    helpRequests_.clear();
    started_.clear();
    browserFailed_ = nullptr;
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
    // A browser that starts and has not ended: browserFailed_ makes it fail.
    form_->StartBrowser = [this](const QString& program, const QStringList& arguments,
                                 std::function<void()> failed) {
      started_.append({program, arguments});
      browserFailed_ = std::move(failed);
    };
    form_->AskReplace = [this](const QString& path) {
      replaceAsked_ << path;
      return replace_;
    };
    // No receiver is plugged in unless a test gives a mount table that mounts one; the questions
    // of a receiver are answered by onto_ and pullInto_ and counted.
    mountTable_.clear();
    form_->MountTable = [this] { return mountTable_; };
    onto_ = false;
    ontoAsked_ = 0;
    form_->AskWriteOnReceiver = [this](const Receiver&) {
      ++ontoAsked_;
      return onto_;
    };
    pullInto_.clear();
    pullAsked_ = 0;
    form_->AskPullFolder = [this](const Receiver&) {
      ++pullAsked_;
      return pullInto_;
    };
    answer_.reset();
    dialogs_.clear();
    replace_ = false;
    replaceAsked_.clear();
    Drag = DragState{};
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  void Stop() { form_.reset(); }

  std::unique_ptr<TForm1> form_;
  std::optional<std::string> answer_;  // what the file dialog answers; nothing for a cancel
  QList<DialogRequest> dialogs_;       // what it was asked to show
  bool replace_ = false;               // the answer to whether an existing output may be replaced
  QStringList replaceAsked_;           // the outputs that question was asked of
  FixedClock clock_{'K', "12/15/26"};
  std::string mountTable_;  // the text the form reads as the mount table
  bool onto_ = false;       // the answer to whether a GPX's files go onto the receiver
  int ontoAsked_ = 0;       // how often that was asked
  QString pullInto_;        // the folder a receiver's tracks are pulled into; empty: a cancel
  int pullAsked_ = 0;
  QStringList errors_;         // error box texts
  QStringList errorCaptions_;  // and their captions
  QStringList errorDetails_;   // and their detail texts
  QList<QPair<QString, int>> helpRequests_;
  QList<QPair<QString, QStringList>> started_;  // the browsers started: program, arguments
  std::function<void()> browserFailed_;         // the last browser's failure
};

// The lines a list holds, read as UTF-8 where they are valid UTF-8 and as Latin-1 otherwise.
inline QStringList Lines(const TListBox* list) {
  QStringList lines;
  for (std::size_t i = 0; i < list->Count(); ++i) {
    const std::string_view line = list->Line(i);
    const QByteArrayView bytes(line.data(), static_cast<qsizetype>(line.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    lines << (utf8.hasError() ? QString::fromLatin1(bytes) : text);
  }
  return lines;
}

// What the view of a list shows: its model's rows.
inline QStringList ShownLines(const TListBox* list) {
  QStringList lines;
  const auto* model = list->model();
  for (int row = 0; row < model->rowCount(); ++row) lines << model->index(row, 0).data().toString();
  return lines;
}

// The first line of the status panel too wide to show whole (the view would cut it short with
// an ellipsis of its own); empty when every line fits. The view insets the text by 3 pixels on
// either side.
inline QString LineTooWide(const TListBox* panel) {
  const int room = panel->viewport()->width() - 6;
  for (const QString& line : ShownLines(panel)) {
    if (panel->fontMetrics().horizontalAdvance(line) > room) return line;
  }
  return {};
}

// A drag of files (by their URLs) over the form, as the toolkit delivers one: the keys and the
// screen take no drops, so the form gets the events, at points of its own. The drag enters and
// moves at `at`; with `drop`, it ends there with a drop. The source offers a copy or a move.
// Returns the action the form chose (IgnoreAction when it refused the drag).
inline Qt::DropAction DragFiles(QWidget* form, const QList<QUrl>& urls, QPoint at, bool drop) {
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

inline QList<QUrl> FileUrls(const TempDir& dir, const QStringList& names) {
  QList<QUrl> urls;
  for (const QString& name : names) {
    urls << QUrl::fromLocalFile(QString::fromStdString(dir / name.toStdString()));
  }
  return urls;
}

// Moves the pointer over a widget to `at`, by way of the point beside it: the toolkit drops a
// movement to where the pointer already is (the last test may have left it there).
inline void PointAt(QWidget* widget, QPoint at) {
  QTest::mouseMove(widget, at + QPoint(1, 1));
  QTest::mouseMove(widget, at);
}

// The centre of an area, in the form's coordinates.
inline QPoint CentreOf(const QWidget* area) {
  return area->geometry().center();
}

// A small file of the kind its extension names.
inline std::string SampleOf(const QString& fileName) {
  const QString extension = QFileInfo(fileName).suffix().toLower();
  const std::string waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  if (extension == QLatin1String("upt")) return waypoint + "$PMGNCMD,END*3D\r\n";
  if (extension == QLatin1String("rte")) {
    return waypoint + "$PMGNRTE,1,1,c,1,Route 1,A0000,a,,a*00\r\n$PMGNCMD,END*3D\r\n";
  }
  if (extension == QLatin1String("log")) {
    return "$PMGNTRK,3204.025,N,03513.000,E,00100,M,101520.00,A,,151226*6B\r\n";
  }
  if (extension == QLatin1String("txt")) return "320327.360000 351220.700000\r\n";
  if (extension == QLatin1String("gpx")) {
    return "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
           "<wpt lat=\"32.0576\" lon=\"35.20575\"><name>A0000</name></wpt></gpx>\n";
  }
  return "<kml/>\n";
}

// What the error box says of a run of the kind on the input: the conversion's own message in
// the window's words (WindowWords); empty when the run completes (and writes its output).
inline QString FailureOfRun(ConversionKind kind, const std::string& input) {
  RunHarness harness;
  try {
    harness.Convert(kind, input);
  } catch (...) {
    return QString::fromStdString(WindowWords(ReportOf(std::current_exception())));
  }
  return {};
}

// A fixture copied into a folder under another name, as a user's file of that name.
inline std::string CopyOfFixture(const TempDir& dir, const std::string& fixture,
                                 const std::string& name) {
  const std::string path = dir / name;
  WriteFile(path, ReadFile(DataPath(fixture)).value());
  return path;
}

// How many elements of each local name an XML file holds (namespaces aside); empty when the file
// cannot be read or is not well-formed.
inline QMap<QString, int> ElementCounts(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  QMap<QString, int> counts;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement) ++counts[xml.name().toString()];
  }
  if (xml.hasError()) return {};
  return counts;
}

// The sentences of a receiver file, counted by name ("PMGNWPL"); a line that does not end in
// CR LF or whose checksum is not the exclusive or of the bytes between "$" and "*" is counted as
// "bad".
inline QMap<QString, int> SentenceCounts(const std::string& content) {
  QMap<QString, int> counts;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find("\r\n", start);
    const std::string line = content.substr(start, end - start);
    start = end == std::string::npos ? content.size() : end + 2;
    const std::size_t star = line.rfind('*');
    bool good = end != std::string::npos && line.starts_with('$') && star != std::string::npos &&
                star + 3 == line.size();
    if (good) {
      unsigned sum = 0;
      for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
      bool hex = false;
      good = QString::fromStdString(line.substr(star + 1)).toUInt(&hex, 16) == sum && hex;
    }
    ++counts[good ? QString::fromStdString(line.substr(1, line.find(',') - 1))
                  : QStringLiteral("bad")];
  }
  return counts;
}

// The names in a folder, sorted.
inline QStringList FilesIn(const TempDir& dir) {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    names << QString::fromStdString(entry.path().filename().string());
  }
  names.sort();
  return names;
}

// A folder's files and their bytes, to compare a folder before and after.
inline QMap<QString, std::string> FolderContents(const TempDir& dir) {
  QMap<QString, std::string> contents;
  for (const QString& name : FilesIn(dir)) {
    contents[name] = ReadFile(dir / name.toStdString()).value_or("");
  }
  return contents;
}

}  // namespace wayferry::test
