#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Errors.h"

namespace wayferry {

namespace {

constexpr std::size_t kWriteBufferSize = 256 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1a';

// Files held open by an InTextFile of this process. An open input denies writers, as the
// platform's share modes did: OutTextFile::Rewrite refuses these.
class OpenInputs {
 public:
  void Add(dev_t device, ino_t inode) {
    std::lock_guard lock(mutex_);
    held_.emplace_back(device, inode);
  }
  void Remove(dev_t device, ino_t inode) {
    std::lock_guard lock(mutex_);
    const auto it = std::find(held_.begin(), held_.end(), std::pair(device, inode));
    if (it != held_.end()) held_.erase(it);
  }
  bool Holds(dev_t device, ino_t inode) {
    std::lock_guard lock(mutex_);
    return std::find(held_.begin(), held_.end(), std::pair(device, inode)) != held_.end();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<dev_t, ino_t>> held_;
};

OpenInputs& Inputs() {
  static OpenInputs inputs;
  return inputs;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Maps a failed system call on `path` to the error number of the conversion run.
int IoErrorCode(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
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

[[noreturn]] void RaiseFor(int error, const std::string& path) {
  throw EInOutError(IoErrorCode(error, path), path);
}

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
  void Reset() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_;
};

// Opens `path` with `flags` and fstats it; raises the condition of a failure of either.
UniqueFd OpenAndStat(const std::string& path, int flags, struct stat& info) {
  UniqueFd fd(::open(path.c_str(), flags, 0666));
  if (!fd || ::fstat(fd.Get(), &info) != 0) RaiseFor(errno, path);
  return fd;
}

// Descriptors opened non-blocking (so that a FIFO without a peer fails or reads as empty instead
// of hanging) block again once open.
void MakeBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// Closes a descriptor; raises the condition of a failure (a delayed write error, for one).
void CloseChecked(int fd, const std::string& path) {
  if (::close(fd) != 0 && errno != EINTR) RaiseFor(errno, path);
}

// Length of the text before the first CR, LF or Ctrl-Z in [data, data + size); size when none.
std::size_t ScanLineEnd(const char* data, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, ctrlZ));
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

// ---------------------------------------------------------------------------------------------
// LineBuffer

namespace detail {

namespace {
// A long line's memory up to this size is kept for the next long line; more goes back at once.
constexpr std::size_t kKeptCapacity = 32 << 20;
}  // namespace

void LineBuffer::Clear() {
  if (memory_.Capacity() > kKeptCapacity) memory_.Release();
  size_ = 0;
}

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
  UniqueFd fd = OpenAndStat(path_, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, info);
  if (S_ISDIR(info.st_mode)) throw EInOutError(io_error::kAccessDenied, path_);
  MakeBlocking(fd.Get());
  fd_ = fd.Release();
  device_ = info.st_dev;
  inode_ = info.st_ino;
  regular_ = S_ISREG(info.st_mode);
  Inputs().Add(device_, inode_);
  StartReading();
}

void InTextFile::OpenBytes(std::string_view bytes) {
  if (IsOpen()) Close();
  memory_ = bytes;
  inMemory_ = true;
  regular_ = true;
  StartReading();
}

void InTextFile::StartReading() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(bufferSize_);
  begin_ = end_ = 0;
  atEnd_ = false;
  afterCarriageReturn_ = false;
}

std::size_t InTextFile::ReadSome(char* into, std::size_t size) {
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
    if (errno != EINTR) RaiseFor(errno, path_);
  }
}

bool InTextFile::Fill() {
  const std::size_t got = ReadSome(buffer_.get(), bufferSize_);
  begin_ = 0;
  end_ = got;
  return got != 0;
}

void InTextFile::SkipLineFeedAfterCarriageReturn() {
  if (!afterCarriageReturn_) return;
  if (begin_ == end_ && !Fill()) return;
  afterCarriageReturn_ = false;
  if (buffer_[begin_] == kLineFeed) ++begin_;
}

bool InTextFile::Eof() {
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

void InTextFile::SkipToEnd() {
  for (;;) {
    if (begin_ == end_ && !Fill()) return;
    const char* start = buffer_.get() + begin_;
    if (const void* ctrlZ = std::memchr(start, kCtrlZ, end_ - begin_)) {
      begin_ += static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - start);
      return;
    }
    begin_ = end_;
  }
}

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
  if (length < available) {
    begin_ += length;
    PassLineEnd();
    return {start, length};
  }

