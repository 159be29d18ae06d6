// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The line reader: InTextFile.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "convert/TextFile.h"

namespace wayferry {

using files::CloseChecked;
using files::Inputs;
using files::MakeBlocking;
using files::OpenAndStat;
using files::RaiseFor;
using files::UniqueFd;

namespace {

// Reads lines from a file or from bytes in memory through one buffer, whose unread part is
// [begin_, end_). Reset or OpenBytes comes first; both end in StartReading, which empties the
// buffer. CR, LF and CR LF each end a line, and a Ctrl-Z ends the text. ReadLine gives a view into
// the buffer, or into longLine_ when the line runs past it, so a view holds only until the next
// read. Fill replaces the buffer and ReadSome is the one place that takes bytes from the source.
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1a';

// Length of the text before the first CR, LF or Ctrl-Z in [data, data + size); size when none.
std::size_t ScanLineEnd(const char* data, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  // Only whole blocks of 16 are loaded, so no load passes the end of the data; the loop below
  // takes the remaining bytes, or all of them without SSE2.
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, ctrlZ));
    // Bit k stands for byte k, so the lowest set bit is the first hit: line ends at bytes 5 and 9
    // give 0x220, and ctz returns 5.
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < size; ++i) {
    const char c = data[i];
    if (c == kCarriageReturn || c == kLineFeed || c == kCtrlZ) return i;
  }
  return size;
}
}  // namespace

namespace detail {

namespace {
// A long line's memory up to this size is kept for the next long line; more goes back at once.
constexpr std::size_t kKeptCapacity = 32 << 20;
}  // namespace

void LineBuffer::Clear() {
  if (memory_.Capacity() > kKeptCapacity) memory_.Release();
  size_ = 0;
}

// Makes room after the content without counting it in size_; the bytes belong to the content only
// once Append or Commit adds them. The pointer is good until the next Extend or Clear.
char* LineBuffer::Extend(std::size_t size) {
  if (size > SIZE_MAX / 4 - size_) throw std::bad_alloc();
  memory_.Reserve(size_ + size);
  return memory_.Data() + size_;
}

void LineBuffer::Append(const char* data, std::size_t size) {
  if (size == 0) return;
  std::memcpy(Extend(size), data, size);
  size_ += size;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// InTextFile

InTextFile::InTextFile(std::size_t bufferSize)
    : bufferSize_(std::max<std::size_t>(bufferSize, 1)) {}

InTextFile::~InTextFile() {
  CloseQuietly();
}

void InTextFile::Assign(std::string path) {
  path_ = std::move(path);
}

void InTextFile::Reset() {
  if (IsOpen()) Close();
  struct stat info {};
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; MakeBlocking then
  // restores ordinary reads.
  UniqueFd fd = OpenAndStat(path_, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, info);
  if (S_ISDIR(info.st_mode)) throw EInOutError(io_error::kAccessDenied, path_);
  MakeBlocking(fd.Get());
  fd_ = fd.Release();
  device_ = info.st_dev;
  inode_ = info.st_ino;
  regular_ = S_ISREG(info.st_mode);
  // Registered by device and inode, which are kept so that Close removes the same entry even if
  // the path has changed since.
  Inputs().Add(device_, inode_);
  StartReading();
}

// The bytes are viewed, not copied, and must outlive the reading. memory_ shrinks as they are
// read; memoryStart_ keeps the whole for Rewind.
void InTextFile::OpenBytes(std::string_view bytes) {
  if (IsOpen()) Close();
  memory_ = memoryStart_ = bytes;
  inMemory_ = true;
  regular_ = true;
  StartReading();
}

void InTextFile::Rewind() {
  if (inMemory_) {
    memory_ = memoryStart_;
  } else if (::lseek(fd_, 0, SEEK_SET) != 0) {
    RaiseFor(errno, path_);
  }
  StartReading();
}

void InTextFile::StartReading() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(bufferSize_);
  begin_ = end_ = 0;
  atEnd_ = false;
  afterCarriageReturn_ = false;
}

std::size_t InTextFile::ReadSome(char* into, std::size_t size) {
  // The end is remembered: once a read got nothing, the source is not asked again until
  // StartReading.
  if (atEnd_ || !IsOpen()) return 0;
  if (inMemory_) {
    const std::size_t got = std::min(size, memory_.size());
    std::memcpy(into, memory_.data(), got);
    memory_.remove_prefix(got);
    atEnd_ = got == 0;
    return got;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, into, size);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) {
      atEnd_ = true;
      return 0;
    }
    // A read interrupted by a signal is tried again; other errors are raised.
    if (errno != EINTR) RaiseFor(errno, path_);
  }
}

// Call only when begin_ == end_, as unread bytes would be overwritten.
bool InTextFile::Fill() {
  const std::size_t got = ReadSome(buffer_.get(), bufferSize_);
  begin_ = 0;
  end_ = got;
  return got != 0;
}

// The LF of a CR LF is skipped at the next call, not when the CR is passed, so returning a line
// never waits for one more byte. After "a" of "a\r\nb", begin_ stands at the LF and the flag is
// set.
void InTextFile::SkipLineFeedAfterCarriageReturn() {
  if (!afterCarriageReturn_) return;
  if (begin_ == end_ && !Fill()) return;
  afterCarriageReturn_ = false;
  if (buffer_[begin_] == kLineFeed) ++begin_;
}

bool InTextFile::Eof() {
  // Without this, a text ending in CR LF would seem to have one more, empty line.
  SkipLineFeedAfterCarriageReturn();
  if (begin_ == end_ && !Fill()) return true;
  return buffer_[begin_] == kCtrlZ;
}

