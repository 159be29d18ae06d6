// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The text files of a conversion run: InTextFile reads lines, OutTextFile writes them.
//
// Reading: the file is read as bytes. A carriage return (13), a line feed (10) and the pair
// CR LF each end one line; a Ctrl-Z (26) ends the file wherever it stands, and nothing behind it
// is read; a last line without a line end is read like any other; lines are read whole,
// whatever their length. Writing: each line is written as its bytes followed by CR LF, through a
// large write buffer that reaches the file when full and on Close.
//
// Replacing: an output is written to a new file in its folder, which takes the output's name in
// one step (a rename) only when Close completes; Discard, or a failure, removes it. So the folder
// holds either the whole new output or, as before the run, the old one (or none): never a
// half-written file. The new file has no name at all while it is written where the file system
// allows (O_TMPFILE), so that even a killed process leaves nothing behind; elsewhere (FAT, for
// instance) it is a hidden file ".NAME.XXXXXX" beside the output. An output that a rename would
// not replace as the user means it is written in place instead, as a plain open-and-empty does:
// a symbolic link (the link keeps pointing at the new content), a file with more than one hard
// link, a file of another owner, a FIFO or a device such as /dev/stdout or /dev/null; also an
// existing output that may be written but whose folder may not.
//
// Every operation raises EInOutError on failure, with the number of the condition:
// 2 missing file, 3 missing folder in the path, 4 too many open files, 5 access denied (also a
// directory, a read-only file or file system), 32 when the output is the file an open input
// holds, otherwise the system's errno.
//
// Sharing: an open input allows other readers but no writer, so opening an output on a file that
// an InTextFile of this process holds open (same device and inode, whatever path or link names
// it) fails with 32 before anything is written. An output never changes such a file.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "convert/MappedMemory.h"

namespace wayferry {

namespace detail {
// The storage of a line longer than the read buffer: memory straight from the system that grows
// by remapping, never by copying, so that a line of a gigabyte costs one copy of its bytes.
class LineBuffer {
 public:
  // Empties the buffer; the memory of a very long line goes back to the system.
  void Clear();
  void Append(const char* data, std::size_t size);
  // Room for `size` more bytes at the end; Commit(n) then adds the first n of them.
  char* Extend(std::size_t size);
  void Commit(std::size_t size) { size_ += size; }
  std::string_view View() const { return {memory_.Data(), size_}; }

 private:
  MappedMemory memory_;
  std::size_t size_ = 0;
};
}  // namespace detail

class InTextFile {
 public:
  static constexpr std::size_t kDefaultBufferSize = 256 * 1024;
  // The read buffer's size is a parameter so that the tests can make lines span its fills.
  explicit InTextFile(std::size_t bufferSize = kDefaultBufferSize);
  ~InTextFile();
  InTextFile(const InTextFile&) = delete;
  InTextFile& operator=(const InTextFile&) = delete;

  void Assign(std::string path);
  const std::string& Name() const { return path_; }
  bool IsOpen() const { return fd_ >= 0 || inMemory_; }
  // True when the open file is a regular file, which can be read again from the start; false for
  // a pipe, a FIFO or a device, whose bytes a second opening would not give again.
  bool IsRegularFile() const { return regular_; }

  // Opens the assigned file for reading from its first line (closing it first if open).
  void Reset();
  // Reads `bytes` as if they were the file's content, with no system call at all: the line
  // reader's fuzz target reads many small inputs this way. The bytes must outlive the reading.
  void OpenBytes(std::string_view bytes);
  // Starts the open file again from its first line; only a regular file (IsRegularFile) can.
  void Rewind();
  // True when no character is left or the next one is a Ctrl-Z.
  bool Eof();
  // Reads one line without its line end. The view stays valid until the next call on this file.
  std::string_view ReadLine();
  // Reads past one line without keeping it, however long it is: the line-by-line reference that
  // the tests and the line reader's fuzz target hold SkipToEnd and ReadLine to.
  void SkipLine();
  // Reads to the end of the file (a Ctrl-Z ends it, as it ends the lines) without splitting it
  // into lines. Returns true, and stops
  // reading, at the first line that starts with `lineStart` (not empty); false at the end.
  bool SkipToEnd(std::string_view lineStart);
  // Reads up to `size` bytes as the file holds them, with no line rules (a CR, an LF, a Ctrl-Z
  // are bytes like any other); 0 at the end of the file. For readers of formats that are not
  // lines (XML), which take the file in blocks; not to be mixed with ReadLine on one opening.
  std::size_t ReadBytes(char* into, std::size_t size);
  void Close();
  // Closes without raising; used on the way out of a failed run.
  void CloseQuietly() noexcept;

 private:
  void StartReading();
  std::string_view ConsumeLine(bool keep);
  // Reads up to `size` bytes into `into`; 0 at the end of the file.
  std::size_t ReadSome(char* into, std::size_t size);
  bool Fill();  // reads more bytes into the buffer; false at the end of the file
  void SkipLineFeedAfterCarriageReturn();
  // Takes the line end at the buffer's next byte: a CR or LF is consumed, a Ctrl-Z stays unread.
  void PassLineEnd();

