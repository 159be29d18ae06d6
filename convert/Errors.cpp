// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/Errors.h"

#include <new>
#include <system_error>

#include "convert/Characters.h"

namespace wayferry {

// Turns a failure into the words the user sees. ReportOf rethrows a captured exception, picks the
// handler by its type and passes the message through ErrorBoxText, then VisibleText. For an
// EInOutError, InOutErrorMessage has already run in the constructor, and Explanation adds words
// where that message is a bare number.
std::string InOutErrorMessage(int code) {
  switch (code) {
    case io_error::kFileNotFound:
      return "File not found";
    case io_error::kInvalidFilename:
      return "Invalid filename";
    case io_error::kTooManyOpenFiles:
      return "Too many open files";
    case io_error::kAccessDenied:
      return "File access denied";
    default:
      return "I/O error " + std::to_string(code);
  }
}

std::string EInOutError::Explanation() const {
  switch (code_) {
    case io_error::kFileNotFound:
    case io_error::kInvalidFilename:
    case io_error::kTooManyOpenFiles:
    case io_error::kAccessDenied:
      return {};
    default:
      break;
  }
  // The errno goes first: code 29 from a failed system call gets the system's words, and the
  // advice below only when systemError_ is 0.
  if (systemError_ != 0) return std::error_code(systemError_, std::generic_category()).message();
  switch (code_) {
    case io_error::kSharingViolation:
      return "the output is the input itself";
    case io_error::kNotRereadable:
      return "this conversion reads its input twice, which a pipe or a device cannot give: "
             "give it a file";
    case io_error::kFileNotOpen:
      return "the output is not open";
    default:
      return {};
  }
}

std::string VisibleText(std::string_view text) {
  std::string visible;
  visible.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative, pass as below 32 and be
    // escaped.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) {
      visible += "\\x";
      visible += kHexDigits[code >> 4];
      visible += kHexDigits[code & 0xF];
    } else {
      visible += c;
    }
  }
  return visible;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // back() needs a non-empty text. "I/O error 28" ends in '8' (56, above 46) and gets a period; a
  // final ')' (41) does not.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

std::string MessageText(std::string_view message) {
  // The period is decided on the raw last byte: a final line feed (10) gets none, but its escape
  // \x0A would, ending in a letter.
  return VisibleText(ErrorBoxText(message));
}

FailureReport ReportOf(const std::exception_ptr& failure) {
  try {
    // The pointer must hold an exception, since rethrowing a null one is undefined. Handlers go
    // from derived to base, or Exception would take an EInOutError and drop its explanation.
    std::rethrow_exception(failure);
  } catch (const EInOutError& error) {
    return {MessageText(error.Message()), error.File(), error.Line(),
            VisibleText(error.Explanation())};
  } catch (const Exception& error) {
    return {MessageText(error.Message()), error.File(), error.Line(), {}};
  } catch (const std::bad_alloc&) {
    return {MessageText("Out of memory"), {}, 0, {}};
  } catch (const std::exception& error) {
    return {MessageText(error.what()), {}, 0, {}};
  } catch (...) {
    return {MessageText("Unexpected failure"), {}, 0, {}};
  }
}

std::string FailureText(const std::exception_ptr& failure) {
  return ReportOf(failure).text;
}

}  // namespace wayferry
