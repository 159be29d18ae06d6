// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// "wayferry-cli receiver" and "receiver pull" on receivers built as folder trees and found
// through a mount table given to the command.
#include "cli/ReceiverCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/FileCommands.h"
#include "convert/ReceiverStorage.h"
#include "tests/receiver/ReceiverTrees.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::MountLine;
using test::Outcome;
using test::PutFile;
using test::PutFixture;
using test::PutFolder;
using test::ReadFile;
using test::RunReceiver;
using test::TempDir;

// What `info` prints for a file, with FILE shown as `name`.
std::string InfoLineOf(const std::string& path, const std::string& name) {
  const std::string_view args[] = {path};
  std::ostringstream out, err;
  EXPECT_EQ(cli::RunInfoCommand(args, out, err), 0) << err.str();
  std::string line = out.str();
  EXPECT_TRUE(line.starts_with(path + ": ")) << line;
  return name + line.substr(path.size());
}

// The receiver files of the tests: where each lies on the unit, and its fixture.
struct PlacedFile {
  const char* relative;
  const char* fixture;
};
constexpr PlacedFile kUnitFiles[] = {
    {"My POIs/walls.upt", "jerusalem.upt"},
    {"Route/walls.rte", "jerusalem.rte"},
    {"Track Logs/Track 1.log", "jerusalem.log"},
    {"Track Logs/Track 2.log", "figures-walk.log"},
};

// A unit's storage with two track logs, a route file and a waypoint file.
void MakeUnit(const std::filesystem::path& root) {
  PutFile(root, "USBTRANS/Unit_ID.dat", "Serial Number=01234567\r\n");
  for (const char* folder : {"Background Maps", "Detail Maps", "Geocaches", "Regions"}) {
    PutFolder(root, folder);
  }
  for (const PlacedFile& file : kUnitFiles) PutFixture(root, file.relative, file.fixture);
}

// A card with the standard folders and nothing in them.
void MakeEmptyCard(const std::filesystem::path& root) {
  PutFolder(root, "Track Logs");
  PutFolder(root, "Route");
}

// The lines of a fixture that start with `start`.
std::size_t SentencesOf(const std::string& fixture, std::string_view start) {
  std::size_t count = 0;
  for (const std::string& line : test::SplitLines(ReadFile(test::DataPath(fixture)).value())) {
    if (line.starts_with(start)) ++count;
  }
  return count;
}

// The waypoint names that the route sentences of a fixture give: route points.
std::size_t RoutePointsOf(const std::string& fixture) {
  std::size_t count = 0;
  for (const std::string& line : test::SplitLines(ReadFile(test::DataPath(fixture)).value())) {
    if (!line.starts_with("$PMGNRTE")) continue;
    std::vector<std::string> fields;
    std::istringstream in(line.substr(0, line.find('*')));
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    for (std::size_t i = 6; i < fields.size(); i += 2) count += fields[i].empty() ? 0 : 1;
  }
  return count;
}

// The points of one kind (-w, -r, -t) that GPSBabel reads from a GPX; -1 without GPSBabel.
long BabelCount(const std::string& gpx, const char* mode) {
  const std::string command =
      std::string("gpsbabel ") + mode + " -i gpx -f '" + gpx + "' -o unicsv -F - 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char block[4096];
  while (const std::size_t got = std::fread(block, 1, sizeof block, pipe)) text.append(block, got);
  if (::pclose(pipe) != 0) return -1;
  const auto lines = test::SplitLines(text);
  return lines.empty() ? 0 : static_cast<long>(lines.size()) - 1;  // after the header
}

bool HasGpsBabel() {
  return std::system("gpsbabel -V >/dev/null 2>&1") == 0;
}

TEST(ReceiverCommand, ListsEachReceiverAndWhatItsFoldersHold) {
  TempDir dir;
  MakeUnit(dir / "unit");
  MakeEmptyCard(dir / "card");
  const std::string table =
      MountLine(dir / "unit") + MountLine(dir / "card", "vfat", "/dev/mmcblk0p1", "179:1");

  std::string expected = dir / "unit" + ": serial number 01234567, memory or card unknown\n";
  std::string folder;
  for (const PlacedFile& file : kUnitFiles) {
    const std::string relative = file.relative;
    const std::string fileFolder = relative.substr(0, relative.find('/'));
    if (fileFolder != folder) expected += "  " + fileFolder + "/\n";
    folder = fileFolder;
    expected += "    " +
                InfoLineOf(dir / "unit" + "/" + relative, relative.substr(relative.find('/') + 1));
  }
  expected += dir / "card" + ": no serial number, card\n"
                             "  no waypoint files, route files, track logs or geocache files\n";

  const Outcome listed = RunReceiver({}, table);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, expected);
  EXPECT_EQ(listed.err, "");

  // A file that cannot be read is reported; the others are listed all the same.
  PutFile(dir / "unit", "Track Logs/broken.log", "not a receiver file\r\n");
  const Outcome broken = RunReceiver({"--receiver", dir / "unit"}, "");
  EXPECT_EQ(broken.status, 1);
  EXPECT_TRUE(broken.err.starts_with("wayferry-cli: " + dir / "unit/Track Logs/broken.log: "))
      << broken.err;
  EXPECT_NE(broken.out.find("    Track 1.log: 138 points"), std::string::npos) << broken.out;
  EXPECT_EQ(broken.out.find("broken.log"), std::string::npos) << broken.out;
}

