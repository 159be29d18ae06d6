// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/TextFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "convert/Errors.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::vector<std::string> ReadAllLines(const std::string& path,
                                      std::size_t bufferSize = InTextFile::kDefaultBufferSize) {
  InTextFile file(bufferSize);
  file.Assign(path);
  file.Reset();
  std::vector<std::string> lines;
  while (!file.Eof()) lines.emplace_back(file.ReadLine());
  file.Close();
  return lines;
}

TEST(InTextFile, LineEndsAndCtrlZ) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"empty file", "", {}},
      {"last line without an end", "a", {"a"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR alone", "a\rb\r", {"a", "b"}},
      {"LF alone", "a\nb\n", {"a", "b"}},
      {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"two line ends in a row", "a\r\n\r\nb", {"a", "", "b"}},
      {"only a line end", "\r\n", {""}},
      {"two empty lines", "\r\n\r\n", {"", ""}},
      {"Ctrl-Z inside a line",
       "a\x1a"
       "b\r\n",
       {"a"}},
      {"Ctrl-Z alone", "\x1a", {}},
      {"Ctrl-Z ends the file", "a\r\n\x1a\r\nb\r\n", {"a"}},
      {"NUL and other bytes are data",
       std::string("a\0b\t\xff\r\n", 7),
       {std::string("a\0b\t\xff", 5)}},
  };
  TempDir dir;
  for (const auto& row : rows) {
    WriteFile(dir / "in", row.bytes);
    // Small buffers put every line end, and every line, across buffer fills.
    for (std::size_t bufferSize :
         {InTextFile::kDefaultBufferSize, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      EXPECT_EQ(ReadAllLines(dir / "in", bufferSize), row.lines)
          << row.name << ", buffer of " << bufferSize;
    }
  }
}

TEST(InTextFile, LinesLongerThanTheBufferAndEndsAcrossFills) {
  TempDir dir;
  const std::string longLine(1'000'000, 'x');
  WriteFile(dir / "long", longLine + "\r\nshort\r\n" + longLine);
  EXPECT_EQ(ReadAllLines(dir / "long"), (std::vector<std::string>{longLine, "short", longLine}));

  // A CR as the last byte of one buffer fill and its LF as the first of the next: one line end.
  // The same with a Ctrl-Z straight after a line that filled the buffer exactly.
  for (std::size_t length : {(1u << 18) - 1, (1u << 18) - 2, (1u << 18), (1u << 18) + 1}) {
    const std::string line(length, 'y');
    WriteFile(dir / "edge", line + "\r\nz\r\n" + line + "\x1a" + "junk");
    EXPECT_EQ(ReadAllLines(dir / "edge"), (std::vector<std::string>{line, "z", line}))
        << "line length " << length;
  }
}

// Resident memory of this process, in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:" && status >> value) return value;
  }
  return -1;
}

// Check fix for a very long line's memory staying with the reader until the next long line.
TEST(InTextFile, AVeryLongLinesMemoryGoesBackAtTheNextLine) {
  TempDir dir;
  constexpr std::size_t kLong = 96 << 20;
  {
    std::ofstream out(dir / "long", std::ios::binary);
    const std::string block(1 << 20, 'x');
    for (std::size_t i = 0; i < kLong / block.size(); ++i) out << block;
    out << "\r\nshort\r\n";
  }
  InTextFile file;
  file.Assign(dir / "long");
  file.Reset();
  ASSERT_EQ(file.ReadLine().size(), kLong);
  const long holding = ResidentKiB();
  EXPECT_EQ(file.ReadLine(), "short");
  const long after = ResidentKiB();
  EXPECT_LT(after, holding - 64 * 1024) << "resident KiB while holding the line " << holding;
  file.Close();
}