std::string_view InTextFile::ReadLine() {
  return ConsumeLine(true);
}

void InTextFile::SkipLine() {
  ConsumeLine(false);
}

// Tells whether a line from here on begins with lineStart, which must not be empty. It must start
// at the beginning of a line. On true the position is not moved to the match, so reading lines
// from there needs a Rewind first.
bool InTextFile::SkipToEnd(std::string_view lineStart) {
  // The byte before the buffer's first: a file starts with a line.
  char before = kLineFeed;
  // How much of lineStart the last buffer ended with, at the start of a line.
  std::size_t matched = 0;
  for (;;) {
    if (begin_ == end_ && !Fill()) return false;
    const char* start = buffer_.get() + begin_;
    const void* ctrlZ = std::memchr(start, kCtrlZ, end_ - begin_);
    const std::size_t size = ctrlZ != nullptr
                                 ? static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - start)
                                 : end_ - begin_;
    std::size_t at = 0;
    // Goes on with a match cut by the buffer's end: for "ABCD" with "AB" last in the old buffer,
    // matched is 2 and this one must begin with "CD".
    if (matched > 0) {
      while (matched < lineStart.size() && at < size && start[at] == lineStart[matched]) {
        ++at;
        ++matched;
      }
      if (matched == lineStart.size()) return true;
      if (at < size) matched = 0;  // not it; look again from the buffer's start
      at = 0;
    }
    while (matched == 0 && at < size) {
      const void* hit = std::memchr(start + at, lineStart[0], size - at);
      if (hit == nullptr) break;
      const auto found = static_cast<std::size_t>(static_cast<const char*>(hit) - start);
      at = found + 1;
      const char previous = found == 0 ? before : start[found - 1];
      // A hit counts only right after a line end; for the buffer's first byte, `before` supplies
      // the previous one.
      if (previous != kCarriageReturn && previous != kLineFeed) continue;
      std::size_t length = 1;
      while (length < lineStart.size() && found + length < size &&
             start[found + length] == lineStart[length]) {
        ++length;
      }
      if (length == lineStart.size()) return true;
      if (found + length == size && ctrlZ == nullptr) matched = length;  // goes on in the next
    }
    if (size > 0) before = start[size - 1];
    if (ctrlZ != nullptr) {
      begin_ += size;
      return false;
    }
    begin_ = end_;
  }
}

// Gives raw bytes, Ctrl-Z included. Buffered bytes go first to keep the order, so the result may
// be shorter than `size` before the end.
std::size_t InTextFile::ReadBytes(char* into, std::size_t size) {
  if (begin_ < end_) {
    const std::size_t got = std::min(size, end_ - begin_);
    std::memcpy(into, buffer_.get() + begin_, got);
    begin_ += got;
    return got;
  }
  return ReadSome(into, size);
}

void InTextFile::PassLineEnd() {
  const char stop = buffer_[begin_];
  if (stop == kCtrlZ) return;  // a Ctrl-Z stays unread: it ends the file
  ++begin_;
  afterCarriageReturn_ = stop == kCarriageReturn;
}

std::string_view InTextFile::ConsumeLine(bool keep) {
  longLine_.Clear();  // the last long line is no longer viewed: a very long one goes back now
  SkipLineFeedAfterCarriageReturn();
  if (begin_ == end_ && !Fill()) return {};
  const char* start = buffer_.get() + begin_;
  const std::size_t available = end_ - begin_;
  const std::size_t length = ScanLineEnd(start, available);
  // The line end is in the buffer, so the line is returned in place without a copy.
  if (length < available) {
    begin_ += length;
    PassLineEnd();
    return {start, length};
  }

  // The line runs past the buffer. A kept line is read straight into its own storage; the bytes
  // after its end go back into the buffer, which they fit, as no read is larger than it.
  if (keep) longLine_.Append(start, available);
  // The buffer's bytes are part of the long line by now, so it is free to take what follows the
  // line end. With a buffer of 4 and "abcdef\nxy", "abcd" is stored, the read gives "ef\nx", "ef"
  // is committed and "\nx" goes back.
  begin_ = end_ = 0;
  for (;;) {
    if (keep) {
      char* into = longLine_.Extend(bufferSize_);
      const std::size_t got = ReadSome(into, bufferSize_);
      const std::size_t part = ScanLineEnd(into, got);
      longLine_.Commit(part);
      if (part == got) {
        // The source ended without a line end; what was gathered is still returned as the last
        // line.
        if (got == 0) break;
        continue;
      }
      std::memcpy(buffer_.get(), into + part, got - part);
      end_ = got - part;
    } else {
      if (!Fill()) break;
      begin_ = ScanLineEnd(buffer_.get(), end_);
      if (begin_ == end_) continue;
    }
    PassLineEnd();
    break;
  }
  return longLine_.View();
}

void InTextFile::Close() {
  if (!IsOpen()) return;
  if (inMemory_) {
    inMemory_ = false;
    return;
  }
  // Removed before closing, and fd_ is set to -1 before CloseChecked runs, so an error raised
  // there leaves the reader closed and the descriptor is not closed twice.
  Inputs().Remove(device_, inode_);
  CloseChecked(std::exchange(fd_, -1), path_);
}

// For the destructor, which must not throw: the result of close is ignored.
void InTextFile::CloseQuietly() noexcept {
  if (!IsOpen()) return;
  if (inMemory_) {
    inMemory_ = false;
    return;
  }
  Inputs().Remove(device_, inode_);
  ::close(std::exchange(fd_, -1));
}

}  // namespace wayferry
