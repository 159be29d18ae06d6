// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/TextPrims.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/Errors.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

TEST(FindText, PositionsFromOneAndZeroWhenAbsent) {
  struct Row {
    std::string sought, text;
    std::ptrdiff_t expected;
  };
  const Row rows[] = {
      {"b", "abc", 2},       {",N", "3203.456,N,03512.345,E", 9},
      {"ABC", "xABCABC", 2}, {"x", "abc", 0},
      {"abc", "ab", 0},      {"A", "a", 0},  // case matters
      {"", "abc", 0},        {"a", "", 0},
      {"", "", 0},           {std::string("\0b", 2), std::string("a\0b", 3), 2},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FindText(row.sought, row.text), row.expected) << row.sought << " in " << row.text;
  }
}

// Every length up to a block and past it, with a separator at each place in turn and the other
// two places on, among "+" (between "*" and "," in ASCII), so that a byte found in the wrong
// lane, missed in the tail after the whole sixteens, or taken beyond the block shows.
TEST(FindSeparators, MarksEachCommaAndStarInItsPlace) {
  const auto bit = [](std::size_t place) {
    return place < kSeparatorBlock ? std::uint64_t{1} << place : 0;
  };
  for (std::size_t size = 0; size <= kSeparatorBlock + 3; ++size) {
    for (std::size_t at = 0; at < size; ++at) {
      const bool other = at + 2 < size;  // the other separator two places on
      std::string text(size, '+');
      text[at] = ',';
      if (other) text[at + 2] = '*';
      SeparatorMasks masks = FindSeparators(text);
      ASSERT_EQ(masks.commas, bit(at)) << "size " << size << ", comma at " << at;
      ASSERT_EQ(masks.stars, other ? bit(at + 2) : 0) << "size " << size << ", comma at " << at;
      text[at] = '*';
      if (other) text[at + 2] = ',';
      masks = FindSeparators(text);
      ASSERT_EQ(masks.stars, bit(at)) << "size " << size << ", star at " << at;
      ASSERT_EQ(masks.commas, other ? bit(at + 2) : 0) << "size " << size << ", star at " << at;
    }
  }
}

TEST(CopyText, CutsAtTheEndAndMovesStartsBelowOne) {
  struct Row {
    std::ptrdiff_t start, count;
    std::string expected;
  };
  const Row rows[] = {
      {-7, 4, "ABCD"},  // a start below 1 counts as 1 without shortening the count
      {0, 2, "AB"},    {1, 6, "ABCDEF"}, {3, 2, "CD"}, {5, 10, "EF"}, {6, 1, "F"},
      {7, 1, ""},      {100, 1, ""},     {2, 0, ""},   {2, -1, ""},   {-3, -2, ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CopyText("ABCDEF", row.start, row.count), row.expected)
        << "start " << row.start << " count " << row.count;
  }
  EXPECT_EQ(CopyText("", 1, 4), "");
  EXPECT_EQ(CopyText("", -1, 4), "");
}

TEST(DecimalValue, ReadsTheAcceptedForms) {
  struct Row {
    std::string text;
    double expected;
  };
  const Row rows[] = {
      {".456", 0.456},
      {"27.36", 27.36},
      {"  -1.5", -1.5},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"1e3", 1000.0},
      {"1.5E-2", 0.015},
      {"-2e+1", -20.0},
      {"0.1", 0.1},
      {"000017", 17.0},
      {".000", 0.0},
      {"59.940000", 59.94},
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.30000000000000004", 0.30000000000000004},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},  // smallest subnormal
      {"1.7976931348623157e308", 1.7976931348623157e308},
  };
  for (const auto& row : rows) {
    std::ptrdiff_t errorPos = -1;
    EXPECT_EQ(DecimalValue(row.text, errorPos), row.expected) << row.text;
    EXPECT_EQ(errorPos, 0) << row.text;
  }
  EXPECT_TRUE(std::signbit(DecimalValue("-0")));
  EXPECT_TRUE(std::signbit(DecimalValue("-0.000")));
}

TEST(DecimalValue, ManyDigitsRoundCorrectly) {
  // 400 digits: 1 followed by 399 zeros is beyond the double range.
  EXPECT_EQ(DecimalValue("1" + std::string(399, '0')), std::numeric_limits<double>::infinity());
  // A long tail of digits decides the rounding between two neighbouring doubles:
  // 2^53 + 1 lies halfway; any non-zero digit far behind pushes it up.
  const std::string halfway = "9007199254740993";
  EXPECT_EQ(DecimalValue(halfway), 9007199254740992.0);  // tie goes to even
  EXPECT_EQ(DecimalValue(halfway + "." + std::string(1000, '0') + "1"), 9007199254740994.0);
  EXPECT_EQ(DecimalValue("0." + std::string(500, '0') + "1e500"), 0.1);
}

