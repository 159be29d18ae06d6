#include "LineStore.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace wayferry {

namespace {
constexpr std::size_t kHugePage = 2 << 20;
}  // namespace

LineStore::Block::Block(std::size_t size) : size_(size) {
  // Mapped with room to start at a huge-page boundary; the slack around it goes back at once.
  const std::size_t mapped = size + kHugePage;
  void* base = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) ::munmap(base, aligned - start);
  const std::uintptr_t end = start + mapped;
  if (end > aligned + size)
    ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  data_ = reinterpret_cast<char*>(aligned);
  if (size >= kHugePage) ::madvise(data_, size, MADV_HUGEPAGE);
}

LineStore::Block::~Block() {
  ::munmap(data_, size_);
}

void LineStore::Clear() {
  blocks_.clear();
  entryChunks_.clear();
  openBlock_ = kNoBlock;
  used_ = 0;
  size_ = 0;
}

void LineStore::Add(std::string_view line) {
  const std::size_t length = line.size();
  std::uint32_t block;
  std::size_t offset = 0;
  if (length > kBlockSize / 4) {
    // A long line gets a block of its own; the open block stays open for the short ones.
    blocks_.push_back(std::make_unique<Block>(length));
    block = static_cast<std::uint32_t>(blocks_.size() - 1);
  } else {
    if (openBlock_ == kNoBlock || used_ + length > kBlockSize) {
      blocks_.push_back(std::make_unique<Block>(kBlockSize));
      openBlock_ = static_cast<std::uint32_t>(blocks_.size() - 1);
      used_ = 0;
    }
    block = openBlock_;
    offset = used_;
    used_ += length;
  }
  if (length != 0) std::memcpy(blocks_[block]->Data() + offset, line.data(), length);
  if (size_ == entryChunks_.size() * kEntriesPerChunk) {
    entryChunks_.push_back(std::make_unique<Block>(kEntriesPerChunk * sizeof(Entry)));
  }
  new (&EntryAt(size_++)) Entry{block, static_cast<std::uint32_t>(offset), length};
}

std::string_view LineStore::operator[](std::size_t index) const {
  const Entry& entry = EntryAt(index);
  if (entry.length == 0) return {};
  return {blocks_[entry.block]->Data() + entry.offset, static_cast<std::size_t>(entry.length)};
}

}  // namespace wayferry
