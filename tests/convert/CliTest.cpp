// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// wayferry-cli convert, run as a separate process: exit status, standard output, standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <regex>

#include <sstream>
#include <string>
#include <vector>

#include "convert/ConversionKinds.h"
#include "tests/support/CliRunner.h"

namespace wayferry {
namespace {

using test::CrLfLines;
using test::DataPath;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

TEST(Cli, ConvertsEachInputAndPrintsItsOutput) {
  TempDir dir;
  std::filesystem::copy_file(DataPath("waypoints.upt"), dir / "waypoints.upt");
  std::filesystem::copy_file(DataPath("track.log"), dir / "track.log");
  const auto result =
      RunCli({"convert", "upt2txt", "waypoints.upt", "missing.upt", "track.log"}, dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "waypoints.TXT\ntrack.TXT\n");
  // What the text cannot hold is said, as a warning that leaves the exit status alone.
  const std::string warning =
      " south, west, or at 100 degrees of longitude and beyond, which the coordinate text "
      "holds as north and east below 100 degrees\n";
  EXPECT_EQ(result.err, "wayferry-cli: waypoints.upt: warning: 3 points lie" + warning +
                            "wayferry-cli: missing.upt: File not found.\n"
                            "wayferry-cli: track.log: warning: 1 point lies" +
                            warning);
  EXPECT_EQ(ReadFile(dir / "waypoints.TXT"), ReadFile(DataPath("waypoints.expected.TXT")));
  // Kind upt2txt on a track log: the same line conversion as log2txt.
  EXPECT_EQ(ReadFile(dir / "track.TXT"), ReadFile(DataPath("track.expected.TXT")));

  const auto all =
      RunCli({"convert", "rte2txt", dir / "waypoints.upt", "-o", "routes out.txt"}, dir);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, "routes out.txt\n");
  EXPECT_EQ(all.err,
            "wayferry-cli: " + dir / "waypoints.upt" + ": warning: 3 points lie" + warning);
  EXPECT_TRUE(test::Exists(dir / "routes out.txt"));
}

TEST(Cli, LetterAndDateFixTheGeneratedNames) {
  TempDir dir;
  WriteFile(dir / "trip.txt", CrLfLines({"320327.360000 351220.700000", "32041.500000 35130.000000",
                                         "320410.200000 351330.600000"}));
  const auto result =
      RunCli({"convert", "txt2rte", "--letter", "K", "--date=12/15/26", "trip.txt"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "trip.RTE\n");
  EXPECT_EQ(ReadFile(dir / "trip.RTE"),
            CrLfLines({"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                       "$PMGNWPL,3204.025,N,03513.000,E,0000,M,K0001,,a*28",
                       "$PMGNWPL,3204.170,N,03513.510,E,0000,M,K0002,,a*2E",
                       "$PMGNRTE,2,1,c,1,Route 1 12/15/26,K0000,a,K0001,a*40",
                       "$PMGNRTE,2,2,c,1,Route 1 12/15/26,K0002,a,,a*0B", "$PMGNCMD,END*3D"}));

  // Without --letter the letter is drawn: still one capital letter on every name.
  const auto drawn = RunCli({"convert", "txt2upt", "trip.txt"}, dir);
  EXPECT_EQ(drawn.status, 0);
  const auto upt = ReadFile(dir / "trip.UPT").value_or("");
  ASSERT_GT(upt.size(), 45u);
  const char letter = upt[upt.find(",M,") + 3];
  EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << upt;
}

// A failure names the file it concerns (the output when writing it failed), the input line that
// could not be converted, and, for a bare error number, what it means.
TEST(Cli, FailuresCarryTheErrorBoxMessage) {
  TempDir dir;
  WriteFile(dir / "trip.TXT", "320327.360000 351220.700000\r\n32x327.360000 351220.700000\r\n");
  WriteFile(dir / "self.TXT", "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226\r\n");
  const std::string before = ReadFile(dir / "trip.TXT").value();
  const std::string selfBefore = ReadFile(dir / "self.TXT").value();
  struct Row {
    std::vector<std::string> args;
    std::string err;
  };
  const Row rows[] = {
      {{"convert", "log2txt", "self.TXT"},
       "wayferry-cli: self.TXT: I/O error 32. The output is the input itself.\n"},
      {{"convert", "log2txt", "self.TXT", "-o", "/dev/full"},
       "wayferry-cli: /dev/full: I/O error 28. No space left on device.\n"},
      {{"convert", "log2txt", "no/such/trip.log"},
       "wayferry-cli: no/such/trip.log: Invalid filename.\n"},
      {{"convert", "log2txt", "self.TXT", "-o", "/nonexistent/x.TXT"},
       "wayferry-cli: /nonexistent/x.TXT: Invalid filename.\n"},
      {{"convert", "txt2rte", "trip.TXT"},
       "wayferry-cli: trip.TXT: line 2: '32x327.360000 351220.700000' is not coordinate text: a "
       "line must look like 320327.360000 351220.700000 (the latitude's DDMM and seconds, one "
       "blank, the longitude's), or be blank.\n"},
  };
  for (const auto& row : rows) {
    const auto result = RunCli(row.args, dir, {.standardInput = "320327.360000 351220.700000"});
    EXPECT_EQ(result.status, 1) << row.args[2];
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(dir / "trip.TXT"), before) << "input changed by " << row.args[1];
    EXPECT_EQ(ReadFile(dir / "self.TXT"), selfBefore) << "input changed by " << row.args[1];
  }
}

// Every command answers --help and -h with its help on standard output, and nothing else.
TEST(Cli, EveryCommandHasItsHelp) {
  TempDir dir;
  for (const std::string command : {"convert", "utm", "latlon", "itm", "palgrid"}) {
    for (const std::string option : {"--help", "-h"}) {
      const auto result = RunCli({command, option}, dir);
      EXPECT_EQ(result.status, 0) << command << option;
      EXPECT_TRUE(result.out.starts_with("wayferry-cli " + command + " ")) << command << option;
      // Its own synopsis lines only, before the first blank line.
      std::istringstream lines(result.out.substr(0, result.out.find("\n\n")));
      for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("wayferry-cli " + command + " ")) << line;
      }
      EXPECT_EQ(result.err, "") << command << option;
    }
  }
  // Its help lists every kind of the table, with what it reads and writes.
  const auto convert = RunCli({"convert", "--help"}, dir);
  for (const ConversionKind kind : AllKinds()) {
    // The word, then what it reads after the blanks that line the column up.
    const std::string word = "    " + std::string(kind.Word()) + "   ";
    const std::size_t at = convert.out.find(word);
    ASSERT_NE(at, std::string::npos) << kind.Word();
    const std::size_t from = convert.out.find_first_not_of(' ', at + word.size());
    EXPECT_EQ(convert.out.substr(from, kind.Row().from.size()), kind.Row().from) << kind.Word();
  }
  // Every option of its synopsis, --replace with the kinds that keep an existing file.
  EXPECT_NE(convert.out.find("\n  --replace            replace an existing output of a GPX kind"),
            std::string::npos);
}

