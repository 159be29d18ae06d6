// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "cli/ConvertCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "convert/ConversionKinds.h"
#include "convert/ConversionRun.h"
#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "cli/Messages.h"
#include "convert/TextPrims.h"
#include "platform/SystemClock.h"

namespace wayferry::cli {

namespace {

// Shown both at the head of the help and after every usage error, so a new option belongs here as
// well as in Parse and in the help text below.
constexpr std::string_view kSynopsis =
    "wayferry-cli convert KIND INPUT... [-o OUTPUT] [--replace] [--letter L] [--date TEXT] "
    "[--split] [--max-points N]";

// Printed as it stands. The line break right after the opening parenthesis makes the blank line
// between the table of kinds and this text. Limits named here, such as the least value of
// --max-points, are checked in Parse and have to be changed in both places.
constexpr std::string_view kHelpAfterKinds = R"(
  The output goes beside the input: when the file name's first dot starts a three-letter
  extension, that extension is replaced (trip.upt -> trip.TXT); otherwise the new extension is
  appended (trip.2005.upt -> trip.2005.upt.TXT, trip -> trip.TXT). An existing output file is
  replaced (by a GPX kind only with --replace), in one step once the new one is whole: a failed
  conversion leaves the folder as it was. An output that is the input itself is refused. Within
  one command no output is written twice: an INPUT whose output another INPUT of the same command
  has written fails (give it its own with -o), and the others go on.

  Every point of a receiver file is converted, in the receiver's own shapes (minutes with any
  number of decimals, format headers); the coordinate text holds no hemisphere, only the last two
  digits of a longitude's degrees, and no names, altitudes or times, so points south or west, or
  at 100 degrees of longitude and beyond, are counted in a warning. A file of the wrong kind (a
  receiver file given to txt2upt, coordinate text given to upt2txt) is refused before anything is
  written. Coordinate text is read whole first: every line must be a position such as
  320327.360000 351220.700000 (four digits DDMM, the seconds as digits with at most one point, one
  blank, the same for the longitude, then only blanks or control characters) or blank; blank
  lines are left out, and the first other line refuses the file, naming it.

  GPX keeps every sentence of a receiver file, whichever of upt2gpx, rte2gpx and log2gpx reads it
  (they differ only in the extension and key that pick them), and every field but these: an
  altitude in feet becomes metres, its width and the checksums are not kept, a track point's
  status only as <fix>none</fix> for V. Receiver files without a point give no GPX: the
  conversion fails, saying what they hold. A receiver file has no place for a GPX file's
  descriptions, links, waypoint times, track segments (joined into one track) and any other
  element, each counted in a warning. A track log holds one track: a GPX of several tracks gives
  a track log for each, beside the first (day.LOG, day.2.LOG, day.3.LOG, ...; into the folder -o
  names), and -o FILE or -o - is a usage error (status 2) that says how many tracks it holds. A receiver file holds minutes with five
  decimals (three in track logs), altitudes in whole metres (0 where GPX has none), routes
  numbered anew. A route of more than 42 waypoints, which the receiver follows one at a time,
  becomes one route of 42 that keeps its shape: its first and last point and the points that
  keep every point of the original nearest to it, said in a warning ("route "Hike": 571 points
  simplified to 42, within 180 m of the original"); --split and --max-points change that. A
  route file holds the waypoints its routes name. A GPX of tracks and no routes, as planners and
  fitness sites export the way to follow, gives a route file through gpx2rte, each track
  written as a route in the same way; gpx2all and the window's GPX key write tracks as track
  logs. Its texts are what the receiver's maker says its files hold: names
  of at most 20 characters in printable ASCII (other scripts transliterated, "Koln" for "Köln";
  ",", "*", "$" and control characters blanked), unique within the file once cut (a suffix -2,
  -3, ...); comments cut to fit a line of 82 bytes; icons from the receiver's 42 codes ("Camping"
  becomes j, an unknown one the default a). More than 500 waypoints in one file, which some
  receivers are reported not to load, are warned of. Each conversion says in a warning what it
  changed or could not read.

