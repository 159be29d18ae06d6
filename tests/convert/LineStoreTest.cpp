// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/LineStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wayferry {
namespace {

// Empty lines, lines of every length (some of 3 MiB, with short ones before and after), with
// lengths above and below the one-byte prefix's 128, while the store's one array grows and is
// moved by remapping, and a Clear that starts afresh.
TEST(LineStore, KeepsEveryLine) {
  LineStore store;
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round) {
    expected.clear();
    for (int i = 0; i < 300000; ++i) {
      std::string line;
      if (i % 50000 == 7) {
        line.assign(3 << 20, static_cast<char>('a' + i % 26));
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

// Lengths at the edges of their prefix (one byte up to 127, two up to 16383, three beyond), at
// every place in a group of 64 lines, so that finding a line steps over lengths of each size.
TEST(LineStore, LengthsOfEveryPrefixSize) {
  LineStore store;
  std::vector<std::string> expected;
  const std::size_t lengths[] = {0, 1, 127, 128, 129, 16383, 16384, 16385, 2097151, 2097152};
  for (int i = 0; i < 300; ++i) {
    std::string line(lengths[static_cast<std::size_t>(i) % std::size(lengths)],
                     static_cast<char>(i % 251));
    store.Add(line);
    expected.push_back(std::move(line));
  }
  ASSERT_EQ(store.Size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(store[i], expected[i]) << "line " << i;
}

}  // namespace
}  // namespace wayferry
