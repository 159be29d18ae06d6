// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver's storage as the computer sees it: which mounted file systems are a receiver's
// memory or card, its serial number, its standard folders, and the files of points on it.
//
// A receiver in file-transfer mode shows its internal memory or its SD card (one at a time) to
// the computer as a USB mass-storage drive with a FAT file system; a card may also sit in the
// computer's own card reader. The receiver's maker tells programs to know such storage by the
// hidden folder USBTRANS holding Unit_ID.dat, or, failing that, by the standard folders the
// receiver makes on a card, which are named in English:
//
//   Background Maps (*.mgi)   Detail Maps (*.imi)   Geocaches (*.gs)   My POIs (*.upt)
//   Regions (*.rgn)           Route (*.rte)         Track Logs (*.log)
//
// Storage is a receiver's when its root holds USBTRANS/Unit_ID.dat, or at least two of these
// folders. Files may lie in any folder; the standard ones are where the receiver looks first.
//
// USBTRANS holds two files of "KEY=value" lines:
//   Unit_ID.dat    Serial Number=01234567      the serial number of the unit the storage was last
//                                              in (the unit writes it onto each card put in it)
//   language.dat   Routes=Routen               the standard folders' names in the unit's
//                  TrackLogs=Tracks            language; keys BackgroundMaps, DetailMaps, MyPOIs,
//                                              Routes, TrackLogs, Geocaches
// Both are read leniently: LF, CR LF or CR line ends, a UTF-8 byte-order mark, blanks around
// keys, "=" and values, and keys in any case and with or without their blanks ("SerialNumber");
// a UTF-16 file (by its byte-order mark) is read as UTF-16, and a value that is not UTF-8 as
// Latin-1, so that it can be matched against the names the FAT driver shows (UTF-8). A line
// without "=" is ignored; of a key given twice, the first counts.
//
// Names on the storage are matched as FAT matches them: letters A-Z without regard to case, every
// other byte as it is, so "usbtrans/unit_id.dat" and "TRACK LOGS" are found. Where a folder tree
// on a case-sensitive file system holds several spellings of one name, the exact spelling is
// taken, else the first in byte order.
//
// A standard folder's name is the one language.dat gives when a folder of that name exists, else
// the English one (in the spelling the storage has, when it exists). A missing folder is made
// only when a file is written to it (MakeStandardFolder), under the English name.
//
// Memory or card: the finder says "card" for storage the computer's own SD/MMC reader serves (a
// mount source /dev/mmcblk..., or the MMC block device's major number 179), and for storage that
// has the standard folders but no USBTRANS/Unit_ID.dat (the unit keeps that file in its own
// memory and writes it onto every card put in it, so storage without it has not been the memory
// of a unit). Otherwise, a USB drive being the unit's memory or its card alike, it says unknown.
//
// Nothing here blocks on an unreachable network share: only the file systems a FAT card or drive
// is mounted as are looked into (MayHoldReceiver).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ConversionKinds.h"
#include "convert/Errors.h"