  -o, --output OUTPUT  write to OUTPUT instead; "-" is standard output. With an existing
                       folder as OUTPUT, each INPUT's output goes into it, under its own name
                       (any number of INPUTs); otherwise only with a single INPUT
  --replace            replace an existing output of a GPX kind: the GPX kinds (upt2gpx,
                       rte2gpx, log2gpx, gpx2upt, gpx2rte, gpx2log, gpx2all) keep an existing
                       file and fail without it; the kinds to and from coordinate text replace
                       it always
  --letter L           name letter of the generated waypoint names (one of A-Z);
                       drawn from the clock when not given
  --date TEXT          date text of the route names; the current date in the
                       locale's short format (LC_TIME) when not given
  --max-points N       gpx2rte, gpx2all: the most waypoints a route is written with (2 or more;
                       42 when not given). The receiver's maker states no limit; routes of 42
                       are known to load, and a longer one is warned of
  --split              gpx2rte, gpx2all: a longer route is split into parts instead of
                       simplified: every point, in consecutive routes that each start where the
                       one before ended, named after it: Hike, Hike (2), ...
  --                   ends the options: every later word is an INPUT
  -h, --help           this help

  An INPUT "-" is standard input, for the kinds that read their input once (the text-to-receiver
  kinds read it twice and need a file); its output goes to standard output unless -o names one.

  On success the output path of each INPUT is printed, one line each, unless the output is
  standard output. A failed conversion is reported as "wayferry-cli: FILE: MESSAGE" on standard
  error, FILE being the file it concerns (the input, or the output when writing failed), with the
  message the window's error box shows, the input line when a line could not be converted
  ("line 7: '3x' is not coordinate text: ..."), and plain words for a bare error number; the
  next INPUT follows. Control characters in FILE and MESSAGE are written as \xHH.

  Exit status: 0 all converted, 1 some conversion failed, 2 usage error.
)";

// Goes over the kinds twice: first for the widest word and the widest source text, then to write
// the rows padded to those widths, so a new kind lines up without any change here.
std::string MakeHelp() {
  std::string help(kSynopsis);
  help += "\n\n  Converts each INPUT as the window's key of the same kind does. KIND is one of\n";
  std::size_t width = 0, wordWidth = 0;
  for (const ConversionKind kind : AllKinds()) {
    width = std::max(width, kind.Row().from.size());
    wordWidth = std::max(wordWidth, kind.Row().word.size());
  }
  for (const ConversionKind kind : AllKinds()) {
    const KindRow& row = kind.Row();
    help += "    ";
    help += row.word;
    // The longest word is followed by three blanks, a shorter one by as many more as it lacks:
    // with a longest word of 8 characters, one of 7 gets 8 - 7 + 3 = 4.
    help.append(wordWidth - row.word.size() + 3, ' ');
    help += row.from;
    help.append(width - row.from.size(), ' ');
    help += "  -> ";
    help += row.to;
    help += '\n';
  }
  help += kHelpAfterKinds;
  return help;
}

// The kinds' words, "upt2txt, rte2txt, ...", for the usage line.
std::string KindWords() {
  std::string words;
  for (const ConversionKind kind : AllKinds()) {
    if (!words.empty()) words += ", ";
    words += kind.Word();
  }
  return words;
}

// The system clock and locale, with the letter and the date fixed where the user asked.
class CommandLineClock final : public RunClock {
 public:
  // An empty optional leaves the choice to the system clock, which is asked only then.
  std::optional<char> letter;
  std::optional<std::string> date;
  char NameLetter() override { return letter ? *letter : system_.NameLetter(); }
  std::string DateText() override { return date ? *date : system_.DateText(); }

 private:
  SystemRunClock system_;
};

