// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/LineStore.h"

#include <algorithm>
#include <cstring>

namespace wayferry {

namespace {
// Pages are faulted in this far ahead of the writes, in one system call each time.
constexpr std::size_t kPrefaultStep = 2 << 20;
// The longest length prefix: seven bits a byte for 64 bits.
constexpr std::size_t kMaxPrefix = 10;
}  // namespace

void LineStore::Clear() {
  bytes_.Release();
  groupStarts_.clear();
  groupStarts_.shrink_to_fit();
  used_ = 0;
  count_ = 0;
  prefaulted_ = 0;
}

void LineStore::Add(std::string_view line) {
  const std::size_t room = kMaxPrefix + line.size();
  if (used_ + room > bytes_.Capacity()) bytes_.Reserve(used_ + room);
  if (used_ + room > prefaulted_) {
    const std::size_t to = std::min(bytes_.Capacity(), used_ + room + kPrefaultStep);
    bytes_.Prefault(prefaulted_, to);
    prefaulted_ = to;
  }
  if (count_ % kGroup == 0) groupStarts_.push_back(used_);
  char* out = bytes_.Data() + used_;
  std::uint64_t length = line.size();
  while (length >= 0x80) {
    *out++ = static_cast<char>(0x80 | (length & 0x7F));
    length >>= 7;
  }
  *out++ = static_cast<char>(length);
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  used_ = static_cast<std::uint64_t>(out - bytes_.Data()) + line.size();
  ++count_;
}

std::string_view LineStore::operator[](std::size_t index) const {
  const char* at = bytes_.Data() + groupStarts_[index / kGroup];
  for (std::size_t skip = index % kGroup;; --skip) {
    std::uint64_t length = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(*at++);
      length |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) break;
    }
    if (skip == 0) return length == 0 ? std::string_view() : std::string_view(at, length);
    at += length;
  }
}

}  // namespace wayferry
