// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A growing array of plain records (positions, numbers) in memory straight from the system, for
// arrays of millions: it grows by remapping its pages, never by copying them, uses huge pages
// once it is large, and faults its pages in ahead of the writes, a few megabytes in one system
// call, rather than one page at a time. Clear keeps the memory for the next use; the destructor
// gives it back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>

#include "convert/MappedMemory.h"

namespace wayferry {

template <class T>
class MappedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  static_assert(alignof(T) <= 4096 && sizeof(T) <= (64 << 10));  // the memory starts on a page

 public:
  std::size_t Size() const { return size_; }
  void Clear() { size_ = 0; }

  void PushBack(const T& value) {
    if (size_ == prefaulted_) Grow();
    Data()[size_++] = value;
  }

  T& operator[](std::size_t i) { return Data()[i]; }
  const T& operator[](std::size_t i) const { return Data()[i]; }
  std::span<const T> View() const { return {Data(), size_}; }

 private:
  T* Data() { return reinterpret_cast<T*>(memory_.Data()); }
  const T* Data() const { return reinterpret_cast<const T*>(memory_.Data()); }

  // Bytes faulted in ahead of the writes: 64 KiB at first, so that a short array stays small; then
  // a huge page at once, which the system backs as one (the small pages of a range filled a few at
  // a time are many faults); then as many as the array holds, up to 4 MiB at a time.
  static constexpr std::size_t kFirstStep = 64 << 10, kHugePage = 2 << 20, kLargestStep = 4 << 20;

  void Grow() {
    const std::size_t bytes = prefaulted_ * sizeof(T);
    // (Whole records: the bytes reached so far hold no room for one more below the step's end.)
    const std::size_t next = bytes + sizeof(T);
    const std::size_t to = next <= kFirstStep  ? kFirstStep
                           : next <= kHugePage ? kHugePage
                                               : bytes + std::min(bytes, kLargestStep);
    memory_.Reserve(to);
    const std::size_t wanted = to / sizeof(T);
    memory_.Prefault(bytes, wanted * sizeof(T));
    prefaulted_ = wanted;
  }

  MappedMemory memory_;
  std::size_t size_ = 0;
  std::size_t prefaulted_ = 0;  // records whose pages are faulted in (and so within capacity)
};

}  // namespace wayferry
