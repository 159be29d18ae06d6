#include "ConversionRun.h"

#include <array>
#include <cerrno>

#include "DeviceLines.h"
#include "Errors.h"
#include "Sentences.h"
#include "TextPrims.h"

namespace wayferry {

namespace {

constexpr std::array<ConversionKindInfo, 5> kKinds = {{
    {"Waypoint files (*.upt)", "*.UPT", ".TXT", false},  // kWaypointsToText
    {"Text files (*.txt)", "*.TXT", ".UPT", true},       // kTextToWaypoints
    {"Route files (*.rte)", "*.RTE", ".TXT", false},     // kRoutesToText
    {"Text files (*.txt)", "*.TXT", ".RTE", true},       // kTextToRoutes
    {"Track files (*.log)", "*.LOG", ".TXT", false},     // kTracksToText
}};

std::unique_ptr<LineConversion> MakeLineConversion(ConversionKind kind) {
  switch (kind) {
    case ConversionKind::kWaypointsToText:
    case ConversionKind::kTracksToText:
      return MakeDeviceToTextConversion(false);
    case ConversionKind::kRoutesToText:
      return MakeDeviceToTextConversion(true);
    case ConversionKind::kTextToWaypoints:
      return MakeWaypointFileConversion();
    case ConversionKind::kTextToRoutes:
      return MakeRouteFileConversion();
  }
  return nullptr;
}

}  // namespace

const ConversionKindInfo& KindInfo(ConversionKind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

std::string OutputName(std::string_view inputPath, std::string_view extension) {
  const auto slash = inputPath.find_last_of('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::ptrdiff_t dot = FindText(".", inputPath.substr(nameStart));
  std::string name(inputPath);
  if (dot != 0 && inputPath.size() == nameStart + static_cast<std::size_t>(dot) + 3) {
    name.resize(name.size() - 4);
  }
  name += extension;
  return name;
}

ConversionRun::ConversionRun(LineList& inputEcho, LineList& outputEcho, LineList& statusPanel,
                             RunClock& clock)
    : inputEcho_(inputEcho), outputEcho_(outputEcho), statusPanel_(statusPanel), clock_(clock) {}

RunResult ConversionRun::Run(ConversionKind kind, const std::string& input,
                             const std::optional<std::string>& output) {
  const auto& info = KindInfo(kind);
  inputEcho_.Clear();
  outputEcho_.Clear();
  InFile.Assign(input);
  OutFile.Assign(output ? *output : OutputName(input, info.outputExtension));
  const auto conversion = MakeLineConversion(kind);
  RunResult result;
  try {
    InFile.Reset();
    if (info.readsInputTwice) {
      // The first pass reads the whole input before the output is created, so that an input
      // that cannot be read fails before anything is written. A pipe or a device would give
      // nothing, or other bytes, on the second opening: it is refused before it is read.
      RequireRereadableInput();
      InFile.SkipToEnd();
      InFile.Close();
      if (AfterFirstPass) AfterFirstPass();
      InFile.Reset();
      RequireRereadableInput();
    }
    OutFile.Rewrite();
    result = ConvertFiles(*conversion);
    OutFile.Close();
    InFile.Close();
  } catch (...) {
    OutFile.Discard();
    InFile.CloseQuietly();
    throw;
  }
  statusPanel_.Add(kCompletionLine);
  result.output = OutFile.Name();
  return result;
}

void ConversionRun::RequireRereadableInput() {
  if (!InFile.IsRegularFile()) throw EInOutError(ESPIPE, InFile.Name());
}

RunResult ConversionRun::ConvertFiles(LineConversion& conversion) {
  RunResult result{};
  conversion.Begin(clock_);
  std::uint64_t lineNumber = 0;
  while (!InFile.Eof()) {
    const std::string_view line = InFile.ReadLine();
    ++lineNumber;
    inputEcho_.Add(line);
    // The conversion writes straight into the output's buffer.
    char* const converted = OutFile.LineRoom(kMaxConvertedLine);
    std::size_t length = 0;
    try {
      length = conversion.Convert(line, converted);
    } catch (Exception& failure) {
      failure.SetPlace(InFile.Name(), lineNumber);
      throw;
    }
    if (length != LineConversion::kSkipped) {
      outputEcho_.Add({converted, length});
      OutFile.CommitLine(length);
      ++result.convertedLines;
    }
  }
  conversion.WriteTrailer([this, &result](std::string_view line) {
    OutFile.WriteLine(line);
    ++result.trailerLines;
  });
  result.pointsTextCannotHold = conversion.PointsTextCannotHold();
  return result;
}

}  // namespace wayferry
