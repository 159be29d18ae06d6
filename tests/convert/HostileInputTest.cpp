// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Inputs that no receiver writes and no map program reads: binary bytes, endless lines, numbers
// at the limits of a double, files that are not files, paths that point back at the output.
// Whatever comes in, a conversion either completes or fails with a message of its table, never
// crashes, and never changes its input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/CliRunner.h"
#include "convert/DeviceLines.h"
#include "convert/Errors.h"
#include "convert/Sentences.h"

namespace wayferry {
namespace {

using test::CliOptions;
using test::CliResult;
using test::Exists;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

const std::vector<std::string> kKinds = {"upt2txt", "rte2txt", "log2txt", "txt2upt", "txt2rte"};

bool TextToDevice(const std::string& kind) {
  return kind.starts_with("txt2");
}

// A digest of the whole file (FNV-1a over 64-bit words), read in large pieces: the tests compare
// inputs before and after a run without holding a gigabyte in memory.
std::uint64_t FileDigest(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  std::vector<std::uint64_t> words(1 << 17);
  for (ssize_t got; (got = ::read(fd, words.data(), words.size() * 8)) > 0;) {
    const auto bytes = static_cast<std::size_t>(got);
    if (bytes % 8 != 0)
      std::memset(reinterpret_cast<char*>(words.data()) + bytes, 0, 8 - bytes % 8);
    for (std::size_t i = 0; i < (bytes + 7) / 8; ++i) hash = (hash ^ words[i]) * 1099511628211ull;
    hash ^= bytes;
  }
  ::close(fd);
  return hash;
}

// A message of the conversion run's table, or its refusal of a file of the wrong kind, as the
// command-line converter reports it: the input named, the line where a line failed.
bool IsTableMessage(const std::string& err, const std::string& input) {
  static const std::regex message(
      "(line [0-9]+: )?(File not found|Invalid filename|Too many open files|File access denied"
      "|I/O error [0-9]+|'.*' is not a valid integer value|this is no receiver file: .*"
      "|'.*'(\\.\\.\\.)? is not coordinate text: .*"
      "|this is XML, .*"
      "|this is a receiver file .*)\\.\n",
      std::regex::extended);
  const std::string head = "wayferry-cli: " + input + ": ";
  return err.starts_with(head) && std::regex_match(err.substr(head.size()), message);
}

// Bytes of a fixed pseudo-random sequence, many of them NUL; no Ctrl-Z, so all of it is read.
std::string BinaryBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    const auto value = static_cast<unsigned char>(state >> 24);
    byte = value == 26 || value % 5 == 0 ? '\0' : static_cast<char>(value);
  }
  return bytes;
}

