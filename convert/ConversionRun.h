// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The conversion run that every file conversion shares, whichever way it converts (the kind's
// Engine, ConversionKinds.h).
//
// A run takes the kind and the input path (and, where the caller chooses it, the output path),
// clears the two echo lists, opens the input and the output, converts, closes both files and
// appends "Convertion Completed." to the status panel. A line kind converts the input line by line
// through its LineConversion, echoing each line read and each line written, and writes the kind's
// trailer; a GPX kind converts receiver files into one GPX (ReceiverToGpx.h) or a GPX into one or
// more receiver files (GpxToReceiver.h), echoing nothing. A failing file operation (EInOutError),
// an unreadable integer (EConvertError), an input of the wrong kind (EWrongKind) or an output the
// run may not replace (EKept, EAlreadyWritten) ends the run where it happens: the files are
// closed, the outputs are left as they were before the run (see OutTextFile), no completion line
// is added, and the exception goes on to the front end, which shows its message. The lines echoed
// so far stay in the lists.
//
// Before anything is written, a run makes sure that its input is of the kind it converts, by its
// first line of more than blanks or, for coordinate text, all of it: a text-to-receiver run's
// first pass refuses a file at its first line that is neither a position nor blank (CoordText.h's
// ShapeOf), naming the line and, where the file is plainly a receiver file or XML, the kinds that
// convert it; a run that reads receiver files refuses a file whose first line holds no "$PMGN";
// a run that reads GPX refuses a file whose first line holds one.
//
// The run knows nothing of windows or dialogs: the window asks its file dialog and then starts a
// run on the chosen path, as the command-line converter does with its arguments.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/ConversionKinds.h"
#include "convert/LineConversion.h"
#include "convert/LineStore.h"
#include "convert/PointSink.h"
#include "convert/TextFile.h"

namespace wayferry {

// The output name for an input path: when the first dot of the file name (the part after the
// last "/") is the fourth character from the end, the last four characters are dropped; the
// extension is appended. "/gps/trip.upt" gives "/gps/trip.TXT"; "/gps/My.GPS/trip.upt" gives
// "/gps/My.GPS/trip.TXT"; "/gps/trip.2005.upt" gives "/gps/trip.2005.upt.TXT".
std::string OutputName(std::string_view inputPath, std::string_view extension);

// The output of `input` converted by `kind` into `folder`: the name OutputName gives its file
// name, in that folder (for a kind of several outputs, the name each is named after).
std::string OutputInFolder(std::string_view folder, ConversionKind kind, std::string_view input);

// The line the status panel gains when a run completes.
inline constexpr std::string_view kCompletionLine = "Convertion Completed.";

// A list of text lines: the two echo lists and the status panel.
class LineList {
 public:
  virtual ~LineList() = default;
  virtual void Clear() = 0;
  virtual void Add(std::string_view line) = 0;
};

// A list that keeps nothing, for front ends that stream.
class NullLineList final : public LineList {
 public:
  void Clear() override {}
  void Add(std::string_view) override {}
};

// What a completed run wrote.
struct RunResult {
  std::string output;            // the output file's path
  std::uint64_t convertedLines;  // lines of the main pass: points, or waypoint sentences
  std::uint64_t trailerLines;    // route sentences and the terminator
  // Points whose position the output cannot hold as the input has it (south, west, 100 degrees
  // of longitude and beyond, in coordinate text): converted as the format has them, and said.
  std::uint64_t pointsTextCannotHold;
  // What was written, as the front ends say it: "12 points"; "12 waypoints", "6 route lines".
  std::vector<ResultCount> counts;
  // Every file written, the first being `output`: a GPX may become several receiver files.
  std::vector<std::string> outputs;
  // What the run did otherwise than the input has it, or could not read: each as the status
  // panel says it ("3 lines skipped"; empty for a note too long for it) and as the command line
  // says it ("3 lines skipped: 7, 12, 30 (not receiver sentences)").
  struct Note {
    std::string shortText, text;
    // The input it is about when the run read several (a batch of receiver files into one GPX);
    // empty when it is about the run's input, or all of them.
    std::string file = {};
  };
  std::vector<Note> notes;
};

// The outputs a batch of runs (one command line, one drop, one set of file arguments) has
// written, so that no run of the batch replaces another's output: a later input whose output is
// a file the batch wrote fails instead, with a message that names both inputs and says how to
// proceed. A file is the same file by its device and inode, so that two spellings of one name on
// a case-insensitive card, or a link, count as one. Streams, FIFOs and devices take every output
// in turn and are not held.
class OutputLedger {
 public:
  // `advice` ends the message: how the user converts the refused input after all ("convert it on
  // its own with -o OUTPUT").
  explicit OutputLedger(std::string advice) : advice_(std::move(advice)) {}
  // Raises EAlreadyWritten when `output` is a file that the batch wrote.
  void Check(const std::string& output, const std::string& input) const;
  // Notes that `output`, now written, came from `input`.
  void Record(const std::string& output, const std::string& input);

