// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/GpxWriter.h"

#include <cstring>

#include "convert/Geocaches.h"
#include "convert/OutLine.h"
#include "convert/TimeText.h"

namespace wayferry {

namespace {

// Turns waypoints, geocaches, routes and track points into GPX text, one output line at a time.
// Most lines are built in the shared line_, which must go to out_ before WriteNamed or WritePoint
// starts a new line in it. Names and other free texts pass through AppendXmlText together with
// counts_. Track points carry no free text and are put through bare pointers, within a size worked
// out beforehand. Begin comes first and End last, and each BeginRoute or BeginTrack needs its End
// call, which writes the closing tags.
constexpr std::string_view kGpxStart = "<gpx version=\"1.1\" creator=\"";
constexpr std::string_view kGpxNamespaces =
    "\" xmlns=\"http://www.topografix.com/GPX/1/1\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1"
    " http://www.topografix.com/GPX/1/1/gpx.xsd\">";

// The longest track point line without its elevation and fraction: indent, tags, two angles,
// the time.
constexpr std::size_t kTrackPointLine = 128 + 2 * kMaxDegreesText;

// Returns the new end of the text and checks no bound: the caller needs room for the tag name, 16
// fixed characters and two angles.
char* PutPosition(char* out, std::string_view tag, const Angle& latitude, const Angle& longitude) {
  *out++ = '<';
  out = PutText(out, tag);
  out = PutText(out, " lat=\"");
  out = WriteDegrees(latitude, out);
  out = PutText(out, "\" lon=\"");
  out = WriteDegrees(longitude, out);
  return PutText(out, "\">");
}

// The track point line, written to `out` (room for kTrackPointLine + elevation + fraction).
char* PutTrackPoint(char* out, const TrackPointRecord& point, std::string_view elevation) {
  out = PutText(out, "      ");
  out = PutPosition(out, "trkpt", point.latitude, point.longitude);
  if (point.altitude.known) {
    out = PutText(out, "<ele>");
    out = PutText(out, elevation);
    out = PutText(out, "</ele>");
  }
  if (point.hasTime) {
    out = PutText(out, "<time>");
    out = WriteIsoTime(point.time, out);
    out = PutText(out, "</time>");
  }
  if (point.noFix) out = PutText(out, "<fix>none</fix>");
  return PutText(out, "</trkpt>");
}

// A date as the GPX time of its midnight, UTC: "2003-07-04T00:00:00Z".
std::string MidnightText(const GeocacheDate& date) {
  // The empty last field is the fraction of a second, so the text is no longer than
  // kIsoTimeLength. No terminator is needed, as the string is made from the start and end
  // pointers.
  const CivilTime midnight{date.year, date.month, date.day, 0, 0, 0, {}};
  char time[kIsoTimeLength];
  return std::string(time, WriteIsoTime(midnight, time));
}

}  // namespace

void GpxWriter::Begin(std::string_view creator) {
  out_.WriteLine("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  // kGpxStart stops inside the open quote of the creator attribute, and kGpxNamespaces begins with
  // the quote that closes it.
  line_.assign(kGpxStart);
  AppendXmlText(line_, creator, counts_);
  line_ += kGpxNamespaces;
  out_.WriteLine(line_);
}

void GpxWriter::AppendElement(std::string_view tag, std::string_view text) {
  line_ += '<';
  line_ += tag;
  line_ += '>';
  AppendXmlText(line_, text, counts_);
  line_ += "</";
  line_ += tag;
  line_ += '>';
}

// Replaces whatever line_ holds, so a line in progress must be written first, and `text` must not
// be a view of line_.
void GpxWriter::WriteNamed(std::string_view indent, std::string_view tag, std::string_view text) {
  line_.assign(indent);
  AppendElement(tag, text);
  out_.WriteLine(line_);
}

void GpxWriter::AppendPointStart(std::string_view tag, const Angle& latitude,
                                 const Angle& longitude, const ReceiverAltitude& altitude) {
  // A five-letter tag such as rtept takes 21 characters with the fixed text, which leaves 43 for
  // the two angles. A longer tag needs this size checked again.
  char position[64];
  line_.append(position, PutPosition(position, tag, latitude, longitude));
  if (altitude.known) {
    line_ += "<ele>";
    AppendMetres(line_, altitude);
    line_ += "</ele>";
  }
}

void GpxWriter::WritePoint(std::string_view indent, std::string_view tag,
                           const WaypointRecord& waypoint) {
  line_.assign(indent);
  AppendPointStart(tag, waypoint.latitude, waypoint.longitude, waypoint.altitude);
  for (const auto& [name, text] :
       {std::pair{"name", waypoint.name}, std::pair{"cmt", waypoint.comment},
        std::pair{"sym", waypoint.icon}}) {
    if (!text.empty()) AppendElement(name, text);
  }
  line_ += "</";
  line_ += tag;
  line_ += '>';
  out_.WriteLine(line_);
}

void GpxWriter::Waypoint(const WaypointRecord& waypoint) {
  WritePoint("  ", "wpt", waypoint);
}

// The first line holds the plain waypoint and is left without its end tag; the extensions follow
// on lines of their own, and </wpt> comes last.
void GpxWriter::Geocache(const GeocacheRecord& cache) {
  line_.assign("  ");
  AppendPointStart("wpt", cache.latitude, cache.longitude, cache.altitude);
  if (cache.placed.Known()) AppendElement("time", MidnightText(cache.placed));
  const std::string_view type = GpxCacheType(cache.type);
  AppendElement("name", cache.id);
  if (!cache.name.empty()) AppendElement("desc", cache.name);
  AppendElement("sym", "Geocache");
  // A type text T gives "Geocache|T"; a type that has no GPX text gives plain "Geocache".
  AppendElement("type", type.empty() ? "Geocache" : "Geocache|" + std::string(type));
  // Must be written here, since the next lines are built in line_ too.
  out_.WriteLine(line_);
  out_.WriteLine("    <extensions>");
  line_.assign("      <cache xmlns=\"");
  line_ += kGroundspeakNamespace;
  line_ += "\">";
  out_.WriteLine(line_);
  // Falls back to the id, so a cache without a name still gets this element, while its desc above
  // is left out.
  WriteNamed("        ", "name", cache.name.empty() ? cache.id : cache.name);
  // The one owner field fills both placed_by and owner.
  for (const auto& [tag, text] :
       {std::pair{"placed_by", cache.owner}, std::pair{"owner", cache.owner},
        std::pair{"type", type}, std::pair{"difficulty", cache.difficulty},
        std::pair{"terrain", cache.terrain}, std::pair{"encoded_hints", cache.hint}}) {
    if (!text.empty()) WriteNamed("        ", tag, text);
  }
  if (cache.lastFound.Known()) {
    // The date last found, as a find of that day.
    out_.WriteLine("        <logs>");
    out_.WriteLine("          <log>");
    WriteNamed("            ", "date", MidnightText(cache.lastFound));
    WriteNamed("            ", "type", "Found it");
    out_.WriteLine("          </log>");
    out_.WriteLine("        </logs>");
  }
  out_.WriteLine("      </cache>");
  out_.WriteLine("    </extensions>");
  out_.WriteLine("  </wpt>");
}

void GpxWriter::BeginRoute(std::string_view name, std::int64_t number) {
  out_.WriteLine("  <rte>");
  if (!name.empty()) WriteNamed("    ", "name", name);
  // Written even for a route without a name, unlike the name element.
  WriteNamed("    ", "number", std::to_string(number));
}

void GpxWriter::RoutePoint(const WaypointRecord& waypoint) {
  WritePoint("    ", "rtept", waypoint);
}

void GpxWriter::EndRoute() {
  out_.WriteLine("  </rte>");
}

void GpxWriter::BeginTrack(std::string_view name) {
  out_.WriteLine("  <trk>");
  if (!name.empty()) WriteNamed("    ", "name", name);
  // The segment is opened here with the track, so EndTrack has two elements to close.
  out_.WriteLine("    <trkseg>");
}

void GpxWriter::TrackPoint(const TrackPointRecord& point) {
  elevation_.clear();
  if (point.altitude.known) AppendMetres(elevation_, point.altitude);
  // An upper bound, as PutTrackPoint checks nothing. Indent and tags take at most 74 characters
  // and a time such as 2003-07-04T00:00:00Z takes 20, which fits in the 128 of kTrackPointLine;
  // elevation and fraction vary in length and are added here. A new element in PutTrackPoint must
  // be counted too.
  const std::size_t room = kTrackPointLine + elevation_.size() + point.time.fraction.size();
  WriteLineOfAtMost(out_, room, line_,
                    [&](char* out) { return PutTrackPoint(out, point, elevation_); });
}

void GpxWriter::EndTrack() {
  out_.WriteLine("    </trkseg>");
  out_.WriteLine("  </trk>");
}

void GpxWriter::End() {
  out_.WriteLine("</gpx>");
}

}  // namespace wayferry