// The command line as a Unix tool: "-" reads standard input and writes standard output, and
// -o names a folder for the outputs of several inputs.
TEST(Cli, StandardStreamsAndOutputFolders) {
  TempDir dir;
  const std::string waypoints = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  const auto piped = RunCli({"convert", "upt2txt", "-"}, dir, {.standardInput = waypoints});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "320327.360000 351220.700000\r\n");
  EXPECT_EQ(piped.err, "");
  const auto named =
      RunCli({"convert", "upt2txt", "-", "-o", "in.TXT"}, dir, {.standardInput = waypoints});
  EXPECT_EQ(named.out, "in.TXT\n");
  EXPECT_EQ(ReadFile(dir / "in.TXT"), "320327.360000 351220.700000\r\n");
  const auto twice = RunCli({"convert", "txt2upt", "-"}, dir, {.standardInput = "1 2\r\n"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err,
            "wayferry-cli: -: txt2upt reads its input twice, which standard input "
            "cannot give: give it a file\n");

  std::filesystem::create_directories(dir.Path() / "a");
  std::filesystem::create_directories(dir.Path() / "b");
  std::filesystem::create_directories(dir.Path() / "out");
  WriteFile(dir / "a/trip.upt", waypoints);
  WriteFile(dir / "b/day.upt", waypoints);
  const auto folder = RunCli({"convert", "upt2txt", "a/trip.upt", "b/day.upt", "-o", "out"}, dir);
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_EQ(folder.out, "out/trip.TXT\nout/day.TXT\n");
  EXPECT_EQ(ReadFile(dir / "out/trip.TXT"), "320327.360000 351220.700000\r\n");
  const auto one = RunCli({"convert", "upt2txt", "a/trip.upt", "-o", "out/"}, dir);
  EXPECT_EQ(one.out, "out/trip.TXT\n");
}

