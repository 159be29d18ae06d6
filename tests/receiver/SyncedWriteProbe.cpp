// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Writes one output as the tests ask, so that SyncedOutputTest can watch its system calls under
// strace:
//   synced-write-probe unnamed|hidden synced|plain OUTPUT
//     an OutTextFile (a file without a name where the file system allows, or always a hidden
//     name) writes two lines to OUTPUT;
//   synced-write-probe gpx2all synced|plain OUTPUT INPUT
//     a conversion run writes the receiver files of the GPX INPUT, named after OUTPUT.
// Exits 0 when the output was written, 1 with the failure's message otherwise, 2 on bad words.
// It leaves by _exit, so that a sanitizer's leak check, which cannot run under strace, is not
// started.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "convert/ConversionRun.h"
#include "convert/Errors.h"
#include "convert/TextFile.h"
#include "tests/support/FixedClock.h"

namespace {

int Write(std::string_view writer, bool synced, const std::string& output, const char* input) {
  using wayferry::OutTextFile;
  if (writer == "unnamed" || writer == "hidden") {
    OutTextFile file(writer == "hidden" ? OutTextFile::NewFile::kHiddenName
                                        : OutTextFile::NewFile::kUnnamedWhereSupported);
    file.SetSynced(synced);
    file.Assign(output);
    file.Rewrite();
    file.WriteLine("$PMGNWPL,3203.45678,N,03512.34567,E,0000257,M,TRAILHEAD,,a*00");
    file.WriteLine("$PMGNCMD,END*3D");
    file.Close();
    return 0;
  }
  if (writer == "gpx2all" && input != nullptr) {
    wayferry::NullLineList inputEcho, outputEcho, statusPanel;
    wayferry::test::FixedClock clock('K', "12/15/26");
    wayferry::ConversionRun run(inputEcho, outputEcho, statusPanel, clock);
    run.SetSyncedOutputs(synced);
    run.Run(wayferry::ConversionKind::kGpxToAll, input, output);
    return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 2;
  if (argc == 4 || argc == 5) {
    const std::string_view sync = argv[2];
    if (sync == "synced" || sync == "plain") {
      try {
        status = Write(argv[1], sync == "synced", argv[3], argc == 5 ? argv[4] : nullptr);
      } catch (...) {
        std::fprintf(stderr, "%s\n", wayferry::FailureText(std::current_exception()).c_str());
        status = 1;
      }
    }
  }
  if (status == 2) std::fputs("usage: synced-write-probe WRITER synced|plain OUTPUT [INPUT]\n", stderr);
  std::fflush(nullptr);
  ::_exit(status);
}
