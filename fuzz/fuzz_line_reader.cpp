// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: InTextFile reading arbitrary bytes, by ReadLine, by SkipLine and by SkipToEnd.
//
// The reader takes the bytes from memory (InTextFile::OpenBytes, no system call), or, when bit 7
// of byte 0 is set, from an in-memory file that it opens by its /proc/self/fd path and reads with
// read() as it reads any file; they are read once line by line with ReadLine and once with
// SkipLine, each loop under Eof() as the conversion run reads. Checked against the reading rules of
// TextFile.h:
// - no line holds a CR, an LF or a Ctrl-Z;
// - both loops read the same number of lines;
// - the lines are exactly those of a plain model of the rules (CR, LF and CR LF each end a line,
//   the first Ctrl-Z ends the file, a last line without a line end counts), so joined they are
//   the bytes before the first Ctrl-Z without their line ends;
// - SkipToEnd finds a line that starts with "$PMGN" (or "$") exactly when a model line does.
//
// Layout of the input: byte 0 holds flags. With flag bit 0 clear, the rest is the file, read
// through a buffer of 1 + (byte 0 / 2) mod 64 bytes, so that lines span many buffer fills. With
// bit 0 set, bytes 1-2 hold a shift and the rest is the file, read through a 4 KiB buffer behind
// padding that makes its bytes straddle that buffer's fills (a line pieced from two fills, a CR at
// the end of one fill and its LF at the start of the next); bit 1 makes the padding one long line
// rather than lines of 1023 characters, bit 2 pads across two fills, bits 3-4 pick the padding's
// line end (LF, CR LF, CR). The reader runs the same code whatever its buffer's size, so a 4 KiB
// buffer stands for the default 256 KiB one at a sixty-fourth of the bytes per run; the default
// size's own edges are in the unit tests (TextFileTest).
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/Errors.h"
#include "convert/TextFile.h"

namespace {

using wayferry::InTextFile;

// The buffer of the padded inputs; the padding is laid out around its multiples.
constexpr std::size_t kReadBuffer = 4096;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

void Require(bool holds, const char* what) {
  if (!holds) Broken(what);
}

// The file the reader opens: one in-memory file for the whole run, rewritten for each input.
class MemoryFile {
 public:
  MemoryFile() {
    fd_ = ::memfd_create("fuzz_line_reader", MFD_CLOEXEC);
    if (fd_ < 0) {
      char pattern[] = "/tmp/fuzz_line_reader-XXXXXX";
      fd_ = ::mkstemp(pattern);
      if (fd_ < 0) Broken("no temporary file");
      ::unlink(pattern);  // reached through /proc/self/fd below
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  // Writes the bytes over the old ones and cuts the file to their length.
  void Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) Broken("pwrite");
      done += static_cast<std::size_t>(n);
    }
    if (::ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) Broken("ftruncate");
  }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// The harness's own byte loops are kept out of the coverage instrumentation: they would slow
// every run down without telling the fuzzer anything about the reader.
#define NO_COVERAGE __attribute__((noinline, no_sanitize("coverage")))

// The lines of `bytes` by the rules of TextFile.h, as views into it.
NO_COVERAGE void ModelLines(std::string_view bytes, std::vector<std::string_view>& lines) {
  const std::size_t ctrlZ = bytes.find('\x1a');
  if (ctrlZ != std::string_view::npos) bytes = bytes.substr(0, ctrlZ);
  lines.clear();
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t start = i;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') ++i;
    lines.push_back(bytes.substr(start, i - start));
    if (i < bytes.size()) {
      const bool carriageReturn = bytes[i] == '\r';
      ++i;
      if (carriageReturn && i < bytes.size() && bytes[i] == '\n') ++i;
    }
  }
}

// The file's bytes for an input, see the layout above.
NO_COVERAGE void FileBytes(const std::uint8_t* data, std::size_t size, std::string& bytes) {
  bytes.clear();
  if (size == 0) return;
  if ((data[0] & 1) == 0 || size < 3) {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    return;
  }
  const unsigned flags = data[0];
  const std::size_t shift = (data[1] | (data[2] << 8)) % 1024;  // within the first fill
  const std::size_t fills = (flags & 4) ? 2 : 1;
  const std::size_t padLength = fills * kReadBuffer > shift ? fills * kReadBuffer - shift : 0;
  static constexpr std::string_view kEnds[] = {"\n", "\r\n", "\r", "\n"};
  const std::string_view end = kEnds[(flags >> 3) & 3];
  if (flags & 2) {
    bytes.assign(padLength, 'a');
  } else {
    while (bytes.size() < padLength) {
      bytes.append(1023, 'b');
      bytes.append(end);
    }
    bytes.resize(padLength);
  }
  bytes.append(reinterpret_cast<const char*>(data) + 3, size - 3);
}

