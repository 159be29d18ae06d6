// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// "wayferry-cli convert": the file conversions from the command line, over the same conversion
// run as the window.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace wayferry::cli {

// args are the words after "convert". Returns the exit status: 0 when every input converted,
// 1 when any failed (each failure reported on err), 2 on a usage error.
int RunConvertCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The help text of the command, made from the table of kinds; also part of "wayferry-cli --help".
const std::string& ConvertHelp();

}  // namespace wayferry::cli
