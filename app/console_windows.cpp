// tonnager.exe is a window program (no console opens when it is started
// from the Start menu). Started from a console, it takes that console for
// the standard streams that were not given to it, so --help, show, set and
// --headless write where they were typed. tonnager.com, its console twin,
// has the console already. Its output and errors are the same UTF-8 bytes
// as on Linux, lines ending in LF alone, which consoles show alike; only
// what goes to a console itself is written as UTF-16 text, which every
// console shows whatever its code page. This runs before main, as the C
// runtime builds the program's objects.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

// A stream with no handle of its own (no pipe, file or console given).
bool Unset(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

// How many bytes at the end of text start a UTF-8 sequence that has not
// ended yet.
size_t UnfinishedTail(const std::string& text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); back++) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// A console's stream: UTF-8 in, whole lines out through WriteConsoleW, as
// a terminal shows a program's lines as they come.
class ConsoleText : public std::streambuf {
 public:
  explicit ConsoleText(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n') sync();
    return c;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<size_t>(count));
    if (pending_.find('\n', pending_.size() - static_cast<size_t>(count)) != std::string::npos) sync();
    return count;
  }

  int sync() override {
    const size_t whole = pending_.size() - UnfinishedTail(pending_);
    if (whole == 0) return 0;
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), wide.data(), wideLength);
    pending_.erase(0, whole);
    for (size_t at = 0; at < wide.size();) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr) ||
          written == 0)
        return -1;
      at += written;
    }
    return 0;
  }

 private:
  HANDLE console_;
  std::string pending_;
};

// The console behind a C stream, or null when it goes elsewhere.
HANDLE ConsoleOf(FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The stream writes through WriteConsoleW when it goes to a console. The
// buffer lives as long as the process: the streams flush at its very end.
void WriteTextToConsole(std::ostream& stream, FILE* file) {
  if (HANDLE console = ConsoleOf(file)) stream.rdbuf(new ConsoleText(console));
}

struct StandardStreams {
  StandardStreams() {
    TakeParentConsole();
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    WriteTextToConsole(std::cout, stdout);
    WriteTextToConsole(std::cerr, stderr);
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
