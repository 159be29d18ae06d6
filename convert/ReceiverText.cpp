// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "convert/Errors.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

// ICU's transliterator to Latin letters in ASCII. Creating one reads and compiles the rules of
// every script (some 60 ms), so the process makes one, when the first text needs it, and keeps
// it to its end; the lock lets conversions on other threads share it.
class AsciiTransliterator {
 public:
  static void Transliterate(icu::UnicodeString& text) {
    static AsciiTransliterator instance;
    const std::lock_guard lock(instance.mutex_);
    instance.transliterator_->transliterate(text);
  }

 private:
  AsciiTransliterator() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || transliterator_ == nullptr) {
      throw Exception(std::string("ICU cannot transliterate to ASCII: ") + u_errorName(status));
    }
  }

  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> transliterator_;
};

void AppendBlanking(std::string& out, char c, std::uint64_t& blanked) {
  if (IsFieldBreaker(c)) {
    out += ' ';
    ++blanked;
  } else {
    out += c;
  }
}

// Drops the blanks at the end of `text` from `from` on.
void DropTrailingBlanks(std::string& text, std::size_t from) {
  std::size_t end = text.size();
  while (end > from && text[end - 1] == ' ') --end;
  text.resize(end);
}

// Drops the blanks at either end of `text` from `from` on.
void DropBlanksAround(std::string& text, std::size_t from) {
  DropTrailingBlanks(text, from);
  std::size_t first = from;
  while (first < text.size() && text[first] == ' ') ++first;
  text.erase(from, first - from);
}

// An icon's name as the lookup compares it: its ASCII letters in lower case and its digits,
// nothing else ("RV Service" and "rv-service" are "rvservice").
std::string IconKey(std::string_view text) {
  std::string key;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || IsDigit(c)) {
      key += c;
    }
  }
  return key;
}

// The icons by IconKey of their names, and the other spellings taken for them.
const std::unordered_map<std::string, std::string_view>& IconsByName() {
  static const auto icons = [] {
    std::unordered_map<std::string, std::string_view> map;
    for (const ReceiverIcon& icon : kReceiverIcons) map.emplace(IconKey(icon.name), icon.code);
    map.emplace("touristinformation", "al");
    map.emplace("huntingandfishing", "s");
    return map;
  }();
  return icons;
}

}  // namespace

ReceiverTextTally& ReceiverTextTally::operator+=(const ReceiverTextTally& other) {
  namesTransliterated += other.namesTransliterated;
  namesCut += other.namesCut;
  namesCutToFit += other.namesCutToFit;
  commentsCut += other.commentsCut;
  iconsUnknown += other.iconsUnknown;
  charactersBlanked += other.charactersBlanked;
  return *this;
}

std::string ReceiverTextWarning(const ReceiverTextTally& tally) {
  std::string text;
  // "COUNT NOUN WHAT", the noun left out when it is empty.
  const auto part = [&text](std::uint64_t count, std::string_view noun, std::string_view what) {
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(count);
    if (!noun.empty()) {
      text += ' ';
      text += noun;
    }
    text += ' ';
    text += what;
  };
  const auto plural = [](std::uint64_t count, std::string_view one, std::string_view many) {
    return count == 1 ? one : many;
  };
  part(tally.namesTransliterated, plural(tally.namesTransliterated, "name", "names"),
       "transliterated");
  // After a part of the names, "3 cut to 20 characters" takes its noun from it.
  part(tally.namesCut, tally.namesTransliterated > 0 ? "" : plural(tally.namesCut, "name", "names"),
       "cut to " + std::to_string(kReceiverNameLength) + " characters");
  part(tally.namesCutToFit,
       tally.namesTransliterated + tally.namesCut > 0
           ? ""
           : plural(tally.namesCutToFit, "name", "names"),
       "cut to fit a sentence");
  part(tally.commentsCut, plural(tally.commentsCut, "comment", "comments"),
       "cut to fit a sentence");
  part(tally.iconsUnknown, plural(tally.iconsUnknown, "icon", "icons"),
       "unknown to the receiver set to " + std::string(kDefaultIcon));
  return text;
}

bool IsPlainField(std::string_view text) {
  // One pass without a branch per byte, which the compiler widens; the track logs write a name
  // on every line.
  bool plain = true;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    plain &= (code >= 0x20) & (code < 0x7F) & (c != ',') & (c != '*') & (c != '$');
  }
  return plain;
}

