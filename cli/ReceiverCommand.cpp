// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "cli/ReceiverCommand.h"


#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "cli/FileCommands.h"
#include "cli/Messages.h"
#include "convert/ConversionRun.h"
#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "convert/Figures.h"
#include "convert/FiguresText.h"
#include "convert/ReceiverStorage.h"
#include "convert/ReceiverTransfer.h"
#include "convert/TextPrims.h"
#include "platform/SystemClock.h"

namespace wayferry::cli {

namespace {

// Turns the words after "receiver" into Options, settles which receivers are meant, and lists
// them, pulls from one or pushes to one. Usage errors are found by Parse before a receiver is
// looked for. Pull and Push work on a single receiver, while List is run once for each one found.
// In the three, a file that fails is caught inside the loop, reported on err and remembered as
// status 1, so the files after it still get their turn. Results go to out, which is flushed before
// a failure is written to err.
constexpr std::string_view kSynopsis =
    "wayferry-cli receiver [--receiver FOLDER]\n"
    "wayferry-cli receiver pull [DIR] [--receiver FOLDER]\n"
    "wayferry-cli receiver push FILE... [--replace] [--kind KIND] [--receiver FOLDER]\n";

// The raw string begins with a line break, which leaves a blank line after the synopsis when
// ReceiverHelp joins the two.
constexpr std::string_view kHelpAfterSynopsis = R"(
  Finds the receiver and lists or copies off what it holds. A receiver is a mounted FAT file
  system (the unit connected as a USB drive, or its card in a card reader) whose root holds
  USBTRANS/Unit_ID.dat, or at least two of the receiver's folders: Background Maps, Detail Maps,
  Geocaches, My POIs, Regions, Route, Track Logs. Their names in the unit's language come from
  USBTRANS/language.dat. Names are found in any case, as FAT finds them (TRACK LOGS, usbtrans).

