// The built program run as a child process, as a user would run it, and
// where the build and the sources are.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace support {

std::filesystem::path BuildFolder();
std::filesystem::path SourceFolder();
std::filesystem::path BuiltProgram();

struct ProgramRun {
  bool timedOut = false;
  bool exited = false;  // false: ended by a signal (or killed on time-out)
  int status = -1;      // exit status when exited, else the signal number
  double seconds = 0;
  std::string out, err;
};
// Runs binary (looked up on the PATH when it names no folder) with args in
// folder, standard input from inFile, output and errors into outFile and
// errFile, the environment with the given "NAME=value" settings, and kills
// it when it has not ended after timeoutSeconds.
ProgramRun RunProgram(const std::filesystem::path& binary, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, double timeoutSeconds,
                      const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                      const std::filesystem::path& inFile = "/dev/null",
                      const std::vector<std::string>& environment = {});

}  // namespace support