TEST(ReceiverCommand, PullMakesAGpxOfEachFileAndReplacesNone) {
  TempDir dir;
  MakeUnit(dir / "unit");
  const std::string table = MountLine("/", "ext4", "/dev/sda1", "8:1") + MountLine(dir / "unit");
  PutFolder(dir.Path(), "gpx");
  PutFile(dir / "gpx", "Track 1.gpx", "the user's own");

  const Outcome pulled = RunReceiver({"pull", dir / "gpx"}, table);
  EXPECT_EQ(pulled.status, 0) << pulled.err;
  EXPECT_EQ(pulled.err, "");
  // In the order of the files' paths on the receiver; walls.upt and walls.rte each get a GPX.
  const std::string out = dir / "gpx";
  EXPECT_EQ(pulled.out, out + "/walls.gpx\n" + out + "/walls-2.gpx\n" + out +
                            "/Track 1-2.gpx\n" + out + "/Track 2.gpx\n");
  EXPECT_EQ(ReadFile(out + "/Track 1.gpx"), "the user's own");

  // Each GPX is the file's own conversion, as convert gives it.
  struct Row {
    const char* gpx;
    PlacedFile from;
    const char* kind;
    const char* babelMode;
    std::size_t points;
  };
  const Row rows[] = {
      {"walls.gpx", kUnitFiles[0], "upt2gpx", "-w", SentencesOf("jerusalem.upt", "$PMGNWPL")},
      {"walls-2.gpx", kUnitFiles[1], "rte2gpx", "-r", RoutePointsOf("jerusalem.rte")},
      {"Track 1-2.gpx", kUnitFiles[2], "log2gpx", "-t", SentencesOf("jerusalem.log", "$PMGNTRK")},
      {"Track 2.gpx", kUnitFiles[3], "log2gpx", "-t",
       SentencesOf("figures-walk.log", "$PMGNTRK")},
  };
  const bool babel = HasGpsBabel();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gpx);
    const std::string relative = row.from.relative;
    EXPECT_EQ(ReadFile(out + "/" + row.gpx),
              test::ConvertedFixture(row.kind, row.from.fixture,
                                     relative.substr(relative.find('/') + 1)));
    if (babel) {
      EXPECT_EQ(BabelCount(out + "/" + row.gpx, row.babelMode), static_cast<long>(row.points));
    }
  }
  if (!babel) std::puts("gpsbabel is not installed: the GPX counts were not checked");

  // Pulled again: new names, and every file of the first pull as it was.
  const test::Listing first = test::ListFolder(out);
  const Outcome again = RunReceiver({"pull", out + "/"}, table);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, out + "/walls-3.gpx\n" + out + "/walls-4.gpx\n" + out +
                           "/Track 1-3.gpx\n" + out + "/Track 2-2.gpx\n");
  const test::Listing second = test::ListFolder(out);
  for (const auto& [name, bytes] : first) EXPECT_EQ(second.at(name), bytes) << name;
  EXPECT_EQ(second.size(), first.size() + 4);
}

TEST(ReceiverCommand, PullIntoTheCurrentFolderByDefault) {
  TempDir dir;
  MakeUnit(dir / "unit");
  const auto pulled = test::RunCli({"receiver", "pull", "--receiver", dir / "unit"}, dir);
  EXPECT_EQ(pulled.status, 0) << pulled.err;
  EXPECT_EQ(pulled.out, "walls.gpx\nwalls-2.gpx\nTrack 1.gpx\nTrack 2.gpx\n");
  for (const char* name : {"walls.gpx", "walls-2.gpx", "Track 1.gpx", "Track 2.gpx"}) {
    EXPECT_TRUE(ReadFile(dir / name).value_or("").starts_with("<?xml")) << name;
  }
}