// Check fix for a command line whose inputs overwrote each other's output: the output a command
// wrote is never replaced by a later input of the same command, which fails, and the rest go on.
TEST(Cli, OneCommandNeverReplacesItsOwnOutput) {
  TempDir dir;
  const std::string waypoints = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n";
  WriteFile(dir / "trip.upt", waypoints);
  WriteFile(dir / "trip.rte", "$PMGNWPL,3204.025,N,03513.000,E,0000,M,A0001,,a*24\r\n");
  WriteFile(dir / "day.upt", waypoints);
  std::filesystem::create_directories(dir.Path() / "out");
  std::filesystem::create_directories(dir.Path() / "again");
  WriteFile(dir / "again/trip.upt", "$PMGNWPL,0000.000,N,00000.000,E,0000,M,Z,,a*00\r\n");
  const auto result = RunCli(
      {"convert", "upt2txt", "trip.upt", "trip.rte", "day.upt", "again/trip.upt", "-o", "out"},
      dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "out/trip.TXT\nout/day.TXT\n");
  EXPECT_EQ(result.err,
            "wayferry-cli: trip.rte: out/trip.TXT was written from trip.upt in this batch; "
            "trip.rte does not replace it: convert it on its own, with -o OUTPUT.\n"
            "wayferry-cli: again/trip.upt: out/trip.TXT was written from trip.upt in this batch; "
            "again/trip.upt does not replace it: convert it on its own, with -o OUTPUT.\n");
  EXPECT_EQ(ReadFile(dir / "out/trip.TXT"), "320327.360000 351220.700000\r\n");
  // Standard output takes every output in turn.
  const auto streamed = RunCli({"convert", "upt2txt", "trip.upt", "day.upt", "-o", "-"}, dir);
  EXPECT_EQ(streamed.status, 0) << streamed.err;
  EXPECT_EQ(streamed.out, "320327.360000 351220.700000\r\n320327.360000 351220.700000\r\n");
}

TEST(Cli, UsageErrorsExitWithTwo) {
  TempDir dir;
  WriteFile(dir / "a.upt", "");
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"frobnicate"},
      {"convert"},
      {"convert", "upt2kml", "a.upt"},
      {"convert", "upt2txt"},
      {"convert", "upt2txt", "a.upt", "a.upt", "-o", "x.TXT"},
      {"convert", "upt2txt", "a.upt", "-o"},
      {"convert", "upt2txt", "a.upt", "--letter", "k"},
      {"convert", "upt2txt", "a.upt", "--letter", "KK"},
      {"convert", "upt2txt", "a.upt", "--verbose"},
      {"convert", "upt2txt", "a.upt", "--split"},
      {"convert", "gpx2log", "a.upt", "--max-points", "60"},
      {"convert", "gpx2rte", "a.upt", "--max-points", "1"},
      {"convert", "gpx2rte", "a.upt", "--max-points", "4x"},
  };
  for (const auto& args : rows) {
    const auto result = RunCli(args, dir);
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    EXPECT_EQ(result.status, 2) << joined;
    EXPECT_NE(result.err.find("wayferry-cli"), std::string::npos) << joined;
    EXPECT_EQ(result.out, "") << joined;
  }
  EXPECT_FALSE(test::Exists(dir / "a.TXT"));  // nothing was converted
}

