// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Finding the receiver's storage. The facts come from the receiver maker's communication notes
// for third-party programs (the USBTRANS files and the standard folders) and from the kernel's
// documentation of /proc/<pid>/mountinfo (proc(5)); the choices where they say nothing are the
// header's.
#include "convert/ReceiverStorage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "convert/FileSystem.h"
#include "convert/TextFile.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

using files::RaiseFor;
using files::UniqueFd;

constexpr std::array<std::string_view, kStandardFolderCount> kEnglishNames = {
    "Background Maps", "Detail Maps", "Geocaches", "My POIs", "Regions", "Route", "Track Logs",
};

// The keys of language.dat, as KeyOf writes them (lower case, no blanks), and their folders.
// Regions has none.
constexpr std::pair<std::string_view, StandardFolder> kLanguageKeys[] = {
    {"backgroundmaps", StandardFolder::kBackgroundMaps},
    {"detailmaps", StandardFolder::kDetailMaps},
    {"mypois", StandardFolder::kMyPois},
    {"routes", StandardFolder::kRoutes},
    {"tracklogs", StandardFolder::kTrackLogs},
    {"geocaches", StandardFolder::kGeocaches},
};

constexpr std::string_view kHiddenFolder = "USBTRANS";
constexpr std::string_view kUnitIdFile = "Unit_ID.dat";
constexpr std::string_view kLanguageFile = "language.dat";
constexpr std::string_view kSerialNumberKey = "serialnumber";

// The major number of the kernel's MMC/SD block devices (mmcblk).
constexpr std::string_view kMmcMajor = "179";

// Of two folders, standard folders count for a receiver's storage from this many on.
constexpr int kStandardFoldersOfAReceiver = 2;

// How deep ReceiverPointFiles looks below the root, and how much of a USBTRANS file is read.
constexpr int kMaxFolderDepth = 16;
constexpr std::size_t kMaxKeyFileBytes = 64 * 1024;

constexpr ConversionKind KindNamed(std::string_view word) {
  const std::optional<ConversionKind> kind = ConversionKind::Named(word);
  if (!kind) throw "no conversion kind of that name";
  return *kind;
}

// The receiver's files of points, by their extension in lower case, and the kind that converts
// each to GPX.
struct PointFileKind {
  std::string_view extension;
  ConversionKind toGpx;
};
constexpr PointFileKind kPointFileKinds[] = {
    {"upt", KindNamed("upt2gpx")},
    {"rte", KindNamed("rte2gpx")},
    {"log", KindNamed("log2gpx")},
    {"gs", KindNamed("gs2gpx")},
};

