#include "ConversionRun.h"

#include <sys/stat.h>

#include <cerrno>

#include "Errors.h"
#include "TextPrims.h"

namespace wayferry {

namespace {

// Every receiver sentence starts so.
constexpr std::string_view kReceiverSentence = "$PMGN";

bool IsReceiverFormat(FileFormat format) {
  return format == FileFormat::kWaypointFile || format == FileFormat::kRouteFile ||
         format == FileFormat::kTrackFile;
}

// A line of blanks and control characters only, which says nothing of the file's kind.
bool IsBlank(std::string_view line) {
  for (const char c : line) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

// The kinds that `fits`, as the command line and the keypad name them: "upt2txt, rte2txt or
// log2txt: the keys WPT>TXT, RTE>TXT or LOG>TXT".
template <typename Fits>
std::string KindsThat(Fits fits) {
  std::vector<ConversionKind> kinds;
  for (const ConversionKind kind : AllKinds()) {
    if (fits(kind.Row())) kinds.push_back(kind);
  }
  const auto join = [&kinds](auto name) {
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (i > 0) text += i + 1 == kinds.size() ? " or " : ", ";
      text += name(kinds[i]);
    }
    return text;
  };
  return join([](ConversionKind kind) { return kind.Word(); }) +
         (kinds.size() == 1 ? ": the key " : ": the keys ") +
         join([](ConversionKind kind) { return KeyOf(kind).face; });
}

// A receiver file given to a text-to-receiver kind: the kinds that convert it, by its extension
// where that tells one.
EWrongKind ReceiverFileRefused(const std::string& input, ConversionKind refusing) {
  const std::optional<ConversionKind> byName = KindOfFile(input);
  const std::string kinds = KindsThat([&](const KindRow& row) {
    if (!IsReceiverFormat(row.input) || row.output != refusing.Row().input) return false;
    return !byName || byName->Row().input == row.input;
  });
  return EWrongKind(
      "this is a receiver file ($PMGN sentences), not coordinate text: convert it "
      "with " +
          kinds,
      input);
}

// A file without receiver sentences given to a kind that reads receiver files.
EWrongKind NoReceiverFileRefused(const std::string& input) {
  const std::string kinds =
      KindsThat([](const KindRow& row) { return row.input == FileFormat::kCoordinateText; });
  return EWrongKind(
      "this is no receiver file: its first line holds no $PMGN sentence; to make "
      "receiver files of coordinate text, use " +
          kinds,
      input);
}

}  // namespace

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

// ---------------------------------------------------------------------------------------------
// OutputLedger

namespace {

// The file at `path` when it is one the ledger holds: a regular file.
std::optional<std::pair<dev_t, ino_t>> RegularFileAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return std::pair(info.st_dev, info.st_ino);
}

}  // namespace

void OutputLedger::Check(const std::string& output, const std::string& input) const {
  const auto file = RegularFileAt(output);
  if (!file) return;
  const auto written = written_.find(*file);
  if (written == written_.end()) return;
  throw EAlreadyWritten(output + " was written from " + written->second + " in this batch; " +
                            input + " does not replace it: " + advice_,
                        input);
}

void OutputLedger::Record(const std::string& output, const std::string& input) {
  if (const auto file = RegularFileAt(output)) written_[*file] = input;
}

// ---------------------------------------------------------------------------------------------
// ConversionRun

ConversionRun::ConversionRun(LineList& inputEcho, LineList& outputEcho, LineList& statusPanel,
                             RunClock& clock)
    : inputEcho_(inputEcho), outputEcho_(outputEcho), statusPanel_(statusPanel), clock_(clock) {}

RunResult ConversionRun::Run(ConversionKind kind, const std::string& input,
                             const std::optional<std::string>& output, OutputLedger* ledger) {
  const KindRow& row = kind.Row();
  inputEcho_.Clear();
  outputEcho_.Clear();
  readAhead_.Clear();
  InFile.Assign(input);
  OutFile.Assign(output ? *output : OutputName(input, row.outputExtension));
  const auto conversion = row.lines();
  conversion->SetPointSink(Points);
  RunResult result;
  try {
    InFile.Reset();
    if (row.readsInputTwice) {
      // The first pass reads the whole input before the output is created, so that an input
      // that cannot be read, or is of the wrong kind, fails before anything is written. A pipe or
      // a device would give nothing, or other bytes, on the second opening: it is refused before
      // it is read.
      RequireRereadableInput();
      if (InFile.SkipToEnd(kReceiverSentence)) throw ReceiverFileRefused(input, kind);
      InFile.Close();
      if (AfterFirstPass) AfterFirstPass();
      InFile.Reset();
      RequireRereadableInput();
    } else if (IsReceiverFormat(row.input)) {
      RequireReceiverFile();
    }
    if (ledger != nullptr) ledger->Check(OutFile.Name(), input);
    OutFile.Rewrite();
    result = ConvertLines(*conversion);
    OutFile.Close();
    InFile.Close();
    if (ledger != nullptr) ledger->Record(OutFile.Name(), input);
  } catch (...) {
    OutFile.Discard();
    InFile.CloseQuietly();
    readAhead_.Clear();
    throw;
  }
  statusPanel_.Add(kCompletionLine);
  result.output = OutFile.Name();
  result.counts.insert(result.counts.begin(), {result.convertedLines, row.countOne, row.countMany});
  return result;
}

void ConversionRun::RequireRereadableInput() {
  if (!InFile.IsRegularFile()) throw EInOutError(io_error::kNotRereadable, InFile.Name());
}

void ConversionRun::RequireReceiverFile() {
  const bool rereadable = InFile.IsRegularFile();
  while (!InFile.Eof()) {
    const std::string_view line = InFile.ReadLine();
    if (!rereadable) readAhead_.Add(line);
    if (IsBlank(line)) continue;
    if (FindText(kReceiverSentence, line) == 0) throw NoReceiverFileRefused(InFile.Name());
    break;
  }
  if (rereadable) InFile.Rewind();
}

RunResult ConversionRun::ConvertLines(LineConversion& conversion) {
  RunResult result{};
  conversion.Begin(clock_);
  std::uint64_t lineNumber = 0;
  const auto convert = [&](std::string_view line) {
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
  };
  for (std::size_t i = 0; i < readAhead_.Size(); ++i) convert(readAhead_[i]);
  readAhead_.Clear();
  while (!InFile.Eof()) convert(InFile.ReadLine());
  conversion.WriteTrailer([this, &result](std::string_view line) {
    OutFile.WriteLine(line);
    ++result.trailerLines;
  });
  result.pointsTextCannotHold = conversion.PointsTextCannotHold();
  conversion.AddCounts(result.counts);
  return result;
}

}  // namespace wayferry
