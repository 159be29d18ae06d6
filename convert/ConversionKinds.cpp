// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ConversionKinds.h"

#include <algorithm>
#include <string>

#include "convert/TextPrims.h"

namespace wayferry {

// Picks the conversion for a file from its name alone, without opening it. Both choosers compare
// the lower-cased extension with the table's rows in order and return the first match, KindOnKey
// among the rows of one key and KindOfFile among those marked byExtension.
std::string FileExtension(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.find_last_of('.');
  std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return extension;
}

std::optional<ConversionKind> KindOnKey(std::string_view face, std::string_view path) {
  std::optional<ConversionKind> only;
  int count = 0;
  const std::string extension = FileExtension(path);
  for (const ConversionKind kind : AllKinds()) {
    if (kind.Row().face != face) continue;
    ++count;
    only = kind;
    if (!kind.Row().extension.empty() && kind.Row().extension == extension) return kind;
  }
  // A key with one kind takes a file of any extension; with several kinds, an extension that
  // matches no row gives none.
  if (count == 1) return only;
  return std::nullopt;
}

std::optional<ConversionKind> KindOfFile(std::string_view path) {
  const std::string extension = FileExtension(path);
  for (const ConversionKind kind : AllKinds()) {
    if (kind.Row().byExtension && kind.Row().extension == extension) return kind;
  }
  return std::nullopt;
}

}  // namespace wayferry
