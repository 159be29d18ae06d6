// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Coordinate text as the text-to-receiver kinds take it: every line a position or blank, checked
// in the first pass, before anything is written; blank lines give no waypoint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/ConversionRun.h"
#include "convert/Errors.h"
#include "tests/support/CliRunner.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::CrLfLines;
using test::ListFolder;
using test::ReadFile;
using test::RunCli;
using test::RunHarness;
using test::SplitLines;
using test::TempDir;
using test::WriteFile;

const ConversionKind kTextKinds[] = {ConversionKind::kTextToWaypoints,
                                     ConversionKind::kTextToRoutes};

// Lines that are positions, each with the latitude and longitude fields of its waypoint sentence.
// The points differ, so that the route file's duplicate nudge moves none of them.
struct Good {
  const char* name;
  std::string line;
  const char* latitude;
  const char* longitude;
};
const Good kGood[] = {
    {"six decimals", "320327.360000 351220.700000", "3203.456", "03512.345"},
    {"seconds below ten, no leading zero", "32041.5 35130", "3204.025", "03513.000"},
    {"no fraction", "320410 351330", "3204.167", "03513.500"},
    {"a dot without decimals", "320412. 351336.", "3204.200", "03513.600"},
    {"decimals without whole seconds", "3205.5 3514.25", "3205.008", "03514.004"},
    {"trailing blanks and control characters", "320630.000000 351500.000000 \t\x0b ", "3206.500",
     "03515.000"},
    {"many decimals", "320645.12345678901234567890 351545", "3206.752", "03515.750"},
    {"seconds that round to a whole minute carry", "320759.990000 351559.980000", "3208.000",
     "03516.000"},
    {"seconds of 60 and more are not range-checked", "320875 3517120", "3208.250", "03517.000"},
};

// Lines of blanks and control characters alone.
const std::string kBlank[] = {"", "   ", "\t", "\x01\x1f \x0c"};

// The good lines with blank lines between them and before them, ended by CR LF, LF or CR in
// turn, the last line without a line end.
std::string GoodText() {
  const std::string ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  for (std::size_t i = 0; i < std::size(kGood); ++i) {
    text += kBlank[i % std::size(kBlank)] + "\r\n" + kGood[i].line;
    if (i + 1 < std::size(kGood)) text += ends[i % std::size(ends)];
  }
  return text;
}

// Fields of a sentence, split at its commas (the checksum stays on the last).
std::vector<std::string> Fields(const std::string& sentence) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = sentence.find(',', start)) != std::string::npos;
       start = comma + 1) {
    fields.push_back(sentence.substr(start, comma - start));
  }
  fields.push_back(sentence.substr(start));
  return fields;
}

TEST(CoordinateText, PositionsOfEveryShapeConvertAndBlankLinesAreLeftOut) {
  for (const ConversionKind kind : kTextKinds) {
    TempDir dir;
    RunHarness harness;
    WriteFile(dir / "in.txt", GoodText());
    const RunResult result = harness.Convert(kind, dir / "in.txt");
    EXPECT_EQ(result.convertedLines, std::size(kGood)) << kind.Word();
    const std::vector<std::string> lines = SplitLines(ReadFile(result.output).value_or(""));
    ASSERT_GE(lines.size(), std::size(kGood) + 1) << kind.Word();
    for (std::size_t i = 0; i < std::size(kGood); ++i) {
      const std::vector<std::string> fields = Fields(lines[i]);
      ASSERT_EQ(fields.size(), 10u) << lines[i];
      EXPECT_EQ(fields[0], "$PMGNWPL") << kGood[i].name;
      EXPECT_EQ(fields[1], kGood[i].latitude) << kind.Word() << ": " << kGood[i].name;
      EXPECT_EQ(fields[3], kGood[i].longitude) << kind.Word() << ": " << kGood[i].name;
      // The names run over the lines of points, the blank lines taking no number.
      EXPECT_EQ(fields[7], "K000" + std::to_string(i)) << kind.Word() << ": " << kGood[i].name;
    }
    if (kind == ConversionKind::kTextToRoutes) {
      // Nine waypoints: five route sentences, the last naming K0008 alone.
      ASSERT_EQ(lines.size(), std::size(kGood) + 6);
      const std::string& last = lines[std::size(kGood) + 4];
      EXPECT_EQ(last.substr(0, last.rfind('*') + 1),
                "$PMGNRTE,5,5,c,1,Route 1 12/15/26,K0008,a,,a*");
    } else {
      EXPECT_EQ(lines.size(), std::size(kGood) + 1);
    }
    EXPECT_EQ(lines.back(), "$PMGNCMD,END*3D");
  }
}