// What Parse makes of the command line. After a parse without a problem, kind is set and inputs
// has at least one entry, unless help was asked for; then both may be empty.
struct Options {
  std::optional<ConversionKind> kind;
  std::vector<std::string> inputs;
  std::optional<std::string> output;
  bool help = false;
  bool replace = false;
  bool split = false;
  std::optional<std::size_t> maxPoints;
  CommandLineClock clock;
};

// True for the kinds that write routes from a GPX.
bool WritesRoutesFromGpx(const KindRow& row) {
  // The output format has to be tested too, since the same engine also writes receiver files
  // without routes. Parse refuses --split and --max-points for the kinds that fail this test.
  return row.engine == Engine::kGpxToReceiver &&
         (row.output == FileFormat::kRouteFile || row.output == FileFormat::kReceiverFiles);
}

// The same word serves both ways: as an INPUT it means standard input, as the -o value standard
// output.
constexpr std::string_view kStandardStream = kStandardOutput;

// True when `path` is this process's standard output: "-", /dev/stdout, /dev/fd/1 or any other
// name of the same file.
bool IsStandardOutput(const std::string& path) {
  // The word itself is tested first, as stat would look for a file of that name in the current
  // folder.
  if (path == kStandardStream) return true;
  struct stat named {
  }, standard{};
  // Device and inode together identify a file whatever its name, so with standard output
  // redirected to a.txt, "-o a.txt" counts as standard output too. A path that does not exist yet
  // fails stat and is taken for an ordinary file.
  return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &standard) == 0 &&
         named.st_dev == standard.st_dev && named.st_ino == standard.st_ino;
}

// An exception_ptr does not tell its type, so the exception is thrown again and sorted by the
// catch clauses. The pointer must not be null.
bool IsSeveralTracks(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ESeveralTracks&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Returns the exit status for a usage error, so that the caller can return the call itself.
int UsageError(std::ostream& err, std::string_view problem) {
  PrintMessage(err, problem);
  err << "usage: " << kSynopsis << "\n"
      << "       (KIND: " << KindWords() << "; see wayferry-cli convert --help)\n";
  return 2;
}

// Parses the words after "convert"; an error message, or nothing when they are sound.
std::optional<std::string> Parse(std::span<const std::string_view> args, Options& options) {
  // The words that are not options, in order: the first is the KIND, the others are the INPUTs.
  // Options may stand between them.
  std::vector<std::string_view> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The length test lets a lone "-" through as a word, since it names a standard stream, and
    // keeps arg[0] from being read on an empty argument.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      // Parsing goes on, so a faulty option elsewhere on the line is still reported instead of the
      // help.
      options.help = true;
      continue;
    }
    if (arg == "--replace") {
      options.replace = true;
      continue;
    }
    if (arg == "--split") {
      options.split = true;
      continue;
    }
    // An option with a value: "-o X", "--output X", "--output=X".
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Only the long form is split, at its first equals sign: "--date=a=b" gives the value "a=b".
    // "-o=x" stays whole and is then refused as an unknown option.
    if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    // Tested before a value is taken, so a mistyped option is called unknown instead of lacking a
    // value, and the word after it is not swallowed.
    if (name != "-o" && name != "--output" && name != "--letter" && name != "--date" &&
        name != "--max-points") {
      return "unknown option " + std::string(arg);
    }
    if (!value) {
      if (i + 1 >= args.size()) return "option " + std::string(name) + " needs a value";
      // The next word is taken whatever it looks like, which is what makes "-o -" work. It also
      // means that "-o --split" names an output called "--split".
      value = args[++i];
    }
    if (name == "-o" || name == "--output") {
      if (value->empty()) return "the output name is empty";
      options.output = std::string(*value);
    } else if (name == "--letter") {
      // The size is compared first, so that the character is not read from an empty value.
      if (value->size() != 1 || (*value)[0] < 'A' || (*value)[0] > 'Z') {
        return "--letter takes one capital letter A-Z";
      }
      options.clock.letter = (*value)[0];
    } else if (name == "--max-points") {
      std::size_t count = 0;
      const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), count);
      // from_chars stops at the first character that is no digit, so the end is compared as well:
      // "42x" is refused. So are "-5", an empty value and a number too large for the type, which
      // come back as errors.
      if (error != std::errc() || end != value->data() + value->size() || count < 2) {
        return "--max-points takes a whole number, 2 or more";
      }
      options.maxPoints = count;
    } else {
      // Only --date is left here, because the names were checked above. An empty text is kept as
      // the date and does not fall back to the clock.
      options.clock.date = std::string(*value);
    }
  }
  // Comes before the checks of the words, so that "convert --help" needs neither KIND nor INPUT.
  if (options.help) return std::nullopt;
  if (words.empty()) return "no KIND given";
  options.kind = ConversionKind::Named(words.front());
  if (!options.kind) return "unknown KIND " + std::string(words.front());
  if (words.size() < 2) return "no INPUT given";
  // Done once all words are read, so these options may stand before the KIND they depend on.
  if ((options.split || options.maxPoints) && !WritesRoutesFromGpx(options.kind->Row())) {
    std::vector<std::string_view> kinds;
    for (const ConversionKind kind : AllKinds()) {
      if (WritesRoutesFromGpx(kind.Row())) kinds.push_back(kind.Word());
    }
    return std::string(options.split ? "--split" : "--max-points") +
           " is for the kinds that write routes from a GPX: " + Alternatives(kinds);
  }
  options.inputs.assign(words.begin() + 1, words.end());
  // Several outputs can share standard output, one after the other, or a folder, each under its
  // own name; they cannot share one file.
  if (options.output && options.inputs.size() > 1 && *options.output != kStandardStream &&
      !files::IsFolder(*options.output)) {
    return "-o takes a single INPUT, or a folder or - (standard output) for several";
  }
  // An empty extension marks a kind whose output is more than one file. Unlike the check above,
  // this one makes no exception for standard output, which could not keep the files apart.
  if (options.output && options.kind->Row().OutputExtension().empty() &&
      !files::IsFolder(*options.output)) {
    return std::string(options.kind->Word()) + " writes a file of each kind: -o takes a folder";
  }
  return std::nullopt;
}

