// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// "wayferry-cli info" and "points": what receiver files, coordinate text and GPX files hold, as
// figures or as the points themselves.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/ConversionKinds.h"

namespace wayferry::cli {

// The kind whose reading `info` and `points` give a file: its extension's (KindOfFile), and for
// coordinate text (*.txt) the first kind that reads coordinate text; none for other files.
std::optional<ConversionKind> ReadingKindOf(std::string_view path);

// args are the words after the command name: the files. Each file is read as the conversion of
// its kind reads it, the kind told by its extension (.upt, .rte, .log, .gs, .gpx, .txt, in any
// case).
// Returns the exit status: 0 all read, 1 some file failed (each reported on err), 2 usage error.
int RunInfoCommand(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
int RunPointsCommand(std::span<const std::string_view> args, std::ostream& out,
                     std::ostream& err);

std::string InfoHelp();
std::string PointsHelp();

}  // namespace wayferry::cli
