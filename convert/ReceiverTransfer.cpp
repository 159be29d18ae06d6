// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverTransfer.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "convert/Errors.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

constexpr int kLastNumber = 9999;

// The first of "BASE.gpx", "BASE-2.gpx", ... in `prefix` (a folder and "/", or nothing for the
// current one) from number `first` on that names nothing; none when every one up to kLastNumber
// does.
std::optional<std::pair<std::string, int>> FreeGpxName(const std::string& prefix,
                                                       const std::string& base, int first) {
  for (int number = first; number <= kLastNumber; ++number) {
    const std::string name =
        prefix + base + (number > 1 ? "-" + std::to_string(number) : std::string()) + ".gpx";
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) return std::pair(name, number);
  }
  return std::nullopt;
}

}  // namespace

RunResult PullToGpx(ConversionRun& run, const ReceiverPointFile& file, const std::string& folder) {
  const std::string prefix =
      folder.empty() ? std::string() : folder.ends_with('/') ? folder : folder + "/";
  const std::string base(StemOf(file.relative));
  int number = 1;
  for (;;) {
    const auto free = FreeGpxName(prefix, base, number);
    if (!free) {
      throw EKept("every name from " + prefix + base + ".gpx to " + base + "-" +
                      std::to_string(kLastNumber) + ".gpx is taken",
                  file.path);
    }
    try {
      return run.Run({BatchItem{file.toGpx, file.path, free->first}});
    } catch (const EKept&) {
      number = free->second + 1;  // made since it was looked for: the next name
    }
  }
}

}  // namespace wayferry
