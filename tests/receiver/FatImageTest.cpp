// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A receiver on a real FAT file system: an image made by mkfs.vfat and mounted through FUSE with
// fusefat (the kernel's own FAT driver needs privileges and a module that machines may lack).
// On FAT, names are found in any case and O_TMPFILE fails, so every output takes the hidden-name
// path and a rename. Skipped, saying why, where fusefat, dosfstools or FUSE are missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "convert/ConversionRun.h"
#include "convert/ReceiverStorage.h"
#include "tests/receiver/ReceiverTrees.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::MountLine;
using test::PutFile;
using test::PutFixture;
using test::ReadFile;
using test::TempDir;

// Runs a shell command, its output going to `log`; true when it exits 0.
bool Shell(const std::string& command, const std::string& log) {
  return std::system((command + " >'" + log + "' 2>&1 </dev/null").c_str()) == 0;
}

bool IsMounted(const std::string& mountPoint) {
  for (const MountEntry& mount : ParseMountTable(ReadSystemMountTable())) {
    if (mount.mountPoint == mountPoint) return true;
  }
  return false;
}

// A FAT image of a few megabytes in a scratch folder, mounted at "card mnt" beside it (a blank,
// which the mount table writes as \040) for the life of the object.
class FatImage {
 public:
  explicit FatImage(std::string_view size = "16M")
      : image_(dir_ / "card.img"), mountPoint_(dir_ / "card mnt"), log_(dir_ / "log") {
    if (std::system("command -v fusefat mkfs.vfat fusermount >/dev/null 2>&1") != 0) {
      problem_ = "fusefat, mkfs.vfat or fusermount is missing (apt-get install fusefat dosfstools)";
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      problem_ = "/dev/fuse cannot be opened: FUSE is not available here";
      return;
    }
    std::filesystem::create_directory(mountPoint_);
    if (!Shell("truncate -s " + std::string(size) + " '" + image_ + "' && mkfs.vfat '" + image_ + "'", log_)) {
      problem_ = "mkfs.vfat failed: " + ReadFile(log_).value_or("");
      return;
    }
    if (!Mount()) problem_ = "fusefat could not mount the image: " + ReadFile(log_).value_or("");
  }
  ~FatImage() { Unmount(); }
  FatImage(const FatImage&) = delete;
  FatImage& operator=(const FatImage&) = delete;

  const std::string& Problem() const { return problem_; }
  const std::string& MountPoint() const { return mountPoint_; }