 private:
  std::string advice_;
  std::map<std::pair<dev_t, ino_t>, std::string> written_;  // file -> the input it came from
};

// One input of a batch: its kind, its path and, where the user chose it, its output.
struct BatchItem {
  ConversionKind kind;
  std::string input;
  std::optional<std::string> output;
};

// The runs of a batch, in its order: each a single item, except that receiver files converted to
// GPX that would write the same GPX (trip.upt, trip.rte and trip.log together) go into it
// together, at the place of the first of them.
std::vector<std::vector<BatchItem>> GroupBatch(const std::vector<BatchItem>& items);

class ConversionRun {
 public:
  ConversionRun(LineList& inputEcho, LineList& outputEcho, LineList& statusPanel, RunClock& clock);

  // Carries out one run of the kind on `input`. `output`, when given, replaces the name derived
  // from the input. With a ledger, the run is one of a batch: it refuses an output the batch has
  // written, and records its own.
  RunResult Run(ConversionKind kind, const std::string& input,
                const std::optional<std::string>& output = std::nullopt,
                OutputLedger* ledger = nullptr);
  // Reads the input as a run of the kind reads it, refusing what such a run refuses, with its
  // points going to `points`; it writes nothing, every output going to /dev/null.
  void Read(ConversionKind kind, const std::string& input, PointSink& points);
  // A group of GroupBatch: one run of its items. The items of a group of several are receiver
  // files that go into one GPX.
  RunResult Run(const std::vector<BatchItem>& group, OutputLedger* ledger = nullptr);

  // For the kinds that keep existing outputs (KindRow::ReplacesOutputs false, the GPX kinds):
  // asked for each output that exists already, whether to replace it; when unset, or when it
  // answers false, the run fails with EKept, its message ending in KeepAdvice.
  std::function<bool(const std::string& output)> MayReplace;
  std::string KeepAdvice = "it was kept";

  // Outputs written onto a receiver's card or memory: each is synced to its storage with its
  // folder before the run returns (OutTextFile::SetSynced), so that the card may be unplugged as
  // soon as the run says it is written. Off by default.
  void SetSyncedOutputs(bool synced) {
    syncedOutputs_ = synced;
    OutFile.SetSynced(synced);
    for (OutTextFile& file : receiverFiles_) file.SetSynced(synced);
  }

  // Called, when set, between the first and the main pass of a text-to-device run: the input is
  // closed and the output not yet opened.
  std::function<void()> AfterFirstPass;

  // Where the points a run reads go besides its output, when set: each path and point of the
  // input in its order (receiver files with their hemispheres, coordinate text as written).
  PointSink* Points = nullptr;

  // The most waypoints a route from a GPX is written with (2 or more; the conversion's own size
  // when unset), and whether a longer route is split into parts rather than simplified.
  std::optional<std::size_t> RouteWaypoints;
  bool SplitRoutes = false;
  // The output given to a run is one file (the command line's -o FILE or -o -), which holds one
  // track log: a GPX of several tracks fails, saying how many it holds. Otherwise each track
  // after the first has a track log of its own beside the first ("day.LOG", "day.2.LOG", ...).
  bool OneTrackLog = false;

 private:
  // The text-to-device kinds read their input twice, so it must be a regular file; anything
  // else fails with the system's "illegal seek" number.
  void RequireRereadableInput();
  // The first pass of a text-to-receiver run: reads the open input to its end and refuses it
  // (EWrongKind, naming the line) at its first line that is neither a position nor blank.
  void RequireCoordinateText(ConversionKind kind);
  // What the first line of more than blanks of an input is.
  enum class FirstLine { kNone, kReceiverSentence, kXml, kOther };
  // Reads the open input up to that line; the lines read go back to the input (a regular file
  // starts again) or wait in readAhead_ (a pipe) for ConvertLines.
  FirstLine SniffFirstLine();
  // Opens `input` and closes it again, having sniffed a regular file's first line; a pipe is not
  // read ahead of its conversion (kNone).
  FirstLine FirstLineOf(const std::string& input);
  RunResult RunLines(ConversionKind kind, const std::string& input,
                     const std::optional<std::string>& output, OutputLedger* ledger);
  RunResult RunToGpx(const std::vector<BatchItem>& inputs, OutputLedger* ledger);
  RunResult RunFromGpx(ConversionKind kind, const std::string& input,
                       const std::optional<std::string>& output, OutputLedger* ledger);
  // Before an output of a kind that keeps existing outputs is written: asks MayReplace.
  void RequireReplaceable(const std::string& output) const;
  RunResult ConvertLines(LineConversion& conversion);

  LineList& inputEcho_;
  LineList& outputEcho_;
  LineList& statusPanel_;
  RunClock& clock_;
  InTextFile InFile;
  OutTextFile OutFile;
  LineStore readAhead_;
  // The receiver files a GPX becomes: waypoints, routes, tracks, geocaches.
  std::array<OutTextFile, kReceiverFileKinds> receiverFiles_;
  std::deque<OutTextFile> moreTrackLogs_;  // of a GPX's second track on
  bool syncedOutputs_ = false;
  bool discarding_ = false;  // Read: every output goes nowhere
};

}  // namespace wayferry
