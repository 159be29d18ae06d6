// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What the text files share of the file system: the registry of the inputs held open, the error
// numbers of failed system calls, and a descriptor that closes itself.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace wayferry::files {

// Files held open by an InTextFile of this process. An open input denies writers, as the
// platform's share modes did: OutTextFile::Rewrite refuses these.
class OpenInputs {
 public:
  void Add(dev_t device, ino_t inode);
  void Remove(dev_t device, ino_t inode);
  bool Holds(dev_t device, ino_t inode);

 private:
  std::mutex mutex_;
  std::vector<std::pair<dev_t, ino_t>> held_;
};

OpenInputs& Inputs();

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);

// Whether the path names a folder (following links).
bool IsFolder(const std::string& path);

// A private folder for files made on the way, under $TMPDIR (else /tmp), removed with the files
// in it when its owner goes. Raises EInOutError when it cannot be made.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Removes the files in it, leaving it empty.
  void Empty() noexcept;

 private:
  std::string path_;
};

// Maps a failed system call on `path` to the error number of the conversion run, and raises it.
int IoErrorCode(int error, const std::string& path);
[[noreturn]] void RaiseFor(int error, const std::string& path);

// A file descriptor that is closed when its owner goes, unless released first.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) noexcept : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const noexcept { return fd_; }
  explicit operator bool() const noexcept { return fd_ >= 0; }
  int Release() noexcept { return std::exchange(fd_, -1); }
  void Reset() noexcept;

 private:
  int fd_;
};

// Opens `path` with `flags` and fstats it; raises the condition of a failure of either.
UniqueFd OpenAndStat(const std::string& path, int flags, struct stat& info);

// Descriptors opened non-blocking (so that a FIFO without a peer fails or reads as empty instead
// of hanging) block again once open.
void MakeBlocking(int fd);

// Closes a descriptor; raises the condition of a failure (a delayed write error, for one).
void CloseChecked(int fd, const std::string& path);

}  // namespace wayferry::files