TEST(HostileInput, OddContentInEveryKindCompletesOrFailsCleanly) {
  const std::string hugeSeconds = "1" + std::string(400, '7');
  struct Content {
    std::string name;
    std::string bytes;
  };
  const std::vector<Content> contents = {
      {"binary with NUL bytes", BinaryBytes(64 << 10)},
      {"only Ctrl-Z", "\x1a"},
      {"empty", ""},
      {"long lines", std::string(5 << 20, '7') + "\r\n" + "$PMGNWPL,3203.456,N,03512.345,E" +
                         std::string(5 << 20, ',') + "\n" + "3203" + std::string(5 << 20, '1') +
                         " 3512" + std::string(5 << 20, ' ') + "\r"},
      {"numbers at their limits",
       "32031e308 3512-1e308\r\n3203-0 3512nan\r\n3203inf 3512-inf\r\n3203" + hugeSeconds +
           " 3512." + hugeSeconds +
           "\r\n32034.9e-324 35121e-400\r\n"
           "$PMGNWPL,32039e99,N,0351-0.0,E\r\n$PMGNWPL,3203.nan,S,0351.inf,W\r\n"},
      // Coordinate text whose seconds lie beyond the range of a double, which the text kinds
      // convert (the lines above they refuse at the first).
      {"positions at the limits of the numbers",
       "3203" + hugeSeconds + " 3512." + hugeSeconds + "\r\n3203." + hugeSeconds + " 35120." +
           std::string(400, '0') + "1\r\n"},
  };
  for (const auto& content : contents) {
    SCOPED_TRACE(content.name);
    TempDir dir;
    WriteFile(dir / "in", content.bytes);
    const std::uint64_t digest = FileDigest(dir / "in");
    for (const auto& kind : kKinds) {
      SCOPED_TRACE(kind);
      std::vector<std::string> outputs;
      for (const std::string output : {"first", "second"}) {
        const CliResult result =
            RunCli({"convert", kind, "in", "-o", output, "--letter", "Q", "--date", "1/2/03"}, dir);
        ASSERT_EQ(result.signal, 0);
        ASSERT_TRUE(result.status == 0 || result.status == 1) << result.err;
        if (result.status == 1) {
          EXPECT_TRUE(IsTableMessage(result.err, "in")) << result.err;
        }
        outputs.push_back(ReadFile(dir / output).value_or("(none)"));
      }
      EXPECT_EQ(outputs[0], outputs[1]) << "the same input gave two outputs";
      EXPECT_EQ(FileDigest(dir / "in"), digest) << "the input changed";
      if (content.bytes.empty() || content.bytes == "\x1a") {
        EXPECT_EQ(outputs[0], TextToDevice(kind) ? "$PMGNCMD,END*3D\r\n" : "");
      }
    }
  }
}

// Seconds that a double cannot hold, or that are no number at all, still give one text each,
// cut at the same fixed places as any other: a value read as infinity prints "INF", text that is
// no number counts as the digits read before it.
TEST(HostileInput, NumbersAtTheLimitsOfADoubleGiveFixedText) {
  const std::string huge = "1" + std::string(400, '7');  // beyond the double range
  struct Row {
    std::string line;
    std::string expected;
  };
  const std::vector<Row> coordinateLines = {
      {"32031e308 3512-1e308", "$PMGNWPL,32036666,N,035121666,E,0000,M,Q0000,,a*35"},
      {"3203-0 3512nan", "$PMGNWPL,3203.000,N,03512.000,E,0000,M,Q0000,,a*32"},
      {"3203inf 3512-inf", "$PMGNWPL,3203.000,N,03512.000,E,0000,M,Q0000,,a*32"},
      {"32034.9e-324 35121e-400", "$PMGNWPL,3203.000,N,03512.000,E,0000,M,Q0000,,a*32"},
      {"3203" + huge + " 3512." + huge, "$PMGNWPL,3203NF,N,03512.003,E,0000,M,Q0000,,a*27"},
      {"3203-29.9997 3512+59.9999", "$PMGNWPL,32030.50,N,03513.000,E,0000,M,Q0000,,a*36"},
  };
  test::FixedClock clock('Q', "1/2/03");
  for (const auto& row : coordinateLines) {
    for (auto* make : {&MakeWaypointFileConversion, &MakeRouteFileConversion}) {
      const auto conversion = make();
      std::string out;
      conversion->Begin(clock);
      ASSERT_TRUE(conversion->ConvertToString(row.line, out));
      EXPECT_EQ(out, row.expected) << row.line;
    }
  }

  const std::vector<Row> receiverLines = {
      // 9e99 * 60 to 18 significant digits, the rest of its 102 digits zeros.
      {"$PMGNWPL,32039e99,N,0351-0.0,E,",
       "3203540000000000000012" + std::string(84, '0') + ".000000 03510.000000"},
      {"$PMGNWPL,3203.nan,S,0351.inf,W", "32030.000000 03510.000000"},
      {"$PMGNWPL,3203-1e9,N,035154e-9,E", "3203-60000000000.000000 35150.000000"},
      {"$PMGNWPL,32034.9e-324,N,0351.5e1,E", "4.9e-19440.000000 0351300.000000"},
  };
  for (const auto& row : receiverLines) {
    std::string out;
    ASSERT_TRUE(DeviceLineToText(row.line, false, out));
    EXPECT_EQ(out, row.expected) << row.line;
  }
}

