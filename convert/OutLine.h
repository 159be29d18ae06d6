// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// One output line written in place in the output's buffer, without a copy, when it is short
// enough; a longer one (a huge name, a fraction of a second of a thousand digits) through a
// string. Track points are written this way, millions of them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/TextFile.h"

namespace wayferry {

// Copies `text` to `out`; returns the end of the copy.
inline char* PutText(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes the line that `put(char* out)` writes, returning its end, in at most `room` bytes.
// `spare` holds a line too long for the output's buffer.
template <typename Put>
void WriteLineOfAtMost(OutTextFile& out, std::size_t room, std::string& spare, Put&& put) {
  constexpr std::size_t kInPlaceLimit = 60 * 1024;  // below LineRoom's 64 KiB
  if (room <= kInPlaceLimit) {
    char* start = out.LineRoom(room);
    out.CommitLine(static_cast<std::size_t>(put(start) - start));
    return;
  }
  spare.resize(room);
  spare.resize(static_cast<std::size_t>(put(spare.data()) - spare.data()));
  out.WriteLine(spare);
}

}  // namespace wayferry