// The standard folder of each receiver file, by its extension in lower case.
constexpr std::pair<std::string_view, StandardFolder> kFolderOfExtension[] = {
    {"upt", StandardFolder::kMyPois},
    {"rte", StandardFolder::kRoutes},
    {"log", StandardFolder::kTrackLogs},
    {"gs", StandardFolder::kGeocaches},
};

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal as FAT compares names: A-Z and a-z alike, every other byte as it is.
bool SameNameOnFat(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// ---------------------------------------------------------------------------------------------
// Text of the USBTRANS files

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 text after its byte-order mark, as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  const auto unit = [&](std::size_t i) -> std::uint32_t {
    const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    return (std::uint32_t{hi} << 8) | lo;
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = unit(i);
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                             : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A value as the FAT driver shows names: UTF-8 as it is, anything else read as Latin-1.
std::string AsUtf8(std::string_view value) {
  if (IsUtf8(value)) return std::string(value);
  std::string out;
  for (const char c : value) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// A key as compared: lower case, without blanks and underscores ("Serial Number" and
// "SERIAL_NUMBER" are "serialnumber").
std::string KeyOf(std::string_view key) {
  std::string out;
  for (const char c : key) {
    if (!IsBlank(c) && c != '_') out += LowerAscii(c);
  }
  return out;
}

// The KEY=value lines of a USBTRANS file, by KeyOf(KEY); the first of a key counts.
std::map<std::string, std::string> KeyValues(std::string_view bytes) {
  std::string text;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    text = Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
  } else {
    text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  }
  std::map<std::string, std::string> values;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = KeyOf(line.substr(0, equals));
    if (key.empty()) continue;
    values.try_emplace(key, AsUtf8(Trimmed(line.substr(equals + 1))));
  }
  return values;
}

// Up to kMaxKeyFileBytes of a file; nothing when it cannot be read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) return std::nullopt;
  std::string bytes(kMaxKeyFileBytes, '\0');
  std::size_t size = 0;
  while (size < bytes.size()) {
    const ssize_t got = ::read(fd.Get(), bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  bytes.resize(size);
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// Folders

struct Entry {
  std::string name;
  bool folder = false;   // a directory (not a link to one)
  bool regular = false;  // a regular file (not a link to one)
};

// The entries of a folder but "." and "..", sorted by name byte by byte; the errno when it cannot
// be read.
std::pair<std::vector<Entry>, int> ListEntries(const std::string& folder) {
  std::vector<Entry> entries;
  DIR* const dir = ::opendir(folder.c_str());
  if (dir == nullptr) return {entries, errno};
  while (const dirent* const item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    Entry entry{std::string(name)};
    unsigned char type = item->d_type;
    if (type == DT_UNKNOWN) {
      struct stat info {};
      if (::lstat((folder + "/" + entry.name).c_str(), &info) == 0) {
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
      }
    }
    entry.folder = type == DT_DIR;
    entry.regular = type == DT_REG;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return {entries, 0};
}

// The spelling under which `entries` hold `name` (a folder, or a regular file), as FAT finds it:
// the exact spelling first, else the first of another case.
std::optional<std::string> FindEntry(const std::vector<Entry>& entries, std::string_view name,
                                     bool folder) {
  const Entry* found = nullptr;
  for (const Entry& entry : entries) {
    if (!(folder ? entry.folder : entry.regular) || !SameNameOnFat(entry.name, name)) continue;
    if (entry.name == name) return entry.name;
    if (found == nullptr) found = &entry;
  }
  if (found == nullptr) return std::nullopt;
  return found->name;
}

std::string Joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// Makes the names in a folder durable on its storage. A folder that cannot be opened, or a file
// system that cannot sync one (EINVAL), is left to the system.
void SyncFolder(const std::string& folder) {
  UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd && ::fsync(fd.Get()) != 0 && errno != EINVAL) RaiseFor(errno, folder);
}

// What a root folder holds of a receiver's storage; nothing when it is not one. `entries` are the
// root's.
std::optional<Receiver> Probe(const std::string& root, const std::vector<Entry>& entries) {
  Receiver receiver;
  receiver.root = root;
  while (receiver.root.size() > 1 && receiver.root.back() == '/') receiver.root.pop_back();

  std::map<std::string, std::string> languageNames;
  if (const auto hidden = FindEntry(entries, kHiddenFolder, true)) {
    const std::string hiddenPath = Joined(receiver.root, *hidden);
    const std::vector<Entry> hiddenEntries = ListEntries(hiddenPath).first;
    if (const auto unitId = FindEntry(hiddenEntries, kUnitIdFile, false)) {
      receiver.hasUnitId = true;
      if (const auto bytes = ReadSmallFile(Joined(hiddenPath, *unitId))) {
        const auto values = KeyValues(*bytes);
        const auto serial = values.find(std::string(kSerialNumberKey));
        if (serial != values.end() && !serial->second.empty()) {
          receiver.serialNumber = serial->second;
        }
      }
    }
    if (const auto language = FindEntry(hiddenEntries, kLanguageFile, false)) {
      if (const auto bytes = ReadSmallFile(Joined(hiddenPath, *language))) {
        languageNames = KeyValues(*bytes);
      }
    }
  }

  int englishFolders = 0;
  for (std::size_t i = 0; i < kStandardFolderCount; ++i) {
    const std::optional<std::string> english = FindEntry(entries, kEnglishNames[i], true);
    if (english) ++englishFolders;
    std::optional<std::string> local;
    for (const auto& [key, folder] : kLanguageKeys) {
      if (static_cast<std::size_t>(folder) != i) continue;
      const auto named = languageNames.find(std::string(key));
      if (named != languageNames.end() && !named->second.empty()) {
        local = FindEntry(entries, named->second, true);
      }
    }
    const std::optional<std::string>& existing = local ? local : english;
    receiver.folderExists[i] = existing.has_value();
    receiver.folderNames[i] = existing ? *existing : std::string(kEnglishNames[i]);
  }
  if (!receiver.hasUnitId && englishFolders < kStandardFoldersOfAReceiver) return std::nullopt;
  if (!receiver.hasUnitId) receiver.medium = ReceiverMedium::kCard;
  return receiver;
}

std::string DecodedField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

void CollectPointFiles(const std::string& root, const std::string& relative, int depth,
                       std::vector<ReceiverPointFile>& files) {
  const std::string folder = relative.empty() ? root : Joined(root, relative);
  for (const Entry& entry : ListEntries(folder).first) {
    if (entry.name.starts_with('.')) continue;
    if (relative.empty() && SameNameOnFat(entry.name, kHiddenFolder)) continue;
    const std::string path = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (entry.folder) {
      if (depth < kMaxFolderDepth) CollectPointFiles(root, path, depth + 1, files);
      continue;
    }
    if (!entry.regular) continue;
    const std::string extension = FileExtension(entry.name);
    for (const PointFileKind& kind : kPointFileKinds) {
      if (kind.extension == extension) {
        files.push_back({Joined(root, path), path, kind.toGpx});
        break;
      }
    }
  }
}

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::vector<std::string_view> fields;
    for (std::size_t start = 0; start < line.size();) {
      const std::size_t blank = line.find(' ', start);
      const std::size_t stop = blank == std::string_view::npos ? line.size() : blank;
      if (stop > start) fields.push_back(line.substr(start, stop - start));
      start = stop + 1;
    }
    // id, parent, device, root, mount point, options, optional fields..., "-", type, source.
    const auto separator = std::find(fields.begin() + std::min<std::size_t>(fields.size(), 6),
                                     fields.end(), std::string_view("-"));
    if (fields.size() < 6 || fields.end() - separator < 3) continue;
    entries.push_back({std::string(fields[2]), DecodedField(fields[3]), DecodedField(fields[4]),
                       DecodedField(separator[1]), DecodedField(separator[2])});
  }
  return entries;
}

std::string ReadSystemMountTable() {
  UniqueFd fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  if (!fd) return {};
  std::string text;
  char block[16384];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

bool MayHoldReceiver(std::string_view type) {
  if (type == "vfat" || type == "msdos" || type == "exfat" || type == "fuseblk") return true;
  return type.starts_with("fuse.") && type.find("fat") != std::string_view::npos;
}

std::string_view EnglishFolderName(StandardFolder folder) {
  return kEnglishNames[static_cast<std::size_t>(folder)];
}

std::string_view MediumName(ReceiverMedium medium) {
  return medium == ReceiverMedium::kCard ? "card" : "unknown";
}

std::vector<Receiver> FindReceivers(std::string_view mountTable) {
  std::vector<Receiver> receivers;
  std::set<std::pair<std::string, std::string>> found;  // device and root
  for (const MountEntry& mount : ParseMountTable(mountTable)) {
    if (!MayHoldReceiver(mount.type) || found.contains({mount.device, mount.root})) continue;
    const auto [entries, error] = ListEntries(mount.mountPoint);
    if (error != 0) continue;
    std::optional<Receiver> receiver = Probe(mount.mountPoint, entries);
    if (!receiver) continue;
    receiver->source = mount.source;
    if (mount.source.starts_with("/dev/mmcblk") ||
        mount.device.substr(0, mount.device.find(':')) == kMmcMajor) {
      receiver->medium = ReceiverMedium::kCard;
    }
    found.insert({mount.device, mount.root});
    receivers.push_back(std::move(*receiver));
  }
  return receivers;
}

Receiver ReceiverAt(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) RaiseFor(errno, folder);
  if (!S_ISDIR(info.st_mode)) throw ENotAReceiver("not a folder", folder);
  const auto [entries, error] = ListEntries(folder);
  if (error != 0) RaiseFor(error, folder);
  std::optional<Receiver> receiver = Probe(folder, entries);
  if (!receiver) {
    std::string names;
    for (std::size_t i = 0; i < kEnglishNames.size(); ++i) {
      names += i == 0 ? "" : i + 1 == kEnglishNames.size() ? " and " : ", ";
      names += kEnglishNames[i];
    }
    throw ENotAReceiver("not a receiver's storage: it holds neither USBTRANS/Unit_ID.dat nor two "
                        "of the receiver's folders, which are " +
                            names,
                        folder);
  }
  return *receiver;
}

std::string StandardFolderPath(const Receiver& receiver, StandardFolder folder) {
  return Joined(receiver.root, receiver.folderNames[static_cast<std::size_t>(folder)]);
}

std::string MakeStandardFolder(const Receiver& receiver, StandardFolder folder) {
  const std::string path = StandardFolderPath(receiver, folder);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return path;
  if (::mkdir(path.c_str(), 0777) != 0) {
    const int error = errno;
    // Made meanwhile, or there in another case on a FAT card: a folder all the same.
    if (error != EEXIST || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      RaiseFor(error, path);
    }
    return path;
  }
  SyncFolder(receiver.root);
  return path;
}

std::vector<ReceiverPointFile> ReceiverPointFiles(const Receiver& receiver) {
  std::vector<ReceiverPointFile> files;
  CollectPointFiles(receiver.root, "", 0, files);
  std::sort(files.begin(), files.end(), [](const ReceiverPointFile& a, const ReceiverPointFile& b) {
    return a.relative < b.relative;
  });
  return files;
}

std::optional<StandardFolder> FolderForFile(std::string_view name) {
  const std::string extension = FileExtension(name);
  for (const auto& [known, folder] : kFolderOfExtension) {
    if (known == extension) return folder;
  }
  return std::nullopt;
}

std::string PlaceOnReceiver(const Receiver& receiver, const std::string& file, bool replace) {
  const std::string_view name = FileNameOf(file);
  const std::optional<StandardFolder> folder = FolderForFile(name);
  if (!folder) {
    throw EWrongKind(std::string(name) +
                         " is no receiver file: only waypoint files (*.upt), route files (*.rte), "
                         "track logs (*.log) and geocache files (*.gs) go onto the receiver",
                     file);
  }
  InTextFile in;
  in.Assign(file);
  in.Reset();  // before the folder is made: a file that cannot be read leaves the receiver as it was
  const std::string folderPath = MakeStandardFolder(receiver, *folder);
  const auto [entries, error] = ListEntries(folderPath);
  if (error != 0) RaiseFor(error, folderPath);
  const std::optional<std::string> existing = FindEntry(entries, name, false);
  const std::string target = Joined(folderPath, existing.value_or(std::string(name)));
  if (existing && !replace) {
    throw EKept(target + " exists on the receiver; it was kept", target);
  }
  OutTextFile out(OutTextFile::NewFile::kHiddenName);
  out.SetSynced(true);
  out.Assign(target);
  try {
    out.Rewrite();
    while (!in.Eof()) out.WriteLine(in.ReadLine());
    out.Close();
  } catch (...) {
    out.Discard();
    throw;
  }
  in.Close();
  return target;
}

}  // namespace wayferry
