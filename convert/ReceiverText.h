// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The texts a receiver file may hold, and the texts of other files made into them.
//
// What the receiver's maker documents for its files (the eXplorist communication document,
// version 0.7):
// - every sentence, from "$" through its checksum with CR LF, is at most 82 bytes (the NMEA 0183
//   limit), in ASCII;
// - a waypoint's name and a route's name are at most 20 characters;
// - a waypoint's icon is one of 42 lower-case codes, "a" to "z" then "aa" to "ap" (kReceiverIcons).
// What a peer reports from real units and the maker does not document: a file of more than 500
// waypoints may not load whole (GPSBabel refuses to write one).
//
// How other texts (a GPX's, in UTF-8) become such texts:
// - Printable ASCII (0x20-0x7E) stays as it is, but for the characters that would break a
//   sentence: "," (between fields), "*" (before the checksum), "$" (the start of a sentence) and
//   the control characters (0-31 and 127), each of which becomes a blank.
// - Any other character is transliterated by ICU's "Any-Latin; Latin-ASCII" ("Köln" to "Koln",
//   "Москва" to "Moskva", "ירושלים" to "yrwslym", "北京" to "bei jing"); what that leaves outside
//   ASCII (an emoji, a symbol) is dropped, and so is every byte that is not well-formed UTF-8.
//   A text of printable ASCII alone never reaches ICU.
// - A name loses the blanks at either end, which the receiver's lists would not show, and is
//   then cut to 20 characters (a blank the cut leaves at its end dropped). A waypoint
//   name must also be unique in its file, as route sentences find their waypoints by name: see
//   ReceiverNames.
// - A comment is cut to the room its sentence has left.
// - An icon that is a code stays; one that names an icon ("Camping", "RV Service", any case) is
//   its code; any other is "a", the crossed box.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace wayferry {

// The most characters of a waypoint's, a route's or a track's name.
inline constexpr std::size_t kReceiverNameLength = 20;
// The most bytes of a sentence's line: "$" through the checksum, and CR LF.
inline constexpr std::size_t kSentenceLineBytes = 82;
// The same without CR LF: the most bytes of the sentence itself.
inline constexpr std::size_t kSentenceBytes = kSentenceLineBytes - 2;
// The first and the last character a receiver file may hold.
inline constexpr char kFirstPrintable = ' ', kLastPrintable = '~';
// More waypoints than this in one file are warned of (a limit from real units, not the maker's).
inline constexpr std::uint64_t kWaypointsPerFileWarned = 500;

struct ReceiverIcon {
  std::string_view code;  // as the waypoint sentence holds it
  std::string_view name;  // as the receiver's maker names it
};

// The receiver's icons in the order of their codes.
inline constexpr std::array<ReceiverIcon, 42> kReceiverIcons = {{
    {"a", "crossed box"},
    {"b", "box"},
    {"c", "house"},
    {"d", "aerial"},
    {"e", "airport"},
    {"f", "amusement park"},
    {"g", "ATM"},
    {"h", "auto repair"},
    {"i", "boating"},
    {"j", "camping"},
    {"k", "exit ramp"},
    {"l", "first aid"},
    {"m", "nav aid"},
    {"n", "buoy"},
    {"o", "fuel"},
    {"p", "garden"},
    {"q", "golf"},
    {"r", "hotel"},
    {"s", "hunting/fishing"},
    {"t", "large city"},
    {"u", "lighthouse"},
    {"v", "major city"},
    {"w", "marina"},
    {"x", "medium city"},
    {"y", "museum"},
    {"z", "obstruction"},
    {"aa", "park"},
    {"ab", "resort"},
    {"ac", "restaurant"},
    {"ad", "rock"},
    {"ae", "scuba"},
    {"af", "RV service"},
    {"ag", "shooting"},
    {"ah", "sight seeing"},
    {"ai", "small city"},
    {"aj", "sounding"},
    {"ak", "sports arena"},
    {"al", "tourist info"},
    {"am", "truck service"},
    {"an", "winery"},
    {"ao", "wreck"},
    {"ap", "zoo"},
}};

// The icon of a waypoint without one: the crossed box.
inline constexpr std::string_view kDefaultIcon = "a";

// What making texts into a receiver file's changed, for one warning. Each name, comment and icon
// is counted once, however many lines it is written on.
struct ReceiverTextTally {
  std::uint64_t namesTransliterated = 0;  // names that held characters beyond ASCII
  std::uint64_t namesCut = 0;             // names longer than kReceiverNameLength
  // Names cut shorter than that to leave room for the rest of their sentences (route and track
  // names), counted here only.
  std::uint64_t namesCutToFit = 0;
  std::uint64_t commentsCut = 0;        // comments longer than their sentence's room
  std::uint64_t iconsUnknown = 0;       // icons that are no receiver icon's code or name
  std::uint64_t charactersBlanked = 0;  // "," "*" "$" and control characters, in any field

  ReceiverTextTally& operator+=(const ReceiverTextTally& other);
};

