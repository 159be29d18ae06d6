// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ConversionRun.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <map>
#include <stdexcept>

#include "convert/CoordText.h"
#include "convert/Errors.h"
#include "convert/Geocaches.h"
#include "convert/GpxToReceiver.h"
#include "convert/ReceiverText.h"
#include "convert/ReceiverToGpx.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

// Where the outputs of a run that only reads go.
constexpr std::string_view kNowhere = "/dev/null";

// Every receiver sentence starts so.
constexpr std::string_view kReceiverSentence = "$PMGN";

// The kinds that `fits`, as the command line and the keypad name them: "upt2txt, rte2txt or
// log2txt: the keys WPT>TXT, RTE>TXT or LOG>TXT".
template <typename Fits>
std::string KindsThat(Fits fits) {
  std::vector<std::string_view> words, faces;
  for (const ConversionKind kind : AllKinds()) {
    if (!fits(kind.Row())) continue;
    words.push_back(kind.Word());
    // A kind without a face adds only its word, so the list of keys can be shorter than the list
    // of words: of the table's own kinds that read GPX, only gpx2all brings a face.
    if (!kind.Row().face.empty()) faces.push_back(kind.Row().face);
  }
  std::string text = Alternatives(words);
  if (!faces.empty()) {
    text += (faces.size() == 1 ? ": the key " : ": the keys ") + Alternatives(faces);
  }
  return text;
}

// The kinds that convert a receiver file for a run of `refusing`, which does not read it, by the
// file's extension where that tells one.
std::string ReceiverKindsFor(const std::string& input, ConversionKind refusing) {
  const std::optional<ConversionKind> byName = KindOfFile(input);
  // For "trip.upt" refused by txt2rte, the name tells a waypoint file, so of the kinds that write
  // coordinate text only upt2txt is left. A name whose extension tells nothing leaves upt2txt,
  // rte2txt and log2txt all named.
  std::string kinds = KindsThat([&](const KindRow& row) {
    if (!IsReceiverFile(row.input) || row.output != refusing.Row().input) return false;
    return !byName || byName->Row().input == row.input;
  });
  // A file no kind converts to what the refusing kind reads (a geocache file to coordinate
  // text): the kinds that read it.
  if (kinds.empty() && byName) {
    kinds = KindsThat([&](const KindRow& row) { return row.input == byName->Row().input; });
  }
  return kinds;
}

// The kinds that read GPX: "gpx2upt, gpx2rte, gpx2log, gpx2gs or gpx2all: the key GPX".
std::string GpxKinds() {
  return KindsThat([](const KindRow& row) { return row.input == FileFormat::kGpx; });
}

// A line that says its file is XML, as a GPX file's first line does.
bool IsXmlLine(std::string_view line) {
  // FindText gives a position counted from 1, and 0 for no match. The mark may therefore stand
  // anywhere in the line, also behind blanks or a byte order mark.
  return FindText("<?xml", line) != 0 || FindText("<gpx", line) != 0;
}

// A receiver file given to a text-to-receiver kind, or to a GPX kind.
EWrongKind ReceiverFileRefused(const std::string& input, ConversionKind refusing) {
  const std::string expected = refusing.Row().input == FileFormat::kGpx ? "GPX" : "coordinate text";
  return EWrongKind("this is a receiver file ($PMGN sentences), not " + expected +
                        ": convert it with " + ReceiverKindsFor(input, refusing),
                    input);
}

// A file without receiver sentences given to a kind that reads receiver files; `xml` when its first
// line of more than blanks is XML's, as a GPX file's is.
EWrongKind NoReceiverFileRefused(const std::string& input, bool xml) {
  if (xml) {
    return EWrongKind("this is XML, as GPX is, not a receiver file: convert a GPX file with " +
                          GpxKinds(),
                      input);
  }
  const std::string kinds =
      KindsThat([](const KindRow& row) { return row.input == FileFormat::kCoordinateText; });
  return EWrongKind(
      "this is no receiver file: its first line holds no $PMGN sentence; to make "
      "receiver files of coordinate text, use " +
          kinds,
      input);
}

