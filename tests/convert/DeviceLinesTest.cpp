// DeviceLineToText, line by line: which lines are skipped, and where each field is cut. The whole
// receiver files, byte for byte, are the golden tests of ConversionRunTest.cpp.
#include "DeviceLines.h"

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
      {"route sentence", "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,,a*09",
       "$PMG0.000000 $PMG0.000000", std::nullopt},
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

}  // namespace
}  // namespace wayferry
