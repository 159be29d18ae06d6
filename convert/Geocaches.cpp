// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/Geocaches.h"

#include <charconv>
#include <cmath>
#include <tuple>

#include "convert/Angles.h"
#include "convert/Characters.h"
#include "convert/GpxReader.h"
#include "convert/Sentences.h"
#include "convert/TimeText.h"
#include "convert/XmlText.h"

namespace wayferry {

namespace {

// Minutes of a position with three decimals, as the unit writes them and the site gives them.
constexpr int kMinuteDecimals = 3;
constexpr int kAltitudeWidth = 4;  // "0257", as the unit's own files
// The unit's own altitude field of a cache without one.
constexpr std::string_view kNoAltitude = "0000,F";
// The years a date field holds: three digits counted from 1900.
constexpr int kFirstYear = 1900, kLastYear = 2899;
// Ratings are written with one decimal, below 10.
constexpr double kRatingLimit = 9.95;

// Both spellings are compared whole and with their case, so a type has to be trimmed before it is
// looked up.
constexpr std::string_view kGpxUnknown = "Unknown Cache", kReceiverUnknown = "Mystery Cache";

// Folds only A to Z (lower case lies 32 above in ASCII), whatever the locale; bytes of other
// scripts have to match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Pads with zeros up to `width` but never cuts: 7 at width 3 gives "007", 1234 at width 3 stays
// "1234". The value must not be negative, as the zeros would land before its sign; AppendAltitude
// therefore writes the minus itself. The 24 characters hold any 64-bit integer, so the conversion
// cannot run out of room.
void AppendDigits(std::string& out, std::int64_t value, int width) {
  char digits[24];
  const auto length =
      static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits, static_cast<std::size_t>(length));
}

// Whole metres, zero-filled to four characters with the sign counted, and "M"; the unit's own
// "0000,F" without an altitude.
void AppendAltitude(std::string& out, const ReceiverAltitude& altitude) {
  // Written as a negated "less than" so that NaN fails it too; the bound also keeps llround within
  // its range.
  if (!altitude.known || !(std::fabs(altitude.metres) < 1e6)) {
    out += kNoAltitude;
    return;
  }
  // Rounded before the sign is looked at, so that -0.4 becomes "0000" and not "-000". The sign
  // takes one of the four places: -12.3 gives "-012".
  const std::int64_t metres = std::llround(altitude.metres);
  if (metres < 0) out += '-';
  AppendDigits(out, metres < 0 ? -metres : metres,
               metres < 0 ? kAltitudeWidth - 1 : kAltitudeWidth);
  out += ",M";
}

// An unknown date leaves the field empty without being counted; only a known date whose year does
// not fit the field goes into the tally.
void AppendDate(std::string& out, const GeocacheDate& date, GeocacheTally& tally) {
  if (!date.Known()) return;
  if (date.year < kFirstYear || date.year > kLastYear) {
    ++tally.datesLeftOut;
    return;
  }
  // 4 July 2003 becomes "0407103". The year check above keeps the last part within 000 to 999, and
  // so the field at seven characters.
  AppendDigits(out, date.day, 2);
  AppendDigits(out, date.month, 2);
  AppendDigits(out, date.year - kFirstYear, 3);
}

// An absent or blank rating leaves the field empty and uncounted; text that is no number, or a
// number out of range, is left out and counted.
void AppendRating(std::string& out, std::string_view text, GeocacheTally& tally) {
  if (TrimXmlBlanks(text).empty()) return;
  double value = 0;
  // From 9.95 on, rounding to tenths would reach 10.0 and need a second digit before the point.
  // The negation turns NaN away as well.
  if (!ReadDecimal(text, value) || !(value >= 0 && value < kRatingLimit)) {
    ++tally.ratingsLeftOut;
    return;
  }
  // Rounding once to whole tenths lets the carry reach the units: 1.96 gives 20 tenths, written
  // "2.0".
  const std::int64_t tenths = std::llround(value * 10);
  AppendDigits(out, tenths / 10, 1);
  out += '.';
  AppendDigits(out, tenths % 10, 1);
}

}  // namespace