// The warning of a tally, its parts that are not zero in this order: "12 names transliterated,
// 3 cut to 20 characters, 1 cut to fit a sentence, 2 comments cut to fit a sentence, 5 icons
// unknown to the receiver set to a", the names' parts after the first without their noun ("3
// names cut to 20 characters" when none was transliterated); empty when all five are zero. The
// characters blanked are not part of it: they have a note of their own, which says why.
std::string ReceiverTextWarning(const ReceiverTextTally& tally);

// True for a character that would break a sentence: "," "*" "$" and codes 0-31 and 127.
inline bool IsFieldBreaker(char c) {
  const auto code = static_cast<unsigned char>(c);
  return c == ',' || c == '*' || c == '$' || code < 0x20 || code == 0x7F;
}

// True when every byte of `text` is printable ASCII and none breaks a sentence: such a text is
// written as it is.
bool IsPlainField(std::string_view text);

// Appends `text` (UTF-8, any bytes) as a field, as the header says: printable ASCII kept, the
// characters that break a sentence blanked (counted in `blanked`), everything else
// transliterated or dropped. True when the text held bytes beyond ASCII.
bool AppendReceiverText(std::string& out, std::string_view text, std::uint64_t& blanked);

// Appends a name: `text` as AppendReceiverText makes it, without blanks at either end, cut to
// `length` characters (1 to 20) with no blank left at the cut's end. Counts it in the tally when
// transliterated or cut (as cut to fit when `length` is below 20), and the characters blanked.
void AppendReceiverName(std::string& out, std::string_view text, ReceiverTextTally& tally,
                        std::size_t length = kReceiverNameLength);

// Appends a comment: `text` as AppendReceiverText makes it, cut to at most `room` characters, the
// room its sentence has left. Counts it in the tally when cut, and the characters blanked.
void AppendReceiverComment(std::string& out, std::string_view text, std::size_t room,
                           ReceiverTextTally& tally);

// The icon code of a GPX <sym>: the text itself when it is one of the 42 codes (exactly, lower
// case); the code of the icon it names, in any case and with or without blanks and punctuation
// ("Camping", "RV Service", "Sightseeing", "Hunting/Fishing"; also "Tourist Information" and
// "Hunting and Fishing"); otherwise kDefaultIcon, counted in the tally unless `symbol` is empty.
std::string_view ReceiverIconCode(std::string_view symbol, ReceiverTextTally& tally);

// The stem of a file's name as a receiver text: without its folders and its last extension,
// transliterated, blanks at either end dropped ("/trips/Москва.gpx" gives "Moskva"). May be empty.
std::string ReceiverFileStem(std::string_view path);

// A name made from a file's stem and a number, within `length` characters: the stem, cut to
// leave room, a blank and the number ("Moskva 12"); the number alone (cut if it must be) when
// there is no room for more; empty when the stem is.
std::string MadeReceiverName(std::string_view stem, std::uint64_t number,
                             std::size_t length = kReceiverNameLength);

// The names of the waypoints of one receiver file, each unique there, as route sentences find
// their waypoints by name.
//
// A waypoint's name is its point's name made a receiver name (AppendReceiverName). When that
// name is another waypoint's, the waypoint is written under "NAME-2", "NAME-3", ..., the first
// not taken, each cut so that the suffix fits in 20 characters ("LONG NAME OF A PLA-2"): names
// that only a cut makes equal are told apart too. A waypoint that repeats one written before
// (the same name in the file read and the same other fields) is not written again: it takes
// that waypoint's name.
//
// A point without a name gets the next name of the receiver's kind not taken: WPT001, WPT002,
// ... A point whose name leaves nothing visible (only characters with no transliteration, or
// blanks) gets one made from the file's stem and its place among the points given (the
// MadeReceiverName "Moskva 12"), or the receiver's kind of name when the stem is empty too.
class ReceiverNames {
 public:
  // `fileStem`: a ReceiverFileStem of the file the points come from.
  explicit ReceiverNames(std::string fileStem);

  struct Assigned {
    std::string_view name;  // the name to write, valid as long as this object is
    bool isNew = true;      // false: the same waypoint was written under `name` before
    bool made = false;      // the point had no name, or none that was left visible
    bool suffixed = false;  // the name was taken, and a suffix makes it unique
  };

  // The name of a point named `wanted` in the file read (any bytes; may be empty) whose other
  // fields, as written, are `signature`. A name that is new is counted in the tally as
  // AppendReceiverName counts; a repeat is not counted again.
  Assigned Assign(std::string_view wanted, std::string_view signature, ReceiverTextTally& tally);

 private:
  std::string_view Insert();
  void NextOwnName();

  std::string fileStem_;
  std::unordered_set<std::string> taken_;  // every name written
  // The name of each waypoint written under a name of the file read, by that name and its other
  // fields; then, by a name taken, the suffix to try next for it.
  std::unordered_map<std::string, std::string_view> written_;
  std::unordered_map<std::string, std::uint64_t> nextSuffix_;
  std::uint64_t nextOwnName_ = 1;  // WPT001, ...
  std::uint64_t place_ = 0;        // of the point being named, from 1
  std::string candidate_, key_;
};

}  // namespace wayferry