// Where the output of `input` goes: the -o name, a name in the -o folder, standard output for
// standard input, or nothing for the name beside the input.
std::optional<std::string> OutputFor(const Options& options, const std::string& input) {
  if (options.output) {
    if (*options.output == kStandardStream) return std::string(kStandardOutput);
    if (files::IsFolder(*options.output)) {
      return OutputInFolder(*options.output, *options.kind, input);
    }
    // A plain file name. Parse has made sure that there is only one INPUT in this case.
    return options.output;
  }
  // Standard input has no file name from which an output name could be derived.
  if (input == kStandardStream) return std::string(kStandardOutput);
  return std::nullopt;
}

}  // namespace

const std::string& ConvertHelp() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string help = MakeHelp();
  return help;
}

// Parses the words, turns each INPUT into a batch item, and converts the items group by group with
// a single ConversionRun. Output paths go to out, warnings and failures to err. A failed group
// does not stop the later ones; the return value is the worst status met: 0, 1 or 2.
int RunConvertCommand(std::span<const std::string_view> args, std::ostream& out,
                      std::ostream& err) {
  Options options;
  if (const auto problem = Parse(args, options)) return UsageError(err, *problem);
  if (options.help) {
    out << ConvertHelp();
    out.flush();
    return 0;
  }

  // The command line shows no echo lists or status panel, so the run gets lists that stand in for
  // the window's.
  NullLineList inputEcho, outputEcho, statusPanel;
  ConversionRun run(inputEcho, outputEcho, statusPanel, options.clock);
  // One answer for every output, whatever its path. The lambda refers to options, which is
  // declared before the run and so outlives it.
  run.MayReplace = [&options](const std::string&) { return options.replace; };
  run.KeepAdvice = "give --replace to replace it";
  run.RouteWaypoints = options.maxPoints;
  run.SplitRoutes = options.split;
  // True when -o names a file or standard output, where there is room for one track log only.
  // Without -o, or with a folder, a GPX of several tracks can have a file for each.
  run.OneTrackLog = options.output && !files::IsFolder(*options.output);
  // Lives outside the loop over the groups, so that an output written by one group is still known
  // when a later group would write it again.
  OutputLedger ledger("convert it on its own, with -o OUTPUT");
  int status = 0;
  std::vector<BatchItem> items;
  std::map<std::string, std::string> words;  // a path the run reads, and the INPUT it came from
  for (const std::string& input : options.inputs) {
    // A stream cannot be read a second time from its start. Only this INPUT is dropped; the others
    // are still converted, and the status of 1 records the failure.
    if (input == kStandardStream && options.kind->Row().ReadsInputTwice()) {
      PrintMessage(err, "-: " + std::string(options.kind->Word()) +
                            " reads its input twice, which standard input cannot give: give it "
                            "a file");
      status = 1;
      continue;
    }
    // The run opens its inputs by path, so standard input is given one. The map of words turns it
    // back into "-" for messages.
    const std::string path = input == kStandardStream ? "/dev/stdin" : input;
    // emplace keeps an entry that is already there: given both "-" and "/dev/stdin", messages use
    // whichever came first.
    words.emplace(path, input);
    items.push_back({*options.kind, path, OutputFor(options, input)});
  }
  for (const std::vector<BatchItem>& group : GroupBatch(items)) {
    // Each item's path was entered in the map above, so this finds an entry and does not add an
    // empty one. The group's first INPUT names the whole group in messages.
    const std::string& input = words[group.front().input];
    // Standard output takes every output in turn, whatever file it is.
    const std::optional<std::string>& output = group.front().output;
    const bool streamed = output && IsStandardOutput(*output);
    try {
      // Without a ledger for standard output, as several INPUTs may write to it in turn, while the
      // ledger is there to refuse a second write to the same output.
      const RunResult result = run.Run(group, streamed ? nullptr : &ledger);
      for (const std::string& written : result.outputs) {
        // A path printed here would end up in the middle of the converted data when that goes to
        // standard output.
        if (!IsStandardOutput(written)) out << written << '\n';
      }
      // Only a warning: the points are converted all the same and the status stays as it was.
      if (result.pointsTextCannotHold > 0) {
        PrintMessage(err, input + ": warning: " + std::to_string(result.pointsTextCannotHold) +
                              (result.pointsTextCannotHold == 1 ? " point lies" : " points lie") +
                              " south, west, or at 100 degrees of longitude and beyond, which "
                              "the coordinate text holds as north and east below 100 degrees");
      }
      for (const RunResult::Note& note : result.notes) {
        // A note about one file of several names it, as the user named it.
        const auto about = words.find(note.file);
        // Three cases: a file the user gave is shown as the user wrote it, a note without a file
        // goes under the group's first INPUT, and another file, such as an output, keeps its own
        // name.
        const std::string& file = about != words.end() ? about->second
                                  : note.file.empty()  ? input
                                                       : note.file;
        PrintMessage(err, file + ": warning: " + note.text);
      }
    } catch (...) {
      // Caught inside the loop, whatever its type, so that one failed group leaves the next to be
      // converted.
      FailureReport report = ReportOf(std::current_exception());
      if (const auto word = words.find(report.file); word != words.end()) {
        report.file = word->second;  // "-", as the user named it
      }
      err << FailureLine(input, report) << '\n';
      // One output named for a GPX of several tracks is the command's fault: a usage error.
      if (IsSeveralTracks(std::current_exception())) {
        PrintMessage(err, "give -o a folder, or no -o, for a track log of each track");
        // Can be set outright, since no status is higher.
        status = 2;
      } else {
        // Keeps a 2 from an earlier group: max(2, 1) stays 2, where a plain assignment would lower
        // it to 1.
        status = std::max(status, 1);
      }
    }
  }
  out.flush();
  return status;
}

}  // namespace wayferry::cli
