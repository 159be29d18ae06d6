// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "platform/qt/Application.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <exception>
#include <regex>

#include "convert/Errors.h"
#include "convert/TextPrims.h"
#include "platform/qt/HelpWindow.h"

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
    ShowFailure(std::current_exception());
    return false;
  }
}

void TApplication::ShowFailure(const std::exception_ptr& failure) {
  const FailureReport report = ReportOf(failure);
  ShowText(WindowWords(report), FailureDetail(report));
}

std::string WindowWords(const FailureReport& report) {
  // "use txt2upt or txt2rte: the keys TXT>WPT or TXT>RTE", "convert it with upt2gpx: the key
  // GPX": the kinds are the command line's words; a window's user has the keys.
  static const std::regex kinds("(use|convert it with) [a-z0-9]+((, | or )[a-z0-9]+)*: the keys? ");
  std::string text = std::regex_replace(report.text, kinds, "drop it on ");
  const std::string_view name = FileNameOf(report.file);
  const bool startsWithName = !report.file.empty() && (text.starts_with(report.file) ||
                                                       (!name.empty() && text.starts_with(name)));
  if (!text.empty() && !startsWithName && text[0] >= 'a' && text[0] <= 'z') {
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  }
  if (!text.empty() && !text.ends_with('.') && !text.ends_with('!') && !text.ends_with('?')) {
    text += '.';
  }
  return text;
}

QString FailureDetail(const FailureReport& report) {
  QStringList lines;
  if (!report.file.empty()) {
    const std::string path = VisibleText(report.file);
    lines << QStringLiteral("File: %1").arg(QFile::decodeName(QByteArray::fromStdString(path)));
  }
  if (report.line != 0) lines << QStringLiteral("Line: %1").arg(report.line);
  if (!report.explanation.empty()) {
    // A sentence of its own: capitalised, and ended as the box ends its message.
    QString words = QString::fromStdString(MessageText(report.explanation));
    words[0] = words[0].toUpper();
    lines << words;
  }
  return lines.join(QLatin1Char('\n'));
}

void StartProgram(const QString& program, const QStringList& arguments,
                  std::function<void()> failed) {
  // Owned by nothing: closing the window must not end a browser that is still starting (or, as
  // xdg-open may, waits for the browser). One that ends is deleted; one that outlives the program
  // is left to the system.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, failed](QProcess::ProcessError error) {
                     // A program that started and crashed is reported by `finished` as well.
                     if (error != QProcess::FailedToStart) return;
                     failed();
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::finished, process,
                   [process, failed](int status, QProcess::ExitStatus how) {
                     if (how != QProcess::NormalExit || status != 0) failed();
                     process->deleteLater();
                   });
  process->start();
}

}  // namespace wayferry