bool AppendReceiverText(std::string& out, std::string_view text, std::uint64_t& blanked) {
  if (IsPlainField(text)) {
    out += text;
    return false;
  }
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    for (const char c : text) AppendBlanking(out, c, blanked);
    return false;
  }
  // Decoded by hand so that a byte that is not well-formed UTF-8 is dropped, not replaced.
  icu::UnicodeString unicode;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  for (std::int32_t at = 0; at < length;) {
    UChar32 character;
    U8_NEXT(bytes, at, length, character);
    if (character >= 0) unicode.append(character);
  }
  AsciiTransliterator::Transliterate(unicode);
  for (std::int32_t at = 0; at < unicode.length();) {
    const UChar32 character = unicode.char32At(at);
    at += U16_LENGTH(character);
    if (character < 0x80) AppendBlanking(out, static_cast<char>(character), blanked);
  }
  return true;
}

void AppendReceiverName(std::string& out, std::string_view text, ReceiverTextTally& tally,
                        std::size_t length) {
  const std::size_t start = out.size();
  if (AppendReceiverText(out, text, tally.charactersBlanked)) ++tally.namesTransliterated;
  DropBlanksAround(out, start);
  if (out.size() - start > length) {
    out.resize(start + length);
    DropTrailingBlanks(out, start);
    ++(length < kReceiverNameLength ? tally.namesCutToFit : tally.namesCut);
  }
}

void AppendReceiverComment(std::string& out, std::string_view text, std::size_t room,
                           ReceiverTextTally& tally) {
  const std::size_t start = out.size();
  AppendReceiverText(out, text, tally.charactersBlanked);
  if (out.size() - start > room) {
    out.resize(start + room);
    ++tally.commentsCut;
  }
}

std::string_view ReceiverIconCode(std::string_view symbol, ReceiverTextTally& tally) {
  if (symbol.empty()) return kDefaultIcon;
  for (const ReceiverIcon& icon : kReceiverIcons) {
    if (symbol == icon.code) return icon.code;
  }
  const auto& icons = IconsByName();
  if (const auto found = icons.find(IconKey(symbol)); found != icons.end()) return found->second;
  ++tally.iconsUnknown;
  return kDefaultIcon;
}

std::string ReceiverFileStem(std::string_view path) {
  std::string stem;
  std::uint64_t blanked = 0;
  AppendReceiverText(stem, StemOf(path), blanked);
  DropBlanksAround(stem, 0);
  return stem;
}

std::string MadeReceiverName(std::string_view stem, std::uint64_t number, std::size_t length) {
  if (stem.empty()) return {};
  const std::string digits = std::to_string(number);
  if (digits.size() + 1 >= length) return digits.substr(0, length);
  std::string name(stem.substr(0, length - digits.size() - 1));
  DropTrailingBlanks(name, 0);
  name += ' ';
  name += digits;
  return name;
}

ReceiverNames::ReceiverNames(std::string fileStem) : fileStem_(std::move(fileStem)) {}

ReceiverNames::Assigned ReceiverNames::Assign(std::string_view wanted, std::string_view signature,
                                              ReceiverTextTally& tally) {
  ++place_;
  Assigned assigned;
  if (wanted.empty()) {
    NextOwnName();
    assigned.made = true;
    assigned.name = Insert();
    return assigned;
  }
  // A repeat of a waypoint written before.
  key_.assign(wanted);
  key_ += '\0';
  key_ += signature;
  if (const auto found = written_.find(key_); found != written_.end()) {
    assigned.isNew = false;
    assigned.name = found->second;
    return assigned;
  }

  candidate_.clear();
  ReceiverTextTally own;
  AppendReceiverName(candidate_, wanted, own);
  if (candidate_.empty()) {
    candidate_ = MadeReceiverName(fileStem_, place_);
    assigned.made = true;
    if (candidate_.empty()) NextOwnName();
  }
  if (taken_.contains(candidate_)) {
    // The first free "NAME-N", the name cut to leave room for the suffix.
    const std::string base = candidate_;
    std::uint64_t& next = nextSuffix_.try_emplace(base, 2).first->second;
    do {
      std::string suffix(1, '-');
      suffix += std::to_string(next++);
      candidate_.assign(base, 0,
                        kReceiverNameLength - std::min(suffix.size(), kReceiverNameLength));
      DropTrailingBlanks(candidate_, 0);
      candidate_ += suffix;
    } while (taken_.contains(candidate_));
    assigned.suffixed = true;
  }
  tally += own;
  assigned.name = Insert();
  written_.emplace(key_, assigned.name);
  return assigned;
}

std::string_view ReceiverNames::Insert() {
  return *taken_.insert(candidate_).first;
}

void ReceiverNames::NextOwnName() {
  do {
    const std::string number = std::to_string(nextOwnName_++);
    candidate_ = "WPT";
    if (number.size() < 3) candidate_.append(3 - number.size(), '0');
    candidate_ += number;
  } while (taken_.contains(candidate_));
}

}  // namespace wayferry
