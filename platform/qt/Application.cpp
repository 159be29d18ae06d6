#include "Application.h"

#include <QMessageBox>
#include <QProcess>
#include <exception>

#include "Errors.h"
#include "HelpWindow.h"

namespace wayferry {

namespace {
TApplication theApplication;
}  // namespace

TApplication* Application = &theApplication;

void TApplication::HelpContext(int context) {
  if (helpViewer) {
    helpViewer(HelpFile, context);
  } else {
    ShowHelpWindow(MainForm, HelpFile, context);
  }
}

void TApplication::ShowException(std::string_view message) {
  ShowText(MessageText(message));
}

void TApplication::ShowText(const std::string& text) {
  const QString shown = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  if (errorBox) {
    errorBox(Title, shown);
  } else {
    QMessageBox::critical(MainForm, Title, shown, QMessageBox::Ok);
  }
}

void TApplication::Guard(const std::function<void()>& command) {
  try {
    command();
  } catch (...) {
    ShowText(FailureText(std::current_exception()));
  }
}

bool StartProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace wayferry