// Check fix for a file ending in an empty line, which gave a waypoint at 0 0 in the waypoint file
// and stopped the route file: it converts as if the line were not there.
TEST(CoordinateText, AFileEndingInAnEmptyLineConvertsAsIfItDidNot) {
  const std::string point = "320327.360000 351220.700000";
  for (const ConversionKind kind : kTextKinds) {
    TempDir dir;
    RunHarness harness;
    WriteFile(dir / "with.txt", CrLfLines({point, point, ""}));
    WriteFile(dir / "without.txt", CrLfLines({point, point}));
    EXPECT_EQ(ReadFile(harness.Convert(kind, dir / "with.txt").output),
              ReadFile(harness.Convert(kind, dir / "without.txt").output))
        << kind.Word();
    // A file of blank lines alone holds no point: the terminator alone, as an empty file.
    WriteFile(dir / "blank.txt", CrLfLines({"", "  ", "\t"}));
    EXPECT_EQ(ReadFile(harness.Convert(kind, dir / "blank.txt").output),
              CrLfLines({"$PMGNCMD,END*3D"}))
        << kind.Word();
  }
}

constexpr std::string_view kLooksLike =
    " is not coordinate text: a line must look like 320327.360000 351220.700000 (the latitude's "
    "DDMM and seconds, one blank, the longitude's), or be blank";

// Lines that are not positions: each with the quote that the message shows (as the user is shown
// it) and the advice that follows, where the file is plainly of another kind.
struct Bad {
  const char* name;
  std::string line;
  std::string quoted;
  std::string advice;
};
const std::vector<Bad>& BadLines() {
  static const std::vector<Bad> rows = {
      {"words", "hello world", "'hello world'", ""},
      {"a GPX file", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
       "'<?xml version=\"1.0\" encoding=\"UTF-8\"?>'",
       "; this is XML, as GPX is: convert a GPX file with gpx2upt, gpx2rte, gpx2log, gpx2gs or "
       "gpx2all: the key GPX"},
      {"a receiver sentence", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
       "'$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D'",
       "; this is a receiver file ($PMGN sentences): convert it with upt2txt, rte2txt or "
       "log2txt: the keys WPT>TXT, RTE>TXT or LOG>TXT"},
      {"a tab between the fields", "320327.360000\t351220.700000",
       "'320327.360000\\x09351220.700000'", ""},
      {"a leading blank", " 320327.360000 351220.700000", "' 320327.360000 351220.700000'", ""},
      {"a letter in the seconds", "31463x.12 3513", "'31463x.12 3513'", ""},
      {"two dots", "320327.36.0 351220.7", "'320327.36.0 351220.7'", ""},
      {"one field", "320327.360000", "'320327.360000'", ""},
      {"no seconds", "3203 3512", "'3203 3512'", ""},
      {"a lone dot for seconds", "3203. 3512.", "'3203. 3512.'", ""},
      {"two blanks", "320327.360000  351220.700000", "'320327.360000  351220.700000'", ""},
      {"a sign", "3203+27.36 351220.7", "'3203+27.36 351220.7'", ""},
      {"an exponent", "32032.7e1 351220.7", "'32032.7e1 351220.7'", ""},
      {"DEL after the longitude", "320327.36 351220.7\x7f", "'320327.36 351220.7\\x7F'", ""},
      {"a no-break space between the fields", "320327.36\xa0" "351220.7",
       "'320327.36\xa0" "351220.7'", ""},
      {"a no-break space alone", "\xa0", "'\xa0'", ""},
      {"a long line, quoted in part", std::string(100, '7'), "'" + std::string(60, '7') + "'...",
       ""},
  };
  return rows;
}

