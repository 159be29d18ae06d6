// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A run replaces its output in one step: a run that fails, however it fails, leaves the output's
// folder exactly as it was (no half-written output, no stray file); outputs that a rename would
// not replace as meant (links, devices) are written in place. Each case runs through the
// command-line converter and through the conversion run, and compares the whole folder, names and
// bytes, before and after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include "tests/support/CliRunner.h"
#include "convert/Errors.h"
#include "convert/TextFile.h"

namespace wayferry {
namespace {

using test::CliOptions;
using test::CliResult;
using test::ListFolder;
using test::Listing;
using test::ReadFile;
using test::RunCli;
using test::RunHarness;
using test::TempDir;
using test::WriteFile;

// The error box text of a run in this process, or "" when it completes.
std::string RunFailure(ConversionKind kind, const std::string& input,
                       const std::optional<std::string>& output = std::nullopt) {
  try {
    RunHarness harness;
    harness.Convert(kind, input, output);
  } catch (const Exception& error) {
    return ErrorBoxText(error.Message());
  }
  return "";
}

const std::string kGoodRoute =
    "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D\r\n"
    "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,,a*09\r\n$PMGNCMD,END*3D\r\n";

// Track points enough to fill `bytes` (each line 64 bytes with its line end).
void WriteTrackLog(const std::string& path, std::size_t bytes) {
  const std::string line = "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*6B\r\n";
  std::string block;
  for (int i = 0; i < 4096; ++i) block += line;
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < bytes; written += block.size()) {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

struct FailingCase {
  const char* name;
  std::function<void(const TempDir& dir)> setUp;
  std::vector<std::string> args;  // after "convert"; the same paths for the in-process run
  ConversionKind kind;
  std::string message;
  std::string cliError;       // what the command line says on standard error
  bool unprivileged = false;  // the failure needs a user whom permissions bind
};

// Check fix for a failing run emptying the previous output and leaving a partial file (a route
// file without its route sentences and terminator, which the receiver may load).
TEST(OutputReplacement, AFailedRunLeavesTheFolderAsItWas) {
  const FailingCase cases[] = {
      {"route conversion refusing a line that is no position, over a good route file",
       [](const TempDir& dir) {
         WriteFile(dir / "trip.txt",
                   "320327.360000 351220.700000\r\n32x41.500000 35130.000000\r\n");
         WriteFile(dir / "trip.RTE", kGoodRoute);
       },
       {"txt2rte", "trip.txt"},
       ConversionKind::kTextToRoutes,
       "'32x41.500000 35130.000000' is not coordinate text: a line must look like "
       "320327.360000 351220.700000 (the latitude's DDMM and seconds, one blank, the "
       "longitude's), or be blank.",
       "wayferry-cli: trip.txt: line 2: '32x41.500000 35130.000000' is not coordinate text: a "
       "line must look like 320327.360000 351220.700000 (the latitude's DDMM and seconds, one "
       "blank, the longitude's), or be blank.\n"},
      {"waypoint conversion over an existing output it may not replace",
       [](const TempDir& dir) {
         WriteFile(dir / "trip.txt", "320327.360000 351220.700000\r\n");
         WriteFile(dir / "trip.UPT", "an older waypoint file\r\n");
         ::chmod((dir / "trip.UPT").c_str(), 0444);
       },
       {"txt2upt", "trip.txt"},
       ConversionKind::kTextToWaypoints,
       "File access denied.",
       "wayferry-cli: trip.UPT: File access denied.\n",
       true},
      {"missing input beside an existing output",
       [](const TempDir& dir) { WriteFile(dir / "gone.TXT", "kept\r\n"); },
       {"upt2txt", "gone.upt"},
       ConversionKind::kWaypointsToText,
       "File not found.",
       "wayferry-cli: gone.upt: File not found.\n"},
      {"input given as its own output",
       [](const TempDir& dir) {
         WriteFile(dir / "trip.TXT", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n");
       },
       {"upt2txt", "trip.TXT"},
       ConversionKind::kWaypointsToText,
       "I/O error 32.",
       "wayferry-cli: trip.TXT: I/O error 32. The output is the input itself.\n"},
      {"coordinate text given to a receiver kind, over an old output",
       [](const TempDir& dir) {
         WriteFile(dir / "trip.log", "320327.360000 351220.700000\r\n");
         WriteFile(dir / "trip.TXT", "kept\r\n");
       },
       {"log2txt", "trip.log"},
       ConversionKind::kTracksToText,
       "this is no receiver file: its first line holds no $PMGN sentence; to make receiver "
       "files of coordinate text, use txt2upt or txt2rte: the keys TXT>WPT or TXT>RTE.",
       "wayferry-cli: trip.log: this is no receiver file: its first line holds no $PMGN "
       "sentence; to make receiver files of coordinate text, use txt2upt or txt2rte: the keys "
       "TXT>WPT or TXT>RTE.\n"},
      {"receiver file given to a text kind",
       [](const TempDir& dir) {
         WriteFile(dir / "trip.txt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B\r\n");
       },
       {"txt2rte", "trip.txt"},
       ConversionKind::kTextToRoutes,
       "'$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B' is not coordinate text: a line "
       "must look like 320327.360000 351220.700000 (the latitude's DDMM and seconds, one blank, "
       "the longitude's), or be blank; this is a receiver file ($PMGN sentences): convert it "
       "with upt2txt, rte2txt or log2txt: the keys WPT>TXT, RTE>TXT or LOG>TXT.",
       "wayferry-cli: trip.txt: line 1: '$PMGNWPL,3203.456,N,03512.345,E,0000,M,A0000,,a*2B' is "
       "not coordinate text: a line must look like 320327.360000 351220.700000 (the latitude's "
       "DDMM and seconds, one blank, the longitude's), or be blank; this is a receiver file "
       "($PMGN sentences): convert it with upt2txt, rte2txt or log2txt: the keys WPT>TXT, "
       "RTE>TXT or LOG>TXT.\n"},
  };
  for (const auto& item : cases) {
    for (const bool throughCli : {true, false}) {
      if (!throughCli && item.unprivileged && ::geteuid() == 0) continue;  // root may write
      SCOPED_TRACE(std::string(item.name) + (throughCli ? ", CLI" : ", run"));
      TempDir dir;
      item.setUp(dir);
      const Listing before = ListFolder(dir.Path());
      if (throughCli) {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), item.args.begin(), item.args.end());
        const CliResult result = RunCli(args, dir, CliOptions{.unprivileged = item.unprivileged});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, item.cliError);
      } else {
        EXPECT_EQ(RunFailure(item.kind, dir / item.args[1]), item.message);
      }
      EXPECT_EQ(ListFolder(dir.Path()), before);
    }
  }
}

// A file system that fills up in the middle of the output: the previous output stays whole.
TEST(OutputReplacement, AFullDiskLeavesThePreviousOutput) {
  TempDir dir, small;
  if (::mount("tmpfs", small.Path().c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{small.Path().string()};

  WriteTrackLog(dir / "trip.log", 1 << 20);
  WriteFile(small / "trip.TXT", "320327.360000 351220.700000\r\n");
  const Listing before = ListFolder(small.Path());
  const CliResult result =
      RunCli({"convert", "log2txt", "trip.log", "-o", small / "trip.TXT"}, dir);
  // The output is the file concerned, and the bare number comes with the system's words.
  EXPECT_EQ(result.err,
            "wayferry-cli: " + small / "trip.TXT" + ": I/O error 28. No space left on device.\n");
  EXPECT_EQ(ListFolder(small.Path()), before);
  EXPECT_EQ(RunFailure(ConversionKind::kTracksToText, dir / "trip.log", small / "trip.TXT"),
            "I/O error 28.");
  EXPECT_EQ(ListFolder(small.Path()), before);
}

// A process killed in the middle of a conversion leaves the previous output byte for byte and
// nothing else: the new output has no name until it is complete. The conversion reads a FIFO that
// the test feeds: once 20 MB of track points have gone in, it has converted most of them and waits
// for more, and is killed then, at a moment the test holds, however fast it converts.
TEST(OutputReplacement, AKilledConversionLeavesThePreviousOutput) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "trip.log").c_str(), 0600), 0);
  WriteFile(dir / "trip.TXT", "320327.360000 351220.700000\r\n");
  const Listing before = ListFolder(dir.Path());
  // The FIFO has a writer before the conversion opens it (which it does without waiting for one,
  // and would then read as empty): opened for reading and writing, which does not wait either.
  const int feed = ::open((dir / "trip.log").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);

  const pid_t child = ::fork();
  if (child == 0) {
    if (::chdir(dir.Path().c_str()) != 0) ::_exit(126);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    ::execl(WAYFERRY_CLI, WAYFERRY_CLI, "convert", "log2txt", "trip.log", nullptr);
    ::_exit(127);
  }
  const std::string line = "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*6B\r\n";
  std::string block;
  while (block.size() < (1 << 20)) block += line;
  for (int megabytes = 0; megabytes < 20; ++megabytes) {
    ASSERT_EQ(::write(feed, block.data(), block.size()), static_cast<ssize_t>(block.size()));
  }
  // A write returns once the pipe took the bytes, at most a pipe's worth ahead of the reader.
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(feed);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the conversion ended before it was killed";
  EXPECT_EQ(ListFolder(dir.Path()), before);
}

