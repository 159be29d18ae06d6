// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// "wayferry-cli utm", "latlon", "itm" and "palgrid": the map projections from the command line,
// one point given as arguments or any number of points read from standard input, one a line.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace wayferry::cli {

// args are the words after the command name. Coordinates given in args are projected and
// printed on one line; without them every line of `in` is projected to one line of `out`, and
// a line that is not the command's numbers, or holds a latitude or longitude out of range, is
// reported on err with its line number. When inputIsTerminal (a person types the lines), the
// command first says on err what a line should hold.
// Returns the exit status: 0 all projected, 1 some point failed, 2 usage error.
int RunUtmCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                  std::ostream& err, bool inputIsTerminal = false);
int RunLatLonCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                     std::ostream& err, bool inputIsTerminal = false);
int RunItmCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                  std::ostream& err, bool inputIsTerminal = false);
int RunPalGridCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                      std::ostream& err, bool inputIsTerminal = false);

// The help text of the four commands, part of "wayferry-cli --help".
extern const std::string_view kProjectionHelp;

// The help of one of them ("utm"): its synopsis, what it does, and what they share.
std::string ProjectionHelp(std::string_view command);

}  // namespace wayferry::cli
