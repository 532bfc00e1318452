// The desktop's folder chooser on Linux: zenity (GNOME and most others) or
// kdialog (KDE), whichever is installed, run as a program of its own.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "frontends/window/window.h"
#include "pc/hostfiles.h"

extern char** environ;

namespace pc::sdl {

namespace {

// What the program wrote on its standard output and its exit status; -1
// when it could not be started (not installed), with errno.
int RunCapturing(const std::vector<std::string>& words, std::string& out) {
  int channel[2];
  if (pipe(channel) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  posix_spawn_file_actions_addclose(&actions, channel[1]);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(channel[1]);
  if (started != 0) {
    close(channel[0]);
    errno = started;
    return -1;
  }
  char buffer[4096];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) out.append(buffer, static_cast<size_t>(got));
    else if (errno != EINTR) break;
  }
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

std::filesystem::path ChooseFolder(const std::string& title, std::string& problem) {
  const std::vector<std::vector<std::string>> choosers = {
      {"zenity", "--file-selection", "--directory", "--title=" + title},
      {"kdialog", "--title", title, "--getexistingdirectory", "."},
  };
  for (const std::vector<std::string>& chooser : choosers) {
    std::string out;
    const int status = RunCapturing(chooser, out);
    if (status < 0) continue;  // not installed: the next one
    if (status != 0) return {};  // cancelled
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    if (out.empty()) return {};
    return PathFromUtf8(out);
  }
  problem = "No folder chooser could be shown: neither zenity nor kdialog is installed. Start Tonnager with "
            "--drive C=FOLDER, or put \"drive C = FOLDER\" into tonnager.conf.";
  return {};
}

}  // namespace pc::sdl