  receiver        lists each receiver found: its folder, its serial number (from
                  USBTRANS/Unit_ID.dat) and "card" when it is a card (in the computer's card
                  reader, or without Unit_ID.dat), "memory or card unknown" otherwise; then, by
                  folder, its waypoint files (*.upt), route files (*.rte), track logs (*.log)
                  and geocache files (*.gs) with what each holds, as wayferry-cli info says it; for instance:
    /media/ana/EXPLORIST: serial number 01234567, memory or card unknown
      Track Logs/
        Track 1.log: 45 points, 4.5 km, from 2026-05-01T06:12:00.00Z to 2026-05-01T06:41:20.00Z, 31.77072..31.78358, 35.23450..35.25020
  receiver pull   converts every waypoint file, route file, track log and geocache file on the
                  receiver, in any of its folders, to GPX in DIR (the current folder when not
                  given), one GPX for each file, named after it (Track 1.log gives Track 1.gpx).
                  An existing file is never replaced: the name gets -2, -3, ... (Track 1-2.gpx).
                  The path of each GPX written is printed, one a line.
  receiver push   converts each FILE into the receiver's files and writes them into its
                  folders: waypoint files (*.upt) into My POIs, route files (*.rte) into Route,
                  track logs (*.log) into Track Logs, geocache files (*.gs) into Geocaches (or
                  their names in the unit's language), each folder made when missing. A GPX
                  file is converted as gpx2all converts it; a receiver file is copied as it is
                  (its lines ended in CR LF); coordinate text needs --kind txt2upt or --kind
                  txt2rte. A file on the receiver of the same name (in any case) is kept, and
                  said, unless --replace is given. Each file is written whole or not at all (a
                  full card keeps what it held) and synced before its path is printed, so that
                  the receiver may be unplugged as soon as the command ends.

  --kind KIND        push: convert every FILE by KIND (gpx2upt, gpx2rte, gpx2log, gpx2gs,
                     gpx2all, txt2upt, txt2rte) instead of by its extension
  --replace          push: replace a file of the same name on the receiver
  --receiver FOLDER  the receiver's root folder, mounted or not (a copy of a card will do), as
                     long as it holds USBTRANS/Unit_ID.dat or two of the receiver's folders
  --                 ends the options
  -h, --help         this help

  Without --receiver the mounted file systems are searched (/proc/self/mountinfo): with no
  receiver found the command says so and exits 1; pull and push with several found list them and
  exit 2, to be told which with --receiver. A file that cannot be read or converted is reported as
  "wayferry-cli: FILE: MESSAGE", and the next follows.

  Exit status: 0 all listed, converted or written, 1 no receiver found, some file failed or a
  file on the receiver was kept, 2 usage error, or several receivers for pull or push.
)";

// Kinds whose outputs go onto the receiver.
bool WritesReceiverFiles(ConversionKind kind) {
  // kReceiverFiles is tested by itself, so a kind with that output passes whatever IsReceiverFile
  // says of it. Parse uses the answer to turn down a --kind whose output push could not place.
  const FileFormat output = kind.Row().output;
  return IsReceiverFile(output) || output == FileFormat::kReceiverFiles;
}

// List prints this on out as part of the listing; Pull puts it in a message on err.
constexpr std::string_view kNoPointFiles =
    "no waypoint files, route files, track logs or geocache files";

// Filled by Parse. With pull and push both false the receivers are listed; the two are never both
// true, since Parse returns from its pull branch before it looks for push.
struct Options {
  bool pull = false;
  bool push = false;
  bool replace = false;                 // --replace
  // When unset, PushKindOf goes by the extension of each file instead.
  std::optional<ConversionKind> kind;   // --kind KIND
  // When unset, the mount table is searched. Parse refuses an empty value, so a set one names
  // something.
  std::optional<std::string> receiver;  // --receiver FOLDER
  std::string dir;                      // pull's DIR; empty for the current folder
  std::vector<std::string> files;       // push's FILEs
};

// Splits kSynopsis at its first line break to put "usage: " before the first form, so the synopsis
// must keep more than one line. Returns the exit status for a usage error, which lets the caller
// return the call itself.
int UsageError(std::ostream& err, std::string_view problem) {
  PrintMessage(err, problem);
  err << "usage: " << kSynopsis.substr(0, kSynopsis.find('\n')) << "\n"
      << "       " << kSynopsis.substr(kSynopsis.find('\n') + 1)
      << "       (see wayferry-cli receiver --help)\n";
  return 2;
}

// Parses the words after "receiver"; an error message, or nothing when they are sound.
std::optional<std::string> Parse(std::span<const std::string_view> args, Options& options) {
  std::vector<std::string_view> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The size test comes before arg[0], so an empty argument is not indexed. An empty argument
    // and a lone "-" count as words, and after "--" so does a name like "-x.gpx".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--receiver") {
      if (i + 1 >= args.size()) return "option --receiver needs a value";
      // The next argument is taken as the value whatever it looks like, even with a leading dash,
      // and ++i keeps the loop from reading it again.
      options.receiver = std::string(args[++i]);
    } else if (arg.starts_with("--receiver=")) {
      // Cuts at the first '=', so "--receiver=/mnt/a=b" gives /mnt/a=b.
      options.receiver = std::string(arg.substr(arg.find('=') + 1));
    } else if (arg == "--replace") {
      options.replace = true;
    } else if (arg == "--kind" || arg.starts_with("--kind=")) {
      if (arg == "--kind" && i + 1 >= args.size()) return "option --kind needs a value";
      const std::string_view word = arg == "--kind" ? args[++i] : arg.substr(arg.find('=') + 1);
      options.kind = ConversionKind::Named(word);
      // An unknown word and a known kind that makes no receiver files get the same message.
      if (!options.kind || !WritesReceiverFiles(*options.kind)) {
        return "--kind takes a kind that writes receiver files (gpx2upt, gpx2rte, gpx2log, "
               "gpx2gs, gpx2all, txt2upt, txt2rte), not " + std::string(word);
      }
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  // Reached by "--receiver=" as well as by an empty argument after --receiver.
  if (options.receiver && options.receiver->empty()) return "the receiver's folder is empty";
  // Tested only after the loop, because push may follow its options.
  if ((options.replace || options.kind) && (words.empty() || words.front() != "push")) {
    return "--replace and --kind go with push";
  }
  if (!words.empty() && words.front() == "pull") {
    options.pull = true;
    words.erase(words.begin());
    if (words.size() > 1) return "pull takes one DIR";
    if (!words.empty()) {
      options.dir = std::string(words.front());
      if (options.dir.empty()) return "the DIR given is empty";
      // Checked here so that a wrong DIR is a usage error, before the receiver is searched for.
      if (!files::IsFolder(options.dir)) return options.dir + " is not a folder";
    }
    return std::nullopt;
  }
  if (!words.empty() && words.front() == "push") {
    options.push = true;
    if (words.size() == 1) return "push takes at least one FILE";
    // Starts at 1 to skip the word push itself. Only emptiness is checked here; other trouble with
    // a FILE comes up in Push and costs that FILE alone.
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i].empty()) return "a FILE given is empty";
      options.files.emplace_back(words[i]);
    }
  }
  if (options.push) return std::nullopt;
  // Only a first word that is neither pull nor push gets this far; no words at all means a
  // listing.
  if (!words.empty()) return "unknown word " + std::string(words.front()) + " (pull or push?)";
  return std::nullopt;
}

