// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/GpxReader.h"

// The declarations of expat's entity-expansion bounds stand under XML_DTD; Debian's library is
// built with it (and the build would not link without it).
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "convert/Errors.h"
#include "convert/XmlText.h"

namespace wayferry {

namespace {

constexpr char kNamespaceSeparator = '\n';
constexpr std::string_view kGpx11 = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view kGpx10 = "http://www.topografix.com/GPX/1/0";
// Blocks grow from 1 KiB to 64 KiB while they come full, so that a small file takes little
// memory (the fuzz targets read a great many of them) and a large one is read in large blocks.
constexpr int kFirstBlockSize = 1024;
constexpr int kBlockSize = 64 * 1024;
// Expansion of internal entities is checked against expat's amplification bound (100 times the
// input) once it passes this many bytes, instead of expat's 8 MiB.
constexpr unsigned long long kAmplificationThreshold = 1 << 20;

// A bound of whole mebibytes as the reader's messages say it: "4 MiB".
std::string MebibyteText(std::size_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// What an element is to the reader.
enum class Node : unsigned char {
  kGpx,
  kWaypoint,
  kRoute,
  kRoutePoint,
  kTrack,
  kSegment,
  kTrackPoint,
  kPointField,  // ele, time, name, cmt, sym, fix of a point
  kPathName,    // name of a route or track
  kExtensions,  // extensions of a wpt, where a geocache may be
};

enum class PointField : unsigned char { kElevation, kTime, kName, kComment, kSymbol, kFix, kCount };

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlankText(std::string_view text, std::string_view expected) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text == expected;
}

bool Equals(const char* text, std::size_t length, std::string_view expected) {
  return length == expected.size() && std::memcmp(text, expected.data(), length) == 0;
}

bool HasPointField(std::string_view local, PointField& field) {
  static constexpr std::pair<std::string_view, PointField> kFields[] = {
      {"ele", PointField::kElevation}, {"time", PointField::kTime},  {"name", PointField::kName},
      {"cmt", PointField::kComment},   {"sym", PointField::kSymbol}, {"fix", PointField::kFix},
  };
  for (const auto& [name, which] : kFields) {
    if (local == name) {
      field = which;
      return true;
    }
  }
  return false;
}

// A parser kept for the next file of the thread. Reset (XML_ParserReset), a parser keeps the
// memory of its tables and its buffer, which a new one would allocate again: a batch of small
// files reads faster, and the fuzz targets read a great many. A parser that read a large file
// is let go instead, so that a large buffer does not stay.
constexpr std::uint64_t kLargestKeptFile = 1 << 20;

struct CachedParser {
  XML_Parser parser = nullptr;
  CachedParser() = default;
  CachedParser(const CachedParser&) = delete;
  CachedParser& operator=(const CachedParser&) = delete;
  ~CachedParser() {
    if (parser != nullptr) XML_ParserFree(parser);
  }
};
thread_local CachedParser cachedParser;

XML_Parser TakeParser() {
  if (cachedParser.parser != nullptr) return std::exchange(cachedParser.parser, nullptr);
  return XML_ParserCreateNS(nullptr, kNamespaceSeparator);
}

void GiveBackParser(XML_Parser parser, std::uint64_t bytesRead) {
  if (bytesRead <= kLargestKeptFile && cachedParser.parser == nullptr &&
      XML_ParserReset(parser, nullptr) == XML_TRUE) {
    cachedParser.parser = parser;
    return;
  }
  XML_ParserFree(parser);
}

class Reader {
 public:
  Reader(InTextFile& input, GpxEvents& events) : input_(input), events_(events) {
    // Every setting is made here, as a reset parser has none but its namespace separator.
    parser_ = TakeParser();
    if (parser_ == nullptr) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser_, OnText);
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetExternalEntityRefHandler(parser_, OnExternalEntity);
    XML_SetUnknownEncodingHandler(parser_, OnUnknownEncoding, nullptr);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser_, kAmplificationThreshold);
  }
  ~Reader() { GiveBackParser(parser_, fed_); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  void Run() {
    for (int blockSize = kFirstBlockSize;;) {
      void* buffer = XML_GetBuffer(parser_, blockSize);
      if (buffer == nullptr) Fail();
      const std::size_t got =
          input_.ReadBytes(static_cast<char*>(buffer), static_cast<std::size_t>(blockSize));
      fed_ += got;
      atEnd_ = got == 0;
      if (got == static_cast<std::size_t>(blockSize))
        blockSize = std::min(2 * blockSize, kBlockSize);
      if (XML_ParseBuffer(parser_, static_cast<int>(got), got == 0) != XML_STATUS_OK) Fail();
      if (got == 0) return;
      // The bytes of a piece of markup that is not yet complete wait in expat's buffer; one that
      // never ends would take the whole file into memory. Every element and every piece of text
      // is an event, so a long stretch without one is such a piece.
      if (fed_ - lastEvent_ > kMaxGpxMarkup) {
        Stop("a piece of markup longer than " + MebibyteText(kMaxGpxMarkup));
        Fail();
      }
    }
  }

 private:
  // Raises the failure that stopped the parser: the exception of an event, our own refusal, or
  // expat's error.
  [[noreturn]] void Fail() {
    if (pending_) std::rethrow_exception(pending_);
    if (message_.empty()) {
      const XML_Error code = XML_GetErrorCode(parser_);
      if (code == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
      const XML_LChar* text = XML_ErrorString(code);
      message_ = text != nullptr ? text : "unreadable XML";
      // At the end of the file expat names what it was reading; what matters is that the file
      // stops short.
      if (atEnd_ &&
          ((code == XML_ERROR_NO_ELEMENTS && depth_ > 0) || code == XML_ERROR_UNCLOSED_TOKEN ||
           code == XML_ERROR_PARTIAL_CHAR || code == XML_ERROR_UNCLOSED_CDATA_SECTION)) {
        message_ = "the file ends in the middle of the XML: it is cut short";
      }
      line_ = XML_GetCurrentLineNumber(parser_);
      column_ = XML_GetCurrentColumnNumber(parser_);
    }
    throw Exception("line " + std::to_string(line_) + ", column " + std::to_string(column_ + 1) +
                        ": " + message_,
                    input_.Name());
  }

  // Keeps our own message for the failure, at the current position.
  void Note(std::string message) {
    if (!message_.empty()) return;
    message_ = std::move(message);
    line_ = XML_GetCurrentLineNumber(parser_);
    column_ = XML_GetCurrentColumnNumber(parser_);
  }

  // Stops the parser with our own message.
  void Stop(std::string message) {
    Note(std::move(message));
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  // Runs an event handler's body; an exception stops the parser and waits in pending_.
  template <typename Body>
  void Guarded(Body&& body) {
    if (stopped_) return;
    lastEvent_ = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_));
    try {
      body();
    } catch (...) {
      pending_ = std::current_exception();
      stopped_ = true;
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    auto& reader = *static_cast<Reader*>(self);
    reader.Guarded([&] { reader.Start(name, attributes); });
  }
  static void XMLCALL OnEnd(void* self, const XML_Char*) {
    auto& reader = *static_cast<Reader*>(self);
    reader.Guarded([&] { reader.End(); });
  }
  static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
    auto& reader = *static_cast<Reader*>(self);
    reader.Guarded([&] { reader.Text(text, static_cast<std::size_t>(length)); });
  }
  static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char*, const XML_Char*,
                                      const XML_Char* systemId, const XML_Char*) {
    auto& reader = *static_cast<Reader*>(XML_GetUserData(parser));
    std::string message = "an external entity is not read";
    if (systemId != nullptr) message += std::string(" (") + systemId + ")";
    reader.Note(std::move(message));
    return XML_STATUS_ERROR;
  }
  static int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower != "windows-1252" && lower != "cp1252") return XML_STATUS_ERROR;
    for (int i = 0; i < 256; ++i) info->map[i] = i < 0x80 ? i : kWindows1252High[i - 0x80];
    // A single-byte encoding: expat needs no conversion function.
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }

  std::uint64_t CurrentLine() const { return XML_GetCurrentLineNumber(parser_); }

  void Start(const XML_Char* name, const XML_Char** attributes) {
    if (depth_ >= kMaxGpxDepth) {
      Stop("elements nested more than " + std::to_string(kMaxGpxDepth) + " levels deep");
      return;
    }
    ++depth_;
    if (skipFrom_ != 0) return;
    const char* separator = std::strchr(name, kNamespaceSeparator);
    const std::string_view space =
        separator != nullptr ? std::string_view(name, static_cast<std::size_t>(separator - name))
                             : std::string_view();
    const std::string_view local = separator != nullptr ? separator + 1 : name;

    if (depth_ == 1) {
      if (local != "gpx" || (!space.empty() && space != kGpx11 && space != kGpx10)) {
        std::string what = "not a GPX file: its root element is <" + std::string(local) + ">";
        if (!space.empty()) what += " of " + std::string(space);
        Stop(VisibleText(what));
        return;
      }
      namespace_ = space;
      nodes_[1] = Node::kGpx;
      return;
    }
    if (cacheFrom_ != 0) {
      cache_.Start(space == cacheNamespace_ ? local : std::string_view(), depth_ - cacheFrom_);
      return;
    }
    if (IsCache(space, local)) return;
    if (space != namespace_ || !Enter(local, attributes)) {
      skipFrom_ = depth_;
      if (nodes_[depth_ - 1] == Node::kExtensions) {
        // What a waypoint's extensions hold besides a cache: its extensions, counted once.
        if (!extensionsSaid_) events_.PassedOver("wpt", "extensions");
        extensionsSaid_ = true;
      } else {
        events_.PassedOver(NameOf(nodes_[depth_ - 1]),
                           space == namespace_ ? local : std::string_view());
      }
    }
  }

  // The GPX element a node stands for; empty for the parts of a point.
  static std::string_view NameOf(Node node) {
    switch (node) {
      case Node::kGpx:
        return "gpx";
      case Node::kWaypoint:
        return "wpt";
      case Node::kRoute:
        return "rte";
      case Node::kRoutePoint:
        return "rtept";
      case Node::kTrack:
        return "trk";
      case Node::kSegment:
        return "trkseg";
      case Node::kTrackPoint:
        return "trkpt";
      default:
        return {};
    }
  }

  // Takes a <groundspeak:cache> of a wpt, at the element's place or in its extensions: its
  // elements go to cache_ until it ends.
  bool IsCache(std::string_view space, std::string_view local) {
    if (local != "cache" || depth_ > static_cast<int>(std::size(nodes_))) return false;
    const Node parent = nodes_[depth_ - 1];
    if ((parent != Node::kWaypoint && parent != Node::kExtensions) ||
        !IsGroundspeakNamespace(space)) {
      return false;
    }
    cacheFrom_ = depth_;
    cacheNamespace_ = space;
    cache_.Clear();
    hasCache_ = true;
    return true;
  }

  // Takes the element `local` of the GPX namespace at depth_ inside nodes_[depth_ - 1]; false
  // for one that the reader passes over, with all it holds.
  bool Enter(std::string_view local, const XML_Char** attributes) {
    if (depth_ >= static_cast<int>(std::size(nodes_))) return false;
    const Node parent = nodes_[depth_ - 1];
    Node node;
    switch (parent) {
      case Node::kGpx:
        if (local == "wpt") {
          node = Node::kWaypoint;
        } else if (local == "rte") {
          node = Node::kRoute;
          StartPath();
        } else if (local == "trk") {
          node = Node::kTrack;
          StartPath();
        } else {
          return false;
        }
        break;
      case Node::kRoute:
      case Node::kTrack:
        if (local == "name") {
          node = Node::kPathName;
          pathName_.clear();
        } else if (parent == Node::kRoute && local == "rtept") {
          node = Node::kRoutePoint;
          if (!pathBegun_) BeginPath(parent);
        } else if (parent == Node::kTrack && local == "trkseg") {
          node = Node::kSegment;
          if (!pathBegun_) BeginPath(parent);
          events_.BeginSegment();
        } else {
          return false;
        }
        break;
      case Node::kSegment:
        if (local != "trkpt") return false;
        node = Node::kTrackPoint;
        break;
      case Node::kWaypoint:
      case Node::kRoutePoint:
      case Node::kTrackPoint:
        if (parent == Node::kWaypoint && local == "extensions") {
          node = Node::kExtensions;
          extensionsSaid_ = false;
          break;
        }
        if (!HasPointField(local, field_)) return false;
        node = Node::kPointField;
        FieldText(field_).clear();
        break;
      default:
        return false;
    }
    if (node == Node::kWaypoint || node == Node::kRoutePoint || node == Node::kTrackPoint) {
      StartPoint(attributes);
    }
    nodes_[depth_] = node;
    return true;
  }

  void StartPath() {
    pathBegun_ = false;
    pathName_.clear();
  }

  void BeginPath(Node path) {
    pathBegun_ = true;
    if (path == Node::kRoute) {
      events_.BeginRoute(pathName_);
    } else {
      events_.BeginTrack(pathName_);
    }
  }

  void StartPoint(const XML_Char** attributes) {
    pointLine_ = CurrentLine();
    hasLatitude_ = hasLongitude_ = false;
    for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
      // Attributes without a prefix have no namespace, and so no separator in their names.
      const std::size_t length = std::strlen(attribute[0]);
      if (Equals(attribute[0], length, "lat")) {
        hasLatitude_ = ReadDecimalDegrees(attribute[1], 90, latitude_);
      } else if (Equals(attribute[0], length, "lon")) {
        hasLongitude_ = ReadDecimalDegrees(attribute[1], 180, longitude_);
      }
    }
    for (auto& field : fields_) field.clear();
    hasCache_ = false;
  }

  std::string& FieldText(PointField which) { return fields_[static_cast<std::size_t>(which)]; }

  void Text(const char* text, std::size_t length) {
    if (skipFrom_ != 0 || depth_ < 2) return;
    const Node node = nodes_[depth_];
    std::string* into;
    if (cacheFrom_ != 0) {
      into = cache_.Target();
      if (into == nullptr) {
        cache_.Note({text, length});
        return;
      }
    } else if (node == Node::kPointField) {
      into = &FieldText(field_);
    } else if (node == Node::kPathName) {
      into = &pathName_;
    } else {
      return;
    }
    if (into->size() + length > kMaxGpxText) {
      Stop("a text longer than " + MebibyteText(kMaxGpxText));
      return;
    }
    into->append(text, length);
  }

  void End() {
    const int depth = depth_--;
    if (skipFrom_ != 0) {
      if (depth == skipFrom_) skipFrom_ = 0;
      return;
    }
    if (cacheFrom_ != 0) {
      if (depth == cacheFrom_) {
        cacheFrom_ = 0;
      } else {
        cache_.End(depth - cacheFrom_);
      }
      return;
    }
    if (depth < 2) return;
    switch (nodes_[depth]) {
      case Node::kWaypoint:
      case Node::kRoutePoint:
      case Node::kTrackPoint:
        EndPoint(nodes_[depth]);
        break;
      case Node::kRoute:
        if (!pathBegun_) BeginPath(Node::kRoute);
        events_.EndRoute();
        break;
      case Node::kTrack:
        if (!pathBegun_) BeginPath(Node::kTrack);
        events_.EndTrack();
        break;
      default:
        break;
    }
  }

  void EndPoint(Node node) {
    if (!hasLatitude_ || !hasLongitude_) {
      events_.SkippedPoint(pointLine_);
      return;
    }
    GpxPoint point;
    point.latitude = latitude_;
    point.longitude = longitude_;
    point.line = pointLine_;
    const std::string& elevation = FieldText(PointField::kElevation);
    if (!elevation.empty()) {
      point.hasElevation = ReadDecimal(elevation, point.elevation);
      point.unreadableElevation = !point.hasElevation;
    }
    const std::string& time = FieldText(PointField::kTime);
    if (!time.empty()) {
      point.hasTime = ReadIsoTime(time, point.time);
      point.unreadableTime = !point.hasTime;
    }
    point.name = FieldText(PointField::kName);
    point.comment = FieldText(PointField::kComment);
    point.symbol = FieldText(PointField::kSymbol);
    point.noFix = IsBlankText(FieldText(PointField::kFix), "none");
    if (hasCache_ && node == Node::kWaypoint) {
      cacheView_ = cache_.View();
      cacheView_.placed = GeocacheDateOfIsoTime(time);
      point.cache = &cacheView_;
    }
    switch (node) {
      case Node::kWaypoint:
        events_.Waypoint(point);
        break;
      case Node::kRoutePoint:
        events_.RoutePoint(point);
        break;
      default:
        events_.TrackPoint(point);
        break;
    }
  }

  InTextFile& input_;
  GpxEvents& events_;
  XML_Parser parser_ = nullptr;
  std::exception_ptr pending_;
  bool stopped_ = false;
  bool atEnd_ = false;           // the last block has been given
  std::uint64_t lastEvent_ = 0;  // where the last event began, in bytes from the start
  std::uint64_t fed_ = 0;        // bytes given to the parser
  std::string message_;
  std::uint64_t line_ = 0, column_ = 0;

  std::string namespace_;  // of the root element
  int depth_ = 0;          // of the current element, the root's being 1
  int skipFrom_ = 0;       // depth of the element being passed over, with what it holds; 0 none
  Node nodes_[8] = {};     // what the elements on the path to the current one are, by depth
  PointField field_ = PointField::kName;  // the point field being read
  std::string fields_[static_cast<std::size_t>(PointField::kCount)];
  std::string pathName_;
  bool pathBegun_ = false;
  std::uint64_t pointLine_ = 0;
  bool hasLatitude_ = false, hasLongitude_ = false;
  Angle latitude_, longitude_;
  // The geocache of the wpt being read: the depth of its element while it is read (0 outside
  // it), its namespace, its fields, and whether the wpt has one.
  int cacheFrom_ = 0;
  std::string cacheNamespace_;
  GpxCacheFields cache_;
  GpxCache cacheView_;
  bool hasCache_ = false;
  bool extensionsSaid_ = false;  // the extensions of the wpt being read are counted as passed over
};

}  // namespace

void ReadGpx(InTextFile& input, GpxEvents& events) {
  Reader reader(input, events);
  reader.Run();
}

}  // namespace wayferry
