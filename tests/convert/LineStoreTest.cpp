#include "LineStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wayferry {
namespace {

// Empty lines, lines of every length (some longer than a block, with short ones before and
// after), in blocks that fill up, and a Clear that starts afresh.
TEST(LineStore, KeepsEveryLine) {
  LineStore store;
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {
    expected.clear();
    for (int i = 0; i < 300000; ++i) {
      std::string line;
      if (i % 50000 == 7) {
        line.assign(3 << 20, static_cast<char>('a' + i % 26));  // longer than a quarter block
      } else if (i % 3 != 0) {
        line = std::to_string(std::int64_t{i} * 7919) +
               std::string(static_cast<std::size_t>(i % 97), 'x');
      }
      store.Add(line);
      expected.push_back(std::move(line));
    }
    ASSERT_EQ(store.Size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(store[i], expected[i]) << "line " << i;
    }
    store.Clear();
    EXPECT_EQ(store.Size(), 0u);
  }
}

// Offsets beyond what four bytes hold: with eight stored bits the ends pass 256 every few lines,
// as a store of more than 4 GiB passes 2^32; lines of 0 to 600 bytes cross one, several or no
// multiple at a time.
TEST(LineStore, EndsBeyondTheStoredBits) {
  LineStore store(8);
  std::vector<std::string> expected;
  for (int i = 0; i < 5000; ++i) {
    std::string line(static_cast<std::size_t>(i * 37 % 601), static_cast<char>('a' + i % 26));
    store.Add(line);
    expected.push_back(std::move(line));
  }
  ASSERT_EQ(store.Size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(store[i], expected[i]) << "line " << i;
}

}  // namespace
}  // namespace wayferry
