// Compact storage of many text lines, for the echo lists: the bytes of all lines one after the
// other in one array, and the end of each line as four bytes in another. An echo list holding
// every line of a 100 MB file takes the lines' bytes and four bytes a line; adding a line costs
// one copy of its bytes and one store, with no allocation, and nothing stored is ever moved by
// copying. Clear gives all of it back to the system.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "MappedMemory.h"

namespace wayferry {

class LineStore {
 public:
  // `offsetBits` (1 to 32) is how many bits of each line's end offset are stored; the tests use
  // few, so that the offsets pass many multiples of 2^offsetBits with little data.
  explicit LineStore(unsigned offsetBits = 32) : offsetBits_(offsetBits) {}
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  void Clear();
  void Add(std::string_view line);
  std::size_t Size() const { return count_; }
  std::string_view operator[](std::size_t index) const;

 private:
  // The byte offset at which line `index` ends: its low offsetBits_ bits are stored, the rest
  // follows from the lines at which the offsets passed a multiple of 2^offsetBits_ (wraps_).
  std::uint64_t EndOf(std::size_t index) const;
  // Makes room for `size` bytes at `used` of `memory`, faulting in the pages ahead of the writes
  // a few megabytes at a time.
  static void MakeRoom(MappedMemory& memory, std::size_t used, std::size_t size,
                       std::size_t& prefaulted);

  MappedMemory bytes_;
  MappedMemory ends_;  // std::uint32_t per line
  unsigned offsetBits_;
  std::vector<std::size_t> wraps_;  // wraps_[k]: the first line ending at or beyond (k + 1) 2^bits
  std::uint64_t used_ = 0;          // bytes stored
  std::size_t count_ = 0;           // lines stored
  std::size_t bytesPrefaulted_ = 0;
  std::size_t endsPrefaulted_ = 0;
};

}  // namespace wayferry
