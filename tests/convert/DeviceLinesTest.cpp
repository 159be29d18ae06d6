// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// DeviceLineToText, line by line: which lines are skipped, and where each field is cut. The whole
// receiver files, byte for byte, are the golden tests of ConversionRunTest.cpp.
#include "convert/DeviceLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wayferry {
namespace {

std::optional<std::string> Converted(const std::string& line, bool routeFile) {
  std::string out = "untouched";
  if (!DeviceLineToText(line, routeFile, out)) return std::nullopt;
  return out;
}

TEST(DeviceLineToText, SkipsTheTerminatorAndRouteSentencesButNoPositionSentence) {
  struct Row {
    const char* name;
    std::string line;
    std::optional<std::string> waypointOrTrackFile, routeFile;  // nothing: skipped
  };
  const std::string text = "320327.360000 351220.700000";
  const Row rows[] = {
      {"terminator", "$PMGNCMD,END*3D", std::nullopt, std::nullopt},
      // Check fix for route sentences and format headers turning into points of "$PMG0.000000".
      {"route sentence", "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,,a*09", std::nullopt,
       std::nullopt},
      {"format header",
       "$PMGNFMT,%WPL,LAT,HEMI,LON,HEMI,ALT,UNIT,NAME,MSG,ICON,CHKSUM,%META,ASC*75", std::nullopt,
       std::nullopt},
      {"track format header",
       "$PMGNFMT,%TRK,LAT,HEMI,LON,HEMI,ALT,UNIT,TIME,VALID,NAME,%META,ASCII", std::nullopt,
       std::nullopt},
      {"a line holding END that is no position", "$PMGNVER,WEEKEND,N,3203.456,N", std::nullopt,
       std::nullopt},
      // Check fix for waypoints named or commented END or RTE vanishing from the text.
      {"waypoint named LEGEND", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,LEGEND,,a*27", text, text},
      {"waypoint named END", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,END,,a*00", text, text},
      {"comment with END", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,THE END,a*00", text, text},
      {"route waypoint named FORTE", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,FORTE,,a*2C", text,
       text},
      {"route waypoint named RTE1", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,RTE1,,a*00", text,
       text},
      {"track point named END", "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,END,151226",
       text, text},
      // Only a sentence at the start of the line counts.
      {"waypoint sentence later in the line", " $PMGNWPL,3203.456,N,03512.345,E,0000,M,END,,a",
       std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Converted(row.line, false), row.waypointOrTrackFile) << row.name;
    EXPECT_EQ(Converted(row.line, true), row.routeFile) << row.name;
  }
}

TEST(DeviceLineToText, CutsBeforeTheFirstHemisphereMarkerWhateverTheNames) {
  struct Row {
    const char* name;
    std::string line, text;
  };
  const Row rows[] = {
      {"north east", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,HOME,,a",
       "320327.360000 351220.700000"},
      {"south west", "$PMGNWPL,3203.456,S,03512.345,W,0000,M,HOME,,a",
       "320327.360000 351220.700000"},
      // Check fix for a southern point named N... cut at its name, a western one named E... too.
      {"south, named NORTH", "$PMGNWPL,4512.001,S,07530.999,E,0000,M,NORTH,,a",
       "45120.060000 753059.940000"},
      {"west, named EAST", "$PMGNWPL,4512.001,N,07530.999,W,0000,M,EAST,,a",
       "45120.060000 753059.940000"},
      {"south west, comment N... E...", "$PMGNWPL,0130.500,S,12345.678,W,0000,M,N1,E2,a",
       "013030.000000 234540.680000"},
      {"track point south west named EAST",
       "$PMGNTRK,0012.345,S,00012.345,W,00100,M,101600.00,A,EAST,151226",
       "001220.700000 001220.700000"},
      // Lines without a position keep their fixed-place cuts.
      {"no markers", "$PMGNVER,1,2", "$PMG0.000000 $PMG0.000000"},
      {"empty", "", "0.000000 0.000000"},
  };
  for (const auto& row : rows) EXPECT_EQ(Converted(row.line, false), row.text) << row.name;
}

// Check fix for minutes with other than three decimals giving garbage: a field of four or more
// digits, a dot and decimals is cut at its own dot, whatever the number of decimals.
TEST(DeviceLineToText, CutsAFieldOfDigitsAtItsOwnDot) {
  struct Row {
    const char* name;
    std::string latitude, longitude;  // the fields before ",N" and ",E"
    std::string text;
  };
  const Row rows[] = {
      {"three decimals, as ever", "3203.456", "03512.345", "320327.360000 351220.700000"},
      {"five decimals", "3402.77945", "11750.83783", "340246.767000 175050.269800"},
      {"four decimals", "4914.9672", "12305.1234", "491458.032000 23057.404000"},
      {"one decimal", "3402.5", "03512.5", "340230.000000 351230.000000"},
      {"two decimals", "3203.45", "03512.34", "320327.000000 351220.400000"},
      {"seven decimals", "3203.4567891", "03512.3456789", "320327.407346 351220.740734"},
      {"a minute carried", "3402.999999999", "03512.9999999999", "34030.000000 35130.000000"},
      {"a degree carried", "3459.9999999999", "17959.999999999", "35000.000000 80000.000000"},
      {"just below the carry", "3402.9999999", "03512.99999999", "340259.999994 351259.999999"},
      // Other shapes keep the fixed-place cut: the four characters eight before the marker, and
      // the four before it read as minutes (DecimalValue's digits when it cannot read them).
      {"three digits before the dot", "203.45678", "03512.345", "03.4340680.000000 351220.700000"},
      {"no decimals", "3203.", "03512.345", "PL,312180.000000 351220.700000"},
      {"a letter among the decimals", "3203.45x", "03512.345", "32032700.000000 351220.700000"},
  };
  for (const auto& row : rows) {
    const std::string line =
        "$PMGNWPL," + row.latitude + ",N," + row.longitude + ",E,0000,M,A,,a*00";
    EXPECT_EQ(Converted(line, false), row.text) << row.name;
    EXPECT_EQ(Converted(line, true), row.text) << row.name;
  }
}

// What the coordinate text cannot hold of a position: its hemisphere, south or west of zero, and
// the hundreds digit of a longitude; on the fast path (three decimals) and the general path alike.
TEST(DeviceLineToText, TellsWhichPositionsTheTextCannotHold) {
  struct Row {
    const char* line;
    bool loses;
  };
  const Row rows[] = {
      {"$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,,a", false},
      {"$PMGNWPL,3203.456,S,03512.345,E,0000,M,A,,a", true},
      {"$PMGNWPL,3203.456,N,03512.345,W,0000,M,A,,a", true},
      {"$PMGNWPL,3203.456,N,10000.000,E,0000,M,A,,a", true},
      {"$PMGNWPL,3203.456,N,09959.999,E,0000,M,A,,a", false},
      {"$PMGNWPL,0000.000,S,00000.000,W,0000,M,A,,a", false},  // zero is no side
      {"$PMGNWPL,3402.77945,N,11750.83783,W,227,M,A,,a", true},
      {"$PMGNWPL,3402.77945,N,09950.83783,E,227,M,A,,a", false},
      {"$PMGNWPL,3402.77945,S,09950.83783,E,227,M,A,,a", true},
      {"$PMGNWPL,0000.00000,S,00000.00000,W,227,M,A,,a", false},
      {"$PMGNWPL,3402.77945,N,0100000.000,E,227,M,A,,a", true},
      {"$PMGNTRK,3203.456,S,03512.345,W,00100,M,101520.00,A,,151226", true},
      {"no position at all", false},
  };
  for (const auto& row : rows) {
    char out[kMaxConvertedLine];
    bool loses = !row.loses;
    ASSERT_NE(DeviceLineToText(row.line, false, out, &loses), LineConversion::kSkipped);
    EXPECT_EQ(loses, row.loses) << row.line;
  }
}

}  // namespace
}  // namespace wayferry
