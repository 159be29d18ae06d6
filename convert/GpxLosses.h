// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What a GPX file holds that the receiver's files have no place for, counted element by element
// as a conversion passes over it: "3 waypoint times, 2 descriptions, 1 route number, 12 speeds and
// courses". Each element of GPX 1.1 and 1.0 that a conversion drops has its own count; an
// <extensions> counts as one, whatever it holds; any other element counts among "other elements".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wayferry {

class GpxLosses {
 public:
  // An element that the reader passed over, with all it holds: `local` is its name, or empty for
  // an element of another namespace; `parent` the GPX element it stands in ("wpt", "rte", "gpx").
  void PassedOver(std::string_view parent, std::string_view local);
  // A loss of the conversion's own: one more of what `one` and `many` name ("waypoint time").
  void Add(std::string_view one, std::string_view many);
  bool Empty() const { return counts_.empty(); }
  std::uint64_t Total() const {
    std::uint64_t total = 0;
    for (const Count& count : counts_) total += count.number;
    return total;
  }
  // "3 waypoint times, 2 descriptions" in the order first met; empty when nothing was dropped.
  std::string Text() const;

 private:
  struct Count {
    std::string_view one, many;
    std::uint64_t number;
  };
  std::vector<Count> counts_;
};

}  // namespace wayferry
