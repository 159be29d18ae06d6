// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/GpxLosses.h"

#include <utility>

namespace wayferry {

namespace {

// Turns each dropped GPX element into a pair of plain words and keeps one running count per
// wording. PassedOver looks the words up by parent and element name and hands them to Add, which
// callers may also use directly with words of their own. Text then joins the counts into one line.
struct Words {
  std::string_view one, many;
};

// The words of an element of GPX 1.1 or 1.0 that stands in `parent`.
Words WordsOf(std::string_view parent, std::string_view local) {
  const bool path = parent == "rte" || parent == "trk";
  const bool point = parent == "wpt" || parent == "rtept" || parent == "trkpt";
  static constexpr std::pair<std::string_view, Words> kAnywhere[] = {
      {"desc", {"description", "descriptions"}},
      {"link", {"link", "links"}},
      {"url", {"link", "links"}},
      {"urlname", {"link name", "link names"}},
      {"src", {"source", "sources"}},
      {"type", {"type", "types"}},
      {"extensions", {"extensions element", "extensions elements"}},
  };
  // Elements with the same words share a count: a trkpt holding both speed and course adds 2 to
  // "speeds and courses".
  static constexpr std::pair<std::string_view, Words> kOfPoints[] = {
      {"speed", {"speed or course", "speeds and courses"}},
      {"course", {"speed or course", "speeds and courses"}},
      {"magvar", {"magnetic variation", "magnetic variations"}},
      {"geoidheight", {"geoid height", "geoid heights"}},
      {"sat", {"satellite count", "satellite counts"}},
      {"hdop", {"dilution of precision", "dilutions of precision"}},
      {"vdop", {"dilution of precision", "dilutions of precision"}},
      {"pdop", {"dilution of precision", "dilutions of precision"}},
      {"ageofdgpsdata", {"DGPS detail", "DGPS details"}},
      {"dgpsid", {"DGPS detail", "DGPS details"}},
  };
  // Tested before the tables, so that a desc directly under gpx is a file detail, not a
  // description. An empty name lands here too.
  if (parent == "gpx" && local != "extensions") return {"file detail", "file details"};
  if (path && local == "number") {
    return parent == "rte" ? Words{"route number", "route numbers"}
                           : Words{"track number", "track numbers"};
  }
  if (path && local == "cmt") {
    return parent == "rte" ? Words{"route comment", "route comments"}
                           : Words{"track comment", "track comments"};
  }
  for (const auto& [name, words] : kAnywhere) {
    if (local == name) return words;
  }
  // Outside a point these names, such as speed in a trk, end as other elements.
  if (point) {
    for (const auto& [name, words] : kOfPoints) {
      if (local == name) return words;
    }
  }
  return {"other element", "other elements"};
}

}  // namespace

void GpxLosses::PassedOver(std::string_view parent, std::string_view local) {
  const Words words = WordsOf(parent, local);
  Add(words.one, words.many);
}

// The singular alone identifies a count, so the plural of its first call stays. Only views are
// stored: the characters behind both must outlive this object, as the literals from WordsOf do.
void GpxLosses::Add(std::string_view one, std::string_view many) {
  for (Count& count : counts_) {
    if (count.one == one) {
      ++count.number;
      return;
    }
  }
  counts_.push_back({one, many, 1});
}

std::string GpxLosses::Text() const {
  std::string text;
  for (const Count& count : counts_) {
    if (!text.empty()) text += ", ";
    text += std::to_string(count.number) + " ";
    text += count.number == 1 ? count.one : count.many;
  }
  return text;
}

}  // namespace wayferry
