// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver plugged in: TForm1 watches the mount table for it, says on the screen when one
// appears, asks whether a GPX's receiver files go onto it, and pulls the track logs of a
// receiver's folder dropped on the body (see Main.h).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "convert/ReceiverStorage.h"
#include "convert/ReceiverTransfer.h"
#include "convert/TextPrims.h"
#include "main/Main.h"
#include "main/StatusPanel.h"

namespace wayferry {

namespace {

// Paths stay std::string in the file system's own bytes; decodeName makes them text for the
// screen, the reverse of the encodeName calls in PullDroppedReceiver.
QString FromPath(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// The name a person knows the receiver by: its mount point's last folder ("EXPLORIST").
QString ReceiverName(const Receiver& receiver) {
  const QString root = FromPath(receiver.root);
  const QString name = QFileInfo(root).fileName();
  // A root such as "/" has no last folder, so the whole root stands as the name.
  return name.isEmpty() ? root : name;
}

// A busy pointer for a scope; lifted while the person answers a question.
struct BusyPointer {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore: the destructor
  // gives it even when an exception leaves the scope, and a copy would give a second one.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// Asks with the busy pointer of a run lifted while the question stands.
template <typename Question>
auto AskedIdle(Question question) {
  const bool busy = QApplication::overrideCursor() != nullptr;
  if (busy) QApplication::restoreOverrideCursor();
  // The answer is held until the pointer is busy again, so the question must return a value, not
  // void.
  const auto answer = question();
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  return answer;
}

}  // namespace

// The mount table and both questions are members set here and tested for being empty before use;
// without a question, the answer counts as no, or as no folder chosen.
void TForm1::SetUpReceiverWatch() {
  MountTable = ReadSystemMountTable;
  AskWriteOnReceiver = [this](const Receiver& receiver) {
    return QMessageBox::question(
               this, Application->Title,
               QStringLiteral("A receiver is plugged in (%1).\nWrite the receiver files onto it?\n"
                              "No writes them beside the GPX file.")
                   .arg(FromPath(receiver.root)),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
  };
  // A cancelled dialog gives an empty string, which PullDroppedReceiver takes as a quiet end.
  AskPullFolder = [this](const Receiver& receiver) {
    return QFileDialog::getExistingDirectory(
        this, QStringLiteral("Folder for the tracks of %1").arg(ReceiverName(receiver)),
        QDir::homePath());
  };
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this] { Application->Guard([&] { CheckReceivers(); }); });
  timer->start(kReceiverCheckInterval);
  // The first check runs as soon as the event loop does, not a whole interval later.
  QTimer::singleShot(0, this, [this] { Application->Guard([&] { CheckReceivers(); }); });
}

void TForm1::CheckReceivers() {
  const std::vector<Receiver> found = FindReceivers(MountTable ? MountTable() : std::string());
  if (found.empty()) {
    // Forgetting the receiver lets the same one be announced again when it comes back at the same
    // root.
    receiver_.reset();
    return;
  }
  // Only the first receiver found counts, and it is told apart by its root alone.
  const bool appeared = !receiver_ || receiver_->root != found.front().root;
  receiver_ = found.front();
  // Said when it appears, but not into a run under way (a question's event loop calls this too).
  if (appeared && QApplication::overrideCursor() == nullptr) {
    ShowNotice({ElidedMiddle(QStringLiteral("Receiver found: %1").arg(ReceiverName(*receiver_)),
                             ListBox3->fontMetrics(), PanelTextWidth())});
  }
}

bool TForm1::GoesOntoReceiver(ConversionKind kind) {
  const KindRow& row = kind.Row();
  const bool writesReceiverFiles =
      IsReceiverFile(row.output) || row.output == FileFormat::kReceiverFiles;
  if (!receiver_ || row.input != FileFormat::kGpx || !writesReceiverFiles) return false;
  // Asked only while no answer is stored, and after the checks above, so a conversion that could
  // not go onto the receiver never brings up the question. The stored answer, yes or no, serves
  // the later calls.
  if (!ontoReceiver_) {
    ontoReceiver_ =
        AskedIdle([&] { return AskWriteOnReceiver && AskWriteOnReceiver(*receiver_); });
  }
  return *ontoReceiver_;
}

// Needs receiver_ to be set, as it is when GoesOntoReceiver says yes. Each output is first placed
// without replacing; EKept reports a file already there, and only then is mayReplace asked. The
// result's outputs change only after the loop, so another exception leaves them as they were.
void TForm1::PlaceOnFoundReceiver(RunResult& result,
                                  const std::function<bool(const std::string&)>& mayReplace) {
  std::vector<std::string> placed;
  for (const std::string& output : result.outputs) {
    try {
      placed.push_back(PlaceOnReceiver(*receiver_, output, false));
    } catch (const EKept& kept) {
      if (mayReplace(kept.File())) {
        placed.push_back(PlaceOnReceiver(*receiver_, output, true));
      } else {
        const std::string name(FileNameOf(kept.File()));
        result.notes.push_back({name + " kept", kept.File() + " on the receiver was kept"});
      }
    }
  }
  const std::string where = "onto the receiver " + receiver_->root;
  result.notes.insert(result.notes.begin(), {"onto the receiver", "written " + where});
  // Read before the move below empties the list. When every file was kept, output stays as it was
  // while outputs becomes empty.
  if (!placed.empty()) result.output = placed.front();
  result.outputs = std::move(placed);
}

// Returns false only when the path is no folder; a folder counts as dealt with even if it is no
// receiver's, holds no tracks or the question is cancelled.
bool TForm1::PullDroppedReceiver(const QString& path) {
  const std::string folder = QFile::encodeName(path).toStdString();
  if (!files::IsFolder(folder)) return false;
  const auto shortened = [this](const QString& line) {
    return ElidedMiddle(line, ListBox3->fontMetrics(), PanelTextWidth());
  };
  std::optional<Receiver> receiver;
  try {
    receiver = ReceiverAt(folder);
  } catch (const ENotAReceiver&) {
    ShowNotice({shortened(QFileInfo(path).fileName()), QStringLiteral("is no receiver's folder")});
    return true;
  }
  std::vector<ReceiverPointFile> tracks = ReceiverPointFiles(*receiver);
  // Keeps just the files whose conversion to GPX reads a track file.
  std::erase_if(tracks, [](const ReceiverPointFile& file) {
    return file.toGpx.Row().input != FileFormat::kTrackFile;
  });
  if (tracks.empty()) {
    ShowNotice({shortened(ReceiverName(*receiver)), QStringLiteral("holds no track logs")});
    return true;
  }
  const QString into = AskPullFolder ? AskPullFolder(*receiver) : QString();
  if (into.isEmpty()) return true;
  NullLineList inputEcho, outputEcho, statusPanel;
  ConversionRun run(inputEcho, outputEcho, statusPanel, *Clock);
  qsizetype pulled = 0;
  {
    // The block ends the busy pointer before the closing notice is shown.
    BusyPointer busy;
    for (const ReceiverPointFile& file : tracks) {
      try {
        PullToGpx(run, file, QFile::encodeName(into).toStdString());
        // Counted after the pull returns, so a file that throws is left out of the sum.
        ++pulled;
      } catch (...) {
        // A failure is shown at once and the loop goes on with the next file. The lambda returns
        // true merely because AskedIdle needs a value.
        AskedIdle([&] {
          Application->ShowFailure(std::current_exception());
          return true;
        });
      }
    }
  }
  const qsizetype total = static_cast<qsizetype>(tracks.size());
  // With three tracks and one failure this says "2 of 3 tracks pulled"; with a single one pulled,
  // "1 track pulled".
  ShowNotice({pulled == total ? QStringLiteral("%1 track%2 pulled").arg(total).arg(total == 1 ? "" : "s")
                              : QStringLiteral("%1 of %2 tracks pulled").arg(pulled).arg(total),
              shortened(QStringLiteral("as GPX to %1").arg(QFileInfo(into).fileName()))});
  return true;
}

}  // namespace wayferry