// Check fix for a gigabyte line taking 7.6 s and twice its size in memory.
// A line of a gigabyte with no line end at all: the run reads it whole, converts it like any
// other line and completes, holding little more than the line itself. The file is sparse, so
// behind a position the line is NUL bytes, which the coordinate text trims as blanks.
TEST(HostileInput, AGigabyteLineWithoutALineEnd) {
#if WAYFERRY_SANITIZED
  constexpr off_t kSize = off_t{64} << 20;  // the sanitizers' shadow memory would be measured too
  constexpr long kSlackKiB = 512 << 10;
#else
  constexpr off_t kSize = off_t{1} << 30;
  constexpr long kSlackKiB = 96 << 10;
#endif
  struct Row {
    std::string kind;
    std::string start;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"log2txt", "$PMGNTRK,3203.456,N,03512.345,E,00100,M,093524.00,A,,280105*6F",
       "320327.360000 351220.700000\r\n"},
      {"txt2upt", "320327.360000 351220.700000",
       "$PMGNWPL,3203.456,N,03512.345,E,0000,M,Q0000,,a*37\r\n$PMGNCMD,END*3D\r\n"},
  };
  TempDir dir;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    WriteFile(dir / "in", row.start);
    ASSERT_EQ(::truncate((dir / "in").c_str(), kSize), 0);
    const std::uint64_t digest = FileDigest(dir / "in");
    const CliResult result = RunCli({"convert", row.kind, "in", "-o", "out", "--letter", "Q"}, dir);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFile(dir / "out"), row.expected);
    EXPECT_LT(result.peakRssKiB, static_cast<long>(kSize >> 10) + kSlackKiB);
    EXPECT_EQ(FileDigest(dir / "in"), digest);
  }
}

