// Wayferry Utility: the window program. Start-up sets the application's help file name and
// title, creates the window Form1 and runs the event loop until the window closes. Files named
// on the command line (as the file manager passes them) are converted once the window shows.
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <iostream>
#include <string_view>

#include "Application.h"
#include "Main.h"
#include "Version.h"

namespace {

constexpr std::string_view kUsage =
    R"(usage: wayferry [FILE...]
       wayferry --help
       wayferry --version

Opens the Wayferry Utility window, drawn as the front of a Magellan eXplorist receiver. Its keys
convert receiver waypoint (.upt), route (.rte) and track log (.log) files to TurboCD coordinate
text, and coordinate text to waypoint and route files. The same conversions run from the command
line with wayferry-cli. See wayferry(1).
)";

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
  // Qt takes its own options (-platform, -display, ...) out of the arguments; the rest are files,
  // after a "--" that ends the options if there is one.
  QApplication app(argc, argv);
  QStringList files = QApplication::arguments().mid(1);
  if (!files.isEmpty() && files.constFirst() == QStringLiteral("--")) files.removeFirst();

  Application->HelpFile = QStringLiteral(WAYFERRY_HELP_FILE);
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
