// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Times one track-log conversion through the window: Image8Click with its file dialog answering
// the given path, on the offscreen platform. Prints the wall seconds of the handler alone and the
// number of lines the two echo lists hold.
//   window_bench TRACK_LOG
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/qt/Application.h"
#include "main/Main.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_bench TRACK_LOG\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  wayferry::Application->errorBox = [](const QString&, const QString& text, const QString&) {
    std::fprintf(stderr, "error box: %s\n", qPrintable(text));
  };
  wayferry::TForm1 form;
  const QString input = QString::fromLocal8Bit(argv[1]);
  form.OpenDialog1->Show = [&input](QWidget*, const wayferry::DialogRequest&) { return input; };
  form.show();
  QApplication::processEvents();

  const auto start = std::chrono::steady_clock::now();
  wayferry::Application->Guard([&] { form.Image8Click(&form); });
  QApplication::processEvents();
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %zu %zu\n", elapsed.count(), form.ListBox1->Count(), form.ListBox2->Count());
  // "Convertion Completed.", the output's name, its number of points and more.
  return form.ListBox3->Count() >= 3 ? 0 : 1;
}
