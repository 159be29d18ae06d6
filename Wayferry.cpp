// Wayferry Utility: the window program. Start-up sets the application's help file name and
// title, creates the window Form1 and runs the event loop until the window closes.
#include <QApplication>
#include <QIcon>

#include "Application.h"
#include "Main.h"

int main(int argc, char** argv) {
  using wayferry::Application;
  // The program reads no command line: Qt sees the program's name alone.
  int qtArgc = 1;
  char programName[] = "wayferry";
  char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : programName, nullptr};
  QApplication app(qtArgc, qtArgv);

  Application->HelpFile = QStringLiteral(WAYFERRY_HELP_FILE);
  Application->Title = QStringLiteral("Wayferry Utility");
  QApplication::setApplicationDisplayName(Application->Title);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/wayferry.png")));

  wayferry::TForm1 form;
  Application->MainForm = &form;
  form.show();
  return QApplication::exec();
}
