// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ConversionRun.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

#include "convert/Errors.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::Exists;
using test::ReadFile;
using test::RunHarness;
using test::TempDir;
using test::WriteFile;

// Check fix for a dot in a folder name redirecting the output (only the file name's dot counts).
TEST(OutputName, ReplacesAThreeLetterExtensionOfTheFileName) {
  struct Row {
    std::string chosen, extension, expected;
  };
  const Row rows[] = {
      {"/gps/trip.upt", ".TXT", "/gps/trip.TXT"},
      {"/gps/trip.log", ".TXT", "/gps/trip.TXT"},
      {"/gps/trip.txt", ".RTE", "/gps/trip.RTE"},
      {"/gps/trip.TXT", ".UPT", "/gps/trip.UPT"},
      {"/gps/trip.2005.upt", ".TXT", "/gps/trip.2005.upt.TXT"},  // only the first dot counts
      {"/gps/trip.gpx4", ".TXT", "/gps/trip.gpx4.TXT"},
      {"/gps/trip.up", ".TXT", "/gps/trip.up.TXT"},
      {"/gps/trip", ".TXT", "/gps/trip.TXT"},
      {"trip.upt", ".TXT", "trip.TXT"},
      // A dot in a folder name never counts.
      {"/gps/My.GPS/trip.upt", ".TXT", "/gps/My.GPS/trip.TXT"},
      {"/gps/GPS.d/x", ".TXT", "/gps/GPS.d/x.TXT"},
      {"/gps/a.b/trip", ".TXT", "/gps/a.b/trip.TXT"},
      {"/gps/.upt", ".TXT", "/gps/.TXT"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(OutputName(row.chosen, row.extension), row.expected) << row.chosen;
  }
}

// What each kind's row gives and what follows from it: the key's face, the output's extension,
// whether the input is read twice, whether an existing output is replaced.
TEST(KindTable, FaceAndOutputOfEachKind) {
  struct Row {
    ConversionKind kind;
    std::string_view face, extension;
    bool twoPasses, replaces;
  };
  const Row rows[] = {
      {ConversionKind::kWaypointsToText, "WPT>TXT", ".TXT", false, true},
      {ConversionKind::kTextToWaypoints, "TXT>WPT", ".UPT", true, true},
      {ConversionKind::kRoutesToText, "RTE>TXT", ".TXT", false, true},
      {ConversionKind::kTextToRoutes, "TXT>RTE", ".RTE", true, true},
      {ConversionKind::kTracksToText, "LOG>TXT", ".TXT", false, true},
      {*ConversionKind::Named("log2gpx"), "GPX", ".gpx", false, false},
      {*ConversionKind::Named("gpx2rte"), "", ".RTE", false, false},
      {ConversionKind::kGpxToAll, "GPX", "", false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.kind.Row().face, row.face) << row.kind.Word();
    EXPECT_EQ(row.kind.Row().OutputExtension(), row.extension) << row.kind.Word();
    EXPECT_EQ(row.kind.Row().ReadsInputTwice(), row.twoPasses) << row.kind.Word();
    EXPECT_EQ(row.kind.Row().ReplacesOutputs(), row.replaces) << row.kind.Word();
  }
}

// What the table's rows must agree on: every word once, a line conversion exactly for the line
// kinds, and the kinds of one key's face telling them apart by extension. (The window's keys
// agree with the faces: tests/window/ShellTest.cpp.)
TEST(KindTable, RowsAgree) {
  std::set<std::string_view> words;
  std::map<std::string_view, std::set<std::string_view>> extensionsOnKey;
  std::map<std::string_view, int> kindsOnKey;
  for (const ConversionKind kind : AllKinds()) {
    EXPECT_TRUE(words.insert(kind.Word()).second) << kind.Word();
    EXPECT_EQ(ConversionKind::Named(kind.Word()), kind);
    EXPECT_EQ(kind.Row().lines != nullptr, kind.Row().engine == Engine::kLines) << kind.Word();
    // A kind on no key is one of the command line only.
    if (kind.Row().face.empty()) continue;
    ++kindsOnKey[kind.Row().face];
    extensionsOnKey[kind.Row().face].insert(kind.Row().extension);
  }
  for (const auto& [face, kinds] : kindsOnKey) {
    if (kinds > 1) {
      EXPECT_EQ(extensionsOnKey[face].size(), static_cast<std::size_t>(kinds)) << face;
    }
  }
  EXPECT_FALSE(ConversionKind::Named("txt2txt"));
}

// Which kind a dropped or named file gets: on a key, the key's; on the body, its extension's.
TEST(KindTable, KindsOfFiles) {
  EXPECT_EQ(KindOfFile("/gps/trip.upt"), ConversionKind::kWaypointsToText);
  EXPECT_EQ(KindOfFile("/gps/TRIP.RTE"), ConversionKind::kRoutesToText);
  EXPECT_EQ(KindOfFile("day1.Log"), ConversionKind::kTracksToText);
  EXPECT_EQ(KindOfFile("/gps/notes.txt"), std::nullopt);
  EXPECT_EQ(KindOfFile("/gps.upt/trip"), std::nullopt);
  EXPECT_EQ(KindOnKey("TXT>RTE", "/gps/points.dat"), ConversionKind::kTextToRoutes);
  EXPECT_EQ(KindOnKey("WPT>TXT", "/gps/trip.log"), ConversionKind::kWaypointsToText);
  EXPECT_EQ(KindOnKey("GPX", "/gps/Trip.LOG"), ConversionKind::Named("log2gpx"));
  EXPECT_EQ(KindOnKey("GPX", "/gps/trip.txt"), std::nullopt);
  EXPECT_EQ(KindOfFile("/gps/Geocaches/Jerusalem.GS"), ConversionKind::Named("gs2gpx"));
  EXPECT_EQ(KindOnKey("GPX", "/gps/caches.gs"), ConversionKind::Named("gs2gpx"));
  EXPECT_EQ(KindOnKey("?", "/gps/trip.upt"), std::nullopt);
  EXPECT_EQ(FileExtension("/a.b/Trip.2005.GPX"), "gpx");
}

// The receiver files convert to coordinate text byte for byte: well-formed and malformed
// sentences, skipped lines, southern and western positions, longitudes of 100 degrees and more,
// two and four decimals of minutes, and CR, LF, CR LF and Ctrl-Z line ends.
TEST(ConversionRun, ReceiverFilesToCoordinateTextGolden) {
  struct Row {
    ConversionKind kind;
    std::string input, expected;
    std::uint64_t pointsTextCannotHold;  // south, west, 100 degrees of longitude and beyond
  };
  const Row rows[] = {
      {ConversionKind::kWaypointsToText, "waypoints.upt", "waypoints.expected.TXT", 3},
      {ConversionKind::kRoutesToText, "route.rte", "route.expected.TXT", 0},
      {ConversionKind::kTracksToText, "track.log", "track.expected.TXT", 1},
      // Names and comments holding END, RTE, a leading N or E, in all four quadrants, beside
      // the terminator and route sentences: every position is converted, at its own digits.
      {ConversionKind::kWaypointsToText, "names.upt", "names.upt.expected.TXT", 7},
      {ConversionKind::kRoutesToText, "names.rte", "names.rte.expected.TXT", 4},
      {ConversionKind::kTracksToText, "names.log", "names.log.expected.TXT", 4},
      // The receiver's own shapes: format headers, five decimals of minutes in waypoint and route
      // files, four in track lines of other software, one, two and seven decimals, a whole
      // minute carried, altitudes of any width, empty time and date fields, all four quadrants.
      {ConversionKind::kWaypointsToText, "shapes.upt", "shapes.upt.expected.TXT", 4},
      {ConversionKind::kRoutesToText, "shapes.rte", "shapes.rte.expected.TXT", 3},
      {ConversionKind::kTracksToText, "shapes.log", "shapes.log.expected.TXT", 5},
  };
  TempDir dir;
  for (const auto& row : rows) {
    std::filesystem::copy_file(DataPath(row.input), dir / row.input);
    RunHarness harness;
    const RunResult result = harness.Convert(row.kind, dir / row.input);
    EXPECT_EQ(result.output, OutputName(dir / row.input, ".TXT"));
    EXPECT_EQ(ReadFile(result.output), ReadFile(DataPath(row.expected))) << row.input;
    EXPECT_EQ(result.convertedLines, harness.listBox2.lines.size());
    EXPECT_EQ(result.trailerLines, 0u);
    EXPECT_EQ(result.pointsTextCannotHold, row.pointsTextCannotHold) << row.input;
    EXPECT_EQ(ReadFile(dir / row.input), ReadFile(DataPath(row.input))) << "input changed";
    EXPECT_EQ(harness.listBox3.lines, std::vector<std::string>{"Convertion Completed."});
  }
}

TEST(ConversionRun, EchoesEveryLineReadAndEveryLineWritten) {
  TempDir dir;
  WriteFile(dir / "r.rte",
            "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n"
            "$PMGNRTE,1,1,c,1,Route 1 x,A0000,a,,a*00\r\n"
            "$PMGNCMD,END*3D\r\n");
  RunHarness harness;
  harness.listBox3.lines = {"Explorist Route", "to Turbo CD"};  // the hover caption
  harness.Convert(ConversionKind::kRoutesToText, dir / "r.rte");
  EXPECT_EQ(
      harness.listBox1.lines,
      (std::vector<std::string>{"$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B",
                                "$PMGNRTE,1,1,c,1,Route 1 x,A0000,a,,a*00", "$PMGNCMD,END*3D"}));
  EXPECT_EQ(harness.listBox2.lines, std::vector<std::string>{"320327.360000 351220.700000"});
  EXPECT_EQ(harness.listBox3.lines,
            (std::vector<std::string>{"Explorist Route", "to Turbo CD", "Convertion Completed."}));

  // A second run clears both echo lists again but never the status panel.
  WriteFile(dir / "w.upt", "\r\n");
  harness.Convert(ConversionKind::kWaypointsToText, dir / "w.upt");
  EXPECT_EQ(harness.listBox1.lines, std::vector<std::string>{""});
  EXPECT_EQ(harness.listBox2.lines, std::vector<std::string>{"0.000000 0.000000"});
  EXPECT_EQ(harness.listBox3.lines.size(), 4u);
  EXPECT_EQ(harness.listBox1.clears, 2);
}

TEST(ConversionRun, EmptyOrSkippedOnlyInputGivesAnEmptyOutput) {
  TempDir dir;
  for (const std::string& content :
       {std::string(), std::string("$PMGNCMD,END*3D\r\n"), std::string("\x1a")}) {
    WriteFile(dir / "e.upt", content);
    WriteFile(dir / "e.TXT", "an older output that is replaced\r\n");
    RunHarness harness;
    harness.Convert(ConversionKind::kWaypointsToText, dir / "e.upt");
    EXPECT_EQ(ReadFile(dir / "e.TXT"), "");
    EXPECT_EQ(harness.listBox3.lines, std::vector<std::string>{"Convertion Completed."});
  }
}

// The error box text of the failure a run raises, or "" when it completes.
std::string FailureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return ErrorBoxText(error.Message());
  }
  return "";
}

