// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The one-step output replacement: OutTextFile's Rewrite, Close and Discard, which write a new
// file beside the output and put it in the output's place only when it is whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "convert/Errors.h"
#include "convert/FileSystem.h"
#include "convert/TextFile.h"
#include "convert/TextPrims.h"

namespace wayferry {

using files::CloseChecked;
using files::FolderOf;
using files::Inputs;
using files::MakeBlocking;
using files::RaiseFor;
using files::UniqueFd;

namespace {

// A fresh hidden name beside `path`: ".NAME.XXXXXX" in the same folder.
std::string HiddenNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string folder = FolderOf(path);
  std::string name = (folder == "/" ? "" : folder) + "/.";
  name += FileNameOf(path);
  name += '.';
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// Access refused by permissions or a read-only file system.
bool IsAccessDenied(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Makes what was written to `fd` durable on its storage. A descriptor that has nothing to sync
// (a pipe, a device) answers EINVAL or EROFS.
void SyncFile(int fd, const std::string& path) {
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) RaiseFor(errno, path);
}

// Makes the names of the output's folder durable. A folder that cannot be opened for reading, or
// a file system that cannot sync a folder (EINVAL), leaves that to the system.
void SyncFolderOf(const std::string& path) {
  UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder && ::fsync(folder.Get()) != 0 && errno != EINVAL) RaiseFor(errno, path);
}

// Linking a file opened with O_TMPFILE to a name goes through /proc/self/fd without privileges.
bool CanNameUnnamedFiles() {
  static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
  return procMounted;
}

}  // namespace

void OutTextFile::Rewrite() {
  if (parked_) Discard();
  if (IsOpen()) Close();
  inPlace_ = unnamed_ = false;
  hiddenPath_.clear();
  if (!buffer_) buffer_ = std::make_unique<char[]>(kWriteBufferSize);
  used_ = 0;

  if (memory_ != nullptr) {
    memory_->clear();
    memoryOpen_ = true;
    return;
  }
  if (path_ == kStandardOutput) {
    // The process's own standard output, where it stands: a file it was redirected to is written
    // on at its offset, never emptied or replaced.
    UniqueFd standard(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
    if (!standard) RaiseFor(errno, path_);
    fd_ = standard.Release();
    inPlace_ = true;
    return;
  }

  // The existing output, opened for writing without emptying or creating it: a read-only file
  // fails here as it would on a plain open. Non-blocking, so that a FIFO without a reader fails
  // instead of hanging.
  const int openFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  struct stat link {};
  const bool symbolicLink = ::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  struct stat info {};
  UniqueFd existing(::open(path_.c_str(), openFlags | (symbolicLink ? O_CREAT : 0), 0666));
  if (!existing && errno != ENOENT) RaiseFor(errno, path_);
  if (existing) {
    if (::fstat(existing.Get(), &info) != 0) RaiseFor(errno, path_);
    if (Inputs().Holds(info.st_dev, info.st_ino)) {
      throw EInOutError(io_error::kSharingViolation, path_);
    }
  }

  replacing_ = static_cast<bool>(existing);
  const bool replaceable = !existing || (!symbolicLink && S_ISREG(info.st_mode) &&
                                         info.st_nlink == 1 && info.st_uid == ::geteuid());
  const int error = replaceable ? CreateNewFile(existing ? info.st_mode & 07777 : 0666) : 0;
  if (!replaceable || (existing && IsAccessDenied(error))) {
    // Written in place: emptied now, as a plain open for writing would.
    if (S_ISREG(info.st_mode) && ::ftruncate(existing.Get(), 0) != 0) RaiseFor(errno, path_);
    MakeBlocking(existing.Get());
    fd_ = existing.Release();
    inPlace_ = true;
  } else if (error != 0) {
    RaiseFor(error, path_);
  }
}

int OutTextFile::CreateNewFile(mode_t mode) {
  const std::string folder = FolderOf(path_);
  if (newFile_ == NewFile::kUnnamedWhereSupported && CanNameUnnamedFiles()) {
    UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (fd) {
      if (mode != 0666) ::fchmod(fd.Get(), mode);  // the replaced file's mode, not the umask's
      fd_ = fd.Release();
      unnamed_ = true;
      return 0;
    }
    // A file system without unnamed files answers one of these; it gets a hidden name instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string hidden = HiddenNameBeside(path_);
    UniqueFd fd(::open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd) {
      if (errno == EEXIST) continue;
      return errno;
    }
    if (mode != 0666) ::fchmod(fd.Get(), mode);
    fd_ = fd.Release();
    hiddenPath_ = std::move(hidden);
    return 0;
  }
  return EEXIST;
}

void OutTextFile::NameUnnamedFile() {
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd_);
  // With no output there yet, the file takes its name at once; an output that appeared since
  // Rewrite, like an old one, is replaced through a hidden name and a rename.
  if (!replacing_) {
    if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      unnamed_ = false;
      return;
    }
    if (errno != EEXIST) RaiseFor(errno, path_);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string hidden = HiddenNameBeside(path_);
    if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      hiddenPath_ = std::move(hidden);
      unnamed_ = false;
      return;
    }
    if (errno != EEXIST) RaiseFor(errno, path_);
  }
  RaiseFor(EEXIST, path_);
}

