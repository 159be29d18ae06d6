// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The finder of the receiver's storage on folder trees: which trees of a mount table are
// receivers, their serial numbers, memory or card, the standard folders in the unit's language,
// folders made only when asked, and the files of points on them.
#include "convert/ReceiverStorage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/receiver/ReceiverTrees.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::MountLine;
using test::PutFile;
using test::PutFolder;
using test::TempDir;

constexpr std::string_view kUnitId = "Serial Number=01234567\r\n";

// ASCII text in UTF-16 with its byte-order mark.
std::string Utf16(std::string_view text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char c : text) {
    out += bigEndian ? '\0' : c;
    out += bigEndian ? c : '\0';
  }
  return out;
}

const Receiver* Found(const std::vector<Receiver>& receivers, const std::string& root) {
  const auto it = std::find_if(receivers.begin(), receivers.end(),
                               [&](const Receiver& r) { return r.root == root; });
  return it == receivers.end() ? nullptr : &*it;
}

std::string FolderName(const Receiver& receiver, StandardFolder folder) {
  return receiver.folderNames[static_cast<std::size_t>(folder)];
}

bool FolderExists(const Receiver& receiver, StandardFolder folder) {
  return receiver.folderExists[static_cast<std::size_t>(folder)];
}

TEST(MountTable, ReadsTheFieldsAndDecodesTheirEscapes) {
  const std::string text =
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      // No optional fields; a blank, a tab, a backslash and a line feed in the names.
      "40 22 8:17 /sub\\040dir /media/ana/NO\\040NAME\\011x\\134y\\012z rw - vfat "
      "/dev/disk/by-label/MY\\040CARD rw,fmask=0022\n"
      // Several optional fields; a backslash not followed by three octal digits stays.
      "41 22 0:40 / /mnt/a\\9b rw shared:2 master:1 propagate_from:1 - fuse.fusefat fusefat "
      "rw\n"
      "not a mount line\n"
      "42 22 0:41 / /mnt/no-separator rw shared:3 vfat /dev/sdc1 rw\n"
      "43 22 0:42 / /mnt/nothing-after - vfat\n"
      "\n"
      "44 22 179:1 / /mnt/last rw - vfat /dev/mmcblk0p1 rw";  // no final line end
  const std::vector<MountEntry> entries = ParseMountTable(text);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].mountPoint, "/");
  EXPECT_EQ(entries[0].type, "ext4");
  EXPECT_EQ(entries[1].device, "8:17");
  EXPECT_EQ(entries[1].root, "/sub dir");
  EXPECT_EQ(entries[1].mountPoint, "/media/ana/NO NAME\tx\\y\nz");
  EXPECT_EQ(entries[1].type, "vfat");
  EXPECT_EQ(entries[1].source, "/dev/disk/by-label/MY CARD");
  EXPECT_EQ(entries[2].mountPoint, "/mnt/a\\9b");
  EXPECT_EQ(entries[2].type, "fuse.fusefat");
  EXPECT_EQ(entries[2].source, "fusefat");
  EXPECT_EQ(entries[3].mountPoint, "/mnt/last");
  EXPECT_EQ(entries[3].source, "/dev/mmcblk0p1");
}

TEST(MountTable, LooksOnlyIntoTheFileSystemsACardIsMountedAs) {
  for (const char* type : {"vfat", "msdos", "exfat", "fuseblk", "fuse.fusefat", "fuse.fatfs"}) {
    EXPECT_TRUE(MayHoldReceiver(type)) << type;
  }
  for (const char* type :
       {"ext4", "nfs", "nfs4", "cifs", "fuse.sshfs", "proc", "sysfs", "tmpfs", "overlay", ""}) {
    EXPECT_FALSE(MayHoldReceiver(type)) << type;
  }
}