TEST(ReceiverCommand, PullWithSeveralReceiversListsThemAndStops) {
  TempDir dir;
  MakeUnit(dir / "unit");
  MakeEmptyCard(dir / "card");
  PutFolder(dir.Path(), "gpx");
  const std::string table =
      MountLine(dir / "unit") + MountLine(dir / "card", "vfat", "/dev/sdc1", "8:33");

  const Outcome several = RunReceiver({"pull", dir / "gpx"}, table);
  EXPECT_EQ(several.status, 2);
  EXPECT_EQ(several.out, "");
  EXPECT_EQ(several.err,
            "wayferry-cli: several receivers found; name the one to pull from with --receiver "
            "FOLDER:\n  " +
                dir / "unit" + ": serial number 01234567, memory or card unknown\n  " +
                dir / "card" + ": no serial number, card\n");
  EXPECT_TRUE(test::ListFolder(dir / "gpx").empty());

  // Named, one of them is pulled from.
  const Outcome named = RunReceiver({"pull", dir / "gpx", "--receiver=" + dir / "unit"}, table);
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(test::ListFolder(dir / "gpx").size(), std::size(kUnitFiles));

  // Listing them is no error.
  EXPECT_EQ(RunReceiver({}, table).status, 0);
}

TEST(ReceiverCommand, SaysSoWhenNoReceiverIsFound) {
  TempDir dir;
  PutFolder(dir / "documents", "Track Logs");
  const std::string table =
      MountLine("/", "ext4", "/dev/sda1", "8:1") + MountLine(dir / "documents");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, std::vector<std::string>{"pull", dir.Path().string()}}) {
    const Outcome none = RunReceiver(words, table);
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(none.err.starts_with("wayferry-cli: no receiver found: ")) << none.err;
    EXPECT_NE(none.err.find("--receiver FOLDER"), std::string::npos) << none.err;
  }
}

TEST(ReceiverCommand, RefusesAFolderThatIsNoReceiver) {
  TempDir dir;
  MakeUnit(dir / "unit");
  PutFolder(dir / "documents", "Track Logs");
  PutFolder(dir / "documents", "Photos");
  PutFolder(dir.Path(), "gpx");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--receiver", dir / "documents"},
        std::vector<std::string>{"pull", dir / "gpx", "--receiver", dir / "documents"}}) {
    // The receiver found in the mount table does not stand in for the folder named.
    const Outcome refused = RunReceiver(words, MountLine(dir / "unit"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "wayferry-cli: " + dir / "documents" +
                               ": not a receiver's storage: it holds neither "
                               "USBTRANS/Unit_ID.dat nor two of the receiver's folders, "
                               "which are Background Maps, Detail Maps, Geocaches, My POIs, "
                               "Regions, Route and Track Logs.\n");
  }
  EXPECT_TRUE(test::ListFolder(dir / "gpx").empty());
  const Outcome missing = RunReceiver({"--receiver", dir / "missing"}, "");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "wayferry-cli: " + dir / "missing" + ": File not found.\n");
}

