// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Hostile and broken GPX files: each fails with its message and its place, and leaves the folder
// as it was, names and bytes, although the conversion had opened outputs for the good points
// before the bad part (and the folder held a track log of the user's under the output's name).
#include <gtest/gtest.h>

#include <string>

#include "convert/Errors.h"
#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::GpxToReceiverRun;
using test::ListFolder;
using test::TempDir;
using test::Wanting;
using test::WriteFile;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kGpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
// Points of every kind, so that every output is open when the bad part comes.
const std::string kGoodPoints =
    "<wpt lat=\"1\" lon=\"2\"><name>GOOD</name></wpt>\n"
    "<rte><rtept lat=\"1\" lon=\"2\"><name>GOOD</name></rtept></rte>\n"
    "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n";

std::string BillionLaughs() {
  std::string doctype = "<!DOCTYPE gpx [\n<!ENTITY l0 \"ha\">\n";
  for (int i = 1; i <= 30; ++i) {
    doctype += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) doctype += "&l" + std::to_string(i - 1) + ";";
    doctype += "\">\n";
  }
  return kHead + doctype + "]>\n" + kGpx + kGoodPoints +
         "<wpt lat=\"1\" lon=\"2\"><name>&l30;</name></wpt>\n</gpx>\n";
}

// Runs the conversion on `gpx` in a folder that also holds the user's own "trip.LOG"; returns
// the failure's message after checking that the folder is as it was.
std::string FailureInFolder(const std::string& gpx) {
  TempDir dir;
  WriteFile(dir / "trip.gpx", gpx);
  WriteFile(dir / "trip.LOG", "$PMGNTRK,3203.456,N,03512.345,E,00100,M,,A,,*5D\r\n");
  const auto before = ListFolder(dir.Path());
  GpxToReceiverRun run(dir / "trip");
  std::string message;
  try {
    run.Run(dir / "trip.gpx", Wanting(true, true, true, false));
  } catch (const Exception& error) {
    EXPECT_EQ(error.File(), dir / "trip.gpx");
    message = error.Message();
  }
  EXPECT_EQ(ListFolder(dir.Path()), before);
  return message;
}

TEST(GpxHostile, BillionLaughsStopsAtExpatsBound) {
  EXPECT_EQ(FailureInFolder(BillionLaughs()),
            "line 39, column 28: limit on input amplification factor (from DTD and entities) "
            "breached");
}

TEST(GpxHostile, ExternalEntitiesAreNeverRead) {
  TempDir secrets;
  WriteFile(secrets / "secret.txt", "SECRET-CONTENT");
  WriteFile(secrets / "secret.dtd", "<!ENTITY name \"SECRET-CONTENT\">");
  const std::string entity = kHead + "<!DOCTYPE gpx [<!ENTITY x SYSTEM \"file://" +
                             secrets / "secret.txt" + "\">]>\n" + kGpx + kGoodPoints +
                             "<wpt lat=\"1\" lon=\"2\"><name>&x;</name></wpt>\n</gpx>\n";
  EXPECT_EQ(FailureInFolder(entity), "line 7, column 28: an external entity is not read (file://" +
                                         secrets / "secret.txt" + ")");
  const std::string passwd = kHead + "<!DOCTYPE gpx [<!ENTITY x SYSTEM \"/etc/passwd\">]>\n" +
                             kGpx + kGoodPoints +
                             "<wpt lat=\"1\" lon=\"2\"><name>&x;</name></wpt></gpx>";
  EXPECT_EQ(FailureInFolder(passwd),
            "line 7, column 28: an external entity is not read (/etc/passwd)");

  // An external DTD is not read at all: its entity stays undefined, and nothing of it comes out.
  TempDir dir;
  WriteFile(dir / "dtd.gpx", kHead + "<!DOCTYPE gpx SYSTEM \"file://" + secrets / "secret.dtd" +
                                 "\">\n" + kGpx +
                                 "<wpt lat=\"1\" lon=\"2\"><name>A&name;</name></wpt></gpx>");
  GpxToReceiverRun run(dir / "dtd");
  run.Run(dir / "dtd.gpx", Wanting(true, false, false));
  const auto upt = test::ReadFile(dir / "dtd.UPT").value_or("");
  EXPECT_EQ(upt.find("SECRET"), std::string::npos) << upt;
  EXPECT_NE(upt.find(",A,"), std::string::npos) << upt;
}

TEST(GpxHostile, HundredThousandLevelsOfNesting) {
  std::string nested = kHead + kGpx + kGoodPoints;
  for (int i = 0; i < 100000; ++i) nested += "<extensions>";
  for (int i = 0; i < 100000; ++i) nested += "</extensions>";
  nested += "</gpx>";
  EXPECT_EQ(FailureInFolder(nested),
            "line 6, column 3061: elements nested more than 256 levels deep");
}

TEST(GpxHostile, InvalidUtf8) {
  EXPECT_EQ(FailureInFolder(kHead + kGpx + kGoodPoints +
                            "<wpt lat=\"1\" lon=\"2\"><name>Caf\xE9</name></wpt></gpx>"),
            "line 6, column 31: not well-formed (invalid token)");
}

TEST(GpxHostile, TruncatedFile) {
  const std::string whole = kHead + kGpx + kGoodPoints + "<wpt lat=\"1\" lon=\"2\"/>\n</gpx>\n";
  // After a whole element, and inside a tag.
  EXPECT_EQ(FailureInFolder(whole.substr(0, whole.size() - 7)),
            "line 7, column 1: the file ends in the middle of the XML: it is cut short");
  EXPECT_EQ(FailureInFolder(whole.substr(0, whole.size() - 20)),
            "line 6, column 1: the file ends in the middle of the XML: it is cut short");
}

TEST(GpxHostile, NotGpx) {
  EXPECT_EQ(FailureInFolder(kHead + "<kml xmlns=\"http://www.opengis.net/kml/2.2\">" +
                            "<Placemark><Point><coordinates>2,1</coordinates></Point></Placemark>"
                            "</kml>"),
            "line 2, column 1: not a GPX file: its root element is <kml> of "
            "http://www.opengis.net/kml/2.2");
}

}  // namespace
}  // namespace wayferry