TEST(Cli, HelpAndOddPaths) {
  TempDir dir;
  const auto help = RunCli({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  for (const char* word : {"upt2txt", "rte2txt", "log2txt", "txt2upt", "txt2rte", "--letter",
                           "--date", "-o", "Exit status"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // A name that begins with a dash, after "--"; a name with blanks and non-ASCII bytes.
  WriteFile(dir / "-trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,,a*00\r\n");
  WriteFile(dir / "r\xe9sum\xe9 trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,,a*00\r\n");
  const auto result =
      RunCli({"convert", "upt2txt", "--", "-trip.upt", "r\xe9sum\xe9 trip.upt"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "-trip.TXT\nr\xe9sum\xe9 trip.TXT\n");
  EXPECT_EQ(ReadFile(dir / "-trip.TXT"), "320327.360000 351220.700000\r\n");
  EXPECT_EQ(ReadFile(dir / "r\xe9sum\xe9 trip.TXT"), "320327.360000 351220.700000\r\n");
}

// Check fix for a control character of the input reaching the terminal raw from a projection
// command (printf '1\x1b[31m 2\n' | wayferry-cli utm): every message of every command writes
// control characters as \xHH.
TEST(Cli, NoMessageOfAnyCommandSendsAControlCharacter) {
  struct Row {
    const char* path;
    std::vector<std::string> args;
    std::string standardInput;
    std::string firstLine;  // of standard error
  };
  const std::string esc = "\x1b[31m";
  const Row rows[] = {
      {"unknown command",
       {"con" + esc},
       "",
       "wayferry-cli: unknown command con\\x1B[31m (see wayferry-cli --help)"},
      {"convert, unknown option",
       {"convert", "upt2txt", "a.upt", "--x" + esc},
       "",
       "wayferry-cli: unknown option --x\\x1B[31m"},
      {"convert, unknown kind",
       {"convert", "upt" + esc, "a.upt"},
       "",
       "wayferry-cli: unknown KIND upt\\x1B[31m"},
      {"convert, a failure naming the input",
       {"convert", "upt2txt", "a" + esc + ".upt"},
       "",
       "wayferry-cli: a\\x1B[31m.upt: File not found."},
      {"utm, a line of standard input",
       {"utm"},
       "1" + esc + " 2\n",
       "wayferry-cli: line 1: expected LAT LON, got \"1\\x1B[31m 2\""},
      {"latlon, a NUL in a line",
       {"latlon"},
       std::string("36 1\0 2\n", 8),
       "wayferry-cli: line 1: expected ZONE [north|south] NORTHING EASTING, got \"36 1\\x00 "
       "2\""},
      {"utm, unknown option",
       {"utm", "--b" + esc},
       "",
       "wayferry-cli: unknown option --b\\x1B[31m"},
      {"utm, zone that is no number",
       {"utm", "--zone", "3" + esc, "1", "2"},
       "",
       "wayferry-cli: --zone takes a zone number, not 3\\x1B[31m"},
      {"palgrid, coordinates that are no numbers",
       {"palgrid", "1", "2" + esc},
       "",
       "wayferry-cli: expected LON LAT as numbers"},
  };
  TempDir dir;
  for (const auto& row : rows) {
    const auto result = RunCli(row.args, dir, {.standardInput = row.standardInput});
    EXPECT_NE(result.status, 0) << row.path;
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), row.firstLine) << row.path;
    for (const char c : result.err) {
      const auto code = static_cast<unsigned char>(c);
      EXPECT_TRUE(code == '\n' || (code >= 32 && code != 127))
          << row.path << ": byte " << int{code} << " in " << result.err;
    }
  }
}

// The GPX kinds from the command line: a receiver file to GPX and back, an existing output kept
// unless --replace says otherwise (the folder as it was), what the conversion changed said in
// warnings with the exit status 0, a receiver file refused as no GPX, and one command's
// receiver files of one name into one GPX.
TEST(Cli, GpxKinds) {
  TempDir dir;
  const std::string waypoint = "$PMGNWPL,3402.77945,N,11750.83783,W,227,M,WPT001,,a*2B\r\n";
  WriteFile(dir / "trip.upt", waypoint + "not a sentence\r\n");
  const auto first = RunCli({"convert", "upt2gpx", "trip.upt"}, dir);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "trip.gpx\n");
  EXPECT_EQ(first.err,
            "wayferry-cli: trip.upt: warning: 1 line skipped (line 2): not a "
            "well-formed sentence of a receiver's files\n");
  const auto gpx = ReadFile(dir / "trip.gpx").value_or("");
  EXPECT_NE(gpx.find("<wpt lat=\"34.046324167\" lon=\"-117.847297167\"><ele>227</ele>"
                     "<name>WPT001</name><sym>a</sym></wpt>"),
            std::string::npos)
      << gpx;

  // Kept, then replaced when asked.
  WriteFile(dir / "trip.gpx", "mine\n");
  const auto kept = RunCli({"convert", "upt2gpx", "trip.upt"}, dir);
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err,
            "wayferry-cli: trip.gpx exists, and this conversion keeps an "
            "existing file: give --replace to replace it.\n");
  EXPECT_EQ(ReadFile(dir / "trip.gpx"), "mine\n");
  EXPECT_EQ(RunCli({"convert", "upt2gpx", "trip.upt", "--replace"}, dir).status, 0);
  EXPECT_EQ(ReadFile(dir / "trip.gpx"), gpx);

  // Back to the receiver, in its own shape: five decimals, the terminator.
  const auto back = RunCli({"convert", "gpx2upt", "trip.gpx"}, dir);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "trip.UPT\n");
  EXPECT_EQ(ReadFile(dir / "trip.UPT"),
            "$PMGNWPL,3402.77945,N,11750.83783,W,0227,M,WPT001,,a*1B\r\n$PMGNCMD,END*3D\r\n");
  const auto none = RunCli({"convert", "gpx2log", "trip.gpx"}, dir);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "wayferry-cli: trip.gpx holds no tracks: 1 waypoint.\n");
  // The command line names its kinds, then the keys; the window's message box says "This is a
  // receiver file ($PMGN sentences), not GPX: drop it on GPX." (WindowWords).
  const auto wrong = RunCli({"convert", "gpx2all", "trip.upt"}, dir);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.err,
            "wayferry-cli: trip.upt: this is a receiver file ($PMGN sentences), not "
            "GPX: convert it with upt2gpx: the key GPX.\n");

  // Two receiver files of one name, one GPX.
  std::filesystem::create_directories(dir.Path() / "a");
  std::filesystem::create_directories(dir.Path() / "b");
  std::filesystem::create_directories(dir.Path() / "out");
  WriteFile(dir / "a/day.log",
            "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*6B\r\n");
  WriteFile(dir / "b/day.log",
            "$PMGNTRK,3203.460,N,03512.350,E,00101,M,101530.00,A,,151226*6B\r\n");
  const auto joined = RunCli({"convert", "log2gpx", "a/day.log", "b/day.log", "-o", "out"}, dir);
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(joined.out, "out/day.gpx\n");
  const auto both = ReadFile(dir / "out/day.gpx").value_or("");
  EXPECT_EQ(std::count(both.begin(), both.end(), '\n') > 0, true);
  EXPECT_NE(both.find("lat=\"32.057600000\""), std::string::npos);
  EXPECT_NE(both.find("lat=\"32.057666667\""), std::string::npos);
}

