// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// "wayferry-cli receiver": the receiver plugged in (or named by its folder), what its folders
// hold, and its waypoint files, route files and track logs copied off it as GPX ("pull").
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace wayferry::cli {

// args are the words after "receiver". The receivers are looked for in the system's mount table
// (/proc/self/mountinfo), or in `mountTable`, the text of a table in that format. Returns the
// exit status: 0 done, 1 no receiver found or some file failed (each reported on err), 2 a usage
// error, or several receivers found where pull needs one.
int RunReceiverCommand(std::span<const std::string_view> args, std::ostream& out,
                       std::ostream& err);
int RunReceiverCommand(std::span<const std::string_view> args, std::string_view mountTable,
                       std::ostream& out, std::ostream& err);

std::string ReceiverHelp();

}  // namespace wayferry::cli
