// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Compact storage of many text lines, for the echo lists: each line as its length (one byte below
// 128, a byte more for each further seven bits) and its bytes, all lines one after the other in
// one array, and where every 64th line starts. An echo list holding every line of a 100 MB file
// takes about the file's size; adding a line costs one copy of its bytes, with no allocation, and
// nothing stored is ever moved by copying. A line is found from the start of its group of 64.
// Clear gives all of it back to the system.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "convert/MappedMemory.h"

namespace wayferry {

class LineStore {
 public:
  LineStore() = default;
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  void Clear();
  void Add(std::string_view line);
  std::size_t Size() const { return count_; }
  std::string_view operator[](std::size_t index) const;

 private:
  static constexpr std::size_t kGroup = 64;

  MappedMemory bytes_;
  std::vector<std::uint64_t> groupStarts_;  // where lines 0, 64, 128, ... start in bytes_
  std::uint64_t used_ = 0;                  // bytes stored
  std::size_t count_ = 0;                   // lines stored
  std::size_t prefaulted_ = 0;              // bytes_ is faulted in up to here
};

}  // namespace wayferry