// Check fix for receiver files to GPX that wrote an empty file, or left out a route and a track,
// and whose warnings named the wrong file: each kind writes all that a file holds, a file without
// a point writes nothing (so that the next conversion is not blocked), and in a batch each
// warning names its file.
TEST(Cli, ReceiverFilesToGpxKeepAllTheyHoldAndSayWhere) {
  TempDir dir;
  const std::string track = "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*77\r\n";
  WriteFile(dir / "walk.log", track + track);
  const auto walk = RunCli({"convert", "upt2gpx", "walk.log"}, dir);
  EXPECT_EQ(walk.status, 0) << walk.err;
  EXPECT_NE(ReadFile(dir / "walk.gpx").value_or("").find("<name>walk</name>"),
            std::string::npos);
  std::filesystem::remove(dir / "walk.gpx");

  WriteFile(dir / "empty.log", "$PMGNCMD,END*3D\r\n");
  const auto empty = RunCli({"convert", "log2gpx", "empty.log"}, dir);
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "wayferry-cli: empty.log holds no waypoint, geocache, route point or track point, only "
            "the sentences that frame one; a GPX of it would be empty, so none is written.\n");
  EXPECT_FALSE(test::Exists(dir / "empty.gpx"));

  WriteFile(dir / "trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,,a*27\r\nnot one\r\n");
  WriteFile(dir / "trip.rte",
            "$PMGNWPL,3204.456,N,03512.345,E,0000,M,B,,a*23\r\n"
            "$PMGNRTE,1,1,c,1,R,B,a,,a\r\n");
  WriteFile(dir / "trip.log", track + "junk\r\njunk\r\n");
  const auto trip = RunCli({"convert", "upt2gpx", "trip.upt", "trip.rte", "trip.log"}, dir);
  EXPECT_EQ(trip.status, 0) << trip.err;
  EXPECT_EQ(trip.out, "trip.gpx\n");
  EXPECT_EQ(trip.err,
            "wayferry-cli: trip.upt: warning: 1 line skipped (line 2): not a well-formed sentence "
            "of a receiver's files\n"
            "wayferry-cli: trip.log: warning: 2 lines skipped (lines 2, 3): not a well-formed "
            "sentence of a receiver's files\n"
            "wayferry-cli: trip.rte: warning: 1 sentence (line 2) with a wrong or missing "
            "checksum, kept\n");
  const std::string gpx = ReadFile(dir / "trip.gpx").value_or("");
  EXPECT_NE(gpx.find("<name>R</name>"), std::string::npos) << gpx;

  // A GPX file given to a kind that reads receiver files is named for what it is, with the kinds
  // that convert it.
  for (const std::string kind : {"upt2gpx", "log2txt"}) {
    const auto back = RunCli({"convert", kind, "trip.gpx", "-o", "back"}, dir);
    EXPECT_EQ(back.status, 1) << kind;
    EXPECT_EQ(back.err,
              "wayferry-cli: trip.gpx: this is XML, as GPX is, not a receiver file: convert a GPX "
              "file with gpx2upt, gpx2rte, gpx2log, gpx2gs or gpx2all: the key GPX.\n")
        << kind;
  }
  EXPECT_NE(gpx.find("<trk>"), std::string::npos) << gpx;
}

