// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Every conversion the program offers, one row each.
//
// A kind's row holds what the program knows of it: its name on the command line, what its help
// says, the formats it reads and writes, how it converts, the face of the key that runs it
// ("WPT>TXT", as messages name the key), and the extension that sends a dropped or named file to
// it. What follows from these is derived, not written in the rows (KindRow's functions): a kind
// that reads coordinate text reads it twice, the line kinds replace an existing output, and an
// output is named with its format's extension. The command line's words, its help and usage
// text, the window's keys and drops and the tests all read these rows; none keeps a list of its
// own. Adding a kind is one row here, its conversion and its tests (and, for a key of its own,
// the key's row in the window's table, main/KeyLayout.h).
//
// Kinds are values of ConversionKind, which can only be made from a row of the table, so that no
// kind stands for a row that does not exist.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert/DeviceLines.h"
#include "convert/FileFormat.h"
#include "convert/LineConversion.h"
#include "convert/Sentences.h"

namespace wayferry {

// How a kind reads its input and writes its output.
enum class Engine {
  kLines,          // line by line, through the kind's LineConversion
  kReceiverToGpx,  // receiver files, several of one batch into one GPX (ReceiverToGpx.h)
  kGpxToReceiver,  // a GPX, streamed, to one or more receiver files (GpxToReceiver.h)
};

using LineConversionFactory = std::unique_ptr<LineConversion> (*)();

// What one line of a line kind's main pass is, as a count says it: "point", "points".
struct CountWords {
  std::string_view one, many;
};

// A conversion kind.
struct KindRow {
  std::string_view word;      // its name on the command line: "upt2txt"
  std::string_view from, to;  // what it reads and writes, as its help says
  FileFormat input, output;   // the formats
  Engine engine = Engine::kLines;
  LineConversionFactory lines = nullptr;  // its conversion, line by line (Engine::kLines only)
  CountWords counted = {};                // what its main pass's lines are (Engine::kLines only)
  // The face of the key that runs it: "WPT>TXT"; empty for a kind of the command line only.
  std::string_view face = {};
  // The input's extension, lower case, that sends a dropped or named file to this kind: on its key
  // when the key runs several kinds, and on the body when byExtension; empty for none.
  std::string_view extension = {};
  // Files of `extension` dropped on the body or named on the command line get this kind.
  bool byExtension = false;
  // The output's extension where the kind names its output otherwise than its format does (a kind
  // of the tests' own build); empty for none.
  std::string_view ownOutputExtension = {};