TEST(ReceiverCommand, RefusesWordsItDoesNotTake) {
  TempDir dir;
  PutFile(dir.Path(), "a file", "");
  const std::vector<std::string> rows[] = {
      {"push"},
      {"push", "trip.gpx", "--kind", "upt2gpx"},
      {"push", "trip.gpx", "--kind"},
      {"pull", "--replace"},
      {"pull", dir.Path().string(), dir.Path().string()},
      {"pull", dir / "missing"},
      {"pull", dir / "a file"},
      {"--receiver"},
      {"--receiver="},
      {"--replace"},
      {"-x", "pull"},
  };
  for (const auto& words : rows) {
    const Outcome refused = RunReceiver(words, "");
    EXPECT_EQ(refused.status, 2) << words.front();
    EXPECT_NE(refused.err.find("usage: wayferry-cli receiver [--receiver FOLDER]\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  // "--" ends the options: a folder named "--receiver" is pull's DIR.
  PutFolder(dir.Path(), "--receiver");
  EXPECT_EQ(RunReceiver({"pull", "--", dir / "--receiver"}, "").status, 1);  // no receiver
}

// The receiver's folders after a push: every file under the root, by its relative path, but
// USBTRANS.
test::Listing FilesOn(const std::filesystem::path& root) {
  test::Listing files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_regular_file() && !relative.starts_with("USBTRANS")) {
      files[relative] = ReadFile(entry.path().string()).value();
    }
  }
  return files;
}

TEST(ReceiverCommand, PushPutsEachFileIntoItsFolder) {
  TempDir dir;
  // A unit that speaks German: its route and track folders have their German names; My POIs is
  // missing and is made.
  PutFile(dir / "unit", "USBTRANS/Unit_ID.dat", "Serial Number=01234567\r\n");
  PutFile(dir / "unit", "USBTRANS/language.dat", "Routes=Routen\r\nTrackLogs=Tracks\r\n");
  PutFolder(dir / "unit", "Routen");
  PutFolder(dir / "unit", "Tracks");
  PutFixture(dir.Path(), "in/gpx-hike.gpx", "gpx-hike.gpx");
  PutFixture(dir.Path(), "in/walls.upt", "jerusalem.upt");
  PutFile(dir.Path(), "in/lf.log", "$PMGNTRK,3146.050,N,03513.550,E,00100,M,070000.00,A,,010105*72\n");
  PutFixture(dir.Path(), "in/way.txt", "route-text.txt");

  const Outcome pushed =
      RunReceiver({"push", dir / "in/gpx-hike.gpx", dir / "in/walls.upt", dir / "in/lf.log",
                   "--receiver", dir / "unit"},
                  "");
  EXPECT_EQ(pushed.status, 0) << pushed.err;
  const std::string unit = dir / "unit";
  EXPECT_EQ(pushed.out, unit + "/My POIs/gpx-hike.UPT\n" + unit + "/Routen/gpx-hike.RTE\n" + unit +
                            "/Tracks/gpx-hike.LOG\n" + unit + "/Tracks/gpx-hike.2.LOG\n" + unit +
                            "/My POIs/walls.upt\n" + unit +
                            "/Tracks/lf.log\n");
  const test::Listing files = FilesOn(dir / "unit");
  EXPECT_EQ(files.size(), 6u);
  // The GPX as gpx2all converts it; receiver files copied, their lines ended in CR LF.
  EXPECT_EQ(files.at("My POIs/gpx-hike.UPT"), ReadFile(test::DataPath("gpx-hike.expected.UPT")));
  EXPECT_EQ(files.at("Routen/gpx-hike.RTE"), ReadFile(test::DataPath("gpx-hike.expected.RTE")));
  EXPECT_EQ(files.at("Tracks/gpx-hike.LOG"), ReadFile(test::DataPath("gpx-hike.expected.LOG")));
  EXPECT_EQ(files.at("Tracks/gpx-hike.2.LOG"),
            ReadFile(test::DataPath("gpx-hike.expected.2.LOG")));
  EXPECT_EQ(files.at("My POIs/walls.upt"), ReadFile(test::DataPath("jerusalem.upt")));
  EXPECT_EQ(files.at("Tracks/lf.log"),
            "$PMGNTRK,3146.050,N,03513.550,E,00100,M,070000.00,A,,010105*72\r\n");

  // Coordinate text goes by the kind given, and is refused without one.
  const Outcome text = RunReceiver({"push", dir / "in/way.txt", "--receiver", unit}, "");
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.err, "wayferry-cli: " + dir / "in/way.txt" +
                          ": coordinate text could become waypoints or a route: give --kind "
                          "txt2upt or --kind txt2rte.\n");
  const Outcome route =
      RunReceiver({"push", "--kind", "txt2rte", dir / "in/way.txt", "--receiver", unit}, "");
  EXPECT_EQ(route.status, 0) << route.err;
  EXPECT_EQ(route.out, unit + "/Routen/way.RTE\n");
  // Its names take their letter from the clock; its points are those convert gives.
  const auto pointsOf = [](const std::string& path) {
    const std::string_view args[] = {path};
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunPointsCommand(args, out, err), 0) << err.str();
    return out.str();
  };
  PutFile(dir.Path(), "converted/way.RTE",
          test::ConvertedFixture("txt2rte", "route-text.txt", "way.txt"));
  EXPECT_EQ(pointsOf(unit + "/Routen/way.RTE"), pointsOf(dir / "converted/way.RTE"));

  // Nothing is left in the private folder the conversions wrote to.
  EXPECT_EQ(FilesOn(dir / "unit").size(), 7u);
}