  std::string path_;
  int fd_ = -1;
  bool inMemory_ = false;         // reading memory_ instead of a file
  std::string_view memory_;       // the bytes not yet read, when inMemory_
  std::string_view memoryStart_;  // all of them
  dev_t device_ = 0;
  ino_t inode_ = 0;
  bool regular_ = false;
  std::size_t bufferSize_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;             // next unread byte of the buffer
  std::size_t end_ = 0;               // end of the valid bytes of the buffer
  bool atEnd_ = false;                // the file has no more bytes to read
  bool afterCarriageReturn_ = false;  // a CR ended the last line: an LF next belongs to it
  detail::LineBuffer longLine_;       // a line that does not fit in the buffer
};

// The output name that stands for the process's standard output.
inline constexpr std::string_view kStandardOutput = "-";

class OutTextFile {
 public:
  static constexpr std::size_t kWriteBufferSize = 256 * 1024;
  // The most LineRoom gives; a longer line goes through WriteLine.
  static constexpr std::size_t kMaxLineRoom = 64 * 1024;

  // How a new output file is made while it is written.
  enum class NewFile {
    kUnnamedWhereSupported,  // O_TMPFILE where the file system has it, else a hidden name
    kHiddenName,             // always a hidden name (what file systems without O_TMPFILE get)
  };

  explicit OutTextFile(NewFile newFile = NewFile::kUnnamedWhereSupported) : newFile_(newFile) {}
  ~OutTextFile();
  OutTextFile(const OutTextFile&) = delete;
  OutTextFile& operator=(const OutTextFile&) = delete;

  void Assign(std::string path);
  // With `synced`, Close makes the output durable before it returns: the new content is synced to
  // its storage (fsync) before it takes the output's name, and the folder after, so that a card
  // or drive may be unplugged as soon as the program says the file is written. Off by default:
  // an output on the computer's own disks is left to the system. Kept across Assign.
  void SetSynced(bool synced) { synced_ = synced; }
  // Makes the output a string instead of a file: Rewrite empties `content`, the lines reach it
  // as the write buffer fills and on Close, and Discard empties it again; `name` is the output's
  // Name() in messages. For the fuzz targets, which write a great many small outputs, as
  // InTextFile::OpenBytes reads them. `content` must outlive the writing; Assign goes back to a
  // file.
  void AssignMemory(std::string name, std::string& content);
  const std::string& Name() const { return path_; }
  bool IsOpen() const { return fd_ >= 0 || memoryOpen_; }

  // Opens the assigned file for writing, to be created or, if it exists, replaced by what is
  // written; kStandardOutput writes to the process's standard output as it stands. Permission to
  // replace an existing file is checked here, before anything is written: a read-only output fails
  // with 5 as if it were opened for writing.
  void Rewrite();
  // Writes the line and CR LF.
  void WriteLine(std::string_view line);
  // Room for a line of up to `size` bytes (at most kMaxLineRoom; more raises std::length_error)
  // at the end of the write buffer, so that a line is written where it will stay; CommitLine(n),
  // n <= size, then ends its first n bytes with CR LF.
  char* LineRoom(std::size_t size);
  void CommitLine(std::size_t size);
  // Flushes the buffer, closes the file and puts the new content in place of the assigned name.
  void Close();
  // Closes without raising and leaves the assigned name as it was before Rewrite; used on the way
  // out of a failed run. An output written in place keeps what was written.
  void Discard() noexcept;
  // Sets an open output aside without putting it in place: what is written so far goes to the
  // new file under its hidden name, and the file is closed, so that a run writing many outputs
  // holds one open at a time. Resume opens it again to write on; Close puts it in place, Discard
  // removes it. An output written in place (standard output, a FIFO) or to memory stays open.
  void Park();
  void Resume();
  bool IsParked() const { return parked_; }

 private:
  void Flush();
  void WriteAll(const char* data, std::size_t size);
  // Opens a new, empty file in the output's folder with `mode`; fd_ and hiddenPath_ tell what it
  // is. Returns the errno when it cannot be created, 0 on success.
  int CreateNewFile(mode_t mode);
  // Gives the unnamed new file the hidden name hiddenPath_.
  void NameUnnamedFile();

  NewFile newFile_;
  std::string path_;
  int fd_ = -1;
  bool inPlace_ = false;    // writing into the assigned file itself
  bool unnamed_ = false;    // the new file has no name yet (O_TMPFILE)
  bool replacing_ = false;  // an output existed when it was opened
  bool synced_ = false;     // Close syncs the output and its folder
  std::string hiddenPath_;  // the new file's hidden name, once it has one
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string* memory_ = nullptr;  // the output, when it is a string (AssignMemory)
  bool memoryOpen_ = false;
  bool parked_ = false;  // set aside under hiddenPath_, closed (Park)
};

}  // namespace wayferry