// ReadIsoTime serves only as a check that the text is a time; its result is not used, since the
// date is taken from the characters themselves. "2003-07-04T23:30:00-08:00" thus stays 4 July,
// though it is already 5 July in UTC.
GeocacheDate GeocacheDateOfIsoTime(std::string_view text) {
  CivilTime time;
  text = TrimXmlBlanks(text);
  // The length is tested first because the cuts below need ten characters; substr throws when it
  // starts past the end.
  if (text.size() < 10 || !ReadIsoTime(text, time)) return {};
  int parts[3] = {};
  const std::string_view digits[3] = {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2)};
  for (int i = 0; i < 3; ++i) {
    // Turns away a time laid out so that year, month and day do not stand at these places.
    if (!AllDigits(digits[i])) return {};
    for (const char c : digits[i]) parts[i] = parts[i] * 10 + (c - '0');
  }
  return {parts[0], parts[1], parts[2]};
}

namespace {

// Strict: equal dates are not later than one another.
bool Later(const GeocacheDate& a, const GeocacheDate& b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  return a.day > b.day;
}

std::string Counted(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

// Namespace names are compared character by character, as XML has it, so a trailing slash or
// another case makes a different one.
bool IsGroundspeakNamespace(std::string_view space) {
  return space == "http://www.groundspeak.com/cache/1/0" ||
         space == "http://www.groundspeak.com/cache/1/0/1" ||
         space == "http://www.groundspeak.com/cache/1/1";
}

GeocacheTally& GeocacheTally::operator+=(const GeocacheTally& other) {
  hintsCut += other.hintsCut;
  datesLeftOut += other.datesLeftOut;
  ratingsLeftOut += other.ratingsLeftOut;
  logs += other.logs;
  descriptions += other.descriptions;
  attributes += other.attributes;
  containers += other.containers;
  travelBugs += other.travelBugs;
  return *this;
}

// PutGeocacheSentence does not touch these five counts, so a caller that wants them in the notes
// has to call this for each cache as well.
void GeocacheTally::CountNotKept(const GpxCache& cache) {
  logs += cache.logs;
  descriptions += cache.descriptions;
  attributes += cache.attributes;
  containers += cache.containers;
  travelBugs += cache.travelBugs;
}

// ---------------------------------------------------------------------------------------------
// GpxCacheFields

void GpxCacheFields::Clear() {
  // This ends the validity of the views that View handed out. countedHasText_ needs no reset here,
  // as Start sets it at each child of the cache.
  for (std::string& field : fields_) field.clear();
  target_ = nullptr;
  inLog_ = inLogs_ = inAttributes_ = inTravelBugs_ = false;
  counted_ = Counted::kNone;
  lastFound_ = {};
  logs_ = descriptions_ = attributes_ = containers_ = travelBugs_ = 0;
}

void GpxCacheFields::Start(std::string_view local, int level) {
  // Dropped at every element, so that the text of a nested element is not added to the field of
  // the one around it.
  target_ = nullptr;
  if (level == 1) {
    static constexpr std::pair<std::string_view, Field> kKept[] = {
        {"name", kName},          {"owner", kOwner},           {"placed_by", kPlacedBy},
        {"type", kType},          {"difficulty", kDifficulty}, {"terrain", kTerrain},
        {"encoded_hints", kHint},
    };
    for (const auto& [name, field] : kKept) {
      if (local == name) target_ = &fields_[field];
    }
    // A repeated element replaces the earlier one instead of being joined to it.
    if (target_ != nullptr) target_->clear();
    countedHasText_ = false;
    // Descriptions and containers are only marked here; End counts them once text has been seen. A
    // cache with both a short and a long description, neither blank, counts two.
    counted_ = local == "short_description" || local == "long_description" ? Counted::kDescription
               : local == "container"                                      ? Counted::kContainer
                                                                           : Counted::kNone;
    inLogs_ = local == "logs";
    inAttributes_ = local == "attributes";
    inTravelBugs_ = local == "travelbugs";
  } else if (level == 2) {
    // Date and type are emptied for each log, so that a log lacking one does not take over that of
    // the log before.
    if (inLogs_ && local == "log") {
      inLog_ = true;
      ++logs_;
      fields_[kLogDate].clear();
      fields_[kLogType].clear();
    }
    if (inAttributes_ && local == "attribute") ++attributes_;
    if (inTravelBugs_ && local == "travelbug") ++travelBugs_;
  } else if (level == 3 && inLog_) {
    if (local == "date") target_ = &fields_[kLogDate];
    if (local == "type") target_ = &fields_[kLogType];
  }
}

// Text may come in pieces, and from elements nested in a description: one piece that is not blank
// is enough, and later blank ones do not undo it.
void GpxCacheFields::Note(std::string_view text) {
  if (counted_ != Counted::kNone && !TrimXmlBlanks(text).empty()) countedHasText_ = true;
}

void GpxCacheFields::End(int level) {
  target_ = nullptr;
  if (level == 1) {
    // The flag is set only while counted_ is a description or a container, so whatever is not a
    // description here is a container.
    if (countedHasText_) ++(counted_ == Counted::kDescription ? descriptions_ : containers_);
    counted_ = Counted::kNone;
    countedHasText_ = false;
    inLogs_ = inAttributes_ = inTravelBugs_ = false;
  } else if (level == 2 && inLog_) {
    inLog_ = false;
    if (!SameLetters(TrimXmlBlanks(fields_[kLogType]), "Found it")) return;
    const GeocacheDate date = GeocacheDateOfIsoTime(fields_[kLogDate]);
    // Logs may stand in any order; the latest date wins, and a log whose date cannot be read
    // changes nothing.
    if (date.Known() && (!lastFound_.Known() || Later(date, lastFound_))) lastFound_ = date;
  }
}

// The texts are views into fields_, so this object has to outlive them. `placed` stays unset here,
// because it comes from the waypoint and not from the cache element. The type is trimmed for the
// exact comparison in ReceiverCacheType.
GpxCache GpxCacheFields::View() const {
  GpxCache cache;
  cache.name = fields_[kName];
  cache.owner = fields_[kOwner];
  cache.placedBy = fields_[kPlacedBy];
  cache.type = TrimXmlBlanks(fields_[kType]);
  cache.difficulty = fields_[kDifficulty];
  cache.terrain = fields_[kTerrain];
  cache.hint = fields_[kHint];
  cache.lastFound = lastFound_;
  cache.logs = logs_;
  cache.descriptions = descriptions_;
  cache.attributes = attributes_;
  cache.containers = containers_;
  cache.travelBugs = travelBugs_;
  return cache;
}

// ---------------------------------------------------------------------------------------------
// Sentences

std::string_view ReceiverCacheType(std::string_view gpxType) {
  return gpxType == kGpxUnknown ? kReceiverUnknown : gpxType;
}

std::string_view GpxCacheType(std::string_view receiverType) {
  return receiverType == kReceiverUnknown ? kGpxUnknown : receiverType;
}

// The point must have a cache, as it is dereferenced without a test.
GeocacheRecord GeocacheOfPoint(const GpxPoint& point, std::string_view madeId) {
  const GpxCache& from = *point.cache;
  GeocacheRecord cache;
  cache.latitude = point.latitude;
  cache.longitude = point.longitude;
  cache.altitude = {point.hasElevation, point.elevation, 0};
  cache.id = madeId.empty() ? point.name : madeId;
  cache.name = from.name;
  // An owner of nothing but blanks counts as missing, and placedBy takes its place.
  cache.owner = TrimXmlBlanks(from.owner).empty() ? from.placedBy : from.owner;
  cache.hint = from.hint;
  cache.type = from.type;
  cache.placed = from.placed;
  cache.lastFound = from.lastFound;
  cache.difficulty = from.difficulty;
  cache.terrain = from.terrain;
  return cache;
}

// Fields are told apart by their place, so each comma is written even when the field before it
// stays empty.
void PutGeocacheSentence(std::string& line, const GeocacheRecord& cache, ReceiverTextTally& texts,
                         GeocacheTally& tally) {
  line.assign("$PMGNGEO,");
  char position[64];
  char* end = WriteMinutes(cache.latitude, true, kMinuteDecimals, position);
  *end++ = ',';
  // Carries on in the same buffer where the latitude and its comma ended.
  end = WriteMinutes(cache.longitude, false, kMinuteDecimals, end);
  line.append(position, end);
  line += ',';
  AppendAltitude(line, cache.altitude);
  line += ',';
  AppendReceiverName(line, cache.id, texts);
  line += ',';
  const std::size_t nameStart = line.size();
  AppendReceiverName(line, cache.name, texts);
  // Tests what was written and not cache.name, so a name of which the conversion leaves nothing
  // falls back to the id too.
  if (line.size() == nameStart) {
    ReceiverTextTally counted;  // the id's changes, counted already
    AppendReceiverName(line, cache.id, counted);
  }
  line += ',';
  AppendReceiverName(line, cache.owner, texts);
  line += ',';
  // The hint gets a tally of its own, because a cut hint is reported as hintsCut and not among the
  // comments cut in `texts`; only its blanked characters are passed on.
  ReceiverTextTally hint;
  AppendReceiverComment(line, cache.hint, kGeocacheHintLength, hint);
  texts.charactersBlanked += hint.charactersBlanked;
  tally.hintsCut += hint.commentsCut;
  line += ',';
  AppendReceiverText(line, ReceiverCacheType(TrimXmlBlanks(cache.type)), texts.charactersBlanked);
  line += ',';
  AppendDate(line, cache.placed, tally);
  line += ',';
  AppendDate(line, cache.lastFound, tally);
  line += ',';
  AppendRating(line, cache.difficulty, tally);
  line += ',';
  AppendRating(line, cache.terrain, tally);
  // Has to come last, since the checksum covers the fields before it.
  AppendChecksum(line);
}

// Each note appears only when its count is above zero, in a fixed order, so an empty tally with
// few caches gives an empty list.
std::vector<GeocacheNote> GeocacheNotes(const GeocacheTally& tally, std::uint64_t written) {
  std::vector<GeocacheNote> notes;
  if (tally.hintsCut > 0) {
    const std::string cut = Counted(tally.hintsCut, "hint cut", "hints cut");
    notes.push_back({cut, cut + " to the " + std::to_string(kGeocacheHintLength) +
                              " characters a receiver shows of a hint"});
  }
  std::string parts;
  std::uint64_t details = 0;
  // Puts the kinds that occur into one note: 3 logs and 1 travel bug give "4 cache details not
  // kept" as the short text and "3 logs, 1 travel bug" at the start of the long one.
  for (const auto& [count, one, many] :
       {std::tuple{tally.logs, "log", "logs"},
        std::tuple{tally.descriptions, "description", "descriptions"},
        std::tuple{tally.attributes, "attribute", "attributes"},
        std::tuple{tally.containers, "container size", "container sizes"},
        std::tuple{tally.travelBugs, "travel bug", "travel bugs"}}) {
    if (count == 0) continue;
    details += count;
    parts += (parts.empty() ? "" : ", ") + Counted(count, one, many);
  }
  if (details > 0) {
    notes.push_back({Counted(details, "cache detail not kept", "cache details not kept"),
                     parts + " not kept: a receiver's geocache file has no place for them"});
  }
  if (tally.datesLeftOut > 0) {
    const std::string dates = Counted(tally.datesLeftOut, "date left out", "dates left out");
    notes.push_back({dates, dates + ": a geocache file holds the years " +
                                std::to_string(kFirstYear) + " to " + std::to_string(kLastYear)});
  }
  if (tally.ratingsLeftOut > 0) {
    const std::string ratings =
        Counted(tally.ratingsLeftOut, "rating left out", "ratings left out");
    notes.push_back(
        {ratings, ratings + ": difficulties or terrains that are no number of 0 to 9.9"});
  }
  // Exactly 200 caches pass without a note; 201 bring it. The count is thus always plural here.
  if (written > kGeocachesPerFileWarned) {
    const std::string many = std::to_string(written) + " geocaches in one file";
    notes.push_back({many, many + ": receivers are reported to load no more than " +
                               std::to_string(kGeocachesPerFileWarned)});
  }
  return notes;
}

}  // namespace wayferry
