// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "convert/Errors.h"

namespace wayferry::files {

// Wraps the POSIX calls for files and folders: a mutex-guarded list of open inputs, a temporary
// folder that lives as long as its object, and descriptors that are opened, examined and closed.
// Files are listed by device and inode, so two paths to one file match. Failed opens and checked
// closes go through RaiseFor, which maps errno with IoErrorCode and throws; clearing the temporary
// folder ignores failures.
void OpenInputs::Add(dev_t device, ino_t inode) {
  std::lock_guard lock(mutex_);
  held_.emplace_back(device, inode);
}

void OpenInputs::Remove(dev_t device, ino_t inode) {
  std::lock_guard lock(mutex_);
  // Erases one entry only, so a file added twice is still held until its second Remove.
  const auto it = std::find(held_.begin(), held_.end(), std::pair(device, inode));
  if (it != held_.end()) held_.erase(it);
}

bool OpenInputs::Holds(dev_t device, ino_t inode) {
  std::lock_guard lock(mutex_);
  return std::find(held_.begin(), held_.end(), std::pair(device, inode)) != held_.end();
}

OpenInputs& Inputs() {
  // Built on the first call, which C++ makes thread-safe, and shared by every caller.
  static OpenInputs inputs;
  return inputs;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

TemporaryFolder::TemporaryFolder() {
  const char* const base = std::getenv("TMPDIR");
  std::string pattern = base != nullptr && *base != '\0' ? base : "/tmp";
  if (!pattern.ends_with('/')) pattern += '/';
  pattern += "wayferry.XXXXXX";
  // mkdtemp needs the six X at the end and overwrites them in place with the name it created.
  if (::mkdtemp(pattern.data()) == nullptr) RaiseFor(errno, pattern);
  path_ = std::move(pattern);
}

TemporaryFolder::~TemporaryFolder() {
  // rmdir removes only an empty folder, so the files must go first.
  Empty();
  ::rmdir(path_.c_str());
}

void TemporaryFolder::Empty() noexcept {
  DIR* const dir = ::opendir(path_.c_str());
  if (dir == nullptr) return;
  // Names are gathered before deleting, because readdir need not give a steady listing while
  // entries vanish.
  std::vector<std::string> names;
  while (const dirent* const item = ::readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) ::unlink((path_ + "/" + name).c_str());
}

int IoErrorCode(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // ENOENT covers both a missing file and a missing folder on the way; looking at the parent
      // tells them apart.
      return IsFolder(FolderOf(path)) ? io_error::kFileNotFound : io_error::kInvalidFilename;
    case ENOTDIR:
    case ENAMETOOLONG:
      return io_error::kInvalidFilename;
    case EMFILE:
    case ENFILE:
      return io_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return io_error::kAccessDenied;
    default:
      return error;
  }
}

void RaiseFor(int error, const std::string& path) {
  throw EInOutError(IoErrorCode(error, path), path, error);
}

void UniqueFd::Reset() noexcept {
  // The member becomes -1 as it is closed, so a second Reset does nothing.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

UniqueFd OpenAndStat(const std::string& path, int flags, struct stat& info) {
  UniqueFd fd(::open(path.c_str(), flags, 0666));
  // errno is read before unwinding closes the descriptor, which could change it.
  if (!fd || ::fstat(fd.Get(), &info) != 0) RaiseFor(errno, path);
  return fd;
}

void MakeBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

void CloseChecked(int fd, const std::string& path) {
  // After an interrupted close Linux has already released the descriptor, so EINTR is not treated
  // as a failure.
  if (::close(fd) != 0 && errno != EINTR) RaiseFor(errno, path);
}

}  // namespace wayferry::files