// Geocaches: a geocaching GPX to a geocache file and back, with what could not be kept said.
TEST(Cli, GeocacheKinds) {
  TempDir dir;
  WriteFile(dir / "caches.gpx", ReadFile(DataPath("geocaches.gpx")).value_or(""));
  const auto to = RunCli({"convert", "gpx2gs", "caches.gpx"}, dir);
  EXPECT_EQ(to.status, 0) << to.err;
  EXPECT_EQ(to.out, "caches.GS\n");
  EXPECT_EQ(ReadFile(dir / "caches.GS"), ReadFile(DataPath("geocaches.expected.GS")));
  for (const char* warning :
       {"caches.gpx: warning: 1 waypoint not written: they are no geocaches",
        "caches.gpx: warning: 1 hint cut to the 50 characters a receiver shows of a hint\n",
        "caches.gpx: warning: 5 logs, 5 descriptions, 3 attributes, 3 container sizes, 1 travel "
        "bug not kept: a receiver's geocache file has no place for them\n"}) {
    EXPECT_NE(to.err.find(warning), std::string::npos) << to.err;
  }
  // Back: the extension of two letters stays in the name, so the GPX read first is kept.
  const auto back = RunCli({"convert", "gs2gpx", "caches.GS"}, dir);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "caches.GS.gpx\n");
  EXPECT_EQ(back.err, "");
  EXPECT_NE(ReadFile(dir / "caches.GS.gpx").value_or("").find("<name>GC3UNKN</name>"),
            std::string::npos);

  WriteFile(dir / "plain.gpx",
            R"(<gpx xmlns="http://www.topografix.com/GPX/1/1"><wpt lat="1" lon="2"/></gpx>)");
  const auto none = RunCli({"convert", "gpx2gs", "plain.gpx"}, dir);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "wayferry-cli: plain.gpx holds no geocaches: 1 waypoint.\n");
  const auto wrong = RunCli({"convert", "txt2upt", "caches.GS"}, dir);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.err,
            "wayferry-cli: caches.GS: line 1: '$PMGNGEO,3146.700,N,03513.780,E,0000,F,GC1T0A1,"
            "Spring at the'... is not coordinate text: a line must look like 320327.360000 "
            "351220.700000 (the latitude's DDMM and seconds, one blank, the longitude's), or be "
            "blank; this is a receiver file ($PMGN sentences): convert it with gs2gpx: the key "
            "GPX.\n");
}

// The GPX key's conversion of a geocaching GPX: the caches to the geocache file alone, the other
// waypoints to the waypoint file; more than 200 caches are warned of, not refused.
TEST(Cli, AllOfAGeocachingGpx) {
  TempDir dir;
  WriteFile(dir / "caches.gpx", ReadFile(DataPath("geocaches.gpx")).value_or(""));
  const auto all = RunCli({"convert", "gpx2all", "caches.gpx"}, dir);
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, "caches.UPT\ncaches.GS\n");
  EXPECT_EQ(ReadFile(dir / "caches.GS"), ReadFile(DataPath("geocaches.expected.GS")));
  const auto waypoints = test::SplitLines(ReadFile(dir / "caches.UPT").value_or(""));
  ASSERT_EQ(waypoints.size(), 2u);
  EXPECT_TRUE(waypoints[0].starts_with("$PMGNWPL,4759.76600,N,00751.10200,E,0000,M,PK2MULT,"))
      << waypoints[0];

  std::string many = R"(<gpx xmlns="http://www.topografix.com/GPX/1/0">)";
  for (int i = 0; i < 201; ++i) {
    many += R"(<wpt lat="1" lon=")" + std::to_string(i / 1000.0) + R"("><name>GC)" +
            std::to_string(1000 + i) +
            R"(</name><c:cache xmlns:c="http://www.groundspeak.com/cache/1/0"><c:name>Cache</c:name>)"
            R"(</c:cache></wpt>)";
  }
  WriteFile(dir / "many.gpx", many + "</gpx>");
  const auto warned = RunCli({"convert", "gpx2all", "many.gpx"}, dir);
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_EQ(warned.out, "many.GS\n");
  EXPECT_EQ(test::SplitLines(ReadFile(dir / "many.GS").value_or("")).size(), 202u);
  EXPECT_EQ(warned.err,
            "wayferry-cli: many.gpx: warning: 201 geocaches in one file: receivers are reported to "
            "load no more than 200\n");
}

// Check fix for a GPX file's times, descriptions, numbers and other elements dropped without a
// word: every element the receiver's files have no place for is counted, element by element.
TEST(Cli, GpxToReceiverCountsEveryElementItDrops) {
  TempDir dir;
  WriteFile(dir / "all.gpx",
            "<?xml version=\"1.0\"?>\n"
            "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "<metadata><name>m</name></metadata>\n"
            "<wpt lat=\"32\" lon=\"35\"><ele>1</ele><time>2026-01-01T00:00:00Z</time>"
            "<magvar>1</magvar><geoidheight>2</geoidheight><name>A</name><cmt>c</cmt>"
            "<desc>d</desc><src>s</src><link href=\"http://x\"/><sym>a</sym><type>t</type>"
            "<fix>3d</fix><sat>5</sat><hdop>1</hdop><vdop>1</vdop><pdop>1</pdop>"
            "<ageofdgpsdata>1</ageofdgpsdata><dgpsid>1</dgpsid>"
            "<extensions><x:a xmlns:x=\"urn:x\"><x:b/></x:a></extensions></wpt>\n"
            "<rte><name>R</name><cmt>c</cmt><desc>d</desc><number>3</number>"
            "<rtept lat=\"32\" lon=\"35.1\"><time>2026-01-01T00:00:00Z</time><name>B</name>"
            "</rtept><extensions/></rte>\n"
            "<trk><name>T</name><number>1</number><trkseg><trkpt lat=\"32\" lon=\"35\">"
            "<name>p</name><speed>1</speed></trkpt></trkseg></trk>\n"
            "</gpx>\n");
  std::filesystem::create_directories(dir.Path() / "out");
  const auto result = RunCli({"convert", "gpx2all", "all.gpx", "-o", "out"}, dir);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find(
                "wayferry-cli: all.gpx: warning: 1 file detail, 1 magnetic variation, 1 geoid "
                "height, 2 descriptions, 1 source, 1 link, 1 type, 1 satellite count, 3 dilutions "
                "of precision, 2 DGPS details, 2 extensions elements, 1 waypoint time, 1 route "
                "comment, 1 route number, 1 route point time, 1 track number, 1 speed or course, 1 "
                "track point name dropped: a receiver's files have no place for them\n"),
            std::string::npos)
      << result.err;
}

