// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Runs wayferry-cli as a separate process and collects what it left: exit status, standard
// output, standard error and its peak memory.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TestSupport.h"

namespace wayferry::test {

struct CliResult {
  int status = -1;  // exit status; -1 when the process did not exit by itself
  int signal = 0;   // the signal that ended it, if one did
  std::string out, err;
  long peakRssKiB = 0;  // the child's maximum resident set size
};

struct CliOptions {
  bool unprivileged = false;         // run as "nobody" when the tests run as root
  int inheritedFd = -1;              // a descriptor the child keeps open under its own number
  std::string_view standardInput{};  // what the child reads from its standard input
  const char* locale = nullptr;      // LC_ALL of the child, when given
};

// Runs wayferry-cli with the arguments in `folder`.
inline CliResult RunCli(const std::vector<std::string>& args, const TempDir& folder,
                        const CliOptions& options = {}) {
  const std::string inPath = folder / ".stdin", outPath = folder / ".stdout",
                    errPath = folder / ".stderr";
  WriteFile(inPath, std::string(options.standardInput));
  const pid_t child = ::fork();
  if (child == 0) {
    if (options.unprivileged && ::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
    }
    if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int in = ::open(inPath.c_str(), O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.locale != nullptr) ::setenv("LC_ALL", options.locale, 1);
    if (options.inheritedFd >= 0) ::fcntl(options.inheritedFd, F_SETFD, 0);
    std::vector<char*> argv{const_cast<char*>(WAYFERRY_CLI)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(WAYFERRY_CLI, argv.data());
    ::_exit(127);
  }
  CliResult result;
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.peakRssKiB = usage.ru_maxrss;
  result.out = ReadFile(outPath).value_or("");
  result.err = ReadFile(errPath).value_or("");
  std::filesystem::remove(inPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

}  // namespace wayferry::test
