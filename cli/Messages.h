// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// How wayferry-cli speaks on standard error.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

#include "convert/Errors.h"

namespace wayferry::cli {

// Writes "wayferry-cli: TEXT" and a line end. Control characters of TEXT are written as \xHH:
// the file names, words and lines of the user's input that messages quote may hold any byte,
// and none reaches the terminal as it is.
void PrintMessage(std::ostream& err, std::string_view text);

// "wayferry-cli: FILE: MESSAGE" for a failure that a command caught: FILE is the file the failure
// concerns (the output when writing it failed), or else INPUT; MESSAGE is the message the window's
// error box shows (FailureText), after "line N: " when an input line could not be converted, and
// followed by plain words for a bare error number ("I/O error 28. No space left on device.").
void PrintFailure(std::ostream& err, std::string_view input, const std::exception_ptr& failure);
std::string FailureLine(std::string_view input, const FailureReport& report);

}  // namespace wayferry::cli
