// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Files dropped on TForm1 and files named on its command line: each file's kind, from the key it
// was dropped on or from its extension, and the status panel's words for a file that cannot be
// converted so; then one batch of runs (ConvertFiles).
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "convert/Errors.h"
#include "main/KeyLayout.h"
#include "main/Main.h"
#include "main/StatusPanel.h"

namespace wayferry {

namespace {

// The files of a drag when it carries only files of this machine and may be taken as a copy: the
// drag is then accepted as a copy (the program the files come from must never take the drop for
// a move and remove them); otherwise it is refused and there are none.
QStringList TakeFiles(QDropEvent* event) {
  QStringList files;
  const QMimeData* data = event->mimeData();
  if (data != nullptr && data->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
    for (const QUrl& url : data->urls()) {
      if (!url.isLocalFile()) {
        files.clear();
        break;
      }
      files << url.toLocalFile();
    }
  }
  if (files.isEmpty()) {
    event->ignore();
    return {};
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  return files;
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

// While files are dragged over a conversion key, the status panel shows its caption; over the
// rest of the window it is as the pointer's moves over the body leave it.
void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  Application->Guard([&] {
    if (TakeFiles(event).isEmpty()) return;
    if (const KeyRow* key = ConversionKeyAt(event->position().toPoint())) {
      PointAtKey(*key);
    } else {
      PointAtBody();
    }
  });
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList files = TakeFiles(event);
  if (files.isEmpty()) return;
  const KeyRow* key = ConversionKeyAt(event->position().toPoint());
  // The files are converted once the drop is over, so that the program they came from is not
  // kept waiting by the runs or by an error box.
  QTimer::singleShot(0, this, [this, files, key] {
    Application->Guard([&] { ConvertGivenFiles(files, key, FilesFrom::kDrop); });
  });
}

void TForm1::OpenFiles(const QStringList& paths) {
  ConvertGivenFiles(paths, nullptr, FilesFrom::kCommandLine);
}

void TForm1::ConvertGivenFiles(const QStringList& paths, const KeyRow* key, FilesFrom from) {
  if (paths.isEmpty()) return;
  CloseNotes();
  if (key == nullptr && from == FilesFrom::kDrop && paths.size() == 1 &&
      PullDroppedReceiver(paths.front())) {
    return;
  }
  const std::optional<QList<FileRun>> runs = RunsOf(paths, key, from);
  if (!runs) return;
  ConvertFiles(*runs, from == FilesFrom::kDrop ? "drop it on its own to replace it"
                                               : "open it on its own to replace it");
}

std::optional<QList<FileRun>> TForm1::RunsOf(const QStringList& paths, const KeyRow* key,
                                             FilesFrom from) {
  QList<FileRun> runs;
  for (const QString& path : paths) {
    const std::string name = QFile::encodeName(path).toStdString();
    if (const auto kind = key != nullptr ? KindOnKey(key->face, name) : KindOfFile(name)) {
      runs.append({*kind, path});
      continue;
    }
    // Nothing runs: files that are converted only in part would be harder to take in than none
    // converted and the reason said.
    ShowNotice(RefusalOf(path, key, from));
    return std::nullopt;
  }
  return runs;
}

QStringList TForm1::RefusalOf(const QString& path, const KeyRow* key, FilesFrom from) const {
  const QString name = QFileInfo(path).fileName();
  QStringList lines{ElidedMiddle(name, ListBox3->fontMetrics(), PanelTextWidth())};
  const bool dropped = from == FilesFrom::kDrop;
  if (!QFileInfo::exists(path)) {
    return lines << LineText(MessageText(InOutErrorMessage(io_error::kFileNotFound)));
  }
  if (key != nullptr) return lines << QStringLiteral("is not for the key") << Latin1(key->face);
  // A file that a key's dialog offers, of a kind that its key tells and its extension does not
  // (coordinate text can become waypoints or a route): those keys.
  QStringList faces;
  QString files;
  for (const KeyRow& offering : ConversionKeys()) {
    if (!FitsPattern(name, Latin1(offering.filterPattern))) continue;
    faces << Latin1(offering.face);
    if (files.isEmpty()) {
      files = Latin1(offering.filterDescription).section(QStringLiteral(" ("), 0, 0);
      files[0] = files[0].toLower();
    }
  }
  if (!faces.isEmpty()) {
    return lines
           << (dropped ? QStringLiteral("Drop %1 on") : QStringLiteral("Open %1 with")).arg(files)
           << faces.join(QStringLiteral(" or "));
  }
  return lines << QStringLiteral("Unknown kind of file:")
               << (dropped ? QStringLiteral("drop it on its key")
                           : QStringLiteral("open it with its key"));
}

}  // namespace wayferry
