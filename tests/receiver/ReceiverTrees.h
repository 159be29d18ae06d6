// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Receivers built as folder trees for the tests, and the mount table lines that name them.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ReceiverCommand.h"
#include "tests/support/TestSupport.h"

namespace wayferry::test {

// Writes `bytes` to root/relative, making the folders on the way.
inline void PutFile(const std::filesystem::path& root, const std::string& relative,
                    const std::string& bytes) {
  const std::filesystem::path path = root / relative;
  std::filesystem::create_directories(path.parent_path());
  WriteFile(path.string(), bytes);
}

// Copies the fixture `name` of tests/data to root/relative, making the folders on the way.
inline void PutFixture(const std::filesystem::path& root, const std::string& relative,
                       const std::string& name) {
  PutFile(root, relative, ReadFile(DataPath(name)).value());
}

// What the conversion `kind` ("log2gpx") writes of the fixture `fixture` named `name`, as
// `convert` gives it.
inline std::string ConvertedFixture(std::string_view kind, const std::string& fixture,
                                    const std::string& name) {
  TempDir alone;
  PutFixture(alone.Path(), name, fixture);
  RunHarness harness;
  harness.run.Run(ConversionKind::Named(kind).value(), alone / name, alone / "converted");
  return ReadFile(alone / "converted").value_or("");
}

inline void PutFolder(const std::filesystem::path& root, const std::string& relative) {
  std::filesystem::create_directories(root / relative);
}

// A field of a mount table line, with a blank, a tab, a line feed and a backslash written as
// the kernel writes them: \040, \011, \012, \134.
inline std::string MountField(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case ' ': out += "\\040"; break;
      case '\t': out += "\\011"; break;
      case '\n': out += "\\012"; break;
      case '\\': out += "\\134"; break;
      default: out += c;
    }
  }
  return out;
}

// A line of /proc/self/mountinfo that mounts a file system of `type` from `source` at
// `mountPoint`.
inline std::string MountLine(const std::string& mountPoint, std::string_view type = "vfat",
                             std::string_view source = "/dev/sdb1",
                             std::string_view device = "8:17", std::string_view root = "/") {
  return "40 25 " + std::string(device) + " " + MountField(root) + " " + MountField(mountPoint) +
         " rw,nosuid,nodev,relatime shared:300 - " + std::string(type) + " " +
         MountField(source) +
         " rw,uid=1000,gid=1000,fmask=0022,dmask=0022,codepage=437,iocharset=utf8\n";
}

// What "wayferry-cli receiver WORDS..." did, run in this process on the mount table given.
struct Outcome {
  int status = -1;
  std::string out, err;
};

inline Outcome RunReceiver(const std::vector<std::string>& words, const std::string& mountTable) {
  const std::vector<std::string_view> args(words.begin(), words.end());
  std::ostringstream out, err;
  Outcome outcome;
  outcome.status = cli::RunReceiverCommand(args, mountTable, out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

}  // namespace wayferry::test