// GPX to receiver files says in one warning what the receiver's limits changed, and warns of a
// file of more than 500 waypoints without refusing it.
TEST(Cli, GpxToReceiverSaysWhatTheReceiverCannotHold) {
  TempDir dir;
  const auto gpxOf = [](int waypoints) {
    std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
    gpx += "<wpt lat=\"50.94\" lon=\"6.96\"><name>Köln</name><sym>Museum</sym></wpt>";
    for (int i = 1; i < waypoints; ++i) {
      char longitude[16];
      std::snprintf(longitude, sizeof longitude, "35.%03d", i);
      gpx += "<wpt lat=\"31.8\" lon=\"" + std::string(longitude) +
             "\"><name>Spring in the wadi number " + std::to_string(i) +
             "</name><sym>Geocache</sym></wpt>";
    }
    return gpx + "</gpx>";
  };
  const std::string warning = "wayferry-cli: big.gpx: warning: ";
  const auto texts = [](int cut, int icons) {
    return "1 name transliterated, " + std::to_string(cut) + " cut to 20 characters, " +
           std::to_string(icons) +
           " icons unknown to the receiver set to a: a receiver's files hold names of at most 20 "
           "characters in ASCII, lines of at most 82 bytes and its own 42 icons\n";
  };
  const auto renamed = [](int names) {
    return std::to_string(names) +
           " names changed: each was another point's, and route sentences find waypoints by "
           "name\n";
  };

  WriteFile(dir / "big.gpx", gpxOf(500));
  const auto within = RunCli({"convert", "gpx2upt", "big.gpx"}, dir);
  EXPECT_EQ(within.status, 0);
  EXPECT_EQ(within.err, warning + texts(499, 499) + warning + renamed(498));

  WriteFile(dir / "big.gpx", gpxOf(501));
  const auto beyond = RunCli({"convert", "gpx2upt", "big.gpx", "--replace"}, dir);
  EXPECT_EQ(beyond.status, 0);
  EXPECT_EQ(beyond.err, warning + texts(500, 500) + warning +
                            "501 waypoints in one file: receivers are reported to load no more "
                            "than 500\n" +
                            warning + renamed(499));
  const auto upt = ReadFile(dir / "big.UPT").value_or("");
  EXPECT_EQ(std::count(upt.begin(), upt.end(), '\n'), 502);  // and the terminator
  EXPECT_NE(upt.find(",M,Koln,,y*"), std::string::npos);
}

