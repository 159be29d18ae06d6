// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What every receiver file the program writes must be for the receiver to load it, checked from
// its bytes alone, independently of the code that wrote it: each line is a sentence, "$" through
// "*" and its true checksum, of printable ASCII only, ended by CR LF, at most 82 bytes with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace wayferry::test {

// The faults of a receiver file's bytes, one text for each line at fault, naming the line (from
// 1) and what is wrong with it: "line 3: 83 bytes with CR LF, more than 82". None when the file
// is sound. `mostLineBytes` is the longest line allowed, CR LF counted; 0 for no bound (the
// geocache files, whose lines pass 82 bytes in the maker's own).
inline std::vector<std::string> ReceiverFileFaults(std::string_view bytes,
                                                   std::size_t mostLineBytes = 82) {
  const std::size_t kMostLineBytes = mostLineBytes == 0 ? SIZE_MAX : mostLineBytes;
  std::vector<std::string> faults;
  std::size_t number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::size_t lf = bytes.find('\n');
    const bool crLf = lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r';
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end);
    const std::size_t ending = crLf ? 2 : lf == std::string_view::npos ? 0 : 1;
    const std::string_view sentence = line.substr(0, line.size() - ending);

    if (!crLf) faults.push_back(where + "not ended by CR LF");
    if (sentence.size() + 2 > kMostLineBytes) {
      faults.push_back(where + std::to_string(sentence.size() + 2) +
                       " bytes with CR LF, more than " + std::to_string(kMostLineBytes));
    }
    for (std::size_t i = 0; i < sentence.size(); ++i) {
      const auto code = static_cast<unsigned char>(sentence[i]);
      if (code < 0x20 || code > 0x7E) {
        char text[64];
        std::snprintf(text, sizeof text, "byte 0x%02X at %zu is not printable ASCII", code, i + 1);
        faults.push_back(where + text);
        break;
      }
    }
    const std::size_t star = sentence.rfind('*');
    if (sentence.empty() || sentence.front() != '$' || star == std::string_view::npos ||
        star + 3 != sentence.size()) {
      faults.push_back(where + "not \"$\", the fields, \"*\" and two checksum digits");
      continue;
    }
    unsigned sum = 0;
    for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
    char checksum[3];
    std::snprintf(checksum, sizeof checksum, "%02X", sum);
    if (sentence.substr(star + 1) != checksum) {
      faults.push_back(where + "checksum " + std::string(sentence.substr(star + 1)) + ", not " +
                       checksum);
    }
  }
  return faults;
}

}  // namespace wayferry::test