// Check fix for a two-pass kind reading a pipe as empty and reporting success.
// Inputs that are no regular file, and outputs that cannot be written: a message of the table,
// no output where none should be, and the input as it was.
TEST(HostileInput, SpecialFilesAndUnwritableOutputs) {
  TempDir dir;
  const std::string text = "320327.360000 351220.700000\r\n";
  const std::string track = "$PMGNTRK,3203.456,N,03512.345,E,00100,M,093524.00,A,,280105*6F\r\n";
  WriteFile(dir / "trip.TXT", text);
  WriteFile(dir / "trip.log", track);
  std::filesystem::create_directory(dir.Path() / "folder.upt");
  WriteFile(dir / "self.TXT", track);
  std::filesystem::create_symlink("self.TXT", dir / "self.upt");  // its output is its own target
  ASSERT_EQ(::mkfifo((dir / "idle.log").c_str(), 0666), 0);       // a FIFO nobody writes to
  std::filesystem::create_directory(dir.Path() / "locked");
  WriteFile(dir / "locked.TXT", "keep me\r\n");
  ::chmod((dir / "locked").c_str(), 0555);
  ::chmod((dir / "locked.TXT").c_str(), 0444);
  const std::uint64_t textDigest = FileDigest(dir / "trip.TXT");
  const std::uint64_t trackDigest = FileDigest(dir / "trip.log");

  struct Row {
    std::vector<std::string> args;
    std::string err;      // the file concerned and the message expected; empty on success
    std::string output;   // the file the run must (or, failing, must not) write
    std::string written;  // its content on success
    bool unprivileged = false;
  };
  const std::string twice =
      "I/O error 29. This conversion reads its input twice, which a pipe or a device cannot "
      "give: give it a file.";
  const std::vector<Row> rows = {
      {{"upt2txt", "folder.upt"}, "folder.upt: File access denied.", "folder.TXT", ""},
      {{"txt2upt", "folder.upt"}, "folder.upt: File access denied.", "folder.UPT", ""},
      // The output fails to open: it is the file concerned.
      {{"upt2txt", "self.upt"}, "self.TXT: I/O error 32. The output is the input itself.", "", ""},
      // A FIFO without a writer reads as empty; the two-pass kinds cannot read it twice.
      {{"log2txt", "idle.log"}, "", "idle.TXT", ""},
      {{"txt2rte", "idle.log"}, "idle.log: " + twice, "idle.RTE", ""},
      {{"log2txt", "trip.log", "-o", "locked/trip.TXT"},
       "locked/trip.TXT: File access denied.",
       "locked/trip.TXT",
       "",
       true},
      {{"log2txt", "trip.log", "-o", "locked.TXT"},
       "locked.TXT: File access denied.",
       "",
       "",
       true},
      {{"txt2upt", "trip.TXT", "-o", "/dev/full"},
       "/dev/full: I/O error 28. No space left on device.",
       "",
       ""},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    SCOPED_TRACE(args[1] + " " + args[2]);
    const CliResult result = RunCli(args, dir, CliOptions{.unprivileged = row.unprivileged});
    ASSERT_EQ(result.signal, 0);
    if (row.err.empty()) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(ReadFile(dir / row.output), row.written);
    } else {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, "wayferry-cli: " + row.err + "\n");
      if (!row.output.empty()) {
        EXPECT_FALSE(Exists(dir / row.output)) << row.output;
      }
    }
    EXPECT_EQ(FileDigest(dir / "trip.TXT"), textDigest);
    EXPECT_EQ(FileDigest(dir / "trip.log"), trackDigest);
    EXPECT_EQ(ReadFile(dir / "locked.TXT"), "keep me\r\n");
  }

  // A pipe, as a shell's process substitution hands it over, converts in a one-pass kind and is
  // refused, unread, by a two-pass kind.
  for (const std::string kind : {"log2txt", "txt2upt"}) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(::write(ends[1], track.data(), track.size()), static_cast<ssize_t>(track.size()));
    ::close(ends[1]);
    const std::string input = "/dev/fd/" + std::to_string(ends[0]);
    const CliResult result =
        RunCli({"convert", kind, input, "-o", "piped"}, dir, CliOptions{.inheritedFd = ends[0]});
    ::close(ends[0]);
    if (kind == "log2txt") {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(ReadFile(dir / "piped"), "320327.360000 351220.700000\r\n");
    } else {
      EXPECT_EQ(result.err, "wayferry-cli: " + input + ": " + twice + "\n");
      EXPECT_FALSE(Exists(dir / "piped"));
    }
    std::filesystem::remove(dir / "piped");
  }
}

// Check fix for an input line or file name driving the terminal from a failure message.
// Control characters of a file name or of a line quoted in a message reach the terminal as
// \xHH, never as themselves.
TEST(HostileInput, MessagesCarryNoControlCharactersToTheTerminal) {
  TempDir dir;
  WriteFile(dir / "bad.txt", "3\x1b]0;\x07 351220.700000\r\n");
  const CliResult bad = RunCli({"convert", "txt2rte", "bad.txt"}, dir);
  EXPECT_EQ(bad.err,
            "wayferry-cli: bad.txt: line 1: '3\\x1B]0;\\x07 351220.700000' is not coordinate text: "
            "a line must look like 320327.360000 351220.700000 (the latitude's DDMM and seconds, "
            "one blank, the longitude's), or be blank.\n");
  const CliResult missing = RunCli({"convert", "upt2txt", "a\nb\x1b[31m.upt"}, dir);
  EXPECT_EQ(missing.err, "wayferry-cli: a\\x0Ab\\x1B[31m.upt: File not found.\n");
}

}  // namespace
}  // namespace wayferry
