// The conversion run that all five file conversions share.
//
// A run takes the kind and the input path (and, where the caller chooses it, the output path),
// clears the two echo lists, opens the input and the output, converts the input line by line
// while echoing each line read and each line written, writes the kind's trailer, closes both
// files and appends "Convertion Completed." to the status panel. A failing file operation
// (EInOutError) or an unreadable integer (EConvertError) ends the run where it happens: both
// files are closed, the output is left as it was before the run (see OutTextFile), no completion
// line is added, and the exception goes on to the front end, which shows its message. The lines
// echoed so far stay in the lists.
//
// The run knows nothing of windows or dialogs: the window asks its file dialog and then starts a
// run on the chosen path, as the command-line converter does with its arguments.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "LineConversion.h"
#include "TextFile.h"

namespace wayferry {

enum class ConversionKind {
  kWaypointsToText,  // *.upt -> *.TXT
  kTextToWaypoints,  // *.TXT -> *.UPT
  kRoutesToText,     // *.rte -> *.TXT
  kTextToRoutes,     // *.TXT -> *.RTE
  kTracksToText,     // *.log -> *.TXT
};

struct ConversionKindInfo {
  std::string_view filterDescription;  // "Waypoint files (*.upt)", what the file dialog shows
  std::string_view filterPattern;      // "*.UPT", the names it offers (any case)
  std::string_view outputExtension;    // ".TXT"
  bool readsInputTwice;                // text-to-device kinds run a first pass
};

const ConversionKindInfo& KindInfo(ConversionKind kind);

// The output name for an input path: when the first dot of the file name (the part after the
// last "/") is the fourth character from the end, the last four characters are dropped; the
// extension is appended. "/gps/trip.upt" gives "/gps/trip.TXT"; "/gps/My.GPS/trip.upt" gives
// "/gps/My.GPS/trip.TXT"; "/gps/trip.2005.upt" gives "/gps/trip.2005.upt.TXT".
std::string OutputName(std::string_view inputPath, std::string_view extension);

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
};

class ConversionRun {
 public:
  ConversionRun(LineList& inputEcho, LineList& outputEcho, LineList& statusPanel, RunClock& clock);

  // Carries out one run of the kind on `input`. `output`, when given, replaces the name derived
  // from the input.
  RunResult Run(ConversionKind kind, const std::string& input,
                const std::optional<std::string>& output = std::nullopt);

  // Called, when set, between the first and the main pass of a text-to-device run: the input is
  // closed and the output not yet opened.
  std::function<void()> AfterFirstPass;

 private:
  // The text-to-device kinds read their input twice, so it must be a regular file; anything
  // else fails with the system's "illegal seek" number.
  void RequireRereadableInput();
  RunResult ConvertFiles(LineConversion& conversion);

  LineList& inputEcho_;
  LineList& outputEcho_;
  LineList& statusPanel_;
  RunClock& clock_;
  InTextFile InFile;
  OutTextFile OutFile;
};

}  // namespace wayferry