  bool Mount() {
    if (!Shell("fusefat -o rw+ '" + image_ + "' '" + mountPoint_ + "'", log_)) return false;
    for (int wait = 0; wait < 100 && !IsMounted(mountPoint_); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    mounted_ = IsMounted(mountPoint_);
    return mounted_;
  }
  // Unmounts, waiting for fusefat to have written everything to the image.
  void Unmount() {
    if (!mounted_) return;
    for (int attempt = 0; attempt < 50 && IsMounted(mountPoint_); ++attempt) {
      Shell("fusermount -u '" + mountPoint_ + "'", log_);
      if (IsMounted(mountPoint_)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (IsMounted(mountPoint_)) Shell("fusermount -u -z '" + mountPoint_ + "'", log_);
    mounted_ = false;
  }

 private:
  TempDir dir_;
  std::string image_, mountPoint_, log_;
  std::string problem_;
  bool mounted_ = false;
};

TEST(FatImage, AReceiverOnFatIsFoundPulledFromAndWrittenOnto) {
  FatImage card;
  if (!card.Problem().empty()) GTEST_SKIP() << card.Problem();
  const std::string root = card.MountPoint();
  PutFile(root, "USBTRANS/Unit_ID.dat", "Serial Number=01234567\r\n");
  PutFixture(root, "TRACK LOGS/Track 1.log", "jerusalem.log");
  PutFixture(root, "TRACK LOGS/Track 2.log", "figures-walk.log");
  PutFixture(root, "Route/walls.rte", "jerusalem.rte");
  PutFixture(root, "My POIs/walls.upt", "jerusalem.upt");

  // Found through a mount table line naming it, and through the system's own.
  const std::string table = MountLine("/", "ext4", "/dev/sda1", "8:1") +
                            MountLine(root, "fuse.fusefat", "fusefat", "0:99");
  const std::vector<Receiver> receivers = FindReceivers(table);
  ASSERT_EQ(receivers.size(), 1u);
  const Receiver& receiver = receivers.front();
  EXPECT_EQ(receiver.root, root);
  EXPECT_EQ(receiver.serialNumber, "01234567");
  EXPECT_EQ(receiver.medium, ReceiverMedium::kUnknown);
  EXPECT_EQ(receiver.folderNames[static_cast<std::size_t>(StandardFolder::kTrackLogs)],
            "TRACK LOGS");
  bool inSystemTable = false;
  for (const Receiver& mounted : FindReceivers(ReadSystemMountTable())) {
    inSystemTable = inSystemTable || mounted.root == root;
  }
  EXPECT_TRUE(inSystemTable);
  // FAT itself finds names in any case.
  EXPECT_TRUE(test::Exists(root + "/usbtrans/unit_id.dat"));

  // Pulled: one GPX for each file, each the file's own conversion.
  TempDir gpx;
  const test::Outcome pulled = test::RunReceiver({"pull", gpx.Path().string()}, table);
  EXPECT_EQ(pulled.status, 0) << pulled.err;
  EXPECT_EQ(pulled.err, "");
  EXPECT_EQ(pulled.out, gpx / "walls.gpx\n" + gpx / "walls-2.gpx\n" + gpx / "Track 1.gpx\n" +
                            gpx / "Track 2.gpx\n");
  EXPECT_EQ(ReadFile(gpx / "walls.gpx"), test::ConvertedFixture("upt2gpx", "jerusalem.upt", "walls.upt"));
  EXPECT_EQ(ReadFile(gpx / "walls-2.gpx"), test::ConvertedFixture("rte2gpx", "jerusalem.rte", "walls.rte"));
  EXPECT_EQ(ReadFile(gpx / "Track 1.gpx"),
            test::ConvertedFixture("log2gpx", "jerusalem.log", "Track 1.log"));
  EXPECT_EQ(ReadFile(gpx / "Track 2.gpx"),
            test::ConvertedFixture("log2gpx", "figures-walk.log", "Track 2.log"));

  // Written onto it, synced, into its folder of tracks in the spelling the card has, and into a
  // standard folder that the writing makes.
  test::RunHarness harness;
  harness.run.SetSyncedOutputs(true);
  const std::string tracks = MakeStandardFolder(receiver, StandardFolder::kTrackLogs);
  EXPECT_EQ(tracks, root + "/TRACK LOGS");
  harness.run.Run(*ConversionKind::Named("gpx2log"), test::DataPath("jerusalem.gpx"),
                  tracks + "/day.LOG");
  const std::string geocaches = MakeStandardFolder(receiver, StandardFolder::kGeocaches);
  EXPECT_EQ(geocaches, root + "/Geocaches");
  harness.run.Run(*ConversionKind::Named("gpx2upt"), test::DataPath("gpx-hike.gpx"),
                  geocaches + "/hike.UPT");
  const test::Listing written = test::ListFolder(tracks);
  for (const auto& [name, bytes] : written) {
    EXPECT_FALSE(name.starts_with('.')) << "left behind: " << name;
  }
  EXPECT_EQ(written.size(), 3u);

  // All of it is in the image: unmounted and mounted again, the card holds it.
  card.Unmount();
  ASSERT_FALSE(IsMounted(root));
  ASSERT_TRUE(card.Mount());
  EXPECT_EQ(ReadFile(tracks + "/day.LOG"),
            test::ConvertedFixture("gpx2log", "jerusalem.gpx", "day.gpx"));
  EXPECT_EQ(ReadFile(geocaches + "/hike.UPT"), ReadFile(test::DataPath("gpx-hike.expected.UPT")));
  EXPECT_EQ(ReceiverPointFiles(ReceiverAt(root)).size(), 6u);
}

// A GPX of one track of `points` points.
std::string LongTrackGpx(int points) {
  std::string gpx =
      "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>long</name><trkseg>\n";
  for (int i = 0; i < points; ++i) {
    gpx += "<trkpt lat=\"31." + std::to_string(700000 + i) + "\" lon=\"35." +
           std::to_string(200000 + i) + "\"><ele>800</ele><time>2026-05-01T06:00:00Z</time>"
           "</trkpt>\n";
  }
  return gpx + "</trkseg></trk></gpx>\n";
}

TEST(FatImage, APushOntoAFullCardLeavesWhatItHeld) {
  FatImage card("1M");
  if (!card.Problem().empty()) GTEST_SKIP() << card.Problem();
  const std::string root = card.MountPoint();
  PutFile(root, "USBTRANS/Unit_ID.dat", "Serial Number=01234567\r\n");
  PutFixture(root, "Track Logs/long.log", "jerusalem.log");
  // Most of the card taken, so that a track log of 6,000 points (some 400 KB) cannot fit.
  PutFile(root, "Detail Maps/filler.imi", std::string(700 * 1024, 'x'));
  TempDir dir;
  PutFile(dir.Path(), "long.gpx", LongTrackGpx(6000));

  const test::Outcome full =
      test::RunReceiver({"push", "--replace", dir / "long.gpx", "--receiver", root}, "");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  // The kernel's FAT driver says ENOSPC; fusefat says EPERM, taken as access denied.
  EXPECT_TRUE(full.err.starts_with("wayferry-cli: " + root + "/Track Logs/long.log: "))
      << full.err;

  // The old track log whole, and no hidden file left, before and after the card is mounted again.
  for (int mounting = 0; mounting < 2; ++mounting) {
    SCOPED_TRACE(mounting == 0 ? "mounted" : "mounted again");
    const test::Listing tracks = test::ListFolder(root + "/Track Logs");
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks.begin()->first, "long.log");
    EXPECT_EQ(ReadFile(root + "/Track Logs/long.log"), ReadFile(test::DataPath("jerusalem.log")));
    card.Unmount();
    ASSERT_TRUE(card.Mount());
  }

  // With room again, the same push writes the whole file.
  std::filesystem::remove(root + "/Detail Maps/filler.imi");
  const test::Outcome pushed =
      test::RunReceiver({"push", "--replace", dir / "long.gpx", "--receiver", root}, "");
  EXPECT_EQ(pushed.status, 0) << pushed.err;
  EXPECT_EQ(pushed.out, root + "/Track Logs/long.log\n");  // the spelling the card has
  EXPECT_EQ(test::SplitLines(ReadFile(root + "/Track Logs/long.log").value()).size(), 6001u);
}

}  // namespace
}  // namespace wayferry
