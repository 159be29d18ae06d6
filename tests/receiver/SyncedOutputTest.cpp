// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Outputs written onto a receiver are synced before the program says they are written, in the
// order that keeps them whole: the new content reaches the storage before a name leads to it, and
// the folder, which holds the new name, after. An ordinary output pays for no sync at all. The
// system calls are watched with strace on a small program that writes one output
// (SyncedWriteProbe.cpp); without strace, or where it may not trace, the test is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::TempDir;

struct Traced {
  int status = -1;    // the probe's exit status, as strace passes it on
  std::string calls;  // strace's lines
  std::string err;    // strace's and the probe's standard error
};

Traced TraceProbe(const std::vector<std::string>& words, const TempDir& dir) {
  const std::string log = dir / ".calls", err = dir / ".probe-err";
  std::vector<std::string> argv = {
      "strace", "-f", "-qq", "-y", "-o", log, "-e", "signal=none", "-e",
      "trace=fsync,fdatasync,syncfs,sync,sync_file_range,rename,renameat,renameat2,link,linkat",
      WAYFERRY_SYNC_PROBE};
  argv.insert(argv.end(), words.begin(), words.end());
  const pid_t child = ::fork();
  if (child == 0) {
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(errFd, 2);
    std::vector<char*> pointers;
    for (std::string& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    ::execvp("strace", pointers.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Traced traced;
  traced.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  traced.calls = test::ReadFile(log).value_or("");
  traced.err = test::ReadFile(err).value_or("");
  std::filesystem::remove(log);
  std::filesystem::remove(err);
  return traced;
}

// A system call of the trace that syncs or names a file.
struct Call {
  enum Kind { kSync, kName } kind;
  std::string path;    // the synced descriptor's file, or the name given
  std::string source;  // the name a rename takes the file from; empty for a link of a descriptor
};

std::vector<Call> CallsOf(const std::string& lines) {
  static const std::regex line(R"(^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+))");
  static const std::regex descriptor(R"(^\d+<([^>]*)>)");
  static const std::regex quoted(R"re("([^"]*)"[^"]*$)re");
  std::vector<Call> calls;
  for (const std::string& text : test::SplitLines(lines)) {
    std::smatch match, part;
    if (!std::regex_search(text, match, line) || match[3] != "0") continue;
    const std::string name = match[1], args = match[2];
    if (name.find("sync") != std::string::npos) {
      calls.push_back({Call::kSync, std::regex_search(args, part, descriptor) ? part[1].str()
                                                                              : std::string(),
                       std::string()});
    } else if (std::regex_search(args, part, quoted)) {
      static const std::regex first(R"re(^"([^"]*)")re");
      std::smatch from;
      const bool renamed = name.starts_with("rename") && std::regex_search(args, from, first);
      calls.push_back({Call::kName, part[1], renamed ? from[1].str() : std::string()});
    }
  }
  return calls;
}

bool IsHidden(const std::string& path) {
  return std::filesystem::path(path).filename().string().starts_with('.');
}

TEST(SyncedOutput, ReachesTheStorageBeforeItsNameAndTheFolderAfter) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace is not installed (scripts/setup-deps.sh installs it)";
  }
  struct Row {
    const char* name;
    std::vector<std::string> words;  // the probe's, before the output
    bool existing;                   // the output exists before: it is replaced
    std::vector<std::string> outputs;
  };
  const std::vector<std::string> trip = {"trip.UPT"};
  // gpx-hike.gpx holds two tracks: a track log each.
  const std::vector<std::string> hike = {"hike.UPT", "hike.RTE", "hike.LOG", "hike.2.LOG"};
  const Row rows[] = {
      {"unnamed new file, synced", {"unnamed", "synced"}, false, trip},
      {"unnamed file replacing, synced", {"unnamed", "synced"}, true, trip},
      {"hidden name, synced", {"hidden", "synced"}, false, trip},
      {"hidden name replacing, synced", {"hidden", "synced"}, true, trip},
      {"a run's four outputs, synced", {"gpx2all", "synced"}, false, hike},
      {"unnamed, ordinary", {"unnamed", "plain"}, true, trip},
      {"hidden name, ordinary", {"hidden", "plain"}, false, trip},
      {"a run's four outputs, ordinary", {"gpx2all", "plain"}, false, hike},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string folder = std::filesystem::canonical(dir.Path()).string();
    if (row.existing) test::WriteFile(folder + "/" + row.outputs.front(), "old");
    std::vector<std::string> words = row.words;
    if (words.front() == "gpx2all") {
      words.push_back(folder + "/hike.gpx");
      words.push_back(test::DataPath("gpx-hike.gpx"));
    } else {
      words.push_back(folder + "/" + row.outputs.front());
    }
    const Traced traced = TraceProbe(words, dir);
    if (traced.status != 0 && traced.calls.empty()) {
      GTEST_SKIP() << "strace could not trace here: " << traced.err;
    }
    ASSERT_EQ(traced.status, 0) << traced.err;
    for (const std::string& output : row.outputs) {
      EXPECT_NE(test::ReadFile(folder + "/" + output).value_or("old"), "old") << output;
    }

    const bool synced = row.words[1] == "synced";
    const std::vector<Call> calls = CallsOf(traced.calls);
    std::vector<std::string> named;  // the outputs' own names, in the order given
    bool contentSynced = false;      // of a file without a name, since the last one was named
    std::set<std::string> syncedHidden;  // hidden files whose content is synced
    bool folderPending = false;      // an output was named and its folder not yet synced
    for (const Call& call : calls) {
      if (call.kind == Call::kName) {
        // A hidden file renamed: its content synced under that name, or before it was given one.
        const bool wasSynced =
            call.source.empty() ? contentSynced : syncedHidden.contains(call.source);
        EXPECT_EQ(wasSynced, synced) << "named without its content synced: " << call.path;
        if (IsHidden(call.path) && wasSynced) syncedHidden.insert(call.path);
        contentSynced = false;
        if (!IsHidden(call.path)) {
          named.push_back(std::filesystem::path(call.path).filename().string());
          EXPECT_EQ(std::filesystem::path(call.path).parent_path(), folder);
          folderPending = true;
        }
      } else {
        EXPECT_TRUE(synced) << "an ordinary output synced " << call.path;
        if (call.path == folder) {
          EXPECT_TRUE(folderPending) << "the folder synced before the name was given";
          folderPending = false;
        } else {
          EXPECT_FALSE(folderPending) << "the last output's folder not synced: " << call.path;
          EXPECT_NE(call.path.find(folder + "/"), std::string::npos) << call.path;
          if (IsHidden(call.path)) {
            syncedHidden.insert(call.path);
          } else {
            contentSynced = true;
          }
        }
      }
    }
    EXPECT_FALSE(folderPending && synced) << "the folder of the last output was not synced";
    std::vector<std::string> expected = row.outputs;
    std::sort(expected.begin(), expected.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, expected) << traced.calls;
  }
}

}  // namespace
}  // namespace wayferry
