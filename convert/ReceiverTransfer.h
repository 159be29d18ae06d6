// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Files off the receiver: each file of points on it converted to a GPX of its own on the
// computer, for the command line's "receiver pull" and the window's drop of a receiver's folder.
// (Files onto it: PlaceOnReceiver, in ReceiverStorage.h.)
#pragma once

#include <string>

#include "convert/ConversionRun.h"
#include "convert/ReceiverStorage.h"

namespace wayferry {

// Converts a file of points on a receiver to a GPX of its own in `folder` (a folder's path, or
// empty for the current folder), named after the file and never replacing one: "Track 1.log"
// gives "Track 1.gpx", or, that name being taken, "Track 1-2.gpx", "Track 1-3.gpx", ... The run
// must keep existing outputs (MayReplace unset). Returns the run's result, whose output is the
// GPX. Raises what the run raises, and EKept when every name up to "-9999" is taken.
RunResult PullToGpx(ConversionRun& run, const ReceiverPointFile& file, const std::string& folder);

}  // namespace wayferry
