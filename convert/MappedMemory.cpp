// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/MappedMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace wayferry {

namespace {
constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kSmallest = 64 << 10;
constexpr std::size_t kPage = 4 << 10;
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif
}  // namespace

MappedMemory::~MappedMemory() {
  Release();
}

void MappedMemory::Release() noexcept {
  if (data_ != nullptr) ::munmap(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}

namespace {

// A fresh range of `size` bytes (a multiple of the huge page) that starts on a huge-page boundary,
// reserved without memory behind it: the kernel can only back aligned ranges with huge pages.
char* AlignedRange(std::size_t size) {
  void* space = ::mmap(nullptr, size + kHugePage, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (space == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(space);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(space, aligned - start);
  const std::uintptr_t end = start + size + kHugePage;
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  return reinterpret_cast<char*>(aligned);
}

}  // namespace

void MappedMemory::Reserve(std::size_t size) {
  if (size <= capacity_) return;
  if (size > SIZE_MAX / 4) throw std::bad_alloc();
  std::size_t capacity = std::max({size, 2 * capacity_, kSmallest});
  const std::size_t unit = capacity >= kHugePage ? kHugePage : kPage;
  capacity = (capacity + unit - 1) & ~(unit - 1);
  void* grown = MAP_FAILED;
  if (capacity < kHugePage) {
    grown = data_ == nullptr ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                             : ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
  } else if (capacity_ < kHugePage) {
    // A fresh aligned range, in huge pages from its first byte: what the small range holds (less
    // than a huge page) is copied, as its small pages, moved there, would keep the first huge page
    // out.
    char* const target = AlignedRange(capacity);
    grown = ::mmap(target, capacity, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (grown == MAP_FAILED) {
      ::munmap(target, capacity);
      throw std::bad_alloc();
    }
    ::madvise(grown, capacity, MADV_HUGEPAGE);
    if (data_ != nullptr) {
      std::memcpy(grown, data_, capacity_);
      ::munmap(data_, capacity_);
    }
  } else {
    // Moved (its pages, not their bytes) into an aligned range of the new size.
    char* const target = AlignedRange(capacity);
    grown = ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (grown == MAP_FAILED) ::munmap(target, capacity);
  }
  if (grown == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
  if (capacity_ >= kHugePage) ::madvise(data_, capacity_, MADV_HUGEPAGE);
}

void MappedMemory::Prefault(std::size_t from, std::size_t to) noexcept {
  to = std::min(to, capacity_);
  const std::size_t start = from & ~(kPage - 1);
  if (data_ == nullptr || start >= to) return;
  ::madvise(data_ + start, to - start, MADV_POPULATE_WRITE);
}

}  // namespace wayferry
