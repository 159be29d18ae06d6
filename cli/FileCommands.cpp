// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "cli/FileCommands.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/Messages.h"
#include "convert/ConversionKinds.h"
#include "convert/ConversionRun.h"
#include "convert/Figures.h"
#include "convert/FiguresText.h"
#include "convert/TextPrims.h"
#include "platform/SystemClock.h"

namespace wayferry::cli {

namespace {

// Runs the two commands that read files and write no converted file: info prints one line of
// figures for a file, points prints the points themselves. Both go through ReadFiles, which sorts
// options from file names, picks each file's kind with ReadingKindOf and has one ConversionRun
// send the points to a PointSink. For info that sink is a Figures made anew for each file and
// shown once the reading ends; for points it is a PointPrinter that writes while the reading goes
// on. A failed file is reported on err and the next one follows.
constexpr std::string_view kInfoHelp =
    R"(wayferry-cli info FILE...

  Prints one line for each receiver file (*.upt, *.rte, *.log, *.gs), coordinate text (*.txt) or
  GPX file (*.gpx): what the window's screen shows of it after a conversion, in figures.

    FILE: N points, L km, from TIME to TIME, S..N, W..E

  The parts without data are left out (the length for waypoints alone, the times without times,
  the bounds without points). L is the length along the tracks and routes on WGS 84, with one
  decimal, never across the gap between two tracks, two segments or a track and a route; TIME
  is the first point's time and the last point's, ISO 8601 UTC, with the fraction of a second as
  the file writes it (".500", ".00"); the
  bounds are degrees with five decimals, south..north and west..east (west > east across the
  antimeridian). A receiver file gives its positions with their hemispheres; coordinate text gives
  them as written, north and east. A route file counts its routes' points, a geocache file its
  caches.
    $ wayferry-cli info walk.log
    walk.log: 45 points, 4.5 km, from 2026-05-01T06:12:00.00Z to 2026-05-01T06:41:20.00Z, 31.77072..31.78358, 35.23450..35.25020

  Each file is read as the conversion of its kind reads it, the kind told by its extension in
  any case; a file of the wrong kind is refused as that conversion refuses it. Bytes of FILE that
  are not UTF-8, and control characters, are written as \xHH.

  Exit status: 0 all read, 1 some file failed, 2 usage error.
)";

constexpr std::string_view kPointsHelp =
    R"(wayferry-cli points FILE...

  Prints every point of receiver files (*.upt, *.rte, *.log, *.gs), coordinate text (*.txt) and
  GPX files (*.gpx) as LAT LON in decimal degrees (north and east positive, nine decimals), one a
  line, in the order of the file: waypoints and geocaches, the points of routes in the order their
  route sentences name them, the points of tracks. The projection commands read such lines:
    $ wayferry-cli points walk.log
    31.777600000 35.234500000
    ...
    $ wayferry-cli points walk.log | wayferry-cli itm
    222303.587 631657.714
    ...
    $ wayferry-cli points walk.log | wayferry-cli palgrid --wgs84 --lat-lon
    172302.700 1131655.751
    ...

  Each file is read as the conversion of its kind reads it, the kind told by its extension in
  any case.

  Exit status: 0 all read, 1 some file failed, 2 usage error.
)";

