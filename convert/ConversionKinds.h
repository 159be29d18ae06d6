// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Every conversion the program offers, one row each, and the receiver's keys that run them.
//
// A kind's row holds all that the program knows of it: its name on the command line, what its
// help says, the formats it reads and writes, the key that runs it, the extension that sends a
// dropped file to it, its output's extension, whether it reads its input twice, its conversion,
// and what its result counts are called. The command line's words, its help and usage text, the
// window's keys and drops and the tests all read these rows; none keeps a list of its own.
// Adding a kind is one row here, its conversion and its tests.
//
// A key's row holds what the window shows of a key of the keypad: its place on the skin, its
// caption and hint, its face, the file dialog it opens and its shortcut. A key runs one kind, or
// several, told apart by the input's extension.
//
// Kinds are values of ConversionKind, which can only be made from a row of the table, so that no
// kind stands for a row that does not exist.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "convert/DeviceLines.h"
#include "convert/LineConversion.h"
#include "convert/Sentences.h"

namespace wayferry {

// The files the kinds read and write.
enum class FileFormat {
  kWaypointFile,    // the receiver's waypoints, *.upt
  kRouteFile,       // the receiver's routes, *.rte
  kTrackFile,       // the receiver's track logs, *.log
  kCoordinateText,  // the map program's coordinate text, *.txt
  kGpx,             // GPX 1.1 (read also 1.0), *.gpx
  kReceiverFiles,   // the receiver's files of what a GPX holds: waypoints, routes, tracks
};

// How a kind reads its input and writes its output.
enum class Engine {
  kLines,          // line by line, through the kind's LineConversion
  kReceiverToGpx,  // receiver files, several of one batch into one GPX (ReceiverToGpx.h)
  kGpxToReceiver,  // a GPX, streamed, to one or more receiver files (GpxToReceiver.h)
};

using LineConversionFactory = std::unique_ptr<LineConversion> (*)();

// A key of the receiver's keypad that runs conversions.
struct KeyRow {
  std::string_view area;                    // the click area's name on the form: "Image2"
  std::string_view handler;                 // the click handler it runs: "BitBtn1Click"
  int left, top, width, height;             // the area on the form, pixels
  std::array<std::string_view, 2> caption;  // the status panel's lines while pointed at; the
                                            // second may be empty
  std::string_view hint;                    // the tooltip
  std::string_view face;                    // what the key's face says: "WPT>TXT"
  std::string_view filterDescription;       // the file dialog's: "Waypoint files (*.upt)"
  std::string_view filterPattern;           // the names it offers, any case: "*.UPT"; several
                                            // separated by ";"
  int shortcut;                             // Ctrl and this digit
};

// A conversion kind.
struct KindRow {
  std::string_view word;       // its name on the command line: "upt2txt"
  std::string_view from, to;   // what it reads and writes, as its help says
  FileFormat input, output;    // the formats
  std::string_view key;        // the area of the key that runs it: "Image2"; empty for a kind
                               // of the command line only
  std::string_view extension;  // the input's extension, lower case, that sends a dropped or named
                               // file to this kind: on its key when the key runs several kinds,
                               // and on the body when byExtension; empty for none
  bool byExtension;            // files of `extension` dropped on the body or named on the
                               // command line get this kind
  std::string_view outputExtension;  // appended to the output's name: ".TXT"; empty for a kind
                                     // of several outputs, whose formats tell theirs
  bool readsInputTwice;              // a first pass reads the whole input before the output opens
  Engine engine;
  LineConversionFactory lines;           // its conversion, line by line (Engine::kLines)
  std::string_view countOne, countMany;  // what the lines of its main pass are: "point", "points"
  bool replacesOutputs;  // an existing output is replaced without a question; else it is kept
                         // unless the user says to replace it
};

namespace detail {

// clang-format off
inline constexpr auto kKeyRows = std::to_array<KeyRow>({
    {"Image2", "BitBtn1Click", 24, 328, 49, 25, {"Explorist Way Points", "to Turbo CD"},
     "Explorist to TurboCD", "WPT>TXT", "Waypoint files (*.upt)", "*.UPT", 1},
    {"Image3", "BitBtn2Click", 144, 328, 41, 25, {"Turbo CD to", "Explorist Way Points"},
     "TurboCD to Explorist WayPoints", "TXT>WPT", "Text files (*.txt)", "*.TXT", 2},
    {"Image4", "BitBtn3Click", 40, 352, 41, 25, {"Explorist Route", "to Turbo CD"},
     "Explorist Route to TurboCD", "RTE>TXT", "Route files (*.rte)", "*.RTE", 3},
    {"Image5", "BitBtn4Click", 136, 352, 41, 25, {"Turbo CD", "to Explorist Route"},
     "TurboCD to Explorist Route", "TXT>RTE", "Text files (*.txt)", "*.TXT", 4},
    {"Image8", "Image8Click", 56, 376, 33, 25, {"Explorist track", "to TurboCD Waypoints"},
     "Explorist Track to TurboCD Waypoints", "LOG>TXT", "Track files (*.log)", "*.LOG", 5},
    {"Image11", "Image11Click", 128, 376, 33, 25, {"Explorist files", "to and from GPX"},
     "Explorist files to and from GPX", "GPX", "Explorist and GPX files (*.upt *.rte *.log *.gpx)",
     "*.UPT;*.RTE;*.LOG;*.GPX", 6},
});

constexpr std::string_view kGpxInput = "GPX 1.1 or 1.0 (*.gpx)";

inline constexpr auto kKindRows = std::to_array<KindRow>({
    {"upt2txt", "receiver waypoint file (*.upt)", "coordinate text (.TXT)",
     FileFormat::kWaypointFile, FileFormat::kCoordinateText, "Image2", "upt", true, ".TXT", false,
     Engine::kLines, +[] { return MakeDeviceToTextConversion(false); }, "point", "points", true},
    {"rte2txt", "receiver route file (*.rte)", "coordinate text (.TXT)", FileFormat::kRouteFile,
     FileFormat::kCoordinateText, "Image4", "rte", true, ".TXT", false,
     Engine::kLines, +[] { return MakeDeviceToTextConversion(true); }, "point", "points", true},
    {"log2txt", "receiver track log (*.log)", "coordinate text (.TXT)", FileFormat::kTrackFile,
     FileFormat::kCoordinateText, "Image8", "log", true, ".TXT", false,
     Engine::kLines, +[] { return MakeDeviceToTextConversion(false); }, "point", "points", true},
    {"txt2upt", "coordinate text", "receiver waypoint file (.UPT)", FileFormat::kCoordinateText,
     FileFormat::kWaypointFile, "Image3", "", false, ".UPT", true,
     Engine::kLines, &wayferry::MakeWaypointFileConversion, "waypoint", "waypoints", true},
    {"txt2rte", "coordinate text", "receiver route file (.RTE)", FileFormat::kCoordinateText,
     FileFormat::kRouteFile, "Image5", "", false, ".RTE", true,
     Engine::kLines, &wayferry::MakeRouteFileConversion, "waypoint", "waypoints", true},
    {"upt2gpx", "receiver waypoint file (*.upt)", "GPX 1.1 (.gpx)", FileFormat::kWaypointFile,
     FileFormat::kGpx, "Image11", "upt", false, ".gpx", false,
     Engine::kReceiverToGpx, nullptr, "waypoint", "waypoints", false},
    {"rte2gpx", "receiver route file (*.rte)", "GPX 1.1 (.gpx)", FileFormat::kRouteFile,
     FileFormat::kGpx, "Image11", "rte", false, ".gpx", false,
     Engine::kReceiverToGpx, nullptr, "route", "routes", false},
    {"log2gpx", "receiver track log (*.log)", "GPX 1.1 (.gpx)", FileFormat::kTrackFile,
     FileFormat::kGpx, "Image11", "log", false, ".gpx", false,
     Engine::kReceiverToGpx, nullptr, "track point", "track points", false},
    {"gpx2upt", kGpxInput, "receiver waypoint file (.UPT)", FileFormat::kGpx,
     FileFormat::kWaypointFile, "", "", false, ".UPT", false,
     Engine::kGpxToReceiver, nullptr, "waypoint", "waypoints", false},
    {"gpx2rte", kGpxInput, "receiver route file (.RTE)", FileFormat::kGpx,
     FileFormat::kRouteFile, "", "", false, ".RTE", false,
     Engine::kGpxToReceiver, nullptr, "route", "routes", false},
    {"gpx2log", kGpxInput, "receiver track log (.LOG)", FileFormat::kGpx,
     FileFormat::kTrackFile, "", "", false, ".LOG", false,
     Engine::kGpxToReceiver, nullptr, "track point", "track points", false},
    {"gpx2all", kGpxInput, "receiver files of all it holds (.UPT .RTE .LOG)", FileFormat::kGpx,
     FileFormat::kReceiverFiles, "Image11", "gpx", true, "", false,
     Engine::kGpxToReceiver, nullptr, "file", "files", false},
#ifdef WAYFERRY_EXTRA_KIND
// A kind added by a build of the tests only, to show that a row is all a new kind needs.
#include WAYFERRY_EXTRA_KIND
#endif
});
// clang-format on

// The row's place, found at compile time; a word that names no row does not compile.
constexpr std::size_t KindIndex(std::string_view word) {
  for (std::size_t i = 0; i < kKindRows.size(); ++i) {
    if (kKindRows[i].word == word) return i;
  }
  throw "no conversion kind of that name";
}

}  // namespace detail

// A conversion kind: a row of the table.
class ConversionKind {
 public:
  // The kinds the program's own code names.
  static const ConversionKind kWaypointsToText;  // upt2txt
  static const ConversionKind kRoutesToText;     // rte2txt
  static const ConversionKind kTracksToText;     // log2txt
  static const ConversionKind kTextToWaypoints;  // txt2upt
  static const ConversionKind kTextToRoutes;     // txt2rte
  static const ConversionKind kGpxToAll;         // gpx2all