  // The line runs past the buffer. A kept line is read straight into its own storage; the bytes
  // after its end go back into the buffer, which they fit, as no read is larger than it.
  if (keep) longLine_.Append(start, available);
  begin_ = end_ = 0;
  for (;;) {
    if (keep) {
      char* into = longLine_.Extend(bufferSize_);
      const std::size_t got = ReadSome(into, bufferSize_);
      const std::size_t part = ScanLineEnd(into, got);
      longLine_.Commit(part);
      if (part == got) {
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
  Inputs().Remove(device_, inode_);
  CloseChecked(std::exchange(fd_, -1), path_);
}

void InTextFile::CloseQuietly() noexcept {
  if (!IsOpen()) return;
  if (inMemory_) {
    inMemory_ = false;
    return;
  }
  Inputs().Remove(device_, inode_);
  ::close(std::exchange(fd_, -1));
}

// ---------------------------------------------------------------------------------------------
// OutTextFile

OutTextFile::~OutTextFile() {
  Discard();
}

void OutTextFile::Assign(std::string path) {
  path_ = std::move(path);
  memory_ = nullptr;
}

void OutTextFile::AssignMemory(std::string name, std::string& content) {
  path_ = std::move(name);
  memory_ = &content;
}

namespace {

// The file name part of a path.
std::string_view BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
}

// A fresh hidden name beside `path`: ".NAME.XXXXXX" in the same folder.
std::string HiddenNameBeside(const std::string& path) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string folder = FolderOf(path);
  std::string name = (folder == "/" ? "" : folder) + "/.";
  name += BaseName(path);
  name += '.';
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

// Access refused by permissions or a read-only file system.
bool IsAccessDenied(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

// Linking a file opened with O_TMPFILE to a name goes through /proc/self/fd without privileges.
bool CanNameUnnamedFiles() {
  static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
  return procMounted;
}

}  // namespace

void OutTextFile::Rewrite() {
  if (IsOpen()) Close();
  inPlace_ = unnamed_ = false;
  hiddenPath_.clear();
  if (memory_ != nullptr) {
    memory_->clear();
    memoryOpen_ = true;
    if (!buffer_) buffer_ = std::make_unique<char[]>(kWriteBufferSize);
    used_ = 0;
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
  if (!buffer_) buffer_ = std::make_unique<char[]>(kWriteBufferSize);
  used_ = 0;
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

void OutTextFile::WriteAll(const char* data, std::size_t size) {
  if (memoryOpen_) {
    memory_->append(data, size);
    return;
  }
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      RaiseFor(errno, path_);
    }
    if (written == 0) RaiseFor(ENOSPC, path_);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void OutTextFile::Flush() {
  if (used_ == 0) return;
  const std::size_t pending = std::exchange(used_, 0);
  WriteAll(buffer_.get(), pending);
}

void OutTextFile::WriteLine(std::string_view line) {
  if (!IsOpen()) throw EInOutError(io_error::kFileNotOpen, path_);
  if (used_ + line.size() + 2 > kWriteBufferSize) {
    Flush();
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
  if (used_ + size + 2 > kWriteBufferSize) Flush();
  return buffer_.get() + used_;
}

void OutTextFile::CommitLine(std::size_t size) {
  used_ += size;
  buffer_[used_++] = kCarriageReturn;
  buffer_[used_++] = kLineFeed;
}

void OutTextFile::Close() {
  if (!IsOpen()) return;
  if (memoryOpen_) {
    Flush();
    memoryOpen_ = false;
    return;
  }
  try {
    Flush();
    if (unnamed_) NameUnnamedFile();
    CloseChecked(std::exchange(fd_, -1), path_);
    if (!hiddenPath_.empty()) {
      if (::rename(hiddenPath_.c_str(), path_.c_str()) != 0) RaiseFor(errno, path_);
      hiddenPath_.clear();
    }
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
  if (!hiddenPath_.empty()) ::unlink(std::exchange(hiddenPath_, {}).c_str());
}

}  // namespace wayferry
