// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The line writer: OutTextFile's buffer and its writes. Where the output goes (a new file that
// takes the output's name in one step, or the output itself) is in OutputReplacement.cpp.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "convert/TextFile.h"

namespace wayferry {

using files::RaiseFor;

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
}  // namespace

// An output still open or parked here was never closed, so it is dropped and its hidden file
// removed.
OutTextFile::~OutTextFile() {
  Discard();
}

void OutTextFile::Assign(std::string path) {
  path_ = std::move(path);
  memory_ = nullptr;
}

// Only the address of `content` is kept, so the string must outlive its use here, a Discard from
// the destructor included.
void OutTextFile::AssignMemory(std::string name, std::string& content) {
  path_ = std::move(name);
  memory_ = &content;
}

void OutTextFile::WriteAll(const char* data, std::size_t size) {
  if (memoryOpen_) {
    memory_->append(data, size);
    return;
  }
  // A write may take only part: of 10 bytes with 4 taken, the next round offers the last 6.
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseFor(errno, path_);
    }
    // Zero bytes taken sets no errno and would repeat forever, so it is raised as a full disk.
    if (written == 0) RaiseFor(ENOSPC, path_);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void OutTextFile::Flush() {
  if (used_ == 0) return;
  // Emptied before the write, so that when it fails, the Flush in Discard does not send the same
  // bytes again.
  const std::size_t pending = std::exchange(used_, 0);
  WriteAll(buffer_.get(), pending);
}

void OutTextFile::WriteLine(std::string_view line) {
  if (!IsOpen()) throw EInOutError(io_error::kFileNotOpen, path_);
  if (used_ + line.size() + 2 > kWriteBufferSize) {
    Flush();
    // Too long even for the empty buffer: the text goes straight out, and only its line end is
    // buffered.
    if (line.size() + 2 > kWriteBufferSize) {
      WriteAll(line.data(), line.size());
      line = {};
    }
  }
  if (!line.empty()) {
    std::memcpy(buffer_.get() + used_, line.data(), line.size());
    used_ += line.size();
  }
  buffer_[used_++] = kCarriageReturn;
  buffer_[used_++] = kLineFeed;
}

char* OutTextFile::LineRoom(std::size_t size) {
  if (!IsOpen()) throw EInOutError(io_error::kFileNotOpen, path_);
  if (size > kMaxLineRoom) throw std::length_error("a line longer than the write buffer's room");
  if (used_ + size + 2 > kWriteBufferSize) Flush();
  return buffer_.get() + used_;
}

// `size` is at most what LineRoom was asked for, with no other write between; nothing is checked
// here.
void OutTextFile::CommitLine(std::size_t size) {
  used_ += size;
  buffer_[used_++] = kCarriageReturn;
  buffer_[used_++] = kLineFeed;
}

}  // namespace wayferry
