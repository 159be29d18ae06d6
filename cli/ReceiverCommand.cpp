// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "cli/ReceiverCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <ostream>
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
#include "convert/TextPrims.h"
#include "platform/SystemClock.h"

namespace wayferry::cli {

namespace {

constexpr std::string_view kSynopsis =
    "wayferry-cli receiver [--receiver FOLDER]\n"
    "wayferry-cli receiver pull [DIR] [--receiver FOLDER]\n";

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

  --receiver FOLDER  the receiver's root folder, mounted or not (a copy of a card will do), as
                     long as it holds USBTRANS/Unit_ID.dat or two of the receiver's folders
  --                 ends the options
  -h, --help         this help

  Without --receiver the mounted file systems are searched (/proc/self/mountinfo): with no
  receiver found the command says so and exits 1; pull with several found lists them and exits
  2, to be told which with --receiver. A file that cannot be read or converted is reported as
  "wayferry-cli: FILE: MESSAGE", and the next follows.

  Exit status: 0 all listed or converted, 1 no receiver found or some file failed, 2 usage
  error, or several receivers for pull.
)";

constexpr std::string_view kNoPointFiles =
    "no waypoint files, route files, track logs or geocache files";

struct Options {
  bool pull = false;
  std::optional<std::string> receiver;  // --receiver FOLDER
  std::string dir;                      // pull's DIR; empty for the current folder
};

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
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--receiver") {
      if (i + 1 >= args.size()) return "option --receiver needs a value";
      options.receiver = std::string(args[++i]);
    } else if (arg.starts_with("--receiver=")) {
      options.receiver = std::string(arg.substr(arg.find('=') + 1));
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  if (options.receiver && options.receiver->empty()) return "the receiver's folder is empty";
  if (!words.empty() && words.front() == "pull") {
    options.pull = true;
    words.erase(words.begin());
    if (words.size() > 1) return "pull takes one DIR";
    if (!words.empty()) {
      options.dir = std::string(words.front());
      if (options.dir.empty()) return "the DIR given is empty";
      if (!files::IsFolder(options.dir)) return options.dir + " is not a folder";
    }
    return std::nullopt;
  }
  if (!words.empty()) return "unknown word " + std::string(words.front()) + " (pull?)";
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
  NullLineList inputEcho, outputEcho, statusPanel;
  UnusedRunClock clock;
  ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
  int status = 0;
  std::optional<std::string> folder;
  for (const ReceiverPointFile& file : files) {
    const std::size_t slash = file.relative.find_last_of('/');
    const std::string fileFolder =
        slash == std::string::npos ? std::string() : file.relative.substr(0, slash);
    if (folder != fileFolder) {
      folder = fileFolder;
      out << "  " << (fileFolder.empty() ? "(the root folder)" : EscapedText(fileFolder) + "/")
          << '\n';
    }
    const std::string name(FileNameOf(file.relative));
    try {
      Figures figures;
      run.Read(ReadingKindOf(file.path).value_or(file.toGpx), file.path, figures);
      out << "    " << InfoLine(name, figures) << '\n';
    } catch (...) {
      out.flush();
      PrintFailure(err, file.path, std::current_exception());
      status = 1;
    }
  }
  out.flush();
  return status;
}

// The first of "BASE.gpx", "BASE-2.gpx", ... in `prefix` (a folder and "/", or nothing for the
// current one) from number `first` on that names nothing; none when every one up to a limit does.
std::optional<std::pair<std::string, int>> FreeGpxName(const std::string& prefix,
                                                       const std::string& base, int first) {
  constexpr int kLastNumber = 9999;
  for (int number = first; number <= kLastNumber; ++number) {
    const std::string name =
        prefix + base + (number > 1 ? "-" + std::to_string(number) : std::string()) + ".gpx";
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) return std::pair(name, number);
  }
  return std::nullopt;
}

// Converts each file of points on the receiver to a GPX of its own in `dir`.
int Pull(const Receiver& receiver, const std::string& dir, std::ostream& out, std::ostream& err) {
  const std::vector<ReceiverPointFile> files = ReceiverPointFiles(receiver);
  if (files.empty()) {
    PrintMessage(err, receiver.root + ": " + std::string(kNoPointFiles) + " to pull");
    return 0;
  }
  const std::string prefix = dir.empty() ? std::string() : dir.ends_with('/') ? dir : dir + "/";
  NullLineList inputEcho, outputEcho, statusPanel;
  UnusedRunClock clock;
  ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
  // MayReplace stays unset: the GPX kinds keep an existing file, which the next name avoids.
  int status = 0;
  for (const ReceiverPointFile& file : files) {
    const std::string base(StemOf(file.relative));
    int number = 1;
    for (;;) {
      const auto free = FreeGpxName(prefix, base, number);
      if (!free) {
        PrintMessage(err, file.path + ": every name from " + prefix + base + ".gpx to " + base +
                              "-9999.gpx is taken");
        status = 1;
        break;
      }
      try {
        const RunResult result = run.Run({BatchItem{file.toGpx, file.path, free->first}});
        for (const std::string& written : result.outputs) out << written << '\n';
        for (const RunResult::Note& note : result.notes) {
          PrintMessage(err, file.path + ": warning: " + note.text);
        }
      } catch (const EKept&) {
        number = free->second + 1;  // made since it was looked for: the next name
        continue;
      } catch (...) {
        out.flush();
        err << FailureLine(file.path, ReportOf(std::current_exception())) << '\n';
        status = 1;
      }
      break;
    }
  }
  out.flush();
  return status;
}

}  // namespace

std::string ReceiverHelp() {
  return std::string(kSynopsis) + std::string(kHelpAfterSynopsis);
}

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
      receivers.push_back(ReceiverAt(*options.receiver));
    } catch (...) {
      PrintFailure(err, *options.receiver, std::current_exception());
      return 1;
    }
  } else {
    receivers = FindReceivers(mountTable);
  }
  if (receivers.empty()) {
    PrintMessage(err,
                 "no receiver found: no mounted FAT file system holds USBTRANS/Unit_ID.dat or "
                 "two of the receiver's folders (connect the receiver as a USB drive, or name "
                 "its folder with --receiver FOLDER)");
    return 1;
  }
  if (options.pull && receivers.size() > 1) {
    PrintMessage(err, "several receivers found; name the one to pull from with --receiver FOLDER:");
    for (const Receiver& receiver : receivers) err << "  " << ReceiverLine(receiver) << '\n';
    return 2;
  }
  if (options.pull) return Pull(receivers.front(), options.dir, out, err);
  int status = 0;
  for (const Receiver& receiver : receivers) status = std::max(status, List(receiver, out, err));
  return status;
}

}  // namespace wayferry::cli
