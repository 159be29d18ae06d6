// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// wayferry-render-icon: renders the program's SVG icon to the PNG sizes of the hicolor icon theme.
//   wayferry-render-icon ICON.svg OUTDIR SIZE...
// writes OUTDIR/SIZExSIZE/apps/wayferry.png for each SIZE. Used by the build, not installed.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <iostream>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: wayferry-render-icon ICON.svg OUTDIR SIZE...\n";
    return 2;
  }
  QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
  if (!renderer.isValid()) {
    std::cerr << "wayferry-render-icon: cannot read " << argv[1] << '\n';
    return 1;
  }
  const QDir outDir(QString::fromLocal8Bit(argv[2]));
  for (int i = 3; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
      std::cerr << "wayferry-render-icon: not a size: " << argv[i] << '\n';
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter);
    painter.end();
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    const QString path = outDir.filePath(folder + QStringLiteral("/wayferry.png"));
    if (!outDir.mkpath(folder) || !image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
      std::cerr << "wayferry-render-icon: cannot write " << path.toStdString() << '\n';
      return 1;
    }
  }
  return 0;
}