  // The first row's kind, so that kinds can be held in containers that want a default.
  constexpr ConversionKind() = default;
  constexpr const KindRow& Row() const { return detail::kKindRows[index_]; }
  constexpr std::string_view Word() const { return Row().word; }
  friend constexpr bool operator==(ConversionKind, ConversionKind) = default;

  // The kind of a command-line word; none for a word that names no kind.
  static constexpr std::optional<ConversionKind> Named(std::string_view word) {
    for (std::size_t i = 0; i < detail::kKindRows.size(); ++i) {
      if (detail::kKindRows[i].word == word) return ConversionKind(i);
    }
    return std::nullopt;
  }
  // Every kind, in the table's order.
  static constexpr std::size_t Count() { return detail::kKindRows.size(); }
  static constexpr ConversionKind At(std::size_t index) {
    return ConversionKind(index < Count() ? index : 0);
  }

 private:
  constexpr explicit ConversionKind(std::size_t index) : index_(static_cast<std::uint8_t>(index)) {}
  std::uint8_t index_ = 0;
};

inline constexpr ConversionKind ConversionKind::kWaypointsToText =
    ConversionKind(detail::KindIndex("upt2txt"));
inline constexpr ConversionKind ConversionKind::kRoutesToText =
    ConversionKind(detail::KindIndex("rte2txt"));
inline constexpr ConversionKind ConversionKind::kTracksToText =
    ConversionKind(detail::KindIndex("log2txt"));
inline constexpr ConversionKind ConversionKind::kTextToWaypoints =
    ConversionKind(detail::KindIndex("txt2upt"));
inline constexpr ConversionKind ConversionKind::kTextToRoutes =
    ConversionKind(detail::KindIndex("txt2rte"));
inline constexpr ConversionKind ConversionKind::kGpxToAll =
    ConversionKind(detail::KindIndex("gpx2all"));

// The kinds, for range-for: for (const ConversionKind kind : AllKinds()).
class AllKinds {
 public:
  class Iterator {
   public:
    constexpr explicit Iterator(std::size_t index) : index_(index) {}
    constexpr ConversionKind operator*() const { return ConversionKind::At(index_); }
    constexpr Iterator& operator++() {
      ++index_;
      return *this;
    }
    friend constexpr bool operator==(Iterator, Iterator) = default;