// Check fix for words, GPX files and mistyped lines turned into waypoints with success: the first
// line that is not a position refuses the whole run, naming the line, before anything is written.
TEST(CoordinateText, ALineThatIsNoPositionRefusesTheRunBeforeAnythingIsWritten) {
  for (const ConversionKind kind : kTextKinds) {
    for (const Bad& row : BadLines()) {
      TempDir dir;
      RunHarness harness;
      WriteFile(dir / "in.txt", CrLfLines({"320327.360000 351220.700000", "", row.line,
                                           "32041.500000 35130.000000"}));
      const test::Listing before = ListFolder(dir.Path());
      FailureReport report;
      try {
        harness.Convert(kind, dir / "in.txt");
        ADD_FAILURE() << kind.Word() << ": " << row.name << ": converted";
      } catch (const EWrongKind&) {
        report = ReportOf(std::current_exception());
      }
      EXPECT_EQ(report.text, row.quoted + std::string(kLooksLike) + row.advice + ".")
          << kind.Word() << ": " << row.name;
      EXPECT_EQ(report.line, 3u) << kind.Word() << ": " << row.name;
      EXPECT_EQ(report.file, dir / "in.txt") << kind.Word() << ": " << row.name;
      EXPECT_EQ(ListFolder(dir.Path()), before) << kind.Word() << ": " << row.name;
      EXPECT_TRUE(harness.listBox1.lines.empty()) << kind.Word() << ": " << row.name;
      EXPECT_TRUE(harness.listBox2.lines.empty()) << kind.Word() << ": " << row.name;
      EXPECT_TRUE(harness.listBox3.lines.empty()) << kind.Word() << ": " << row.name;
    }
  }
}

// The command line refuses as the run does, its output beside the input left as it was; the
// refusal of one file leaves the next to convert.
TEST(CoordinateText, TheCommandLineRefusesALineThatIsNoPosition) {
  TempDir dir;
  WriteFile(dir / "good.txt", CrLfLines({"320327.360000 351220.700000", ""}));
  WriteFile(dir / "good.UPT", "kept\r\n");
  WriteFile(dir / "good.RTE", "kept\r\n");
  for (const ConversionKind kind : kTextKinds) {
    for (const Bad& row : BadLines()) {
      WriteFile(dir / "bad.txt", CrLfLines({"320327.360000 351220.700000", "", row.line}));
      WriteFile(dir / "bad.UPT", "kept\r\n");
      WriteFile(dir / "bad.RTE", "kept\r\n");
      const test::Listing before = ListFolder(dir.Path());
      const auto result =
          RunCli({"convert", std::string(kind.Word()), "bad.txt", "--letter", "K"}, dir);
      EXPECT_EQ(result.status, 1) << kind.Word() << ": " << row.name;
      EXPECT_EQ(result.out, "") << kind.Word() << ": " << row.name;
      EXPECT_EQ(result.err, "wayferry-cli: bad.txt: line 3: " + row.quoted +
                                std::string(kLooksLike) + row.advice + ".\n")
          << kind.Word() << ": " << row.name;
      EXPECT_EQ(ListFolder(dir.Path()), before) << kind.Word() << ": " << row.name;
    }
    const auto both = RunCli({"convert", std::string(kind.Word()), "bad.txt", "good.txt"}, dir);
    EXPECT_EQ(both.status, 1) << kind.Word();
    EXPECT_EQ(both.out, "good" + std::string(kind.Row().OutputExtension()) + "\n");
  }
  // What the user of the first report tried: words and a GPX file.
  WriteFile(dir / "words.txt", "hello world\r\n");
  const auto words = RunCli({"convert", "txt2upt", "words.txt"}, dir);
  EXPECT_EQ(words.status, 1);
  EXPECT_EQ(words.err, "wayferry-cli: words.txt: line 1: 'hello world'" + std::string(kLooksLike) +
                           ".\n");
  EXPECT_FALSE(test::Exists(dir / "words.UPT"));
}

// info and points read coordinate text as the conversions do: the same refusal, the same points.
TEST(CoordinateText, InfoAndPointsApplyTheSameCheck) {
  TempDir dir;
  WriteFile(dir / "trip.txt", CrLfLines({"", "320327.360000 351220.700000", "  "}));
  WriteFile(dir / "bad.txt", CrLfLines({"320327.360000 351220.700000", "hello world"}));
  const auto info = RunCli({"info", "trip.txt", "bad.txt"}, dir);
  EXPECT_EQ(info.status, 1);
  EXPECT_TRUE(info.out.starts_with("trip.txt: 1 point, ")) << info.out;
  EXPECT_EQ(info.err, "wayferry-cli: bad.txt: line 2: 'hello world'" + std::string(kLooksLike) +
                          ".\n");
  const auto points = RunCli({"points", "bad.txt", "trip.txt"}, dir);
  EXPECT_EQ(points.status, 1);
  EXPECT_EQ(points.out, "32.057600000 35.205750000\n");
  EXPECT_EQ(points.err, info.err);
}

}  // namespace
}  // namespace wayferry
