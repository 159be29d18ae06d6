#include "ConvertCommand.h"

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ConversionRun.h"
#include "Errors.h"
#include "Messages.h"
#include "SystemClock.h"

namespace wayferry::cli {

const std::string_view kConvertHelp =
    R"(wayferry-cli convert KIND INPUT... [-o OUTPUT] [--letter L] [--date TEXT]

  Converts each INPUT as the window's key of the same kind does. KIND is one of
    upt2txt   receiver waypoint file (*.upt)  -> coordinate text (.TXT)
    rte2txt   receiver route file (*.rte)     -> coordinate text (.TXT)
    log2txt   receiver track log (*.log)      -> coordinate text (.TXT)
    txt2upt   coordinate text                 -> receiver waypoint file (.UPT)
    txt2rte   coordinate text                 -> receiver route file (.RTE)

  The output goes beside the input: when the file name's first dot starts a three-letter
  extension, that extension is replaced (trip.upt -> trip.TXT); otherwise the new extension is
  appended (trip.2005.upt -> trip.2005.upt.TXT, trip -> trip.TXT). An existing output file is
  replaced; an output that is the input itself is refused.

  -o, --output OUTPUT  write to OUTPUT instead (only with a single INPUT)
  --letter L           name letter of the generated waypoint names (one of A-Z);
                       drawn from the clock when not given
  --date TEXT          date text of the route names; the current date in the
                       locale's short format (LC_TIME) when not given
  --                   ends the options: every later word is an INPUT

  On success the output path of each INPUT is printed, one line each. A failed conversion is
  reported as "wayferry-cli: INPUT: MESSAGE" on standard error, with the message the window's
  error box shows, and the next INPUT follows. Control characters in INPUT and MESSAGE (a line
  of the input quoted in the message may hold any byte) are written there as \xHH.

  Exit status: 0 all converted, 1 some conversion failed, 2 usage error.
)";

namespace {

struct KindName {
  std::string_view name;
  ConversionKind kind;
};

constexpr std::array<KindName, 5> kKindNames = {{
    {"upt2txt", ConversionKind::kWaypointsToText},
    {"rte2txt", ConversionKind::kRoutesToText},
    {"log2txt", ConversionKind::kTracksToText},
    {"txt2upt", ConversionKind::kTextToWaypoints},
    {"txt2rte", ConversionKind::kTextToRoutes},
}};

// The system clock and locale, with the letter and the date fixed where the user asked.
class CommandLineClock final : public RunClock {
 public:
  std::optional<char> letter;
  std::optional<std::string> date;
  char NameLetter() override { return letter ? *letter : system_.NameLetter(); }
  std::string DateText() override { return date ? *date : system_.DateText(); }

 private:
  SystemRunClock system_;
};

struct Options {
  std::optional<ConversionKind> kind;
  std::vector<std::string> inputs;
  std::optional<std::string> output;
  CommandLineClock clock;
};

int UsageError(std::ostream& err, std::string_view problem) {
  PrintMessage(err, problem);
  err << "usage: wayferry-cli convert KIND INPUT... [-o OUTPUT] [--letter L] [--date TEXT]\n"
      << "       (KIND: upt2txt, rte2txt, log2txt, txt2upt, txt2rte; see wayferry-cli --help)\n";
  return 2;
}

// Parses the words after "convert"; an error message, or nothing when they are sound.
std::optional<std::string> Parse(std::span<const std::string_view> args, Options& options) {
  std::vector<std::string_view> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // An option with a value: "-o X", "--output X", "--output=X".
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name != "-o" && name != "--output" && name != "--letter" && name != "--date") {
      return "unknown option " + std::string(arg);
    }
    if (!value) {
      if (i + 1 >= args.size()) return "option " + std::string(name) + " needs a value";
      value = args[++i];
    }
    if (name == "-o" || name == "--output") {
      if (value->empty()) return "the output name is empty";
      options.output = std::string(*value);
    } else if (name == "--letter") {
      if (value->size() != 1 || (*value)[0] < 'A' || (*value)[0] > 'Z') {
        return "--letter takes one capital letter A-Z";
      }
      options.clock.letter = (*value)[0];
    } else {
      options.clock.date = std::string(*value);
    }
  }
  if (words.empty()) return "no KIND given";
  for (const auto& known : kKindNames) {
    if (known.name == words.front()) options.kind = known.kind;
  }
  if (!options.kind) return "unknown KIND " + std::string(words.front());
  if (words.size() < 2) return "no INPUT given";
  options.inputs.assign(words.begin() + 1, words.end());
  if (options.output && options.inputs.size() > 1) return "-o takes a single INPUT";
  return std::nullopt;
}

}  // namespace

int RunConvertCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
  Options options;
  if (const auto problem = Parse(args, options)) return UsageError(err, *problem);

  NullLineList inputEcho, outputEcho, statusPanel;
  ConversionRun run(inputEcho, outputEcho, statusPanel, options.clock);
  int status = 0;
  for (const std::string& input : options.inputs) {
    try {
      out << run.Run(*options.kind, input, options.output).output << '\n';
    } catch (...) {
      PrintFailure(err, input, std::current_exception());
      status = 1;
    }
  }
  out.flush();
  return status;
}

}  // namespace wayferry::cli