// Line `number` of a text-to-receiver run's input, which is no position and no blank line: quoted
// (its first kQuoted bytes, a UTF-8 character not cut), with what a line must look like and, for
// a file plainly of another kind, the kinds that convert it.
EWrongKind NotCoordinateTextRefused(const std::string& input, std::uint64_t number,
                                    std::string_view line, ConversionKind refusing) {
  constexpr std::size_t kQuoted = 60;
  std::size_t quoted = std::min(line.size(), kQuoted);
  // A byte of the form 10xxxxxx continues a UTF-8 character. If a two-byte character fills bytes
  // 59 and 60, the byte after the cut at 60 is such a one, so the cut moves back to 59 and the
  // character is left out whole.
  while (quoted < line.size() && quoted > 0 &&
         (static_cast<unsigned char>(line[quoted]) & 0xC0) == 0x80) {
    --quoted;
  }
  std::string message = "'" + std::string(line.substr(0, quoted)) + "'";
  if (quoted < line.size()) message += "...";
  message += " is not coordinate text: a line must look like " +
             std::string(kCoordinateLineExample) +
             " (the latitude's DDMM and seconds, one blank, the longitude's), or be blank";
  if (line.starts_with(kReceiverSentence)) {
    message += "; this is a receiver file ($PMGN sentences): convert it with " +
               ReceiverKindsFor(input, refusing);
  } else if (IsXmlLine(line)) {
    message += "; this is XML, as GPX is: convert a GPX file with " + GpxKinds();
  }
  EWrongKind refusal(message, input);
  refusal.SetPlace(input, number);
  return refusal;
}

// "1 line skipped", "3 lines skipped".
std::string Counted(std::uint64_t number, std::string_view one, std::string_view many) {
  return std::to_string(number) + " " + std::string(number == 1 ? one : many);
}

// "line 7", "lines 7, 12, 30", "lines 7, 12, 30, 41, 52, ..." for a tally of more.
std::string LineNumbers(const LineTally& tally) {
  std::string text = tally.first.size() == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < tally.first.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(tally.first[i]);
  }
  // `count` tells how many lines there were, `first` holds only the numbers kept of them; the dots
  // stand for the difference.
  if (tally.count > tally.first.size()) text += ", ...";
  return text;
}

// Adds the count unless it is 0.
void CountIfAny(std::vector<ResultCount>& counts, std::uint64_t number, std::string_view one,
                std::string_view many) {
  if (number > 0) counts.push_back({number, one, many});
}

// Each note pairs a short text with a full one that says what was done about it. The two counts
// are independent, so a run can get both notes, one or none.
void AddTextNotes(const XmlTextCounts& text, std::vector<RunResult::Note>& notes) {
  if (text.textsReadAsWindows1252 > 0) {
    notes.push_back({Counted(text.textsReadAsWindows1252, "name not UTF-8", "names not UTF-8"),
                     Counted(text.textsReadAsWindows1252, "name or comment", "names or comments") +
                         " not in UTF-8, read as Windows-1252"});
  }
  if (text.charactersBlanked > 0) {
    notes.push_back({Counted(text.charactersBlanked, "character blanked", "characters blanked"),
                     Counted(text.charactersBlanked, "character", "characters") +
                         " that XML cannot hold, written as blanks"});
  }
}