// A route longer than the receiver's route: one route that keeps its shape, said in whole
// metres; --max-points sets the size (above 42 with a word on the receiver's limit); --split
// writes every point in parts named after the route.
TEST(Cli, LongRoutesSimplifiedOrSplit) {
  TempDir dir;
  WriteFile(dir / "hike.gpx", ReadFile(test::DataPath("route-hike-571.gpx")).value_or(""));
  const std::string warning = "wayferry-cli: hike.gpx: warning: ";
  const std::regex within(warning +
                          "route \"Hike\": 571 points simplified to (\\d+), within (\\d+) m of "
                          "the original\n");
  // "number,name" of each route of hike.RTE.
  const auto routesIn = [&dir]() {
    std::vector<std::string> routes;
    for (const std::string& line : test::SplitLines(ReadFile(dir / "hike.RTE").value_or(""))) {
      std::vector<std::string> fields(1);
      for (const char c : line) {
        if (c == ',') {
          fields.emplace_back();
        } else {
          fields.back() += c;
        }
      }
      if (fields[0] == "$PMGNRTE" && fields.size() > 5 && fields[2] == "1") {
        routes.push_back(fields[4] + "," + fields[5]);
      }
    }
    return routes;
  };

  const auto simplified = RunCli({"convert", "gpx2rte", "hike.gpx"}, dir);
  EXPECT_EQ(simplified.status, 0);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(simplified.err, match, within)) << simplified.err;
  EXPECT_EQ(match[1], "42");
  EXPECT_EQ(routesIn().size(), 1u);

  const auto sixty = RunCli({"convert", "gpx2rte", "hike.gpx", "--replace", "--max-points=60"}, dir);
  EXPECT_EQ(sixty.status, 0);
  ASSERT_TRUE(std::regex_search(sixty.err, match, within)) << sixty.err;
  EXPECT_EQ(match[1], "60");
  EXPECT_NE(sixty.err.find(warning + "a route of 60 waypoints: the receiver's limit on a route's "
                                     "waypoints is not documented"),
            std::string::npos)
      << sixty.err;

  const auto split = RunCli({"convert", "gpx2rte", "hike.gpx", "--replace", "--split"}, dir);
  EXPECT_EQ(split.status, 0);
  EXPECT_FALSE(std::regex_search(split.err, match, within)) << split.err;
  EXPECT_NE(split.err.find(warning + "1 route split: longer than 42 waypoints"), std::string::npos)
      << split.err;
  // 571 points in parts of 42 that share their ends: 14 routes.
  const auto parts = routesIn();
  ASSERT_EQ(parts.size(), 14u);
  EXPECT_EQ(parts[0], "1,Hike");
  EXPECT_EQ(parts[1], "2,Hike (2)");
  EXPECT_EQ(parts[13], "14,Hike (14)");
}

// A GPX of several tracks: a track log each, beside the first ("day.2.LOG"), names that another
// input of the batch ("day-2.gpx") does not take; into a folder with -o; -o FILE a usage error.
TEST(Cli, EachTrackHasATrackLogOfItsOwn) {
  TempDir dir;
  const auto tracks = [](int count) {
    std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
    for (int t = 0; t < count; ++t) {
      gpx += "<trk><trkseg><trkpt lat=\"3" + std::to_string(t) + "\" lon=\"35\"/></trkseg></trk>";
    }
    return gpx + "</gpx>";
  };
  WriteFile(dir / "day.gpx", tracks(2));
  WriteFile(dir / "day-2.gpx", tracks(1));
  const auto batch = RunCli({"convert", "gpx2log", "day.gpx", "day-2.gpx"}, dir);
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(batch.out, "day.LOG\nday.2.LOG\nday-2.LOG\n");
  EXPECT_NE(ReadFile(dir / "day.2.LOG").value_or("").find("$PMGNTRK,3100.000,N"), std::string::npos);

  std::filesystem::create_directory(dir / "out");
  const auto folder = RunCli({"convert", "gpx2log", "day.gpx", "-o", "out"}, dir);
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_EQ(folder.out, "out/day.LOG\nout/day.2.LOG\n");

  for (const char* output : {"one.LOG", "-"}) {
    const auto one = RunCli({"convert", "gpx2log", "day.gpx", "-o", output}, dir);
    EXPECT_EQ(one.status, 2) << output;  // a usage error
    EXPECT_NE(one.err.find("day.gpx holds 2 tracks, and a track log holds one"), std::string::npos)
        << one.err;
    EXPECT_NE(one.err.find("give -o a folder, or no -o"), std::string::npos) << one.err;
    EXPECT_FALSE(test::Exists(dir / "one.LOG"));
  }
}

// info of a GPX measures each track segment alone, never the gap between two segments or two
// tracks, and says the first and the last time with the digits the file writes.
TEST(Cli, InfoOfAGpxMeasuresEachSegmentAlone) {
  TempDir dir;
  WriteFile(dir / "two.gpx",
            "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
            "<trk><trkseg><trkpt lat=\"30\" lon=\"35\"><time>2026-12-15T08:00:00.500Z</time>"
            "</trkpt><trkpt lat=\"30.009\" lon=\"35\"/></trkseg>"
            "<trkseg><trkpt lat=\"40\" lon=\"35\"/><trkpt lat=\"40.009\" lon=\"35\"/></trkseg>"
            "</trk><trk><trkseg><trkpt lat=\"50\" lon=\"35\"/><trkpt lat=\"50.009\" lon=\"35\">"
            "<time>2026-12-15T09:00:01.00Z</time></trkpt></trkseg></trk></gpx>");
  const auto info = RunCli({"info", "two.gpx"}, dir);
  EXPECT_EQ(info.status, 0) << info.err;
  // Three stretches of about 1 km; the gaps between them are some 2,200 km.
  EXPECT_EQ(info.out.substr(0, info.out.find(", 30.00000")),
            "two.gpx: 6 points, 3.0 km, from 2026-12-15T08:00:00.500Z to 2026-12-15T09:00:01.00Z");
}

}  // namespace
}  // namespace wayferry
