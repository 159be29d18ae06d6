// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Wayferry Utility: the window program. Start-up sets the application's help file name and
// title, creates the window Form1 and runs the event loop until the window closes. Files named
// on the command line (as the file manager passes them) are converted once the window shows.
// Where no window can be shown (no display, or one the toolkit cannot open), the program says so
// in one line, pointing to wayferry-cli, and exits with status 1.
#include <QApplication>
#include <QIcon>
#include <QList>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "platform/qt/Application.h"
#include "main/Main.h"
#include "platform/Version.h"

namespace {

constexpr std::string_view kUsage =
    R"(usage: wayferry [FILE...]
       wayferry --help
       wayferry --version

Opens the Wayferry Utility window, drawn as the front of a Magellan eXplorist receiver. Its keys
convert receiver waypoint (.upt), route (.rte) and track log (.log) files to TurboCD coordinate
text and coordinate text to waypoint and route files; the GPX key converts receiver files to GPX
and GPX to the receiver files it holds. Each FILE is converted by its extension (.upt, .rte,
.log, .gpx) when the window opens. The same conversions run from the command line with
wayferry-cli, which needs no display.

  -h, --help     this text
  --version      the program's version

See wayferry(1).
)";

// Whether the toolkit has somewhere to show the window: a platform named by QT_QPA_PLATFORM or
// -platform, an X display named by -display, or else an X or a Wayland display of the session.
bool HasDisplay(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    const std::string_view arg = argv[i];
    for (const std::string_view option : {"-platform", "-display"}) {
      if (arg == option || (arg.starts_with(option) && arg[option.size()] == '=')) return true;
    }
  }
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

constexpr std::string_view kConvertsWithout = "; wayferry-cli converts files without one\n";

// The toolkit's messages while it opens the display, held back: when it cannot open one it ends
// the program with a fatal message (and an abort), which becomes our one line and exit status 1;
// otherwise they go on to the usual handler.
struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler usualHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) display = qgetenv("WAYLAND_DISPLAY");
    std::cerr << "wayferry: the window cannot be shown: the toolkit cannot open the display"
              << (display.isEmpty() ? "" : " " + display.toStdString()) << kConvertsWithout;
    std::_Exit(1);
  }
  heldMessages.append({type, QByteArray(context.category), text});
}

void PassHeldMessages() {
  qInstallMessageHandler(usualHandler);
  for (const HeldMessage& held : heldMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
    qt_message_output(held.type, context, held.text);
  }
  heldMessages.clear();
}

}  // namespace

int main(int argc, char** argv) {
  using wayferry::Application;
  // --help and --version answer before the toolkit starts, so they need no display.
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "wayferry " << wayferry::kVersion << '\n';
      return 0;
    }
  }
  if (!HasDisplay(argc, argv)) {
    std::cerr << "wayferry: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY "
                 "is set)"
              << kConvertsWithout;
    return 1;
  }
  // Qt takes its own options (-platform, -display, ...) out of the arguments; the rest are files,
  // after a "--" that ends the options if there is one.
  usualHandler = qInstallMessageHandler(HoldMessage);
  QApplication app(argc, argv);
  PassHeldMessages();
  QStringList files = QApplication::arguments().mid(1);
  if (!files.isEmpty() && files.constFirst() == QStringLiteral("--")) files.removeFirst();

  Application->HelpFile =
      QStringLiteral(WAYFERRY_DOC_FOLDER "/") + QString::fromLatin1(wayferry::kHelpFileName);
  Application->Title = QStringLiteral("Wayferry Utility");
  QApplication::setApplicationDisplayName(Application->Title);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/wayferry.png")));

  wayferry::TForm1 form;
  Application->MainForm = &form;
  form.show();
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &form,
                       [&form, files] { Application->Guard([&] { form.OpenFiles(files); }); });
  }
  return QApplication::exec();
}