// "/media/ana/EXPLORIST: serial number 01234567, card".
std::string ReceiverLine(const Receiver& receiver) {
  std::string line = EscapedText(receiver.root) + ": ";
  line += receiver.serialNumber ? "serial number " + EscapedText(*receiver.serialNumber)
                                : std::string("no serial number");
  line += receiver.medium == ReceiverMedium::kCard ? ", card" : ", memory or card unknown";
  return line;
}

// Lists the receiver and, folder by folder, its files with their info lines.
int List(const Receiver& receiver, std::ostream& out, std::ostream& err) {
  out << ReceiverLine(receiver) << '\n';
  const std::vector<ReceiverPointFile> files = ReceiverPointFiles(receiver);
  if (files.empty()) out << "  " << kNoPointFiles << '\n';
  // The run is given line lists and a clock by its caller. They are declared before it and so are
  // destroyed after it.
  NullLineList inputEcho, outputEcho, statusPanel;
  UnusedRunClock clock;
  ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
  int status = 0;
  // Starts unset rather than empty: an unset value differs from every string, so a first file in
  // the root folder, whose folder is "", still gets its heading.
  std::optional<std::string> folder;
  for (const ReceiverPointFile& file : files) {
    const std::size_t slash = file.relative.find_last_of('/');
    // "Track Logs/Track 1.log" gives the folder "Track Logs"; a path without a slash gives "".
    const std::string fileFolder =
        slash == std::string::npos ? std::string() : file.relative.substr(0, slash);
    // A heading is printed whenever the folder changes from one file to the next, so the files of
    // one folder must come together in the list or its heading would repeat.
    if (folder != fileFolder) {
      folder = fileFolder;
      out << "  " << (fileFolder.empty() ? "(the root folder)" : EscapedText(fileFolder) + "/")
          << '\n';
    }
    const std::string name(FileNameOf(file.relative));
    try {
      Figures figures;
      // The kind found from the path comes first, and the file's own toGpx is used when there is
      // none. Figures is new for each file, so nothing adds up across files.
      run.Read(ReadingKindOf(file.path).value_or(file.toGpx), file.path, figures);
      out << "    " << InfoLine(name, figures) << '\n';
    } catch (...) {
      // Puts the lines of earlier files ahead of the message when out and err end up in the same
      // place.
      out.flush();
      PrintFailure(err, file.path, std::current_exception());
      status = 1;
    }
  }
  out.flush();
  return status;
}

// Converts each file of points on the receiver to a GPX of its own in `dir`.
int Pull(const Receiver& receiver, const std::string& dir, std::ostream& out, std::ostream& err) {
  const std::vector<ReceiverPointFile> files = ReceiverPointFiles(receiver);
  if (files.empty()) {
    PrintMessage(err, receiver.root + ": " + std::string(kNoPointFiles) + " to pull");
    return 0;
  }
  NullLineList inputEcho, outputEcho, statusPanel;
  UnusedRunClock clock;
  ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
  // MayReplace stays unset: the GPX kinds keep an existing file, which the next name avoids.
  int status = 0;
  for (const ReceiverPointFile& file : files) {
    try {
      const RunResult result = PullToGpx(run, file, dir);
      // Reached only when PullToGpx has returned, so no path is printed for a file that raised an
      // error.
      for (const std::string& written : result.outputs) out << written << '\n';
      for (const RunResult::Note& note : result.notes) {
        // A warning leaves the status as it is.
        PrintMessage(err, file.path + ": warning: " + note.text);
      }
    } catch (...) {
      out.flush();
      err << FailureLine(file.path, ReportOf(std::current_exception())) << '\n';
      status = 1;
    }
  }
  out.flush();
  return status;
}

// The kind that makes receiver files of `file` for push: --kind, else by its extension; none for a
// receiver file, which is copied as it is. Raises EWrongKind for a file push cannot take so.
std::optional<ConversionKind> PushKindOf(const Options& options, const std::string& file) {
  if (options.kind) return options.kind;
  if (FolderForFile(file)) return std::nullopt;
  const std::string extension = FileExtension(file);
  if (extension == "gpx") return ConversionKind::Named("gpx2all");
  if (extension == "txt") {
    throw EWrongKind("coordinate text could become waypoints or a route: give --kind txt2upt or "
                     "--kind txt2rte",
                     file);
  }
  throw EWrongKind("push takes GPX files (*.gpx), receiver files (*.upt, *.rte, *.log, *.gs) "
                   "and, with --kind, coordinate text",
                   file);
}