// Trees of the kinds a mount table may name, all in one table, and what the finder makes of each.
TEST(FindReceivers, TellsReceiversFromOtherTrees) {
  TempDir dir;
  const auto root = [&](const std::string& name) { return dir / name; };

  // The unit's storage, English.
  PutFile(root("english"), "USBTRANS/Unit_ID.dat", std::string(kUnitId));
  for (const char* folder : {"Background Maps", "Detail Maps", "Geocaches", "My POIs", "Regions",
                             "Route", "Track Logs"}) {
    PutFolder(root("english"), folder);
  }
  // A German unit: language.dat names the folders it has; Detailkarten does not exist, and no
  // Geocaches folder either.
  PutFile(root("german"), "USBTRANS/Unit_ID.dat", "Serial Number=7654321\r\n");
  PutFile(root("german"), "USBTRANS/language.dat",
          "BackgroundMaps=Hintergrundkarten\r\nDetailMaps=Detailkarten\r\nMyPOIs=Meine POIs\r\n"
          "Routes=Routen\r\nTrackLogs=Tracks\r\nGeocaches=Geocaches\r\n");
  for (const char* folder : {"Hintergrundkarten", "Meine POIs", "Routen", "Tracks"}) {
    PutFolder(root("german"), folder);
  }
  // A card prepared on a computer: the standard folders in other cases, no USBTRANS.
  PutFolder(root("card"), "track logs");
  PutFolder(root("card"), "ROUTE");
  // Only the hidden folder, in lower case, and no standard folder.
  PutFile(root("lower case"), "usbtrans/unit_id.dat", "SERIAL NUMBER=42\n");
  // The unit's storage in the computer's own SD slot.
  PutFile(root("sd slot"), "USBTRANS/Unit_ID.dat", std::string(kUnitId));
  // Not receivers: one standard folder, and a file named as one; an empty USBTRANS.
  PutFolder(root("documents"), "Track Logs");
  PutFile(root("documents"), "Route", "not a folder");
  PutFolder(root("documents"), "Photos");
  PutFolder(root("hidden only"), "USBTRANS");
  PutFolder(root("hidden only"), "My POIs");
  // A receiver tree on a file system that no card is mounted as.
  PutFile(root("on ext4"), "USBTRANS/Unit_ID.dat", std::string(kUnitId));

  const std::string table =
      MountLine("/", "ext4", "/dev/sda1", "8:1") + MountLine(root("english")) +
      MountLine(root("german"), "vfat", "/dev/sdc1", "8:33") +
      MountLine(root("card"), "vfat", "/dev/sdd1", "8:49") +
      MountLine(root("lower case"), "fuseblk", "/dev/sde1", "8:65") +
      MountLine(root("sd slot"), "vfat", "/dev/mmcblk0p1", "179:1") +
      MountLine(root("documents"), "vfat", "/dev/sdf1", "8:81") +
      MountLine(root("hidden only"), "vfat", "/dev/sdg1", "8:97") +
      MountLine(root("on ext4"), "ext4", "/dev/sdh1", "8:113") +
      MountLine(root("missing"), "vfat", "/dev/sdi1", "8:129") +
      // The English one again, bound at a second place: found once, at the first.
      MountLine(root("english again"), "vfat", "/dev/sdb1", "8:17");
  std::filesystem::create_directory_symlink(root("english"), root("english again"));
  const std::vector<Receiver> receivers = FindReceivers(table);

  std::vector<std::string> roots;
  for (const Receiver& receiver : receivers) roots.push_back(receiver.root);
  EXPECT_EQ(roots, (std::vector<std::string>{root("english"), root("german"), root("card"),
                                              root("lower case"), root("sd slot")}));

  struct Row {
    std::string name;
    std::optional<std::string> serial;
    ReceiverMedium medium;
    std::string routes, trackLogs, myPois, detailMaps;  // folder names
    bool routesExist, detailMapsExist;
  };
  const Row rows[] = {
      {"english", "01234567", ReceiverMedium::kUnknown, "Route", "Track Logs", "My POIs",
       "Detail Maps", true, true},
      {"german", "7654321", ReceiverMedium::kUnknown, "Routen", "Tracks", "Meine POIs",
       "Detail Maps", true, false},
      {"card", std::nullopt, ReceiverMedium::kCard, "ROUTE", "track logs", "My POIs",
       "Detail Maps", true, false},
      {"lower case", "42", ReceiverMedium::kUnknown, "Route", "Track Logs", "My POIs",
       "Detail Maps", false, false},
      {"sd slot", "01234567", ReceiverMedium::kCard, "Route", "Track Logs", "My POIs",
       "Detail Maps", false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Receiver* receiver = Found(receivers, root(row.name));
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->serialNumber, row.serial);
    EXPECT_EQ(receiver->hasUnitId, row.serial.has_value());
    EXPECT_EQ(receiver->medium, row.medium);
    EXPECT_EQ(FolderName(*receiver, StandardFolder::kRoutes), row.routes);
    EXPECT_EQ(FolderName(*receiver, StandardFolder::kTrackLogs), row.trackLogs);
    EXPECT_EQ(FolderName(*receiver, StandardFolder::kMyPois), row.myPois);
    EXPECT_EQ(FolderName(*receiver, StandardFolder::kDetailMaps), row.detailMaps);
    EXPECT_EQ(FolderExists(*receiver, StandardFolder::kRoutes), row.routesExist);
    EXPECT_EQ(FolderExists(*receiver, StandardFolder::kDetailMaps), row.detailMapsExist);
    EXPECT_EQ(StandardFolderPath(*receiver, StandardFolder::kRoutes),
              root(row.name) + "/" + row.routes);
  }
  EXPECT_EQ(Found(receivers, root("english"))->source, "/dev/sdb1");
  // Regions has no key in language.dat; the German tree has no such folder.
  EXPECT_EQ(FolderName(*Found(receivers, root("german")), StandardFolder::kRegions), "Regions");
  EXPECT_EQ(FolderName(*Found(receivers, root("german")), StandardFolder::kBackgroundMaps),
            "Hintergrundkarten");
}