   private:
    std::size_t index_;
  };
  constexpr Iterator begin() const { return Iterator(0); }
  constexpr Iterator end() const { return Iterator(ConversionKind::Count()); }
};

// The keys of the keypad that run conversions, in the keypad's reading order.
constexpr std::span<const KeyRow> ConversionKeys() {
  return detail::kKeyRows;
}

// The row of the key whose area is `area`; none for another area.
const KeyRow* KeyOf(std::string_view area);
// The key of a kind; none for a kind of the command line only.
inline const KeyRow* KeyOf(ConversionKind kind) {
  return KeyOf(kind.Row().key);
}

// The extension of a receiver file's format, as outputs are named: ".UPT", ".RTE", ".LOG".
std::string_view ReceiverExtension(FileFormat format);

// The kind a file gets on the key whose area is `area`: the key's one kind, or, for a key of
// several kinds, the one of the file's extension (any case); none when the key runs no kind for it.
std::optional<ConversionKind> KindOnKey(std::string_view area, std::string_view path);

// The kind a file dropped on the body or named on the command line gets, by its extension in any
// case (".upt" waypoints to text, ...); none for a file of no such extension.
std::optional<ConversionKind> KindOfFile(std::string_view path);

// The extension of the file name in `path`, after its last dot, lower case; empty for none.
std::string FileExtension(std::string_view path);

}  // namespace wayferry
