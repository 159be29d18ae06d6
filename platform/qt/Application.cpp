#include "Application.h"

#include <QFile>
#include <QLabel>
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
  ShowText(MessageText(message), {});
}

void TApplication::ShowText(const std::string& text, const QString& detail) {
  const QString shown = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  if (errorBox) {
    errorBox(Title, shown, detail);
    return;
  }
  QMessageBox box(QMessageBox::Critical, Title, shown, QMessageBox::Ok, MainForm);
  // The detail shows at once, under the message, without a "Show Details" click. Both as plain
  // text: a quoted line or a file name may hold "<". (The box gives its informative label the
  // main label's format only in later Qt versions.)
  box.setTextFormat(Qt::PlainText);
  if (!detail.isEmpty()) {
    box.setInformativeText(detail);
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (label != nullptr) label->setTextFormat(Qt::PlainText);
  }
  box.exec();
}

bool TApplication::Guard(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (...) {
    const FailureReport report = ReportOf(std::current_exception());
    ShowText(report.text, FailureDetail(report));
    return false;
  }
}

QString FailureDetail(const FailureReport& report) {
  QStringList lines;
  if (!report.file.empty()) {
    const std::string path = VisibleText(report.file);
    lines << QStringLiteral("File: %1").arg(QFile::decodeName(QByteArray::fromStdString(path)));
  }
  if (report.line != 0) lines << QStringLiteral("Line: %1").arg(report.line);
  return lines.join(QLatin1Char('\n'));
}

bool StartProgram(const QString& program, const QStringList& arguments) {
  return QProcess::startDetached(program, arguments);
}

}  // namespace wayferry
