// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Shared pieces of the core tests: a scratch folder, whole-file reads and writes, and the lists
// and clock that a conversion run is given.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/ConversionRun.h"
#include "tests/support/FixedClock.h"

namespace wayferry::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "wayferry-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    // Reachable by an unprivileged user too (the access tests drop to one when run as root).
    ::chmod(path_.c_str(), 0777);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Every entry of a folder (the CLI runner's own files aside): a regular file by its bytes (a large
// one by its size and a hash of them, which keeps a failure's report short), a symbolic link by
// its target, anything else by its kind. Tests compare a folder before and after a run that must
// leave it as it was.
using Listing = std::map<std::string, std::string>;

inline Listing ListFolder(const std::filesystem::path& folder) {
  Listing listing;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == ".stdin" || name == ".stdout" || name == ".stderr") continue;
    if (entry.is_symlink()) {
      listing[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::string bytes = ReadFile(entry.path().string()).value_or("<unreadable>");
      if (bytes.size() > 4096) {
        bytes = std::to_string(bytes.size()) + " bytes, hash " +
                std::to_string(std::hash<std::string>{}(bytes));
      }
      listing[name] = std::move(bytes);
    } else {
      listing[name] = entry.is_directory() ? "<folder>" : "<special>";
    }
  }
  return listing;
}

// The lines of a text, without their LF or CR LF ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Sets an environment variable for the life of the object; the old value, or its absence, comes
// back however the test leaves (a failed ASSERT included).
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnvironment() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Switches the process's LC_NUMERIC for the life of the object, when the locale is installed.
class ScopedNumericLocale {
 public:
  explicit ScopedNumericLocale(const char* name) {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    previous_ = current != nullptr ? current : "C";
    active_ = std::setlocale(LC_NUMERIC, name) != nullptr;
  }
  ~ScopedNumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
  ScopedNumericLocale(const ScopedNumericLocale&) = delete;
  ScopedNumericLocale& operator=(const ScopedNumericLocale&) = delete;
  bool Active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

// The fixtures folder of the source tree.
inline std::string DataPath(const std::string& name) {
  return std::string(WAYFERRY_TEST_DATA) + "/" + name;
}

class RecordingList final : public LineList {
 public:
  std::vector<std::string> lines;
  int clears = 0;
  void Clear() override {
    lines.clear();
    ++clears;
  }
  void Add(std::string_view line) override { lines.emplace_back(line); }
};

// A run with recording lists and a fixed clock (letter K, date 12/15/26).
struct RunHarness {
  RecordingList listBox1, listBox2, listBox3;
  FixedClock clock{'K', "12/15/26"};
  ConversionRun run{listBox1, listBox2, listBox3, clock};

  RunResult Convert(ConversionKind kind, const std::string& input,
                    const std::optional<std::string>& output = std::nullopt) {
    return run.Run(kind, input, output);
  }
};

// Lines joined with CR LF after each, as the writer ends them.
inline std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace wayferry::test