TEST(InTextFile, SkipLineKeepsTheLineCount) {
  TempDir dir;
  WriteFile(dir / "in", std::string(600'000, 'x') + "\r\n\r\nlast");
  InTextFile file;
  file.Assign(dir / "in");
  file.Reset();
  file.SkipLine();
  file.SkipLine();
  ASSERT_FALSE(file.Eof());
  EXPECT_EQ(file.ReadLine(), "last");
  EXPECT_TRUE(file.Eof());
}

TEST(OutTextFile, WritesCrLfAfterEveryLineAndReplacesTheFile) {
  TempDir dir;
  WriteFile(dir / "out", "old content that is longer than the new one\r\n");
  const std::string big(700'000, 'b');
  OutTextFile file;
  file.Assign(dir / "out");
  file.Rewrite();
  file.WriteLine("one");
  file.WriteLine("");
  file.WriteLine(big);
  file.WriteLine("last");
  file.Close();
  EXPECT_EQ(ReadFile(dir / "out"), "one\r\n\r\n" + big + "\r\nlast\r\n");
}

// Opening the output on the file an open input holds fails with 32, however the path names it,
// and leaves the input as it was.
// Readers of formats that are not lines take the file's bytes as they stand, Ctrl-Z and line
// ends included, in blocks of any size, from a file or from memory.
TEST(InTextFile, ReadBytesTakesTheBytesAsTheyStand) {
  TempDir dir;
  std::string bytes = "a\r\nb\x1A c\rd";
  for (int i = 0; i < 100; ++i) bytes += std::to_string(i);
  WriteFile(dir / "raw", bytes);
  for (const bool fromMemory : {false, true}) {
    InTextFile file(7);
    file.Assign(dir / "raw");
    if (fromMemory) {
      file.OpenBytes(bytes);
    } else {
      file.Reset();
    }
    std::string read;
    char block[5];
    for (std::size_t got; (got = file.ReadBytes(block, sizeof block)) > 0;) read.append(block, got);
    EXPECT_EQ(read, bytes) << fromMemory;
    file.Close();
  }
}

// An output in memory gets exactly what a file would, through the buffer and past it, and
// Discard empties it.
TEST(OutTextFile, MemoryOutputHoldsWhatAFileWould) {
  TempDir dir;
  const std::string longLine(300000, 'x');
  const auto write = [&](OutTextFile& out) {
    out.Rewrite();
    out.WriteLine("first");
    out.WriteLine(longLine);
    char* room = out.LineRoom(3);
    room[0] = 'a';
    room[1] = 'b';
    out.CommitLine(2);
  };
  OutTextFile file;
  file.Assign(dir / "out.txt");
  write(file);
  file.Close();
  std::string content = "old";
  OutTextFile memory;
  memory.AssignMemory("out.txt", content);
  write(memory);
  EXPECT_TRUE(memory.IsOpen());
  memory.Close();
  EXPECT_FALSE(memory.IsOpen());
  EXPECT_EQ(content, ReadFile(dir / "out.txt"));
  EXPECT_EQ(memory.Name(), "out.txt");
  write(memory);
  memory.Discard();
  EXPECT_EQ(content, "");
  EXPECT_EQ(test::ListFolder(dir.Path()).size(), 1u);
}

TEST(OutTextFile, RefusesTheFileAnOpenInputHolds) {
  TempDir dir;
  const std::string content = "320327.360000 351220.700000\r\n";
  WriteFile(dir / "trip.TXT", content);
  std::filesystem::create_symlink(dir / "trip.TXT", dir / "link.TXT");
  std::filesystem::create_hard_link(dir / "trip.TXT", dir / "hard.TXT");
  std::filesystem::create_directory(dir.Path() / "sub");

  InTextFile input;
  input.Assign(dir / "trip.TXT");
  input.Reset();
  for (const std::string& spelling : {dir / "trip.TXT", dir / "link.TXT", dir / "hard.TXT",
                                      dir / "sub/../trip.TXT", dir / "./trip.TXT"}) {
    OutTextFile output;
    output.Assign(spelling);
    try {
      output.Rewrite();
      ADD_FAILURE() << "opened " << spelling;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Code(), 32) << spelling;
      EXPECT_EQ(error.Message(), "I/O error 32");
    }
    EXPECT_EQ(ReadFile(dir / "trip.TXT"), content) << spelling;
  }
  input.Close();

  // Once the input is closed the file may be written again.
  OutTextFile output;
  output.Assign(dir / "link.TXT");
  output.Rewrite();
  output.Close();
  EXPECT_EQ(ReadFile(dir / "trip.TXT"), "");
}

TEST(TextFiles, FailuresCarryTheirConditionNumbers) {
  TempDir dir;
  const auto codeOf = [](auto&& action) {
    try {
      action();
    } catch (const EInOutError& error) {
      return error.Code();
    }
    return 0;
  };
  const auto openIn = [](const std::string& path) {
    return [path] {
      InTextFile file;
      file.Assign(path);
      file.Reset();
    };
  };
  const auto openOut = [](const std::string& path) {
    return [path] {
      OutTextFile file;
      file.Assign(path);
      file.Rewrite();
    };
  };
  WriteFile(dir / "plain", "x");
  EXPECT_EQ(codeOf(openIn(dir / "missing.upt")), 2);
  EXPECT_EQ(codeOf(openIn(dir / "no-such-folder/x.upt")), 3);
  EXPECT_EQ(codeOf(openIn(dir / "plain/x.upt")), 3);  // a file used as a folder
  EXPECT_EQ(codeOf(openIn(dir.Path().string())), 5);  // a folder used as the input
  EXPECT_EQ(codeOf(openOut(dir / "no-such-folder/x.TXT")), 3);
  EXPECT_EQ(codeOf(openOut(dir.Path().string())), 5);

  // A full disk is reported when the buffered lines reach it.
  OutTextFile full;
  full.Assign("/dev/full");
  full.Rewrite();
  full.WriteLine("320327.360000 351220.700000");
  EXPECT_EQ(codeOf([&] { full.Close(); }), ENOSPC);
  EXPECT_FALSE(full.IsOpen());
}

}  // namespace
}  // namespace wayferry
