// Compact storage of many text lines: the bytes of the lines packed in large blocks, and one
// small entry per line in large chunks. An echo list holding every line of a 100 MB file stays
// close to the file's own size, nothing is ever moved as it grows, and adding a line costs one
// copy of its bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace wayferry {

class LineStore {
 public:
  LineStore() = default;
  LineStore(const LineStore&) = delete;
  LineStore& operator=(const LineStore&) = delete;

  void Clear();
  void Add(std::string_view line);
  std::size_t Size() const { return size_; }
  std::string_view operator[](std::size_t index) const;

 private:
  // Memory straight from the system, in huge pages where it offers them: a million lines touch
  // some hundred megabytes at once, and faulting them in page by page would cost more than
  // copying them.
  class Block {
   public:
    explicit Block(std::size_t size);
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    char* Data() const { return data_; }

   private:
    char* data_;
    std::size_t size_;
  };

  struct Entry {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint64_t length;
  };
  static constexpr std::size_t kBlockSize = 4 << 20;
  static constexpr std::size_t kEntriesPerChunk = (2 << 20) / sizeof(Entry);
  static constexpr std::uint32_t kNoBlock = 0xFFFFFFFF;

  Entry& EntryAt(std::size_t index) const {
    return reinterpret_cast<Entry*>(
        entryChunks_[index / kEntriesPerChunk]->Data())[index % kEntriesPerChunk];
  }

  std::vector<std::unique_ptr<Block>> blocks_;
  std::uint32_t openBlock_ = kNoBlock;  // the block that short lines go into
  std::size_t used_ = 0;                // bytes used of the open block
  std::vector<std::unique_ptr<Block>> entryChunks_;
  std::size_t size_ = 0;
};

}  // namespace wayferry
