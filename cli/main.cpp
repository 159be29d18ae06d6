// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// wayferry-cli: the command-line front end of Wayferry Utility.
#include <unistd.h>

#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ConvertCommand.h"
#include "cli/FileCommands.h"
#include "cli/Messages.h"
#include "cli/ProjectionCommands.h"
#include "cli/ReceiverCommand.h"
#include "platform/Version.h"

namespace {

// Picks a command by the first word of the command line and makes its result the exit status. main
// answers the general help, the version and a missing command itself, and looks up other words in
// kCommands, whose rows share one signature so that they can be run alike. A request for a
// command's help is answered before the command sees its arguments, so the rest of them need not
// be valid.
constexpr std::string_view kHelpIntro =
    R"(wayferry-cli - converts Magellan eXplorist receiver files and TurboCD coordinate text,
and projects points to and from the UTM, Israeli Transverse Mercator and Palestine 1923 grids

usage: wayferry-cli COMMAND ...
       wayferry-cli --help
       wayferry-cli --version

Commands:

)";

// The sections are named here one by one, not taken from kCommands, so a new command needs a row
// there and a section here. The four projection commands share the last one.
int Help(std::ostream& out) {
  out << kHelpIntro << wayferry::cli::ConvertHelp() << '\n'
      << wayferry::cli::InfoHelp() << '\n'
      << wayferry::cli::PointsHelp() << '\n'
      << wayferry::cli::ReceiverHelp() << '\n'
      << wayferry::cli::kProjectionHelp;
  return 0;
}

// A command: its name, what runs it (the words after its name, the standard streams, and whether
// standard input is a terminal), and its help.
struct Command {
  std::string_view name;
  // A plain function pointer, so a lambda in the table cannot capture anything.
  int (*run)(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, bool inputIsTerminal);
  std::string (*help)();
};

// The lambdas with parameters drop the input stream and the terminal flag for commands that take
// neither. The projection commands have the full signature and are entered directly.
const Command kCommands[] = {
    {"convert",
     [](std::span<const std::string_view> args, std::istream&, std::ostream& out, std::ostream& err,
        bool) { return wayferry::cli::RunConvertCommand(args, out, err); },
     [] { return wayferry::cli::ConvertHelp(); }},
    {"info",
     [](std::span<const std::string_view> args, std::istream&, std::ostream& out,
        std::ostream& err, bool) { return wayferry::cli::RunInfoCommand(args, out, err); },
     &wayferry::cli::InfoHelp},
    {"points",
     [](std::span<const std::string_view> args, std::istream&, std::ostream& out,
        std::ostream& err, bool) { return wayferry::cli::RunPointsCommand(args, out, err); },
     &wayferry::cli::PointsHelp},
    {"receiver",
     [](std::span<const std::string_view> args, std::istream&, std::ostream& out,
        std::ostream& err, bool) { return wayferry::cli::RunReceiverCommand(args, out, err); },
     &wayferry::cli::ReceiverHelp},
    {"utm", &wayferry::cli::RunUtmCommand, [] { return wayferry::cli::ProjectionHelp("utm"); }},
    {"latlon", &wayferry::cli::RunLatLonCommand,
     [] { return wayferry::cli::ProjectionHelp("latlon"); }},
    {"itm", &wayferry::cli::RunItmCommand, [] { return wayferry::cli::ProjectionHelp("itm"); }},
    {"palgrid", &wayferry::cli::RunPalGridCommand,
     [] { return wayferry::cli::ProjectionHelp("palgrid"); }},
};

// "COMMAND --help" or "COMMAND -h", before anything else the command would read.
bool AsksForHelp(std::span<const std::string_view> args) {
  for (const std::string_view arg : args) {
    // What follows "--" is not an option, so "info -- --help" reaches the command with --help as a
    // plain word.
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before the first input or output on the standard streams.
  std::ios::sync_with_stdio(false);
  // Skips the program name, and with an argc of 0 gives an empty list instead of stepping past the
  // end. The views point into argv, which lasts as long as the program.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) {
    wayferry::cli::PrintMessage(std::cerr, "no command given (see wayferry-cli --help)");
    return 2;
  }
  const std::string_view command = args.front();
  // Stepping past the first word is sound because an empty list has already returned. The span
  // looks into args, which must not change from here on.
  const std::span<const std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") return Help(std::cout);
  if (command == "--version") {
    std::cout << "wayferry-cli " << wayferry::kVersion << '\n';
    return 0;
  }
  for (const Command& known : kCommands) {
    if (known.name != command) continue;
    if (AsksForHelp(rest)) {
      std::cout << known.help();
      std::cout.flush();
      return 0;
    }
    // isatty gives 1 for a terminal, so input from a pipe or a file passes false.
    return known.run(rest, std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1);
  }
  wayferry::cli::PrintMessage(
      std::cerr, "unknown command " + std::string(command) + " (see wayferry-cli --help)");
  return 2;
}