namespace wayferry {

// One line of a mount table in the format of /proc/self/mountinfo:
//   36 35 8:17 / /media/ana/EXPLORIST rw,nosuid shared:1 - vfat /dev/sdb1 rw,fmask=0022
//   (id, parent id, major:minor, root, mount point, options, optional fields, "-", type, source,
//   super options). The root, the mount point and the source have a blank, a tab, a line feed and
//   a backslash written as \040, \011, \012 and \134; they are held decoded.
struct MountEntry {
  std::string device;      // "8:17": the file system's device number, major:minor
  std::string root;        // the folder of the file system that is mounted: "/" for all of it
  std::string mountPoint;  // "/media/ana/EXPLORIST"
  std::string type;        // "vfat", "fuse.fusefat"
  std::string source;      // "/dev/sdb1"
};

// The entries of a mount table's text; malformed lines are left out.
std::vector<MountEntry> ParseMountTable(std::string_view text);

// The text of this process's mount table, /proc/self/mountinfo; empty when it cannot be read.
std::string ReadSystemMountTable();

// True for the file system types a receiver's storage is mounted as: the kernel's FAT drivers
// (vfat, msdos), exFAT, and FUSE drivers of block devices and FAT images (fuseblk, fuse.*fat*).
bool MayHoldReceiver(std::string_view fileSystemType);

// The receiver's standard folders.
enum class StandardFolder {
  kBackgroundMaps,
  kDetailMaps,
  kGeocaches,
  kMyPois,
  kRegions,
  kRoutes,
  kTrackLogs,
};
inline constexpr std::size_t kStandardFolderCount = 7;

// "Background Maps", "Detail Maps", "Geocaches", "My POIs", "Regions", "Route", "Track Logs".
std::string_view EnglishFolderName(StandardFolder folder);

// Whether the storage is the unit's internal memory or a card, as far as the computer can tell.
enum class ReceiverMedium {
  kUnknown,  // a USB drive of the unit, which shows its memory and its card alike
  kCard,     // served by the computer's own card reader, or never the memory of a unit
};

// "card", "unknown".
std::string_view MediumName(ReceiverMedium medium);

struct Receiver {
  std::string root;    // the mount point or the folder named, without a final "/"
  std::string source;  // the mount source ("/dev/sdb1"); empty for a folder named directly
  std::optional<std::string> serialNumber;  // from USBTRANS/Unit_ID.dat, when it gives one
  bool hasUnitId = false;                   // USBTRANS/Unit_ID.dat exists
  ReceiverMedium medium = ReceiverMedium::kUnknown;
  // Each standard folder's name under the root (in StandardFolder's order): the folder's own
  // spelling when it exists, else the English name it gets when it is made.
  std::array<std::string, kStandardFolderCount> folderNames;
  std::array<bool, kStandardFolderCount> folderExists{};
};

// Raised by ReceiverAt for a folder that does not look like a receiver's storage; its message
// says why without naming the folder, which File() gives.
class ENotAReceiver : public Exception {
 public:
  using Exception::Exception;
};

// The receivers among the mounts of `mountTable` (the text of /proc/self/mountinfo), in its
// order. A file system mounted at several places (the same device and root) is found once, at
// the first. Only mounts of the types of MayHoldReceiver are looked into.
std::vector<Receiver> FindReceivers(std::string_view mountTable);

// The receiver whose root is `folder`, mounted or not (a copy of a card on the computer's disk
// will do). Raises EInOutError when the folder cannot be read, ENotAReceiver when it is no folder
// or holds neither USBTRANS/Unit_ID.dat nor two of the standard folders.
Receiver ReceiverAt(const std::string& folder);

// The path of a standard folder, whether it exists or not: root + "/" + its name.
std::string StandardFolderPath(const Receiver& receiver, StandardFolder folder);

// The path of a standard folder, made first when missing (under its English name) and the root's
// new entry synced to the storage, so that a file written into it and synced is found after an
// unplug. Raises EInOutError when it cannot be made.
std::string MakeStandardFolder(const Receiver& receiver, StandardFolder folder);

// A file of points on a receiver.
struct ReceiverPointFile {
  std::string path;      // root + "/" + relative
  std::string relative;  // its path under the root: "Track Logs/Track 1.log"
  ConversionKind toGpx;  // the conversion kind that makes a GPX of it
};

// Every file of points on the receiver, in any folder (the hidden USBTRANS folder, names that
// start with "." and symbolic links aside), by its extension in any case: waypoint files (*.upt),
// route files (*.rte), track logs (*.log) and geocache files (*.gs). Sorted by relative path, byte
// by byte. Folders that cannot be read are passed over.
std::vector<ReceiverPointFile> ReceiverPointFiles(const Receiver& receiver);

// The standard folder a receiver file goes into by its extension, in any case: waypoint files
// (*.upt) My POIs, route files (*.rte) Route, track logs (*.log) Track Logs, geocache files
// (*.gs) Geocaches; none for other files.
std::optional<StandardFolder> FolderForFile(std::string_view name);

// Copies the receiver file `file` (on the computer) into its standard folder on the receiver,
// under its own file name, the folder made when missing. The copy takes its name in one step
// once it is whole and synced with its folder (OutTextFile), so that a full card or an unplug
// leaves either the whole file or none, and the receiver may be unplugged once this returns. The
// copy's lines end in CR LF, as the receiver writes them. Returns the path written. Raises EKept,
// before anything is written, when the folder holds a file of that name (as FAT finds it, in any
// case) and `replace` is false; EWrongKind for a file that is no receiver file; EInOutError when
// it cannot be read or written.
std::string PlaceOnReceiver(const Receiver& receiver, const std::string& file, bool replace);

}  // namespace wayferry
