// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The application object of the window program: its title, its help file name and help request,
// and the error box that shows a failure escaping a command. What the desktop does for these
// (showing help, an error box) goes through replaceable functions, so tests can watch them.
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "convert/Errors.h"

class QWidget;

namespace wayferry {

class TApplication {
 public:
  QString Title;
  QString HelpFile;
  QWidget* MainForm = nullptr;

  // Asks for the help topic of the context number in HelpFile; the result is not examined.
  void HelpContext(int context);

  // Shows a failure: the message with a "." appended when its last character sorts after ".",
  // in a modal critical box captioned with the title, with an OK button. Control characters of
  // the message (a quoted line may hold any byte) are shown as \xHH.
  void ShowException(std::string_view message);

  // Runs a command; a failure escaping it (conversion, I/O, memory, anything) is shown
  // (ShowFailure), and the program goes on. True when the command completed.
  bool Guard(const std::function<void()>& command);

  // Shows a failure in the error box: its FailureText, and FailureDetail below it.
  void ShowFailure(const std::exception_ptr& failure);

  // What a help request does: by default, our help window shows the bundled help document.
  std::function<void(const QString& helpFile, int context)> helpViewer;
  // What shows the error box: by default a modal QMessageBox with `text` as its message and
  // `detail` (empty for none) as its informative text, both shown as plain text.
  std::function<void(const QString& caption, const QString& text, const QString& detail)> errorBox;

 private:
  void ShowText(const std::string& text, const QString& detail);
};

// The error box's message for a failure: its text in the window's words, a sentence that starts
// with a capital (unless it starts with the file's name) and ends with a full stop, and that names
// the keys where the command line's words name its kinds ("drop it on TXT>WPT or TXT>RTE" for
// "use txt2upt or txt2rte: the keys TXT>WPT or TXT>RTE").
std::string WindowWords(const FailureReport& report);

// The error box's detail for a failure: "File: PATH" when the file is known; for an input line
// that could not be converted, "Line: N" on a line of its own; for a message that is a bare error
// number, the plain words that say what it means on a line of its own ("No space left on
// device."); empty when none is known. Control characters of the path are shown as \xHH.
QString FailureDetail(const FailureReport& report);

// The program's one application object.
extern TApplication* Application;

// Starts a program with its arguments, without any shell, and returns at once. `failed` is
// called, from the event loop, when the program cannot be started or when it ends with another
// exit status than 0 or by a signal; never when it ends well.
using ProgramStarter = std::function<void(const QString& program, const QStringList& arguments,
                                          std::function<void()> failed)>;
void StartProgram(const QString& program, const QStringList& arguments,
                  std::function<void()> failed);

}  // namespace wayferry
