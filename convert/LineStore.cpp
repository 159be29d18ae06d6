#include "LineStore.h"

#include <algorithm>
#include <cstring>

namespace wayferry {

namespace {
// Pages are faulted in this far ahead of the writes, in one system call each time.
constexpr std::size_t kPrefaultStep = 2 << 20;
}  // namespace

void LineStore::Clear() {
  bytes_.Release();
  ends_.Release();
  wraps_.clear();
  wraps_.shrink_to_fit();
  used_ = 0;
  count_ = 0;
  bytesPrefaulted_ = endsPrefaulted_ = 0;
}

void LineStore::MakeRoom(MappedMemory& memory, std::size_t used, std::size_t size,
                         std::size_t& prefaulted) {
  if (used + size > memory.Capacity()) memory.Reserve(used + size);
  if (used + size > prefaulted) {
    const std::size_t to = std::min(memory.Capacity(), used + size + kPrefaultStep);
    memory.Prefault(prefaulted, to);
    prefaulted = to;
  }
}

void LineStore::Add(std::string_view line) {
  MakeRoom(bytes_, used_, line.size(), bytesPrefaulted_);
  MakeRoom(ends_, count_ * sizeof(std::uint32_t), sizeof(std::uint32_t), endsPrefaulted_);
  if (!line.empty()) std::memcpy(bytes_.Data() + used_, line.data(), line.size());
  used_ += line.size();
  while ((used_ >> offsetBits_) > wraps_.size()) wraps_.push_back(count_);
  const auto end = static_cast<std::uint32_t>(used_ & ((std::uint64_t{1} << offsetBits_) - 1));
  std::memcpy(ends_.Data() + count_ * sizeof end, &end, sizeof end);
  ++count_;
}

std::uint64_t LineStore::EndOf(std::size_t index) const {
  std::uint32_t low = 0;
  std::memcpy(&low, ends_.Data() + index * sizeof low, sizeof low);
  const auto high = static_cast<std::uint64_t>(
      std::upper_bound(wraps_.begin(), wraps_.end(), index) - wraps_.begin());
  return high << offsetBits_ | low;
}

std::string_view LineStore::operator[](std::size_t index) const {
  const std::uint64_t begin = index == 0 ? 0 : EndOf(index - 1);
  const std::uint64_t end = EndOf(index);
  if (end == begin) return {};
  return {bytes_.Data() + begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace wayferry