// The bytes before the first Ctrl-Z without their CRs and LFs.
NO_COVERAGE void ContentWithoutLineEnds(std::string_view bytes, std::string& content) {
  content.clear();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end && *p != '\x1a') {
    const char* q = p;
    while (q < end && *q != '\r' && *q != '\n' && *q != '\x1a') ++q;
    content.append(p, static_cast<std::size_t>(q - p));
    p = q;
    while (p < end && (*p == '\r' || *p == '\n')) ++p;
  }
}

NO_COVERAGE bool HoldsLineEnd(std::string_view line) {
  for (const char c : line) {
    if (c == '\r' || c == '\n' || c == '\x1a') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept from run to run, so that their blocks are not allocated anew each time.
  static MemoryFile file;
  static std::string bytes, content;
  static std::vector<std::string_view> expected;
  static InTextFile straddleReader(kReadBuffer);
  FileBytes(data, size, bytes);
  const bool throughFile = size > 0 && (data[0] & 0x80) != 0;
  if (throughFile) file.Write(bytes);
  ModelLines(bytes, expected);

  // One reader per buffer size for the whole run, as one is kept for a whole conversion: the
  // memory of its long lines is kept from line to line rather than mapped anew for each input.
  static std::array<std::unique_ptr<InTextFile>, 64> smallReaders;
  const bool smallBuffer = size == 0 || (data[0] & 1) == 0 || size < 3;
  const std::size_t bufferSize = 1 + (size == 0 ? 0 : data[0] / 2 % 64);
  auto& smallReader = smallReaders[bufferSize - 1];
  if (smallBuffer && !smallReader) smallReader = std::make_unique<InTextFile>(bufferSize);
  InTextFile& in = smallBuffer ? *smallReader : straddleReader;
  in.Assign(file.Path());
  const auto open = [&] {
    if (throughFile) {
      in.Reset();
    } else {
      in.OpenBytes(bytes);
    }
  };
  try {
    open();
    ContentWithoutLineEnds(bytes, content);
    std::size_t read = 0;
    std::size_t joined = 0;  // length of the lines so far, compared with the content's start
    while (!in.Eof()) {
      const std::string_view line = in.ReadLine();
      Require(!HoldsLineEnd(line), "a line holds CR, LF or Ctrl-Z");
      Require(read < expected.size(), "more lines than the rules give");
      Require(line == expected[read], "a line differs from the rules");
      Require(std::string_view(content).substr(joined, line.size()) == line,
              "the lines joined are not the bytes without their line ends");
      joined += line.size();
      ++read;
      Require(in.Eof() == in.Eof(), "Eof changes without a read");
    }
    Require(read == expected.size(), "fewer lines than the rules give");
    Require(joined == content.size(), "the lines joined are shorter than the bytes without ends");

    in.Close();
    open();
    std::size_t skipped = 0;
    while (!in.Eof()) {
      in.SkipLine();
      ++skipped;
      Require(skipped <= read, "SkipLine passes more lines than ReadLine reads");
    }
    Require(skipped == read, "SkipLine and ReadLine count different lines");
    in.Close();

    // The first pass of a text-to-receiver run: SkipToEnd finds a line that starts with a
    // receiver sentence's "$PMGN" exactly when the rules' lines have one (the run refuses such a
    // file), and with a short start ("$") when any line starts with "$". From the bytes in
    // memory, through the same buffer size: the file's own reading is held to the rules above,
    // and opening it twice more would halve the executions a second.
    for (const std::string_view start : {std::string_view("$PMGN"), std::string_view("$")}) {
      bool expectedFound = false;
      for (const std::string_view line : expected) expectedFound |= line.starts_with(start);
      in.OpenBytes(bytes);
      Require(in.SkipToEnd(start) == expectedFound,
              "SkipToEnd finds a line start the rules' lines do not have, or misses one");
      in.Close();
    }
  } catch (const wayferry::EInOutError& error) {
    std::fprintf(stderr, "I/O error on the in-memory file: %s\n", error.what());
    std::abort();
  }
  return 0;
}
