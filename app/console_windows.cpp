// The Windows program is a window program (no console opens when it is
// started from the Start menu). Started from a console, it takes that
// console for the standard streams that were not given to it, so --help,
// show, set and --headless write where they were typed. Its output and
// errors are the same bytes as on Linux, lines ending in LF alone, which
// consoles show alike. This runs before main, as the C runtime builds the
// program's objects.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// A stream with no handle of its own (no pipe, file or console given).
bool Unset(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

struct StandardStreams {
  StandardStreams() {
    TakeParentConsole();
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
  }

  static void TakeParentConsole() {
    const bool output = Unset(STD_OUTPUT_HANDLE), error = Unset(STD_ERROR_HANDLE), input = Unset(STD_INPUT_HANDLE);
    if (!output && !error && !input) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (output) (void)!std::freopen("CONOUT$", "w", stdout);
    if (error) (void)!std::freopen("CONOUT$", "w", stderr);
    if (input) (void)!std::freopen("CONIN$", "r", stdin);
  }
};

const StandardStreams standardStreams;

}  // namespace