// Converts each FILE in a private folder and copies what it gives into the receiver's folders.
int Push(const Receiver& receiver, const Options& options, std::ostream& out, std::ostream& err) {
  NullLineList inputEcho, outputEcho, statusPanel;
  SystemRunClock clock;  // coordinate text's names take their letter from it, as convert's do
  ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
  int status = 0;
  try {
    files::TemporaryFolder staging;
    for (const std::string& file : options.files) {
      // Clears what the FILE before left, so one conversion does not meet the outputs of another.
      // Those have been through PlaceOnReceiver by now. An error raised here is outside the inner
      // handlers and ends the whole push.
      staging.Empty();
      std::vector<std::string> made;
      try {
        if (const std::optional<ConversionKind> kind = PushKindOf(options, file)) {
          const RunResult result = run.Run(*kind, file, OutputInFolder(staging.Path(), *kind, file));
          made = result.outputs;
          for (const RunResult::Note& note : result.notes) {
            PrintMessage(err, file + ": warning: " + note.text);
          }
        } else {
          // The FILE's own path goes on the list, so it is placed straight from where it lies.
          made.push_back(file);
        }
      } catch (...) {
        out.flush();
        PrintFailure(err, file, std::current_exception());
        status = 1;
        continue;
      }
      for (const std::string& output : made) {
        // Each output has its own handler: when a GPX gives two files and the first is kept, the
        // second is still placed and the status becomes 1.
        try {
          out << PlaceOnReceiver(receiver, output, options.replace) << '\n';
        } catch (const EKept& kept) {
          out.flush();
          PrintMessage(err, std::string(kept.what()) + " (--replace replaces it)");
          status = 1;
        } catch (...) {
          out.flush();
          // Names the FILE the user gave, not the output in the private folder, which the user
          // never sees.
          PrintFailure(err, file, std::current_exception());
          status = 1;
        }
      }
    }
  } catch (...) {  // the private folder could not be made
    out.flush();
    // The name is empty because no single FILE is to blame.
    PrintFailure(err, "", std::current_exception());
    return 1;
  }
  out.flush();
  return status;
}

}  // namespace

std::string ReceiverHelp() {
  return std::string(kSynopsis) + std::string(kHelpAfterSynopsis);
}

// The mount table is read before the arguments are parsed, so also when --receiver makes it
// needless.
int RunReceiverCommand(std::span<const std::string_view> args, std::ostream& out,
                       std::ostream& err) {
  return RunReceiverCommand(args, ReadSystemMountTable(), out, err);
}

int RunReceiverCommand(std::span<const std::string_view> args, std::string_view mountTable,
                       std::ostream& out, std::ostream& err) {
  Options options;
  if (const auto problem = Parse(args, options)) return UsageError(err, *problem);

  std::vector<Receiver> receivers;
  if (options.receiver) {
    try {
      // A named folder bypasses the mount table, and one that ReceiverAt refuses ends the command
      // with 1.
      receivers.push_back(ReceiverAt(*options.receiver));
    } catch (...) {
      PrintFailure(err, *options.receiver, std::current_exception());
      return 1;
    }
  } else {
    receivers = FindReceivers(mountTable);
  }
  // Only the search can leave the list empty, since the branch for a named folder adds one
  // receiver or returns.
  if (receivers.empty()) {
    PrintMessage(err,
                 "no receiver found: no mounted FAT file system holds USBTRANS/Unit_ID.dat or "
                 "two of the receiver's folders (connect the receiver as a USB drive, or name "
                 "its folder with --receiver FOLDER)");
    return 1;
  }
  // A listing may cover several receivers, but pull and push would have to guess, so they show the
  // candidates and stop.
  if ((options.pull || options.push) && receivers.size() > 1) {
    PrintMessage(err, std::string("several receivers found; name the one to ") +
                          (options.pull ? "pull from" : "push to") + " with --receiver FOLDER:");
    for (const Receiver& receiver : receivers) err << "  " << ReceiverLine(receiver) << '\n';
    return 2;
  }
  if (options.pull) return Pull(receivers.front(), options.dir, out, err);
  if (options.push) return Push(receivers.front(), options, out, err);
  int status = 0;
  // Keeps the worst status: results of 0, 1 and 0 give 1, and the receivers after a failed one are
  // still listed.
  for (const Receiver& receiver : receivers) status = std::max(status, List(receiver, out, err));
  return status;
}

}  // namespace wayferry::cli