// What a run of receiver files to GPX wrote and noted; with `severalInputs`, each note that is
// about one of them names it.
RunResult ResultOf(const ReceiverToGpxReport& report, bool severalInputs) {
  RunResult result{};
  // Routes and tracks are left out of this sum, since their points are already in it; they appear
  // only among the counts below.
  result.convertedLines =
      report.waypoints + report.geocaches + report.routePoints + report.trackPoints;
  CountIfAny(result.counts, report.waypoints, "waypoint", "waypoints");
  CountIfAny(result.counts, report.geocaches, "geocache", "geocaches");
  CountIfAny(result.counts, report.routes, "route", "routes");
  CountIfAny(result.counts, report.tracks, "track", "tracks");
  CountIfAny(result.counts, report.trackPoints, "track point", "track points");
  // CountIfAny leaves out zeros, so a run that converted nothing would otherwise report no count
  // at all.
  if (result.counts.empty()) result.counts.push_back({0, "point", "points"});
  const auto fileOf = [severalInputs](const std::string& file) {
    return severalInputs ? file : std::string();
  };
  // A note for each file of a tally: "1 bad checksum", "2 sentences (lines 4, 9) WHY".
  const auto tallyNotes = [&](const std::vector<FileLineTally>& tallies, CountWords shortWords,
                              CountWords words, std::string_view why) {
    for (const FileLineTally& tally : tallies) {
      const std::uint64_t count = tally.lines.count;
      result.notes.push_back({Counted(count, shortWords.one, shortWords.many),
                              Counted(count, words.one, words.many) + " (" +
                                  LineNumbers(tally.lines) + ")" + std::string(why),
                              fileOf(tally.file)});
    }
  };
  tallyNotes(report.skippedLines, {"line skipped", "lines skipped"},
             {"line skipped", "lines skipped"},
             ": not a well-formed sentence of a receiver's files");
  tallyNotes(report.checksumLines, {"bad checksum", "bad checksums"}, {"sentence", "sentences"},
             " with a wrong or missing checksum, kept");
  if (report.altitudesInFeet > 0) {
    // Said in full where there is room (the command line); the screen's panel has none.
    result.notes.push_back(
        {std::string(), Counted(report.altitudesInFeet, "altitude", "altitudes") +
                            " in feet written in metres, as GPX has them"});
  }
  if (report.unresolvedNames > 0) {
    // When the names kept all come from one file, the note itself carries that file and each name
    // only its line. Otherwise each name is given with its own file, and the note names none.
    bool oneFile = true;
    for (const UnresolvedRouteName& unresolved : report.firstUnresolved) {
      oneFile = oneFile && unresolved.file == report.firstUnresolved.front().file;
    }
    std::string names;
    for (const UnresolvedRouteName& unresolved : report.firstUnresolved) {
      names += (names.empty() ? "" : ", ") + unresolved.name + " (" +
               (oneFile ? "" : unresolved.file + ", ") + "line " +
               std::to_string(unresolved.line) + ")";
    }
    result.notes.push_back(
        {Counted(report.unresolvedNames, "route point lost", "route points lost"),
         Counted(report.unresolvedNames, "route point names", "route points name") +
             " no waypoint of the file, left out: " + names,
         oneFile && !report.firstUnresolved.empty() ? fileOf(report.firstUnresolved.front().file)
                                                    : std::string()});
  }
  AddTextNotes(report.text, result.notes);
  return result;
}

// "route "Hike": 571 points simplified to 42, within 180 m of the original", for each route.
void AddSimplifiedRouteNotes(const GpxToReceiverReport& report,
                             std::vector<RunResult::Note>& notes) {
  for (const SimplifiedRouteNote& route : report.routesSimplified) {
    const std::string name = "route \"" + route.name + "\"";
    // The distance is rounded to whole metres, so 179.6 is told as 180.
    notes.push_back({name + " simplified",
                     name + ": " + std::to_string(route.points) + " points simplified to " +
                         std::to_string(route.written) + ", within " +
                         std::to_string(std::llround(route.largestMetres)) +
                         " m of the original"});
  }
  if (report.longestRouteWritten > kMaxRouteWaypoints) {
    const std::string routes =
        "a route of " + std::to_string(report.longestRouteWritten) + " waypoints";
    notes.push_back({routes, routes + ": the receiver's limit on a route's waypoints is not "
                                      "documented; routes of " +
                                 std::to_string(kMaxRouteWaypoints) + " are known to load"});
  }
}

