// Wayferry Utility: the window program. Start-up sets the application's help file name and
// title, creates the window Form1 and runs the event loop until the window closes. Files named
// on the command line (as the file manager passes them) are converted once the window shows.
#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "Application.h"
#include "Main.h"

int main(int argc, char** argv) {
  using wayferry::Application;
  // Qt takes its own options (-platform, -display, ...) out of the arguments; the rest are files.
  QApplication app(argc, argv);
  const QStringList files = QApplication::arguments().mid(1);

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
