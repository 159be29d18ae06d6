// The conversion run that all five file conversions share.
//
// A run asks its file chooser for the input (filter text in, chosen path or cancel out), derives
// the output name, clears the two echo lists, opens the input and the output, converts the input
// line by line while echoing each line read and each line written, writes the kind's trailer,
// closes both files and appends "Convertion Completed." to the status panel. A failing file
// operation (EInOutError) or an unreadable integer (EConvertError) ends the run where it happens:
// both files are flushed and closed, no completion line is added, and the exception goes on to
// the front end, which shows its message. The lines echoed so far stay in the lists.
//
// The run knows nothing of windows: the window, the command-line converter and the tests give it
// their own chooser, lists and clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
  std::string_view filterDescription;  // "Waypoint files (*.upt)"
  std::string_view filterPattern;      // "*.UPT"
  std::string_view outputExtension;    // ".TXT"
  bool readsInputTwice;                // text-to-device kinds run a first pass
};

const ConversionKindInfo& KindInfo(ConversionKind kind);

// The dialog's filter text: description, "|", pattern ("Waypoint files (*.upt)|*.UPT").
std::string FilterText(ConversionKind kind);

// The output name for a chosen input path: when the first dot of the file name (the part after
// the last "/") is the fourth character from the end, the last four characters are dropped; the
// extension is appended. "/gps/trip.upt" gives "/gps/trip.TXT"; "/gps/My.GPS/trip.upt" gives
// "/gps/My.GPS/trip.TXT"; "/gps/trip.2005.upt" gives "/gps/trip.2005.upt.TXT".
std::string OutputName(std::string_view chosenPath, std::string_view extension);

// The line the status panel gains when a run completes.
inline constexpr std::string_view kCompletionLine = "Convertion Completed.";

// The file-open dialog of a run.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Shows the chooser with the filter text; the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> Choose(const std::string& filterText) = 0;
};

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

class ConversionRun {
 public:
  ConversionRun(FileChooser& dialog, LineList& inputEcho, LineList& outputEcho,
                LineList& statusPanel, RunClock& clock);

  // Carries out one run of the kind. Returns the output name, or nothing when the chooser was
  // cancelled (then nothing has changed). `outputName`, when given, replaces the derived name.
  std::optional<std::string> Run(ConversionKind kind,
                                 const std::optional<std::string>& outputName = std::nullopt);

  // Called, when set, between the first and the main pass of a text-to-device run: the input is
  // closed and the output not yet opened.
  std::function<void()> AfterFirstPass;

 private:
  // The text-to-device kinds read their input twice, so it must be a regular file; anything
  // else fails with the system's "illegal seek" number (29).
  void RequireRereadableInput();
  void ConvertFiles(LineConversion& conversion);

  FileChooser& dialog_;
  LineList& inputEcho_;
  LineList& outputEcho_;
  LineList& statusPanel_;
  RunClock& clock_;
  InTextFile InFile;
  OutTextFile OutFile;
};

}  // namespace wayferry
