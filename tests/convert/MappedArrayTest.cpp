// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/MappedArray.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wayferry {
namespace {

template <std::size_t N>
struct Record {
  unsigned char bytes[N];
};

// Records of sizes that divide its steps (1, 64 bytes) and that do not (3, 24, 40 bytes), pushed
// past each step (the first 64 KiB, the huge page, the doublings and the 4 MiB steps) and read
// back, after a Clear too, which keeps the memory for the next use.
template <std::size_t N>
void KeepsEveryRecord() {
  SCOPED_TRACE(N);
  const auto value = [](std::size_t i, int round) {
    Record<N> record;
    for (std::size_t b = 0; b < N; ++b) {
      record.bytes[b] =
          static_cast<unsigned char>((i * 131 + b * 7 + static_cast<std::size_t>(round)) % 251);
    }
    return record;
  };
  const auto same = [](const Record<N>& a, const Record<N>& b) {
    for (std::size_t i = 0; i < N; ++i)
      if (a.bytes[i] != b.bytes[i]) return false;
    return true;
  };
  MappedArray<Record<N>> array;
  for (int round = 0; round < 2; ++round) {
    // Past 20 MiB; the second round holds fewer, in memory already there.
    const std::size_t count = (20u << 20) / N / static_cast<std::size_t>(round + 1) + 7;
    for (std::size_t i = 0; i < count; ++i) array.PushBack(value(i, round));
    ASSERT_EQ(array.Size(), count);
    ASSERT_EQ(array.View().size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_TRUE(same(array[i], value(i, round))) << "record " << i;
      ASSERT_EQ(&array.View()[i], &array[i]);
    }
    array.Clear();
    EXPECT_EQ(array.Size(), 0u);
  }
}

TEST(MappedArray, KeepsEveryRecord) {
  KeepsEveryRecord<1>();
  KeepsEveryRecord<3>();
  KeepsEveryRecord<24>();
  KeepsEveryRecord<40>();
  KeepsEveryRecord<64>();
}

}  // namespace
}  // namespace wayferry