void OutTextFile::Park() {
  if (!IsOpen() || memoryOpen_ || inPlace_) return;
  try {
    Flush();
    if (synced_) SyncFile(fd_, path_);
    if (unnamed_) {
      // Named now, but never with the output's own name before Close.
      replacing_ = true;
      NameUnnamedFile();
    }
    CloseChecked(std::exchange(fd_, -1), path_);
    parked_ = true;
    buffer_.reset();
  } catch (...) {
    Discard();
    throw;
  }
}

void OutTextFile::Resume() {
  if (!parked_) return;
  UniqueFd fd(::open(hiddenPath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY));
  if (!fd) {
    const int error = errno;
    Discard();
    RaiseFor(error, path_);
  }
  parked_ = false;
  fd_ = fd.Release();
  buffer_ = std::make_unique<char[]>(kWriteBufferSize);
  used_ = 0;
}

void OutTextFile::Close() {
  if (parked_) {
    // Its content is whole and closed: it takes the output's name.
    try {
      if (::rename(hiddenPath_.c_str(), path_.c_str()) != 0) RaiseFor(errno, path_);
      hiddenPath_.clear();
      parked_ = false;
      if (synced_) SyncFolderOf(path_);
    } catch (...) {
      Discard();
      throw;
    }
    return;
  }
  if (!IsOpen()) return;
  if (memoryOpen_) {
    Flush();
    memoryOpen_ = false;
    return;
  }
  try {
    Flush();
    // The content reaches the storage before a name leads to it, the new name after.
    if (synced_) SyncFile(fd_, path_);
    if (unnamed_) NameUnnamedFile();
    CloseChecked(std::exchange(fd_, -1), path_);
    if (!hiddenPath_.empty()) {
      if (::rename(hiddenPath_.c_str(), path_.c_str()) != 0) RaiseFor(errno, path_);
      hiddenPath_.clear();
    }
    if (synced_ && !inPlace_) SyncFolderOf(path_);
  } catch (...) {
    Discard();
    throw;
  }
}

void OutTextFile::Discard() noexcept {
  if (memoryOpen_) {
    memoryOpen_ = false;
    used_ = 0;
    memory_->clear();
    return;
  }
  if (IsOpen()) {
    if (inPlace_) {
      try {
        Flush();
      } catch (...) {
        // the file refuses more data; what was written stays
      }
    }
    ::close(std::exchange(fd_, -1));
  }
  used_ = 0;
  unnamed_ = false;
  parked_ = false;
  if (!hiddenPath_.empty()) ::unlink(std::exchange(hiddenPath_, {}).c_str());
}

}  // namespace wayferry
