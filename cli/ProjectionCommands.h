// "wayferry-cli utm", "latlon" and "palgrid": the map projections from the command line, one
// point given as arguments or any number of points read from standard input, one a line.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace wayferry::cli {

// args are the words after the command name. Coordinates given in args are projected and
// printed on one line; without them every line of `in` is projected to one line of `out`, and
// a line that is not the command's numbers is reported on err with its line number.
// Returns the exit status: 0 all projected, 1 some input line failed, 2 usage error.
int RunUtmCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                  std::ostream& err);
int RunLatLonCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                     std::ostream& err);
int RunPalGridCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                      std::ostream& err);

// The help text of the three commands, part of "wayferry-cli --help".
extern const std::string_view kProjectionHelp;

}  // namespace wayferry::cli
