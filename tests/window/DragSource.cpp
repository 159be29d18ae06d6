// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A drag source for the end-to-end test: a small window that, when pressed, starts a drag of the
// files named on its command line (offering a copy or a move, as file managers do) and prints the
// action the drop target chose when the drag ends: "drag ended: copy", "move", "link" or "none".
//   window_drag_source FILE...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {}

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* files = new QMimeData;
    files->setUrls(urls_);
    drag->setMimeData(files);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    const char* name = action == Qt::CopyAction   ? "copy"
                       : action == Qt::MoveAction ? "move"
                       : action == Qt::LinkAction ? "link"
                                                  : "none";
    std::printf("drag ended: %s\n", name);
    std::fflush(stdout);
  }

 private:
  QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<QUrl> urls;
  for (const QString& file : QApplication::arguments().mid(1)) urls << QUrl::fromLocalFile(file);
  DragSource source(urls);
  source.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  source.setWindowTitle(QStringLiteral("drag source"));
  source.setGeometry(20, 20, 100, 100);
  source.show();
  return QApplication::exec();
}
