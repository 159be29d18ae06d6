#include "Messages.h"

#include <ostream>
#include <string>

#include "Errors.h"

namespace wayferry::cli {

void PrintMessage(std::ostream& err, std::string_view text) {
  err << "wayferry-cli: " << VisibleText(text) << '\n';
}

void PrintFailure(std::ostream& err, std::string_view input, const std::exception_ptr& failure) {
  err << "wayferry-cli: " << VisibleText(input) << ": " << FailureText(failure) << '\n';
}

}  // namespace wayferry::cli