// Outputs that are not plain files of their own are written in place, as a plain open for
// writing does: a symbolic link keeps pointing at the new content, both names of a hard link
// show it, and a device such as standard output receives it.
TEST(OutputReplacement, LinksAndDevicesAreWrittenInPlace) {
  const std::string waypoint = "$PMGNWPL,3203.456,N,03512.345,E,0000,M,HOME,,a*6E\r\n";
  const std::string text = "320327.360000 351220.700000\r\n";
  for (const bool throughCli : {true, false}) {
    SCOPED_TRACE(throughCli ? "CLI" : "run");
    TempDir dir;
    WriteFile(dir / "trip.upt", waypoint);
    std::filesystem::create_directory(dir.Path() / "store");
    WriteFile(dir / "store/target.TXT", "old\r\n");
    std::filesystem::create_symlink("store/target.TXT", dir / "link.TXT");
    WriteFile(dir / "store/shared.TXT", "old\r\n");
    std::filesystem::create_hard_link(dir / "store/shared.TXT", dir / "hard.TXT");
    for (const std::string output : {"link.TXT", "hard.TXT"}) {
      if (throughCli) {
        const CliResult result = RunCli({"convert", "upt2txt", "trip.upt", "-o", output}, dir);
        EXPECT_EQ(result.status, 0) << result.err;
      } else {
        EXPECT_EQ(RunFailure(ConversionKind::kWaypointsToText, dir / "trip.upt", dir / output), "");
      }
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.TXT"));
    EXPECT_EQ(ReadFile(dir / "store/target.TXT"), text);
    EXPECT_EQ(ReadFile(dir / "store/shared.TXT"), text);
    EXPECT_EQ(ReadFile(dir / "hard.TXT"), text);
    EXPECT_EQ(std::filesystem::hard_link_count(dir / "hard.TXT"), 2u);
    if (throughCli) {
      // Check fix for the output's path line ending up inside the data written to standard
      // output ("wayferry-cli ... -o /dev/stdout | less"): a pipe gets the converted bytes alone,
      // whichever name standard output is given by.
      for (const std::string name : {"/dev/stdout", "-", "/dev/fd/1"}) {
        const std::string command = std::string("cd '") + dir.Path().string() + "' && '" +
                                    WAYFERRY_CLI + "' convert upt2txt trip.upt -o " + name +
                                    " | cat > piped";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(ReadFile(dir / "piped"), text) << name;
      }
      EXPECT_EQ(RunCli({"convert", "upt2txt", "trip.upt", "-o", "/dev/null"}, dir).status, 0);
    }
  }
}

// A new output gets the mode any new file gets (the umask's), a replaced one keeps its own.
TEST(OutputReplacement, ModesOfNewAndReplacedOutputs) {
  TempDir dir;
  WriteFile(dir / "trip.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,HOME,,a*6E\r\n");
  const mode_t previous = ::umask(027);
  RunHarness harness;
  harness.Convert(ConversionKind::kWaypointsToText, dir / "trip.upt");
  ::umask(previous);
  EXPECT_EQ(std::filesystem::status(dir / "trip.TXT").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  ::chmod((dir / "trip.TXT").c_str(), 0604);
  harness.Convert(ConversionKind::kWaypointsToText, dir / "trip.upt");
  struct stat info {};
  ASSERT_EQ(::stat((dir / "trip.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// Where the file system has no unnamed files (the receiver's FAT storage), the new output is a
// hidden file beside the output while it is written: it takes the output's name on Close and
// goes away on Discard.
TEST(OutputReplacement, HiddenNameWhereUnnamedFilesAreMissing) {
  for (const bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "closed" : "discarded");
    TempDir dir;
    WriteFile(dir / "out.TXT", "old\r\n");
    OutTextFile file(OutTextFile::NewFile::kHiddenName);
    file.Assign(dir / "out.TXT");
    file.Rewrite();
    file.WriteLine("new");
    Listing writing = ListFolder(dir.Path());
    ASSERT_EQ(writing.size(), 2u);
    const std::string hidden = std::next(writing.begin())->first == "out.TXT"
                                   ? writing.begin()->first
                                   : std::next(writing.begin())->first;
    EXPECT_TRUE(hidden.starts_with(".out.TXT.")) << hidden;
    EXPECT_EQ(writing["out.TXT"], "old\r\n");
    if (complete) {
      file.Close();
      EXPECT_EQ(ListFolder(dir.Path()), (Listing{{"out.TXT", "new\r\n"}}));
    } else {
      file.Discard();
      EXPECT_EQ(ListFolder(dir.Path()), (Listing{{"out.TXT", "old\r\n"}}));
    }
  }
}

}  // namespace
}  // namespace wayferry
