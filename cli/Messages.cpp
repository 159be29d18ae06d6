#include "Messages.h"

#include <ostream>
#include <string>
#include <string_view>

#include "Errors.h"

namespace wayferry::cli {

void PrintMessage(std::ostream& err, std::string_view text) {
  err << "wayferry-cli: " << VisibleText(text) << '\n';
}

void PrintFailure(std::ostream& err, std::string_view input, const std::exception_ptr& failure) {
  err << FailureLine(input, ReportOf(failure)) << '\n';
}

std::string FailureLine(std::string_view input, const FailureReport& report) {
  std::string line = "wayferry-cli: ";
  line += VisibleText(report.file.empty() ? input : std::string_view(report.file));
  line += ": ";
  if (report.line != 0) line += "line " + std::to_string(report.line) + ": ";
  line += report.text;
  if (!report.explanation.empty()) {
    std::string words = report.explanation;
    if (words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
    line += ' ' + ErrorBoxText(words);
  }
  return line;
}

}  // namespace wayferry::cli
