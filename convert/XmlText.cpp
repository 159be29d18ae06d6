// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/XmlText.h"

namespace wayferry {

// Turns bytes of unknown character set into UTF-8 that can stand in XML. AppendXmlText first has
// IsUtf8 judge the whole text, then either copies it character by character or maps each byte from
// 0x80 up through this table, indexed by the byte less 0x80. On both paths, markup characters and
// those XML cannot hold go through AppendXmlCharacter, which writes references or counted blanks.
const std::array<char16_t, 128> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0: Latin-1 from here
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  //
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  //
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  //
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  //
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  //
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  //
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  //
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  //
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  //
};

std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    character = lead;
    // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the 0 below, as stray
    // continuation bytes do.
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    minimum = 0x80;
    character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    minimum = 0x800;
    character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    minimum = 0x10000;
    character = lead & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the following bytes unchecked.
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    character = character << 6 | (byte(i) & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 AF decodes to 0x2F, below 0x800.
  if (character < minimum || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    return 0;
  }
  return length;
}

namespace {

// True for the characters that XML 1.0 cannot hold.
bool IsForbiddenInXml(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF;
}

void AppendXmlCharacter(std::string& out, char32_t c, XmlTextCounts& counts) {
  switch (c) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '"':
      out += "&quot;";
      return;
    default:
      break;
  }
  if (IsForbiddenInXml(c) || c == '\n' || c == '\r') {
    // A line end inside a field cannot come from a line of the receiver's files, and an XML
    // reader would turn CR into LF: blank all three the same way.
    out += ' ';
    ++counts.charactersBlanked;
    return;
  }
  // The cast loses nothing: the UTF-8 path sends only ASCII, U+FFFE and U+FFFF here, and the table
  // holds 16-bit values.
  AppendUtf8(out, static_cast<char16_t>(c));
}

}  // namespace

void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example, U+00E9 becomes C3 A9.
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsUtf8(std::string_view bytes) {
  char32_t ignored;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = Utf8SequenceLength(bytes, at, ignored);
    // Also keeps the loop from standing still, since a length of 0 would not move it on.
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendXmlText(std::string& out, std::string_view bytes, XmlTextCounts& counts) {
  // One malformed byte decides for the whole text: even its well-formed sequences are then read as
  // separate Windows-1252 characters. The text is counted once, however many such bytes it has.
  if (!IsUtf8(bytes)) {
    ++counts.textsReadAsWindows1252;
    for (const char b : bytes) {
      // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
      // miss the table.
      const auto code = static_cast<unsigned char>(b);
      AppendXmlCharacter(out, code < 0x80 ? code : kWindows1252High[code - 0x80], counts);
    }
    return;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t c = 0;  // set by the call: the bytes were checked whole above
    const std::size_t length = Utf8SequenceLength(bytes, at, c);
    // Other characters are copied as bytes, which also carries those from U+10000 up, too large
    // for AppendUtf8.
    if (c < 0x80 || IsForbiddenInXml(c)) {
      AppendXmlCharacter(out, c, counts);
    } else {
      out.append(bytes.substr(at, length));
    }
    at += length;
  }
}

std::string_view TrimXmlBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Only the view was narrowed, so the result points into the caller's bytes.
  return text;
}

}  // namespace wayferry