// Runs the action in a child process (unprivileged when `dropPrivileges` and running as root, and
// with at most `openFileLimit` open files when given) and returns its FailureOf text.
std::string FailureInChild(const std::function<void()>& action, bool dropPrivileges,
                           rlim_t openFileLimit = 0) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    if (dropPrivileges && ::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    }
    if (openFileLimit != 0) {
      const rlimit limit{openFileLimit, openFileLimit};
      ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    const std::string text = FailureOf(action);
    if (::write(pipeEnds[1], text.data(), text.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, got);
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

TEST(ConversionRun, FailuresShowTheirMessageAndLeaveTheInputAlone) {
  TempDir dir;
  const std::string waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  WriteFile(dir / "trip.upt", waypoint);
  WriteFile(dir / "trip.TXT", "320327.360000 351220.700000\r\n");
  std::filesystem::create_directory(dir.Path() / "folder.TXT");
  WriteFile(dir / "folder.upt", waypoint);
  const auto convert = [&](ConversionKind kind, const std::string& input,
                           std::optional<std::string> output = std::nullopt) {
    return [&dir, kind, input, output] {
      RunHarness harness;
      harness.Convert(kind, dir / input, output);
    };
  };

  EXPECT_EQ(FailureOf(convert(ConversionKind::kWaypointsToText, "missing.upt")), "File not found.");
  EXPECT_FALSE(Exists(dir / "missing.TXT"));
  EXPECT_EQ(FailureOf(convert(ConversionKind::kTextToRoutes, "missing.txt")), "File not found.");
  EXPECT_FALSE(Exists(dir / "missing.RTE"));
  EXPECT_EQ(FailureOf(convert(ConversionKind::kTracksToText, "nowhere/trip.log")),
            "Invalid filename.");
  EXPECT_EQ(FailureOf(convert(ConversionKind::kWaypointsToText, "folder.upt")),
            "File access denied.");  // the output name is a folder
  EXPECT_EQ(FailureOf(convert(ConversionKind::kWaypointsToText, "trip.upt", "/dev/full")),
            "I/O error 28.");

  // The input chosen is the output's own file (a receiver file named .TXT, or a link to the
  // output): refused before anything is written.
  WriteFile(dir / "self.TXT", waypoint);
  EXPECT_EQ(FailureOf(convert(ConversionKind::kWaypointsToText, "self.TXT")), "I/O error 32.");
  EXPECT_EQ(ReadFile(dir / "self.TXT"), waypoint);
  std::filesystem::create_symlink(dir / "self.TXT", dir / "alias.upt");
  EXPECT_EQ(FailureOf(convert(ConversionKind::kWaypointsToText, "alias.upt", dir / "self.TXT")),
            "I/O error 32.");
  EXPECT_EQ(ReadFile(dir / "self.TXT"), waypoint);
  const auto before = ReadFile(dir / "trip.TXT");
  std::filesystem::create_symlink(dir / "trip.TXT", dir / "text-alias.upt");
  EXPECT_EQ(
      FailureOf(convert(ConversionKind::kTextToWaypoints, "trip.TXT", dir / "text-alias.upt")),
      "I/O error 32.");
  EXPECT_EQ(ReadFile(dir / "trip.TXT"), before);

  // A read-only output file is not replaced.
  WriteFile(dir / "locked.TXT", "keep me\r\n");
  std::filesystem::permissions(dir / "locked.TXT", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
  WriteFile(dir / "locked.upt", waypoint);
  std::filesystem::permissions(dir / "locked.upt", std::filesystem::perms::all);
  EXPECT_EQ(FailureInChild(convert(ConversionKind::kWaypointsToText, "locked.upt"), true),
            "File access denied.");
  EXPECT_EQ(ReadFile(dir / "locked.TXT"), "keep me\r\n");

  // Too many open files: the input opens, the output does not.
  const int firstFree = ::dup(0);
  ::close(firstFree);
  EXPECT_EQ(FailureInChild(convert(ConversionKind::kWaypointsToText, "trip.upt"), false,
                           static_cast<rlim_t>(firstFree) + 1),
            "Too many open files.");
}

// A failure names the file it concerns (the input, or the output that could not be written) and,
// for a line that could not be converted, the line's number: the window shows them beside the
// message.
TEST(ConversionRun, FailuresNameTheirFileAndLine) {
  TempDir dir;
  WriteFile(dir / "t.txt", "320327.360000 351220.700000\r\n\r\n32x327.360000 1\r\n");
  WriteFile(dir / "good.txt", "320327.360000 351220.700000\r\n");
  WriteFile(dir / "trip.TXT", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n");
  struct Row {
    ConversionKind kind;
    std::string input;
    std::optional<std::string> output;
    std::string text, file;
    std::uint64_t line;
  };
  const Row rows[] = {
      {ConversionKind::kWaypointsToText, dir / "missing.upt", std::nullopt, "File not found.",
       dir / "missing.upt", 0},
      {ConversionKind::kTextToWaypoints, dir / "good.txt", "/dev/full", "I/O error 28.",
       "/dev/full", 0},
      {ConversionKind::kWaypointsToText, dir / "trip.TXT", std::nullopt, "I/O error 32.",
       dir / "trip.TXT", 0},
      {ConversionKind::kTextToRoutes, dir / "t.txt", std::nullopt,
       "'32x327.360000 1' is not coordinate text: a line must look like 320327.360000 "
       "351220.700000 (the latitude's DDMM and seconds, one blank, the longitude's), or be blank.",
       dir / "t.txt", 3},
  };
  for (const auto& row : rows) {
    FailureReport report;
    try {
      RunHarness harness;
      harness.Convert(row.kind, row.input, row.output);
    } catch (...) {
      report = ReportOf(std::current_exception());
    }
    EXPECT_EQ(report.text, row.text) << row.input;
    EXPECT_EQ(report.file, row.file) << row.input;
    EXPECT_EQ(report.line, row.line) << row.input;
  }
}

// Check fix for files of the wrong kind converted into garbage with success: a text-to-receiver run
// refuses a receiver file, a receiver-to-text run a file whose first line of more than blanks holds
// no receiver sentence, each before anything is written (an output written in place included), and
// naming the conversion to use instead.
TEST(ConversionRun, RefusesAnInputOfTheWrongKindBeforeWritingAnything) {
  const std::string waypoints = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  const std::string text = "320327.360000 351220.700000\r\n";
  struct Row {
    const char* name;
    ConversionKind kind;
    std::string file, content;
    std::string message;  // a part of it; empty when the run converts
  };
  const std::string noReceiverFile = "this is no receiver file: its first line holds no $PMGN";
  const Row rows[] = {
      {"waypoint file to text to waypoints", ConversionKind::kTextToWaypoints, "trip.upt",
       waypoints,
       "or be blank; this is a receiver file ($PMGN sentences): convert it with upt2txt: the key "
       "WPT>TXT"},
      {"track log to text to route", ConversionKind::kTextToRoutes, "day.LOG",
       "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*6B\r\n",
       "or be blank; this is a receiver file ($PMGN sentences): convert it with log2txt: the key "
       "LOG>TXT"},
      {"receiver sentences after text, named .txt", ConversionKind::kTextToRoutes, "mixed.txt",
       text + text + waypoints,
       "or be blank; this is a receiver file ($PMGN sentences): convert it with upt2txt, "
       "rte2txt or log2txt: the keys WPT>TXT, RTE>TXT or LOG>TXT"},
      {"a sentence not at the start of a line", ConversionKind::kTextToWaypoints, "odd.txt",
       text + "3203 $PMGN" + text,
       "'3203 $PMGN320327.360000 351220.700000' is not coordinate text: a line must look like "
       "320327.360000 351220.700000 (the latitude's DDMM and seconds, one blank, the "
       "longitude's), or be blank."},
      {"coordinate text to waypoints to text", ConversionKind::kWaypointsToText, "trip.txt", text,
       noReceiverFile},
      {"coordinate text to tracks to text", ConversionKind::kTracksToText, "trip.log", text,
       noReceiverFile},
      {"blank lines, then text", ConversionKind::kRoutesToText, "trip.rte",
       "\r\n \t\r\n\x01\r\n" + text, noReceiverFile},
      {"blank lines, then sentences", ConversionKind::kWaypointsToText, "blank.upt",
       "\r\n  \r\n" + waypoints, ""},
      {"empty file", ConversionKind::kTracksToText, "empty.log", "", ""},
      {"XML", ConversionKind::kTracksToText, "trip.gpx.log", "<?xml version=\"1.0\"?>\n<gpx>\n",
       "this is XML, as GPX is, not a receiver file: convert a GPX file with gpx2upt, gpx2rte, "
       "gpx2log, gpx2gs or gpx2all: the key GPX"},
  };
  for (const auto& row : rows) {
    TempDir dir;
    WriteFile(dir / row.file, row.content);
    // An output written in place (a link) shows that it is refused before the output opens.
    const std::string output = OutputName(dir / row.file, row.kind.Row().OutputExtension());
    WriteFile(dir / "old", "old output\r\n");
    std::filesystem::create_symlink(dir / "old", output);
    RunHarness harness;
    const std::string failure = FailureOf([&] { harness.Convert(row.kind, dir / row.file); });
    if (row.message.empty()) {
      EXPECT_EQ(failure, "") << row.name;
      EXPECT_NE(ReadFile(dir / "old"), "old output\r\n") << row.name;
      continue;
    }
    EXPECT_NE(failure.find(row.message), std::string::npos) << row.name << ": " << failure;
    EXPECT_EQ(ReadFile(dir / "old"), "old output\r\n") << row.name;
    EXPECT_EQ(ReadFile(dir / row.file), row.content) << row.name;
    EXPECT_TRUE(harness.listBox2.lines.empty()) << row.name;
  }
}

// The coordinate text of a pipe is refused too, before its first output line: the lines read to
// decide are converted from memory when the file is a receiver file.
TEST(ConversionRun, DecidesTheKindOfAPipeBeforeWriting) {
  for (const bool receiverFile : {true, false}) {
    TempDir dir;
    const std::string content = receiverFile
                                    ? "\r\n$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n"
                                    : "\r\n320327.360000 351220.700000\r\n";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_EQ(::write(pipe[1], content.data(), content.size()),
              static_cast<ssize_t>(content.size()));
    ::close(pipe[1]);
    WriteFile(dir / "old.TXT", "old\r\n");
    RunHarness harness;
    const std::string failure = FailureOf([&] {
      harness.Convert(ConversionKind::kWaypointsToText, "/proc/self/fd/" + std::to_string(pipe[0]),
                      dir / "old.TXT");
    });
    ::close(pipe[0]);
    if (receiverFile) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(ReadFile(dir / "old.TXT"), "0.000000 0.000000\r\n320327.360000 351220.700000\r\n");
      EXPECT_EQ(harness.listBox1.lines.size(), 2u);
    } else {
      EXPECT_TRUE(failure.starts_with("this is no receiver file")) << failure;
      EXPECT_EQ(ReadFile(dir / "old.TXT"), "old\r\n");
    }
  }
}

// Check fix for a batch whose outputs overwrote each other ("trip.upt trip.rte trip.log" left one
// trip.TXT, the track's): an output the batch wrote is not replaced by a later input; that input
// fails, naming both, and the others go on. The same file under another name counts as the same.
TEST(ConversionRun, ABatchNeverReplacesItsOwnOutput) {
  TempDir dir;
  WriteFile(dir / "trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n");
  WriteFile(dir / "trip.rte", "$PMGNWPL,3204.025,N,03513.000,E,0000,M,A0001,,a*24\r\n");
  WriteFile(dir / "other.log",
            "$PMGNTRK,3203.470,N,03512.360,E,00103,M,101550.00,A,,151226*6B\r\n");
  std::filesystem::create_symlink(dir / "trip.TXT", dir / "link.TXT");
  RunHarness harness;
  OutputLedger ledger("convert it on its own");
  harness.run.Run(ConversionKind::kWaypointsToText, dir / "trip.upt", std::nullopt, &ledger);
  EXPECT_EQ(FailureOf([&] {
              harness.run.Run(ConversionKind::kRoutesToText, dir / "trip.rte", std::nullopt,
                              &ledger);
            }),
            dir / "trip.TXT" + " was written from " + dir / "trip.upt" + " in this batch; " +
                dir / "trip.rte" + " does not replace it: convert it on its own.");
  EXPECT_EQ(FailureOf([&] {
              harness.run.Run(ConversionKind::kTracksToText, dir / "other.log", dir / "link.TXT",
                              &ledger);
            }).substr(0, 40),
            (dir / "link.TXT" + " was written from ").substr(0, 40));
  harness.run.Run(ConversionKind::kTracksToText, dir / "other.log", std::nullopt, &ledger);
  EXPECT_EQ(ReadFile(dir / "trip.TXT"), "320327.360000 351220.700000\r\n");
  EXPECT_TRUE(Exists(dir / "other.TXT"));
  // Outside a batch an output is replaced, as ever; so are streams within one.
  harness.run.Run(ConversionKind::kRoutesToText, dir / "trip.rte");
  EXPECT_EQ(ReadFile(dir / "trip.TXT"), "32041.500000 35130.000000\r\n");
  harness.run.Run(ConversionKind::kRoutesToText, dir / "trip.rte", "/dev/null", &ledger);
  harness.run.Run(ConversionKind::kWaypointsToText, dir / "trip.upt", "/dev/null", &ledger);
}

// A failing run closes what it opened and leaves no output behind; the next run may open the same
// files at once.
TEST(ConversionRun, AFailedRunClosesItsFiles) {
  TempDir dir;
  WriteFile(dir / "t.txt", "320327.360000 351220.700000\r\n32041.500000 35130.000000\r\n.\r\n");
  RunHarness harness;
  EXPECT_EQ(FailureOf([&] { harness.Convert(ConversionKind::kTextToRoutes, dir / "t.txt"); })
                .substr(0, 25),
            "'.' is not coordinate tex");
  // The first pass refused the file: nothing was converted or echoed.
  EXPECT_TRUE(harness.listBox1.lines.empty());
  EXPECT_TRUE(harness.listBox2.lines.empty());
  EXPECT_TRUE(harness.listBox3.lines.empty());
  EXPECT_FALSE(Exists(dir / "t.RTE"));

  WriteFile(dir / "t.txt", "320327.360000 351220.700000\r\n");
  const RunResult result = harness.Convert(ConversionKind::kTextToRoutes, dir / "t.txt");
  EXPECT_EQ(harness.listBox3.lines, std::vector<std::string>{"Convertion Completed."});
  EXPECT_EQ(result.convertedLines, 1u);
  EXPECT_EQ(result.trailerLines, 2u);  // one route sentence, the terminator
}

// The text-to-device kinds open their input a second time for the main pass; what has become of
// it by then is reported before the output is created.
TEST(ConversionRun, AnInputThatChangesBetweenThePasses) {
  struct Row {
    const char* name;
    std::function<void(const std::string& input)> change;
    std::string message;
  };
  const Row rows[] = {
      {"removed", [](const std::string& input) { std::filesystem::remove(input); },
       "File not found."},
      {"replaced by a FIFO",
       [](const std::string& input) {
         std::filesystem::remove(input);
         ::mkfifo(input.c_str(), 0666);
       },
       "I/O error 29."},
      {"replaced by a folder",
       [](const std::string& input) {
         std::filesystem::remove(input);
         std::filesystem::create_directory(input);
       },
       "File access denied."},
  };
  for (const auto& row : rows) {
    for (const auto kind : {ConversionKind::kTextToWaypoints, ConversionKind::kTextToRoutes}) {
      TempDir dir;
      WriteFile(dir / "t.txt", "320327.360000 351220.700000\r\n");
      RunHarness harness;
      const std::string input = dir / "t.txt";
      harness.run.AfterFirstPass = [&] { row.change(input); };
      EXPECT_EQ(FailureOf([&] { harness.Convert(kind, input); }), row.message) << row.name;
      EXPECT_FALSE(Exists(dir / "t.UPT") || Exists(dir / "t.RTE")) << row.name;
      EXPECT_TRUE(harness.listBox3.lines.empty());
    }
  }
}

}  // namespace
}  // namespace wayferry
