// How wayferry-cli speaks on standard error.
#pragma once

#include <exception>
#include <iosfwd>
#include <string_view>

namespace wayferry::cli {

// Writes "wayferry-cli: TEXT" and a line end. Control characters of TEXT are written as \xHH:
// the file names, words and lines of the user's input that messages quote may hold any byte,
// and none reaches the terminal as it is.
void PrintMessage(std::ostream& err, std::string_view text);

// "wayferry-cli: INPUT: MESSAGE" for a failure that a command caught, with the message the
// window's error box shows (FailureText).
void PrintFailure(std::ostream& err, std::string_view input, const std::exception_ptr& failure);

}  // namespace wayferry::cli
