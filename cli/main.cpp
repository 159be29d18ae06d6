// wayferry-cli: the command-line front end of Wayferry Utility.
#include <unistd.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ConvertCommand.h"
#include "Messages.h"
#include "ProjectionCommands.h"
#include "Version.h"

namespace {

constexpr std::string_view kHelpIntro =
    R"(wayferry-cli - converts Magellan eXplorist receiver files and TurboCD coordinate text,
and projects points to and from the UTM, Israeli Transverse Mercator and Palestine 1923 grids

usage: wayferry-cli COMMAND ...
       wayferry-cli --help
       wayferry-cli --version

Commands:

)";

int Help(std::ostream& out) {
  out << kHelpIntro << wayferry::cli::kConvertHelp << '\n' << wayferry::cli::kProjectionHelp;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (args.empty()) {
    wayferry::cli::PrintMessage(std::cerr, "no command given (see wayferry-cli --help)");
    return 2;
  }
  const std::string_view command = args.front();
  const std::span<const std::string_view> rest(args.begin() + 1, args.end());
  if (command == "--help" || command == "-h" || command == "help") return Help(std::cout);
  if (command == "--version") {
    std::cout << "wayferry-cli " << wayferry::kVersion << '\n';
    return 0;
  }
  if (command == "convert") return wayferry::cli::RunConvertCommand(rest, std::cout, std::cerr);
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  using ProjectionCommand =
      int (*)(std::span<const std::string_view>, std::istream&, std::ostream&, std::ostream&, bool);
  for (const auto& [name, run] :
       {std::pair<std::string_view, ProjectionCommand>{"utm", wayferry::cli::RunUtmCommand},
        {"latlon", wayferry::cli::RunLatLonCommand},
        {"itm", wayferry::cli::RunItmCommand},
        {"palgrid", wayferry::cli::RunPalGridCommand}}) {
    if (command == name) return run(rest, std::cin, std::cout, std::cerr, inputIsTerminal);
  }
  wayferry::cli::PrintMessage(
      std::cerr, "unknown command " + std::string(command) + " (see wayferry-cli --help)");
  return 2;
}