  // A first pass reads the whole input before the output opens: coordinate text, which must not
  // hold receiver sentences, is checked whole before anything is written.
  constexpr bool ReadsInputTwice() const { return input == FileFormat::kCoordinateText; }
  // An existing output is replaced without a question (the line kinds); else it is kept unless
  // the user says to replace it (the GPX kinds, whose outputs may be the user's own files).
  constexpr bool ReplacesOutputs() const { return engine == Engine::kLines; }
  // Appended to the output's name: ".TXT"; empty for a kind of several outputs, whose formats
  // tell theirs.
  constexpr std::string_view OutputExtension() const {
    return ownOutputExtension.empty() ? FormatExtension(output) : ownOutputExtension;
  }
};

namespace detail {

constexpr std::string_view kGpxInput = "GPX 1.1 or 1.0 (*.gpx)";
constexpr std::string_view kGpxOutput = "GPX 1.1 (.gpx)";

// clang-format off
inline constexpr auto kKindRows = std::to_array<KindRow>({
    {.word = "upt2txt", .from = "receiver waypoint file (*.upt)", .to = "coordinate text (.TXT)",
     .input = FileFormat::kWaypointFile, .output = FileFormat::kCoordinateText,
     .lines = +[] { return MakeDeviceToTextConversion(false); },
     .counted = {"point", "points"}, .face = "WPT>TXT", .extension = "upt", .byExtension = true},
    {.word = "rte2txt", .from = "receiver route file (*.rte)", .to = "coordinate text (.TXT)",
     .input = FileFormat::kRouteFile, .output = FileFormat::kCoordinateText,
     .lines = +[] { return MakeDeviceToTextConversion(true); },
     .counted = {"point", "points"}, .face = "RTE>TXT", .extension = "rte", .byExtension = true},
    {.word = "log2txt", .from = "receiver track log (*.log)", .to = "coordinate text (.TXT)",
     .input = FileFormat::kTrackFile, .output = FileFormat::kCoordinateText,
     .lines = +[] { return MakeDeviceToTextConversion(false); },
     .counted = {"point", "points"}, .face = "LOG>TXT", .extension = "log", .byExtension = true},
    {.word = "txt2upt", .from = "coordinate text", .to = "receiver waypoint file (.UPT)",
     .input = FileFormat::kCoordinateText, .output = FileFormat::kWaypointFile,
     .lines = &wayferry::MakeWaypointFileConversion, .counted = {"waypoint", "waypoints"},
     .face = "TXT>WPT"},
    {.word = "txt2rte", .from = "coordinate text", .to = "receiver route file (.RTE)",
     .input = FileFormat::kCoordinateText, .output = FileFormat::kRouteFile,
     .lines = &wayferry::MakeRouteFileConversion, .counted = {"waypoint", "waypoints"},
     .face = "TXT>RTE"},
    {.word = "upt2gpx", .from = "receiver waypoint file (*.upt)", .to = kGpxOutput,
     .input = FileFormat::kWaypointFile, .output = FileFormat::kGpx,
     .engine = Engine::kReceiverToGpx, .face = "GPX", .extension = "upt"},
    {.word = "rte2gpx", .from = "receiver route file (*.rte)", .to = kGpxOutput,
     .input = FileFormat::kRouteFile, .output = FileFormat::kGpx,
     .engine = Engine::kReceiverToGpx, .face = "GPX", .extension = "rte"},
    {.word = "log2gpx", .from = "receiver track log (*.log)", .to = kGpxOutput,
     .input = FileFormat::kTrackFile, .output = FileFormat::kGpx,
     .engine = Engine::kReceiverToGpx, .face = "GPX", .extension = "log"},
    {.word = "gs2gpx", .from = "receiver geocache file (*.gs)",
     .to = "GPX 1.1 with Groundspeak caches (.gpx)",
     .input = FileFormat::kGeocacheFile, .output = FileFormat::kGpx,
     .engine = Engine::kReceiverToGpx, .face = "GPX", .extension = "gs", .byExtension = true},
    {.word = "gpx2upt", .from = kGpxInput, .to = "receiver waypoint file (.UPT)",
     .input = FileFormat::kGpx, .output = FileFormat::kWaypointFile,
     .engine = Engine::kGpxToReceiver},
    {.word = "gpx2rte", .from = kGpxInput, .to = "receiver route file (.RTE)",
     .input = FileFormat::kGpx, .output = FileFormat::kRouteFile,
     .engine = Engine::kGpxToReceiver},
    {.word = "gpx2log", .from = kGpxInput, .to = "receiver track log (.LOG)",
     .input = FileFormat::kGpx, .output = FileFormat::kTrackFile,
     .engine = Engine::kGpxToReceiver},
    {.word = "gpx2gs", .from = kGpxInput, .to = "receiver geocache file of its caches (.GS)",
     .input = FileFormat::kGpx, .output = FileFormat::kGeocacheFile,
     .engine = Engine::kGpxToReceiver},
    {.word = "gpx2all", .from = kGpxInput,
     .to = "receiver files of all it holds (.UPT .RTE .LOG .GS)",
     .input = FileFormat::kGpx, .output = FileFormat::kReceiverFiles,
     .engine = Engine::kGpxToReceiver, .face = "GPX", .extension = "gpx", .byExtension = true},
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

// The kind a file gets on the key whose face is `face`: the key's one kind, or, for a key of
// several kinds, the one of the file's extension (any case); none when the key runs no kind for it.
std::optional<ConversionKind> KindOnKey(std::string_view face, std::string_view path);

// The kind a file dropped on the body or named on the command line gets, by its extension in any
// case (".upt" waypoints to text, ...); none for a file of no such extension.
std::optional<ConversionKind> KindOfFile(std::string_view path);

// The extension of the file name in `path`, after its last dot, lower case; empty for none.
std::string FileExtension(std::string_view path);

}  // namespace wayferry
