// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Bytes of the receiver's files as XML text, and the one 8-bit character set both directions
// know.
//
// The receiver's names and comments are bytes of no declared character set. A text that is valid
// UTF-8 is taken as UTF-8; any other is taken, byte by byte, as Windows-1252 (Latin-1 with
// printable characters in 0x80-0x9F), which is what 8-bit names on these receivers are in
// practice, and written as the UTF-8 of those characters. Either way the result is valid XML:
// control characters, which XML 1.0 cannot hold even as references, become blanks, as do the
// two non-characters U+FFFE and U+FFFF; tab stays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wayferry {

// What the conversion of texts changed, for the report.
struct XmlTextCounts {
  std::uint64_t textsReadAsWindows1252 = 0;  // texts that were not UTF-8
  std::uint64_t charactersBlanked = 0;       // characters XML cannot hold, written as blanks
};

// The Unicode characters of the bytes 0x80 to 0xFF in Windows-1252. The five bytes that it
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number,
// as in Latin-1.
extern const std::array<char16_t, 128> kWindows1252High;

// Appends the UTF-8 of a character of the Basic Multilingual Plane (below U+10000).
void AppendUtf8(std::string& out, char16_t character);

// The length of the well-formed UTF-8 character at bytes[at] (at below bytes.size()), 1 to 4,, and
// the character; 0 when the bytes there are not one (an overlong form, a surrogate, beyond
// U+10FFFF, a stray continuation byte, a character cut short), `character` then being unspecified.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at, char32_t& character);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing beyond
// U+10FFFF).
bool IsUtf8(std::string_view bytes);

// The text without the blanks XML has at either end: space, tab, CR and LF.
std::string_view TrimXmlBlanks(std::string_view text);

// Appends the bytes as XML character data (valid in an element or in a quoted attribute): "&",
// "<", ">" and '"' as references, the rest as the class comment says.
void AppendXmlText(std::string& out, std::string_view bytes, XmlTextCounts& counts);

}  // namespace wayferry