TEST(DecimalValue, FailureGivesTheDigitsReadAsAWholeNumber) {
  struct Row {
    std::string text;
    double expected;
    std::ptrdiff_t errorPos;
  };
  const Row rows[] = {
      {".4x6", 4.0, 3},   {"1.5 ", 15.0, 4},  // a trailing blank fails too
      {"12a", 12.0, 3},   {"1.2.3", 12.0, 4},
      {"-1.5x", 15.0, 5},  // sign dropped as well
      {"1e", 1.0, 3},     {"1.5e+", 15.0, 6},
      {"2e3x", 2.0, 4},   {"", 0.0, 1},
      {" ", 0.0, 2},      {"-", 0.0, 2},
      {".", 0.0, 2},      {"$PMG", 0.0, 1},
      {",320", 0.0, 1},   {".-12", 0.0, 2},
      {"\t1", 0.0, 1},    {"nan", 0.0, 1},
      {"inf", 0.0, 1},    {"0,M,", 0.0, 2},
      {"E5", 0.0, 1},     {"12345678901234567890x", 12345678901234567890.0, 21},
  };
  for (const auto& row : rows) {
    std::ptrdiff_t errorPos = 0;
    EXPECT_EQ(DecimalValue(row.text, errorPos), row.expected) << row.text;
    EXPECT_EQ(errorPos, row.errorPos) << row.text;
  }
}

TEST(FixedText, RoundsHalfAwayFromZeroAfterEighteenDigits) {
  struct Row {
    double value;
    int decimals;
    std::string expected;
  };
  const Row rows[] = {
      {27.36, 6, "27.360000"},
      {0.456 * 60, 6, "27.360000"},
      {0.017 * 60, 6, "1.020000"},
      {0.999 * 60, 6, "59.940000"},
      {0.0625, 3, "0.063"},  // printf gives 0.062 (half to even)
      {-0.0625, 3, "-0.063"},
      {0.125, 2, "0.13"},
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {0.4, 0, "0"},
      {0.9995, 3, "1.000"},
      {999.9996, 3, "1000.000"},
      {9.9999999, 6, "10.000000"},
      {1.005, 2, "1.00"},  // the double lies below the half
      {123.456, 0, "123"},
      {0.0, 6, "0.000000"},
      {-0.0, 6, "0.000000"},
      {-0.0004, 3, "0.000"},  // rounds to zero: no sign
      {5e-324, 6, "0.000000"},
      {0.456, 3, "0.456"},
      {3204.025 - 3204, 3, "0.025"},
      // Beyond 18 significant digits every digit prints as 0.
      {1180591620717411303424.0, 0, "1180591620717411300000"},  // 2^70; printf: ...303424
      {1e308, 0, "100000000000000001" + std::string(291, '0')},
      {-1.5e20, 2, "-150000000000000000000.00"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "NAN"},
      {std::numeric_limits<double>::infinity(), 6, "INF"},
      {-std::numeric_limits<double>::infinity(), 3, "-INF"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FixedText(row.value, row.decimals), row.expected)
        << row.value << " to " << row.decimals << " decimals";
  }
}

// FixedText's exact integer path against the plain way through the 18-digit decimal, on random
// values of every magnitude and on values at and beside the halves where rounding decides.
TEST(FixedText, ExactPathAgreesWithTheDigitPath) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    const double magnitude = std::pow(10.0, static_cast<int>(random() % 40) - 20);
    values.push_back((random() % 2 ? -1 : 1) * unit(random) * magnitude);
  }
  for (int d = 0; d <= 9; ++d) {
    for (int n = 0; n < 2000; ++n) {
      const double half = (n + 0.5) / std::pow(10.0, d);
      values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)});
    }
  }
  for (int n = 0; n < 60000; ++n) values.push_back(n * 0.001 * 60.0);  // every seconds value
  for (int n = 0; n < 3600; ++n) values.push_back(n / 100.0 / 60.0);   // every minutes value
  for (const double value : values) {
    for (const int decimals : {0, 1, 3, 6, 9, 12, 17, 18}) {
      std::string byDigits;
      detail::AppendFixedTextByDigits(byDigits, value, decimals);
      ASSERT_EQ(FixedText(value, decimals), byDigits)
          << std::hexfloat << value << " to " << decimals << " decimals";
    }
  }
}

TEST(FixedText, IgnoresTheProcessLocale) {
  const test::ScopedNumericLocale comma("de_DE.UTF-8");
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(FixedText(27.36, 6), "27.360000");
  EXPECT_EQ(DecimalValue("27.36"), 27.36);
}