// What a run of a GPX to receiver files wrote and noted.
RunResult ResultOf(const GpxToReceiverReport& report, std::size_t routeWaypoints) {
  RunResult result{};
  result.outputs = report.outputs;
  // `output` is the first of the files written and stays empty when there were none, so `outputs`
  // is the one to read for a kind of several files.
  if (!result.outputs.empty()) result.output = result.outputs.front();
  result.convertedLines = report.waypointSentences + report.routeWaypointSentences +
                          report.trackSentences + report.geocacheSentences;
  CountIfAny(result.counts, report.waypointSentences, "waypoint", "waypoints");
  CountIfAny(result.counts, report.routesWritten, "route", "routes");
  CountIfAny(result.counts, report.trackSentences, "track point", "track points");
  CountIfAny(result.counts, report.geocacheSentences, "geocache", "geocaches");
  // One log goes unsaid; the number of logs is shown only when the tracks went into several.
  if (report.trackLogs > 1) {
    result.counts.push_back({report.trackLogs, "track log", "track logs"});
  }
  if (result.counts.empty()) result.counts.push_back({0, "point", "points"});
  // A count of zero adds no note, so the calls below can pass each tally without testing it first.
  const auto note = [&result](std::uint64_t number, std::string_view one, std::string_view many,
                              std::string_view why) {
    if (number == 0) return;
    result.notes.push_back(
        {Counted(number, one, many), Counted(number, one, many) + std::string(why)});
  };
  note(report.waypointsNotWritten, "waypoint not written", "waypoints not written",
       ": they lie outside the routes and tracks that this conversion writes");
  note(report.otherWaypointsNotWritten, "waypoint not written", "waypoints not written",
       ": they are no geocaches, which alone this conversion writes");
  for (const GeocacheNote& geocaches :
       GeocacheNotes(report.geocacheTally, report.geocacheSentences)) {
    result.notes.push_back({geocaches.shortText, geocaches.text});
  }
  note(report.routesSplit, "route split", "routes split",
       ": longer than " + std::to_string(routeWaypoints) +
           " waypoints, each into parts that go on where the one before ended");
  AddSimplifiedRouteNotes(report, result.notes);
  note(report.tracksWrittenAsRoutes, "track written as a route", "tracks written as routes",
       ": the file holds no routes, and a route was asked for");
  note(report.segmentsJoined, "segment joined", "segments joined",
       ": a receiver's track has one, so each track's segments are one track");
  note(report.texts.charactersBlanked, "character blanked", "characters blanked",
       ": a , * $ or control character in a name, which would break a sentence");
  // An empty warning means that there is nothing to tell of the texts, and no note is made.
  if (const std::string texts = ReceiverTextWarning(report.texts); !texts.empty()) {
    result.notes.push_back({texts, texts + ": a receiver's files hold names of at most " +
                                       std::to_string(kReceiverNameLength) +
                                       " characters in ASCII, lines of at most " +
                                       std::to_string(kSentenceLineBytes) +
                                       " bytes and its own 42 icons"});
  }
  // Each count is held against the limit by itself. Waypoints and route waypoints are not added
  // up, and a run can get the note for both.
  for (const std::uint64_t waypoints : {report.waypointSentences, report.routeWaypointSentences}) {
    if (waypoints <= kWaypointsPerFileWarned) continue;
    const std::string many = std::to_string(waypoints) + " waypoints in one file";
    result.notes.push_back({many, many + ": receivers are reported to load no more than " +
                                      std::to_string(kWaypointsPerFileWarned)});
  }
  note(report.namesGenerated, "name made", "names made", " for points without a name");
  note(report.namesSuffixed, "name changed", "names changed",
       ": each was another point's, and route sentences find waypoints by name");
  note(report.duplicatesMerged, "duplicate kept once", "duplicates kept once",
       ": waypoints the same in every field as one written before");
  note(report.timesLeftOut, "time left out", "times left out",
       ": unreadable, or of a year a receiver's date cannot hold (before 1980 or after 2079)");
  note(report.elevationsLeftOut, "elevation left out", "elevations left out", ": unreadable");
  note(report.emptyPaths, "empty path left out", "empty paths left out",
       ": routes and tracks without a point");
  if (!report.losses.Empty()) {
    // Said in full where there is room (the command line); the screen's panel has none.
    result.notes.push_back(
        {std::string(),
         report.losses.Text() + " dropped: a receiver's files have no place for them"});
  }
  if (report.skippedPoints.count > 0) {
    result.notes.push_back({Counted(report.skippedPoints.count, "point skipped", "points skipped"),
                            Counted(report.skippedPoints.count, "point skipped", "points skipped") +
                                " (" + LineNumbers(report.skippedPoints) +
                                "): no readable position"});
  }
  return result;
}

}  // namespace

std::string OutputName(std::string_view inputPath, std::string_view extension) {
  // The search for the dot starts at the file name, so that a dot in a folder's name, as in
  // "/maps.old/trip", is not taken for the extension's.
  const std::size_t nameStart = inputPath.size() - FileNameOf(inputPath).size();
  const std::ptrdiff_t dot = FindText(".", inputPath.substr(nameStart));
  std::string name(inputPath);
  // `dot` counts from 1, so this asks for exactly three characters after it: "trip.upt" has 8
  // characters and its dot at 5, 5 + 3 = 8, and the last four go. "trip.gs" does not fit and keeps
  // its whole name before the new extension. The test for 0 matters: a name of three characters
  // without a dot would otherwise match, and its size less 4 would wrap around.
  if (dot != 0 && inputPath.size() == nameStart + static_cast<std::size_t>(dot) + 3) {
    name.resize(name.size() - 4);
  }
  name += extension;
  return name;
}

std::string OutputInFolder(std::string_view folder, ConversionKind kind, std::string_view input) {
  std::string path(folder);
  // The input's own folder is dropped by FileNameOf, so inputs of the same name from different
  // folders get the same path here.
  if (!path.ends_with('/')) path += '/';
  return path + OutputName(FileNameOf(input), kind.Row().OutputExtension());
}

// ---------------------------------------------------------------------------------------------
// OutputLedger