// Writes each point as it comes: "LAT LON", in blocks.
class PointPrinter final : public PointSink {
 public:
  explicit PointPrinter(std::ostream& out) : out_(out) {}
  // Flush leaves text_ empty, so this writes only what came after the last one, as when an
  // exception leaves RunPointsCommand before its own call.
  ~PointPrinter() override { Flush(); }
  // Paths leave no mark in the output. A separating line between two tracks would reach the
  // projection commands as a line without a point, and they would report it.
  void BeginPath(PathKind, std::string_view) override {}
  void AddPoint(double latitude, double longitude) override {
    AppendFixedText(text_, latitude, 9);
    text_ += ' ';
    AppendFixedText(text_, longitude, 9);
    text_ += '\n';
    // Tested after the point is added, so text_ holds at most 65536 bytes and one more line,
    // however many points the file has.
    if (text_.size() > (1 << 16)) Flush();
  }
  void AddTime(const std::optional<KeptTime>&) override {}
  // Hands the text to out_ without flushing the stream itself; RunPointsCommand does that at the
  // end.
  void Flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

// Returns the exit status of a usage error, so a caller can report and leave in one statement.
int UsageError(std::ostream& err, std::string_view command, std::string_view problem) {
  PrintMessage(err, problem);
  err << "usage: wayferry-cli " << command << " FILE...\n"
      << "       (see wayferry-cli " << command << " --help)\n";
  return 2;
}

// Reads each file for `show`, which is given the file's name and the figures of what it holds,
// or, with a printer, prints its points as it reads them.
template <typename Show>
int ReadFiles(std::span<const std::string_view> args, std::string_view command, std::ostream& err,
              PointSink* printer, Show show) {
  // All words are sorted before a file is opened: "a.gpx --x" ends with status 2 and a.gpx unread.
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (const std::string_view arg : args) {
    if (!optionsEnded && arg == "--") {
      // From here on every word is a file name, so "-- --x.log" reads "--x.log". A lone "-" is a
      // file name in either case.
      optionsEnded = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return UsageError(err, command, "unknown option " + std::string(arg));
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) return UsageError(err, command, "no FILE given");
  // One run reads all the files in turn. Nothing here looks at its line lists or its clock; being
  // declared first, they outlive it.
  NullLineList inputEcho, outputEcho, statusPanel;
  UnusedRunClock clock;
  ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
  int status = 0;
  for (const std::string& file : files) {
    const std::optional<ConversionKind> kind = ReadingKindOf(file);
    if (!kind) {
      PrintMessage(err, file +
                            ": no kind of file this program reads (.upt, .rte, .log, .gs, "
                            ".gpx, .txt)");
      // The status stays 1 from here on: a later file that reads well does not set it back.
      status = 1;
      continue;
    }
    try {
      // Made inside the loop, so that the figures of one file never run into the next. With a
      // printer they stay as made, and the caller's show ignores them.
      Figures figures;
      run.Read(*kind, file, printer != nullptr ? *printer : static_cast<PointSink&>(figures));
      // Reached only when Read returned normally, so a file that fails halfway gets no line of
      // figures.
      show(file, figures);
    } catch (...) {
      // Exceptions of every type end here, and the loop goes on with the next file.
      PrintFailure(err, file, std::current_exception());
      status = 1;
    }
  }
  return status;
}

}  // namespace

std::optional<ConversionKind> ReadingKindOf(std::string_view path) {
  if (const auto kind = KindOfFile(path)) return kind;
  // Compared without a dot and in lower case: the match in any case that the help promises rests
  // on FileExtension.
  if (FileExtension(path) != "txt") return std::nullopt;
  // The order of AllKinds settles which kind is taken when several read coordinate text.
  for (const ConversionKind kind : AllKinds()) {
    if (kind.Row().input == FileFormat::kCoordinateText) return kind;
  }
  return std::nullopt;
}

std::string InfoHelp() {
  return std::string(kInfoHelp);
}

std::string PointsHelp() {
  return std::string(kPointsHelp);
}

int RunInfoCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const int status =
      ReadFiles(args, "info", err, nullptr, [&out](const std::string& file, const Figures& f) {
        out << InfoLine(file, f) << '\n';
        // Flushed for each file, so that a good file's line is out before the message about a bad
        // one after it.
        out.flush();
      });
  out.flush();
  return status;
}

int RunPointsCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  PointPrinter printer(out);
  // Show hands on the rest of each file's points, so they do not wait for the next file to fill
  // the block.
  const int status = ReadFiles(args, "points", err, &printer,
                               [&printer](const std::string&, const Figures&) { printer.Flush(); });
  // A file that failed got no call of show; points it had added before that and that are still
  // held go out here.
  printer.Flush();
  out.flush();
  return status;
}

}  // namespace wayferry::cli
