// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Memory straight from the system for one growing array of bytes: the long lines of the reader and
// the echo lists' storage. It grows by remapping its pages, never by copying them, uses huge
// pages once it is large, and goes back to the system as a whole.
#pragma once

#include <cstddef>

namespace wayferry {

class MappedMemory {
 public:
  MappedMemory() = default;
  ~MappedMemory();
  MappedMemory(const MappedMemory&) = delete;
  MappedMemory& operator=(const MappedMemory&) = delete;

  char* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }

  // Grows to hold at least `size` bytes, keeping what it holds (the data may move): at least
  // doubling, from 64 KiB, in whole huge pages from 2 MiB on. Raises std::bad_alloc when the
  // system refuses.
  void Reserve(std::size_t size);
  // Gives every page back; the capacity is 0 again.
  void Release() noexcept;
  // Faults in the pages of [from, to) in one step where the system can, so that writing there
  // meets no page fault one page at a time. Only a speed-up: nothing changes when it cannot.
  void Prefault(std::size_t from, std::size_t to) noexcept;

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace wayferry