namespace {

// The file at `path` when it is one the ledger holds: a regular file.
std::optional<std::pair<dev_t, ino_t>> RegularFileAt(const std::string& path) {
  // A file is known by its device and inode rather than by its path. As stat follows symbolic
  // links, two spellings of a path, or a link and its target, count as one file. Devices such as
  // /dev/null give nothing and so are neither recorded nor refused.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

}  // namespace

void OutputLedger::Check(const std::string& output, const std::string& input) const {
  // An output that does not exist yet cannot have been written in this batch, so it passes. This
  // has to be asked before the output is opened for writing, while the earlier input's result is
  // still there.
  const auto file = RegularFileAt(output);
  if (!file) return;
  const auto written = written_.find(*file);
  if (written == written_.end()) return;
  throw EAlreadyWritten(output + " was written from " + written->second + " in this batch; " +
                            input + " does not replace it: " + advice_,
                        input);
}

// To be called once the output is written, since the file must exist to have an identity.
// Recording the same file again replaces the input remembered for it.
void OutputLedger::Record(const std::string& output, const std::string& input) {
  if (const auto file = RegularFileAt(output)) written_[*file] = input;
}

// ---------------------------------------------------------------------------------------------
// ConversionRun

ConversionRun::ConversionRun(LineList& inputEcho, LineList& outputEcho, LineList& statusPanel,
                             RunClock& clock)
    : inputEcho_(inputEcho), outputEcho_(outputEcho), statusPanel_(statusPanel), clock_(clock) {}

std::vector<std::vector<BatchItem>> GroupBatch(const std::vector<BatchItem>& items) {
  std::vector<std::vector<BatchItem>> groups;
  // Only receiver files bound for a GPX are joined; an item of another engine becomes a group of
  // its own. Groups keep the order in which their first items came, and items keep their order
  // within a group.
  std::map<std::string, std::size_t> gpxGroups;  // a GPX's name, and the group that writes it
  for (const BatchItem& item : items) {
    const KindRow& row = item.kind.Row();
    if (row.engine == Engine::kReceiverToGpx) {
      // Inputs without a given output meet through the name derived for them: "day.upt" and
      // "day.rte" both lose their extension and get the same GPX name, so they share a group.
      const std::string output =
          item.output ? *item.output : OutputName(item.input, row.OutputExtension());
      // groups.size() is the index that the group pushed below will have. If the name is already
      // there, try_emplace leaves the old index alone, and the item joins that group.
      const auto [group, fresh] = gpxGroups.try_emplace(output, groups.size());
      if (!fresh) {
        groups[group->second].push_back(item);
        continue;
      }
    }
    groups.push_back({item});
  }
  return groups;
}

RunResult ConversionRun::Run(const std::vector<BatchItem>& group, OutputLedger* ledger) {
  // A group must hold at least one item. One of several is taken as receiver files for a single
  // GPX without looking at their engines, which holds for the groups GroupBatch makes.
  if (group.size() == 1) return Run(group[0].kind, group[0].input, group[0].output, ledger);
  return RunToGpx(group, ledger);
}

RunResult ConversionRun::Run(ConversionKind kind, const std::string& input,
                             const std::optional<std::string>& output, OutputLedger* ledger) {
  switch (kind.Row().engine) {
    case Engine::kLines:
      return RunLines(kind, input, output, ledger);
    case Engine::kReceiverToGpx:
      return RunToGpx({BatchItem{kind, input, output}}, ledger);
    case Engine::kGpxToReceiver:
      return RunFromGpx(kind, input, output, ledger);
  }
  // Each engine's case returns, so this is reached only by a value that is none of them.
  throw std::logic_error("a kind of no engine");
}

void ConversionRun::RequireReplaceable(const std::string& output) const {
  struct stat info {};
  // Standard output replaces nothing, and a name that stat cannot find is free to be created.
  if (output == kStandardOutput || ::stat(output.c_str(), &info) != 0) return;
  if (!S_ISREG(info.st_mode)) return;  // FIFOs and devices take every output in turn
  // MayReplace is optional: without one, an existing regular file is kept, just as when it answers
  // no.
  if (MayReplace && MayReplace(output)) return;
  throw EKept(output + " exists, and this conversion keeps an existing file: " + KeepAdvice,
              output);
}

RunResult ConversionRun::RunToGpx(const std::vector<BatchItem>& inputs, OutputLedger* ledger) {
  inputEcho_.Clear();
  outputEcho_.Clear();
  // The first item speaks for the whole group: its kind and its output name the one GPX, and the
  // ledger knows that GPX by the first input.
  const BatchItem& first = inputs.front();
  const KindRow& row = first.kind.Row();
  const std::string output =
      first.output ? *first.output : OutputName(first.input, row.OutputExtension());
  std::vector<ReceiverInput> receiverInputs;
  for (const BatchItem& item : inputs) {
    // A file of another kind is refused before anything is written, as the text kinds refuse it.
    const FirstLine firstLine = FirstLineOf(item.input);
    // FirstLine::kNone passes as well: it stands for a file of blank lines only, or for a pipe,
    // which FirstLineOf does not read.
    if (firstLine == FirstLine::kOther || firstLine == FirstLine::kXml) {
      throw NoReceiverFileRefused(item.input, firstLine == FirstLine::kXml);
    }
    receiverInputs.push_back({item.input, item.kind.Row().input});
  }
  // The ledger is asked first, so that a file written earlier in this batch is refused with the
  // input it came from, rather than as just an existing file. Both checks come before the
  // conversion is given the output.
  if (ledger != nullptr) ledger->Check(output, first.input);
  if (!row.ReplacesOutputs()) RequireReplaceable(output);
  OutFile.Assign(output);
  ReceiverToGpxOptions options;
  options.sink = Points;
  const ReceiverToGpxReport report = ConvertReceiverToGpx(receiverInputs, OutFile, options);
  if (ledger != nullptr) ledger->Record(output, first.input);
  // Reached only when the conversion has returned; a failure leaves by its exception, without the
  // completion line.
  statusPanel_.Add(kCompletionLine);
  RunResult result = ResultOf(report, inputs.size() > 1);
  result.output = output;
  result.outputs = {output};
  return result;
}

RunResult ConversionRun::RunFromGpx(ConversionKind kind, const std::string& input,
                                    const std::optional<std::string>& output,
                                    OutputLedger* ledger) {
  inputEcho_.Clear();
  outputEcho_.Clear();
  // A receiver file given for a GPX is named for what it is, rather than by the XML reader's
  // first complaint.
  if (FirstLineOf(input) == FirstLine::kReceiverSentence) throw ReceiverFileRefused(input, kind);
  const KindRow& row = kind.Row();
  // gpx2all wants all four kinds of content, while each other kind of this engine wants just the
  // one that its output format holds.
  const bool all = row.output == FileFormat::kReceiverFiles;
  GpxToReceiverRequest request;
  request.waypoints = all || row.output == FileFormat::kWaypointFile;
  request.routes = all || row.output == FileFormat::kRouteFile;
  request.tracks = all || row.output == FileFormat::kTrackFile;
  request.geocaches = all || row.output == FileFormat::kGeocacheFile;
  request.everyWantedKind = !all;
  request.sink = Points;
  // When RouteWaypoints is unset, the request's own default stays. The notes made at the end quote
  // whichever value was used.
  if (RouteWaypoints) request.routeWaypoints = *RouteWaypoints;
  request.splitRoutes = SplitRoutes;
  // True for gpx2rte alone: gpx2all also wants routes, but it writes tracks as tracks.
  request.tracksAsRoutes = row.output == FileFormat::kRouteFile;
  // The conversion calls this back for the output of a format, so the name, the ledger and the
  // question of replacing are settled for each output by itself. The lambda refers to this
  // function's locals and must not be kept beyond the conversion. The file it returns is a member,
  // one for each format.
  request.output = [&](FileFormat format) -> OutTextFile& {
    // A kind of one output takes the output given; one of several names each part after it.
    const std::string path = discarding_ ? std::string(kNowhere)
                             : !all && output
                                 ? *output
                                 : OutputName(output ? *output : input, FormatExtension(format));
    if (ledger != nullptr) ledger->Check(path, input);
    if (!row.ReplacesOutputs()) RequireReplaceable(path);
    OutTextFile& file = receiverFiles_[ReceiverFileIndex(format)];
    file.Assign(path);
    return file;
  };
  // The second track's log and on: "day.2.LOG", "day.3.LOG" beside "day.LOG", names that no
  // other input's output takes ("day-2.gpx" gives "day-2.LOG").
  moreTrackLogs_.clear();
  // With OneTrackLog set, trackOutput stays empty, and the conversion has no way to ask for a
  // further log.
  if (!OneTrackLog) {
    request.trackOutput = [&](std::uint64_t track) -> OutTextFile& {
      const std::string path =
          discarding_ ? std::string(kNowhere)
                      : OutputName(output ? *output : input,
                                   "." + std::to_string(track) +
                                       std::string(FormatExtension(FileFormat::kTrackFile)));
      if (ledger != nullptr) ledger->Check(path, input);
      if (!row.ReplacesOutputs()) RequireReplaceable(path);
      // The run owns these extra files while the conversion writes to them through the reference
      // returned here.
      OutTextFile& file = moreTrackLogs_.emplace_back();
      file.SetSynced(syncedOutputs_);
      file.Assign(path);
      return file;
    };
  }
  const GpxToReceiverReport report = ConvertGpxToReceiver(input, request);
  // After a failure this line is not reached, and the extra logs stay until the next such run
  // clears them before its conversion starts.
  moreTrackLogs_.clear();
  if (ledger != nullptr) {
    // Recorded only now, from the report's list, so that formats for which the GPX held nothing
    // are not in the ledger.
    for (const std::string& written : report.outputs) ledger->Record(written, input);
  }
  statusPanel_.Add(kCompletionLine);
  return ResultOf(report, request.routeWaypoints);
}

void ConversionRun::Read(ConversionKind kind, const std::string& input, PointSink& points) {
  // The destructor puts the caller's sink back both on return and when Run throws. Without it, a
  // failed read would leave the run discarding its outputs and sending points to a sink that may
  // be gone.
  struct Restore {
    ConversionRun* run;
    PointSink* points;
    ~Restore() {
      run->discarding_ = false;
      run->Points = points;
    }
  } restore{this, Points};
  // Giving /dev/null as the output is not enough for gpx2all, which derives several names from the
  // output it is given and would make "/dev/null.UPT" of it. The flag sends each of them to
  // /dev/null itself.
  discarding_ = true;
  Points = &points;
  Run(kind, input, std::string(kNowhere));
}

RunResult ConversionRun::RunLines(ConversionKind kind, const std::string& input,
                                  const std::optional<std::string>& output, OutputLedger* ledger) {
  const KindRow& row = kind.Row();
  inputEcho_.Clear();
  outputEcho_.Clear();
  // Lines kept from an earlier input would otherwise be converted as the start of this one.
  readAhead_.Clear();
  InFile.Assign(input);
  OutFile.Assign(output ? *output : OutputName(input, row.OutputExtension()));
  // A new conversion is made for each run, so whatever it gathers from one input does not reach
  // the next.
  const auto conversion = row.lines();
  conversion->SetPointSink(Points);
  RunResult result;
  try {
    InFile.Reset();
    if (row.ReadsInputTwice()) {
      // The first pass reads the whole input before the output is created, so that an input
      // that cannot be read, or is of the wrong kind, fails before anything is written. A pipe or
      // a device would give nothing, or other bytes, on the second opening: it is refused before
      // it is read.
      RequireRereadableInput();
      RequireCoordinateText(kind);
      InFile.Close();
      if (AfterFirstPass) AfterFirstPass();
      InFile.Reset();
      // The name may stand for something else by the second opening, so what was opened is tested
      // again.
      RequireRereadableInput();
    } else if (IsReceiverFile(row.input)) {
      // The lines looked at are not lost: a regular file is rewound, and those of a pipe wait in
      // readAhead_ for ConvertLines. An input without a line of more than blanks passes and gives
      // an output without points.
      const FirstLine firstLine = SniffFirstLine();
      if (firstLine == FirstLine::kOther || firstLine == FirstLine::kXml) {
        throw NoReceiverFileRefused(input, firstLine == FirstLine::kXml);
      }
    }
    // Everything that can refuse the input or the output stands before Rewrite, so that a refusal
    // leaves an existing file of that name as it was.
    if (ledger != nullptr) ledger->Check(OutFile.Name(), input);
    OutFile.Rewrite();
    result = ConvertLines(*conversion);
    // Closing belongs to the guarded part: if it throws, the output is discarded like after any
    // other failure, and the ledger does not record it.
    OutFile.Close();
    InFile.Close();
    if (ledger != nullptr) ledger->Record(OutFile.Name(), input);
  } catch (...) {
    // The output goes, so that no half-written file passes for a result. The input is closed
    // quietly because a second exception here would take the place of the one being passed on.
    OutFile.Discard();
    InFile.CloseQuietly();
    readAhead_.Clear();
    throw;
  }
  statusPanel_.Add(kCompletionLine);
  result.output = OutFile.Name();
  result.outputs = {result.output};
  // ConvertLines has already put the conversion's own counts into the list; the main pass's count
  // goes in front of them, also when it is 0.
  result.counts.insert(result.counts.begin(),
                       {result.convertedLines, row.counted.one, row.counted.many});
  return result;
}

void ConversionRun::RequireRereadableInput() {
  if (!InFile.IsRegularFile()) throw EInOutError(io_error::kNotRereadable, InFile.Name());
}

void ConversionRun::RequireCoordinateText(ConversionKind kind) {
  std::uint64_t number = 0;
  while (!InFile.Eof()) {
    // Blank lines are counted too, so the number in the refusal is the line's place in the file.
    // The first line that is neither a position nor blank ends the pass.
    ++number;
    const std::string_view line = InFile.ReadLine();
    if (ShapeOf(line) == LineShape::kOther) {
      throw NotCoordinateTextRefused(InFile.Name(), number, line, kind);
    }
  }
}

ConversionRun::FirstLine ConversionRun::SniffFirstLine() {
  const bool rereadable = InFile.IsRegularFile();
  FirstLine first = FirstLine::kNone;
  while (!InFile.Eof()) {
    const std::string_view line = InFile.ReadLine();
    // A pipe cannot be read again, so each line taken from it is kept, the blank ones and the
    // deciding one included; ConvertLines starts with them.
    if (!rereadable) readAhead_.Add(line);
    if (IsBlankLine(line)) continue;  // says nothing of the file's kind
    // The receiver's mark is looked for first and may stand anywhere in the line, so a line that
    // holds both marks counts as a receiver's.
    first = FindText(kReceiverSentence, line) != 0 ? FirstLine::kReceiverSentence
            : IsXmlLine(line)                      ? FirstLine::kXml
                                                   : FirstLine::kOther;
    break;
  }
  // With the file back at its start, nothing is kept in readAhead_, and no line is converted
  // twice.
  if (rereadable) InFile.Rewind();
  return first;
}

ConversionRun::FirstLine ConversionRun::FirstLineOf(const std::string& input) {
  InFile.Assign(input);
  FirstLine first = FirstLine::kNone;
  try {
    InFile.Reset();
    // Only a regular file is looked into. The input is closed here and opened again for the
    // conversion, and bytes taken from a pipe would be lost in between; it therefore gives kNone,
    // and its kind goes unchecked.
    if (InFile.IsRegularFile()) first = SniffFirstLine();
    InFile.Close();
  } catch (...) {
    // The failure that is passed on is the one the caller should see, not a further one from
    // closing.
    InFile.CloseQuietly();
    throw;
  }
  return first;
}

RunResult ConversionRun::ConvertLines(LineConversion& conversion) {
  RunResult result{};
  // The order is fixed: Begin, the lines kept from the sniffing, the rest of the file, then the
  // trailer. The trailer's lines come after the last converted line, whatever the input held.
  conversion.Begin(clock_);
  std::uint64_t lineNumber = 0;
  const auto convert = [&](std::string_view line) {
    // Kept lines and skipped lines count as well, so the number matches the line's place in the
    // input.
    ++lineNumber;
    inputEcho_.Add(line);
    // The conversion writes straight into the output's buffer.
    char* const converted = OutFile.LineRoom(kMaxConvertedLine);
    std::size_t length = 0;
    try {
      length = conversion.Convert(line, converted);
    } catch (Exception& failure) {
      // The conversion sees single lines and does not know where they stand, so the file and line
      // are added here. The bare throw passes on the same exception with its own type.
      failure.SetPlace(InFile.Name(), lineNumber);
      throw;
    }
    // A skipped line shows in the input echo only. Its room in the output's buffer is not
    // committed, so nothing of it gets into the file. A length of 0 that is not kSkipped still
    // writes a line.
    if (length != LineConversion::kSkipped) {
      outputEcho_.Add({converted, length});
      OutFile.CommitLine(length);
      ++result.convertedLines;
    }
  };
  // Empty for a regular file, which was rewound. For a pipe these are its first lines, and they
  // must go before what is still unread.
  for (std::size_t i = 0; i < readAhead_.Size(); ++i) convert(readAhead_[i]);
  readAhead_.Clear();
  while (!InFile.Eof()) convert(InFile.ReadLine());
  conversion.WriteTrailer([this, &result](std::string_view line) {
    // Trailer lines have no input line behind them, so they are counted apart from convertedLines
    // and are not echoed.
    OutFile.WriteLine(line);
    ++result.trailerLines;
  });
  // Asked at the end, when the conversion has seen all the lines and these tallies are complete.
  result.pointsTextCannotHold = conversion.PointsTextCannotHold();
  conversion.AddCounts(result.counts);
  return result;
}

}  // namespace wayferry
