// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "cli/Messages.h"

#include <ostream>
#include <string>
#include <string_view>

#include "convert/Errors.h"
#include "convert/TextPrims.h"

namespace wayferry::cli {

void PrintMessage(std::ostream& err, std::string_view text) {
  err << "wayferry-cli: " << VisibleText(text) << '\n';
}

void PrintFailure(std::ostream& err, std::string_view input, const std::exception_ptr& failure) {
  err << FailureLine(input, ReportOf(failure)) << '\n';
}

std::string FailureLine(std::string_view input, const FailureReport& report) {
  std::string line = "wayferry-cli: ";
  const std::string_view file = report.file.empty() ? input : std::string_view(report.file);
  // A message that opens with the file's own name ("trip.gpx holds no tracks") names it already:
  // the whole path given takes the name's place.
  const std::string_view base = FileNameOf(file);
  const bool named = report.line == 0 && !base.empty() && report.text.size() > base.size() &&
                     std::string_view(report.text).starts_with(base) &&
                     report.text[base.size()] == ' ';
  line += VisibleText(file);
  if (!named) line += ": ";
  if (report.line != 0) line += "line " + std::to_string(report.line) + ": ";
  line += named ? std::string_view(report.text).substr(base.size()) : std::string_view(report.text);
  if (!report.explanation.empty()) {
    std::string words = report.explanation;
    if (words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
    line += ' ' + ErrorBoxText(words);
  }
  return line;
}

}  // namespace wayferry::cli
