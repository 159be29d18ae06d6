// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Failures of the conversions. A failing file operation raises EInOutError with the error number
// and message of the table below; an unreadable integer raises EConvertError. Nothing inside the
// core catches them: the front ends show Message() through ErrorBoxText().
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace wayferry {

// Base of every failure the conversions raise. Message() is the message without a final period,
// whole: a quoted text may hold any byte, a NUL included, where what() would end.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string file = {})
      : std::runtime_error(message), message_(message), file_(std::move(file)) {}
  const std::string& Message() const { return message_; }
  // The file the failure concerns, when known: the input or the output that a file operation
  // failed on, or the input whose line could not be converted.
  const std::string& File() const { return file_; }
  // The number (from 1) of the input line that could not be converted; 0 for other failures.
  std::uint64_t Line() const { return line_; }
  // Set by the conversion run, which knows where it stands.
  void SetPlace(std::string file, std::uint64_t line) {
    file_ = std::move(file);
    line_ = line;
  }

 private:
  std::string message_;
  std::string file_;
  std::uint64_t line_ = 0;
};

// The text with its control characters (codes 0-31 and 127) written as \xHH, as the front ends
// show a message: a line quoted in it can neither be cut at a NUL nor move a terminal's cursor.
std::string VisibleText(std::string_view text);

// Error numbers of the text files. The numbers 2 to 5 name conditions (missing file, missing
// folder, too many open files, access denied); 32 is the sharing violation raised when the
// output is the very file the input holds; any other number is the system's own errno (a full
// disk is ENOSPC, "I/O error 28"; a read at the end of a file never fails).
namespace io_error {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kSharingViolation = 32;
inline constexpr int kFileNotOpen = 103;   // a write to an output that is not open
inline constexpr int kNotRereadable = 29;  // an input read twice is a pipe or a device (ESPIPE)
}  // namespace io_error

// Message of an I/O error number: "File not found", ..., otherwise "I/O error N".
std::string InOutErrorMessage(int code);

class EInOutError : public Exception {
 public:
  // `systemError` is the errno of the failed system call the number comes from; 0 when the
  // program chose the number itself (32, 29 for an input that cannot be read twice, 103).
  explicit EInOutError(int code, std::string file = {}, int systemError = 0)
      : Exception(InOutErrorMessage(code), std::move(file)),
        code_(code),
        systemError_(systemError) {}
  int Code() const { return code_; }
  // Plain words for a message that is a bare number ("I/O error 28"): the system's own for a
  // system error ("No space left on device"), ours for the numbers the program chooses; empty for
  // the messages that are words already.
  std::string Explanation() const;

 private:
  int code_;
  int systemError_;
};

// Raised by IntValue: "'TEXT' is not a valid integer value".
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// Raised by a run whose input is of another kind than it converts (a receiver file given to a
// text-to-receiver kind, or the reverse; coordinate text with a line that is no position, whose
// number the failure carries), before anything is written.
class EWrongKind : public Exception {
 public:
  using Exception::Exception;
};

// Raised by a run of a batch whose output the batch has written already, before anything is
// written.
class EAlreadyWritten : public Exception {
 public:
  using Exception::Exception;
};

// Raised by a run that would replace an existing output that its kind keeps (the GPX kinds), when
// the user did not say to replace it; before anything is written.
class EKept : public Exception {
 public:
  using Exception::Exception;
};

// Raised by a run of a GPX of several tracks that was given one track log for its output (a file,
// or standard output), which a track log of each cannot go into: the request, not the file, is
// at fault. Raised once the GPX has been read, and nothing is left written but what standard
// output has taken.
class ESeveralTracks : public Exception {
 public:
  using Exception::Exception;
};

// The text an error box shows for a message: a "." is appended when the last character sorts
// after "." (compared as an unsigned byte), so "File not found" becomes "File not found.".
std::string ErrorBoxText(std::string_view message);

// What the user is shown for a message, in the window's error box and on the terminal alike:
// VisibleText(ErrorBoxText(message)).
std::string MessageText(std::string_view message);

// What the user is told of a failure that reached a front end.
struct FailureReport {
  // The MessageText of its message (Exception::Message() whole, what() of other standard
  // exceptions), "Out of memory." for a failed allocation, "Unexpected failure." for anything
  // else: what the error box shows as its main text.
  std::string text;
  std::string file;         // the file concerned, as given (not made visible); empty if unknown
  std::uint64_t line = 0;   // the input line that could not be converted; 0 for none
  std::string explanation;  // plain words for a bare number (EInOutError::Explanation), visible
};
FailureReport ReportOf(const std::exception_ptr& failure);

// ReportOf(failure).text.
std::string FailureText(const std::exception_ptr& failure);

}  // namespace wayferry