TEST(ReceiverCommand, PushKeepsAFileOnTheReceiverUnlessToldToReplaceIt) {
  TempDir dir;
  MakeUnit(dir / "unit");
  const std::string unit = dir / "unit";
  // The same name in another case is the same file on FAT.
  PutFile(dir / "unit", "Route/GPX-HIKE.rte", "the unit's own");
  PutFixture(dir.Path(), "gpx-hike.gpx", "gpx-hike.gpx");
  const std::string table = MountLine(unit);

  const Outcome kept = RunReceiver({"push", dir / "gpx-hike.gpx"}, table);
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.out, unit + "/My POIs/gpx-hike.UPT\n" + unit + "/Track Logs/gpx-hike.LOG\n" +
                          unit + "/Track Logs/gpx-hike.2.LOG\n");
  // After the conversion's warnings, the file kept.
  EXPECT_TRUE(kept.err.ends_with("\nwayferry-cli: " + unit +
                                 "/Route/GPX-HIKE.rte exists on the receiver; it was kept "
                                 "(--replace replaces it)\n"))
      << kept.err;
  EXPECT_EQ(ReadFile(unit + "/Route/GPX-HIKE.rte"), "the unit's own");
  EXPECT_FALSE(test::Exists(unit + "/Route/gpx-hike.RTE"));

  const Outcome replaced = RunReceiver({"push", "--replace", dir / "gpx-hike.gpx"}, table);
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(ReadFile(unit + "/Route/GPX-HIKE.rte"), ReadFile(test::DataPath("gpx-hike.expected.RTE")));
  EXPECT_EQ(test::ListFolder(unit + "/Route").size(), 2u);  // GPX-HIKE.rte and walls.rte

  // With several receivers, none is written to.
  MakeEmptyCard(dir / "card");
  const Outcome several =
      RunReceiver({"push", dir / "gpx-hike.gpx"}, table + MountLine(dir / "card", "vfat", "/dev/sdc1", "8:33"));
  EXPECT_EQ(several.status, 2);
  EXPECT_TRUE(several.err.starts_with("wayferry-cli: several receivers found; name the one to "
                                      "push to with --receiver FOLDER:\n"))
      << several.err;
  EXPECT_TRUE(test::ListFolder(dir / "card/Route").empty());

  // A file push cannot take, and one that fails, are said; the next still goes.
  PutFile(dir.Path(), "notes.doc", "");
  PutFile(dir.Path(), "broken.gpx", "<gpx");
  const Outcome mixed =
      RunReceiver({"push", dir / "notes.doc", dir / "broken.gpx", test::DataPath("jerusalem.rte")},
                  table);
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.out, unit + "/Route/jerusalem.rte\n");
  EXPECT_NE(mixed.err.find("notes.doc: push takes GPX files"), std::string::npos) << mixed.err;
  EXPECT_NE(mixed.err.find("broken.gpx: "), std::string::npos) << mixed.err;
}

// Geocache files come off the receiver as GPX and go onto it into Geocaches, the caches of a
// geocaching GPX there and its other waypoints into My POIs.
TEST(ReceiverCommand, GeocacheFilesArePulledAndPushed) {
  TempDir dir;
  MakeUnit(dir / "unit");
  PutFixture(dir / "unit", "Geocaches/caches.gs", "geocaches.expected.GS");
  const std::string unit = dir / "unit";
  PutFolder(dir.Path(), "gpx");
  const Outcome pulled = RunReceiver({"pull", dir / "gpx", "--receiver", unit}, "");
  EXPECT_EQ(pulled.status, 0) << pulled.err;
  EXPECT_TRUE(pulled.out.starts_with(dir / "gpx/caches.gpx\n")) << pulled.out;
  EXPECT_EQ(ReadFile(dir / "gpx/caches.gpx"),
            test::ConvertedFixture("gs2gpx", "geocaches.expected.GS", "caches.gs"));

  PutFixture(dir.Path(), "in/geocaches.gpx", "geocaches.gpx");
  const Outcome pushed = RunReceiver({"push", dir / "in/geocaches.gpx", "--receiver", unit}, "");
  EXPECT_EQ(pushed.status, 0) << pushed.err;
  EXPECT_EQ(pushed.out, unit + "/My POIs/geocaches.UPT\n" + unit + "/Geocaches/geocaches.GS\n");
  EXPECT_EQ(ReadFile(unit + "/Geocaches/geocaches.GS"),
            ReadFile(test::DataPath("geocaches.expected.GS")));
}

TEST(ReceiverCommand, AnswersHelp) {
  TempDir dir;
  const auto help = test::RunCli({"receiver", "--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("wayferry-cli receiver [--receiver FOLDER]\n"
                                   "wayferry-cli receiver pull [DIR] [--receiver FOLDER]\n"))
      << help.out;
  const auto all = test::RunCli({"--help"}, dir);
  EXPECT_NE(all.out.find(cli::ReceiverHelp()), std::string::npos);
}

}  // namespace
}  // namespace wayferry