// Unit_ID.dat and language.dat as they may be written: line ends, blanks, byte-order marks,
// keys in other spellings, encodings.
TEST(FindReceivers, ReadsTheKeyFilesAsTheyMayBeWritten) {
  struct Row {
    const char* name;
    std::string unitId;
    std::optional<std::string> serial;
  };
  const Row rows[] = {
      {"CR LF", "Serial Number=01234567\r\n", "01234567"},
      {"LF, another key first", "Model=eXplorist 500\nSerial Number=0042\n", "0042"},
      {"CR alone, first of two", "Serial Number=7\rSerial Number=8\r", "7"},
      {"BOM and blanks", "\xEF\xBB\xBF  Serial Number \t=  01234567 \r\n", "01234567"},
      {"no line end, other spelling", "SERIAL_NUMBER=99", "99"},
      {"UTF-16LE", Utf16("Serial Number=42\r\n", false), "42"},
      {"UTF-16BE", Utf16("Serial Number=42", true), "42"},
      {"empty value", "Serial Number=\r\n", std::nullopt},
      {"no equals sign", "Serial Number 01234567\r\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  TempDir dir;
  std::string table;
  int device = 0;  // each its own file system
  for (const Row& row : rows) {
    PutFile(dir / row.name, "USBTRANS/Unit_ID.dat", row.unitId);
    table += MountLine(dir / row.name, "vfat", "/dev/sdb1", "8:" + std::to_string(++device));
  }
  const std::vector<Receiver> receivers = FindReceivers(table);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Receiver* receiver = Found(receivers, dir / row.name);
    ASSERT_NE(receiver, nullptr);
    EXPECT_TRUE(receiver->hasUnitId);
    EXPECT_EQ(receiver->serialNumber, row.serial);
  }

  // language.dat: a Latin-1 name matches the folder the FAT driver shows in UTF-8; keys in any
  // case; a name that no folder has gives the English one, which exists here.
  PutFile(dir / "french", "USBTRANS/Unit_ID.dat", std::string(kUnitId));
  PutFile(dir / "french", "USBTRANS/LANGUAGE.DAT",
          "ROUTES = Itin\xE9raires\r\ntracklogs=Journaux\r\n");
  PutFolder(dir / "french", "Itin\xC3\xA9raires");
  PutFolder(dir / "french", "Track Logs");
  const Receiver french = ReceiverAt(dir / "french");
  EXPECT_EQ(FolderName(french, StandardFolder::kRoutes), "Itin\xC3\xA9raires");
  EXPECT_EQ(FolderName(french, StandardFolder::kTrackLogs), "Track Logs");
  EXPECT_TRUE(FolderExists(french, StandardFolder::kTrackLogs));
}

TEST(ReceiverAt, TakesAFolderThatLooksLikeAReceiverAndRefusesOthers) {
  TempDir dir;
  PutFolder(dir / "copy", "Track Logs");
  PutFolder(dir / "copy", "My POIs");
  PutFolder(dir / "one folder", "Track Logs");
  PutFile(dir.Path(), "a file", "x");

  const Receiver copy = ReceiverAt(dir / "copy/");
  EXPECT_EQ(copy.root, dir / "copy");
  EXPECT_EQ(copy.source, "");
  EXPECT_FALSE(copy.serialNumber);
  EXPECT_EQ(copy.medium, ReceiverMedium::kCard);

  try {
    ReceiverAt(dir / "one folder");
    ADD_FAILURE() << "a folder with one standard folder was taken";
  } catch (const ENotAReceiver& refused) {
    EXPECT_EQ(refused.File(), dir / "one folder");
    EXPECT_NE(refused.Message().find("neither USBTRANS/Unit_ID.dat nor two"), std::string::npos)
        << refused.Message();
  }
  EXPECT_THROW(ReceiverAt(dir / "a file"), ENotAReceiver);
  EXPECT_THROW(ReceiverAt(dir / "missing"), EInOutError);
}

TEST(StandardFolders, AreMadeOnlyWhenAFileIsWrittenToThem) {
  TempDir dir;
  PutFile(dir / "card", "USBTRANS/Unit_ID.dat", std::string(kUnitId));
  PutFolder(dir / "card", "TRACK LOGS");
  PutFile(dir / "german", "USBTRANS/Unit_ID.dat", std::string(kUnitId));
  PutFile(dir / "german", "USBTRANS/language.dat", "Routes=Routen\r\n");
  PutFolder(dir / "german", "Routen");
  const test::Listing before = test::ListFolder(dir / "card");

  const std::vector<Receiver> receivers =
      FindReceivers(MountLine(dir / "card") + MountLine(dir / "german", "vfat", "/dev/sdc1", "8:33"));
  ASSERT_EQ(receivers.size(), 2u);
  const Receiver& card = receivers[0];
  // Finding it wrote nothing.
  EXPECT_EQ(test::ListFolder(dir / "card"), before);
  const std::string geocaches = StandardFolderPath(card, StandardFolder::kGeocaches);
  EXPECT_EQ(geocaches, dir / "card/Geocaches");
  EXPECT_FALSE(test::Exists(geocaches));

  EXPECT_EQ(MakeStandardFolder(card, StandardFolder::kGeocaches), geocaches);
  struct stat info {};
  ASSERT_EQ(::stat(geocaches.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(MakeStandardFolder(card, StandardFolder::kGeocaches), geocaches);  // there already

  // The folder in its own spelling is the one written to; no second one is made.
  EXPECT_EQ(MakeStandardFolder(card, StandardFolder::kTrackLogs), dir / "card/TRACK LOGS");
  EXPECT_EQ(MakeStandardFolder(receivers[1], StandardFolder::kRoutes), dir / "german/Routen");
  test::Listing expected = before;
  expected["Geocaches"] = "<folder>";
  EXPECT_EQ(test::ListFolder(dir / "card"), expected);
  EXPECT_FALSE(test::Exists(dir / "german/Route"));

  // A file where the folder should be: the failure says so.
  PutFile(dir / "card", "My POIs", "a file");
  EXPECT_THROW(MakeStandardFolder(card, StandardFolder::kMyPois), EInOutError);
}

TEST(ReceiverPointFiles, AreTheWaypointRouteTrackAndGeocacheFilesInAnyFolder) {
  TempDir dir;
  const std::filesystem::path root = dir / "card";
  PutFile(root, "USBTRANS/Unit_ID.dat", std::string(kUnitId));
  PutFile(root, "USBTRANS/old.log", "hidden folder");
  PutFile(root, "Track Logs/Track 1.log", "");
  PutFile(root, "Track Logs/TRACK 2.LOG", "");
  PutFile(root, "Track Logs/._Track 1.log", "another system's shadow file");
  PutFile(root, "Track Logs/notes.txt", "");
  PutFile(root, "Route/walls.Rte", "");
  PutFile(root, "My POIs/walls.upt", "");
  PutFile(root, "Trips/2024/April/day.log", "");
  PutFile(root, "Detail Maps/israel.imi", "");
  PutFile(root, "loose.upt", "");
  PutFile(root, "Geocaches/Jerusalem.GS", "");
  PutFolder(root, "folder.log");
  std::filesystem::create_symlink(root / "loose.upt", root / "link.upt");

  std::vector<std::pair<std::string, std::string>> found;  // relative path, kind
  for (const ReceiverPointFile& file : ReceiverPointFiles(ReceiverAt(root.string()))) {
    EXPECT_EQ(file.path, (root / file.relative).string());
    found.emplace_back(file.relative, file.toGpx.Word());
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Geocaches/Jerusalem.GS", "gs2gpx"},  {"My POIs/walls.upt", "upt2gpx"},
      {"Route/walls.Rte", "rte2gpx"},
      {"Track Logs/TRACK 2.LOG", "log2gpx"},  {"Track Logs/Track 1.log", "log2gpx"},
      {"Trips/2024/April/day.log", "log2gpx"}, {"loose.upt", "upt2gpx"},
  };
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace wayferry
