// The child process runner on POSIX systems: fork, exec and waitpid.
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/files.h"

namespace fs = std::filesystem;

namespace support {

namespace {

// Runs in the forked child and does not return. Status 126 means that a stream or the folder could
// not be set up, 127 that exec failed; the parent reads both as ordinary exit statuses. _exit
// skips the exit handlers and stdio buffers copied from the parent.
[[noreturn]] void BecomeProgram(const fs::path& binary, const std::vector<std::string>& args,
                                const fs::path& folder, const fs::path& outFile, const fs::path& errFile,
                                const fs::path& inFile, std::vector<std::string> environment) {
  // The three streams are opened before chdir, so relative file names count from the caller's
  // folder, not from the child's.
  const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int in = ::open(inFile.c_str(), O_RDONLY);
  if (out < 0 || err < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
      ::chdir(folder.c_str()) != 0)
    ::_exit(126);
  // putenv keeps the pointer it is given, so these strings must stay alive and unmoved until exec.
  for (std::string& setting : environment) ::putenv(setting.data());
  std::vector<char*> argv;
  std::string program = binary.string();
  argv.push_back(program.data());
  // execvp takes non-const pointers, hence the copies. The vector is complete before pointers into
  // it are taken.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execvp(program.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

ProgramRun RunProgram(const fs::path& binary, const std::vector<std::string>& args, const fs::path& folder,
                      double timeoutSeconds, const fs::path& outFile, const fs::path& errFile,
                      const fs::path& inFile, const std::vector<std::string>& environment) {
  ProgramRun result;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) {
    // Without a child the result keeps exited false and status -1, and the error text stands in
    // for the child's.
    result.err = "fork failed";
    return result;
  }
  if (child == 0) BecomeProgram(binary, args, folder, outFile, errFile, inFile, environment);

  int raw = 0;
  // WNOHANG makes waitpid return at once, so the time limit can be checked between sleeps of 5 ms.
  for (;;) {
    const pid_t done = ::waitpid(child, &raw, WNOHANG);
    if (done == child) break;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (spent.count() > timeoutSeconds) {
      result.timedOut = true;
      ::kill(child, SIGKILL);
      ::waitpid(child, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.exited = !result.timedOut && WIFEXITED(raw);
  // Exit 3 gives exited and 3, a segmentation fault gives 11, a kill on time-out gives 9. A child
  // that exits by itself just before the kill still counts as timed out, with status -1.
  result.status = result.exited ? WEXITSTATUS(raw) : (WIFSIGNALED(raw) ? WTERMSIG(raw) : -1);
  result.out = ReadFileBytes(outFile);
  result.err = ReadFileBytes(errFile);
  return result;
}

}  // namespace support