TEST(IntText, WritesPlainDecimal) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-5), "-5");
  EXPECT_EQ(IntText(1000), "1000");
  EXPECT_EQ(IntText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  EXPECT_EQ(IntText(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

TEST(HexText, FillsToTheWidthAndNeverCuts) {
  EXPECT_EQ(HexText(26, 1), "1A");
  EXPECT_EQ(HexText(10, 2), "0A");
  EXPECT_EQ(HexText(256, 2), "100");
  EXPECT_EQ(HexText(1000, 1), "3E8");
  EXPECT_EQ(HexText(0, 1), "0");
  EXPECT_EQ(HexText(0, 0), "0");
  EXPECT_EQ(HexText(0xFFFFFFFFu, 1), "FFFFFFFF");
  EXPECT_EQ(HexText(5, 4), "0005");
}

TEST(TrimRightText, RemovesCodesUpToBlankOnly) {
  EXPECT_EQ(TrimRightText("ab \t\r\n\x01"), "ab");
  EXPECT_EQ(TrimRightText(std::string("ab\0", 3)), "ab");
  EXPECT_EQ(TrimRightText("   "), "");
  EXPECT_EQ(TrimRightText("a b"), "a b");
  EXPECT_EQ(TrimRightText(" a"), " a");
  EXPECT_EQ(TrimRightText("ab\x7f"), "ab\x7f");  // DEL stays
  EXPECT_EQ(TrimRightText("ab\xa0"), "ab\xa0");  // and so do bytes above 127
}

TEST(IntValue, ReadsDecimalAndHexadecimal) {
  struct Row {
    std::string text;
    std::int32_t expected;
  };
  const Row rows[] = {
      {"0", 0},
      {"3203", 3203},
      {"03512", 3512},
      {"  42", 42},
      {"-17", -17},
      {"+5", 5},
      {"0x1AB", 427},
      {"$1AB", 427},
      {"x1ab", 427},
      {"X10", 16},
      {"0X10", 16},
      {"$FFFFFFFF", -1},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"0000000000012", 12},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& row : rows) EXPECT_EQ(IntValue(row.text), row.expected) << row.text;
}

TEST(IntValue, RejectsEverythingElseWithItsMessage) {
  const std::string rows[] = {
      "",
      " ",
      "12 ",
      "3.5",
      ",320",
      "0 351",
      "2147483648",
      "-2147483649",
      "$",
      "0x",
      "$123456789",
      "1e3",
      "\t1",
      "+",
      "- 1",
      "0x-1",
      "99999999999999999999",
      "0000.",
      "3203\r",
      std::string("3\0"
                  "03",
                  4),  // the message quotes it whole, NUL included
  };
  for (const auto& text : rows) {
    try {
      IntValue(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), "'" + text + "' is not a valid integer value");
    }
  }
}

TEST(ErrorBoxText, AddsAPeriodAfterCharactersSortingAfterIt) {
  EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
  EXPECT_EQ(ErrorBoxText("I/O error 32"), "I/O error 32.");
  EXPECT_EQ(ErrorBoxText("'' is not a valid integer value"), "'' is not a valid integer value.");
  EXPECT_EQ(ErrorBoxText("Done."), "Done.");
  EXPECT_EQ(ErrorBoxText("Why?"), "Why?.");               // "?" sorts after "."
  EXPECT_EQ(ErrorBoxText("(see above)"), "(see above)");  // ")" sorts before "."
  EXPECT_EQ(ErrorBoxText("byte \xe9"), "byte \xe9.");     // compared as unsigned
  EXPECT_EQ(ErrorBoxText(""), "");
}

// Check fix for a message quoting a NUL byte being cut off at it.
TEST(VisibleText, WritesControlCharactersAsHexEscapes) {
  EXPECT_EQ(VisibleText("'32x3' is not a valid integer value."),
            "'32x3' is not a valid integer value.");
  EXPECT_EQ(VisibleText(std::string("'\0\x1b[2J\x7f' \xe9\t", 11)),
            "'\\x00\\x1B[2J\\x7F' \xe9\\x09");
  EXPECT_EQ(VisibleText("a\r\nb"), "a\\x0D\\x0Ab");
  EXPECT_EQ(VisibleText(""), "");
}

// Every front end shows a failure through FailureText: the whole message (a NUL included) made
// visible, with its final period, whatever was thrown.
TEST(FailureText, OneTextForEveryKindOfFailure) {
  const auto textOf = [](auto&& thrower) {
    try {
      thrower();
    } catch (...) {
      return FailureText(std::current_exception());
    }
    return std::string("<nothing thrown>");
  };
  EXPECT_EQ(textOf([] { IntValue(std::string("3\0\x1b", 3)); }),
            "'3\\x00\\x1B' is not a valid integer value.");
  EXPECT_EQ(textOf([] { throw EInOutError(2); }), "File not found.");
  EXPECT_EQ(textOf([] { throw std::bad_alloc(); }), "Out of memory.");
  EXPECT_EQ(textOf([] { throw std::runtime_error("boom"); }), "boom.");
  EXPECT_EQ(textOf([] { throw 42; }), "Unexpected failure.");
}

TEST(InOutErrorMessage, NamesTheKnownNumbers) {
  EXPECT_EQ(InOutErrorMessage(2), "File not found");
  EXPECT_EQ(InOutErrorMessage(3), "Invalid filename");
  EXPECT_EQ(InOutErrorMessage(4), "Too many open files");
  EXPECT_EQ(InOutErrorMessage(5), "File access denied");
  EXPECT_EQ(InOutErrorMessage(32), "I/O error 32");
  EXPECT_EQ(InOutErrorMessage(28), "I/O error 28");
}

}  // namespace
}  // namespace wayferry
