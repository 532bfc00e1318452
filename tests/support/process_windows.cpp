// The child process runner on Windows: CreateProcessW with the three
// standard streams as inherited handles, the environment block built
// from this process's with the settings given.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cwctype>

#include "support/files.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace support {

namespace {

// Converts UTF-8 to UTF-16 in two calls: the first, without a buffer, gives the size, the second
// fills the string. Empty text returns early because the API treats a length of zero as an error.
std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  // Backslashes alone need no quoting, since they are special just before a quote. An empty
  // argument must be quoted or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote inside the argument needs its backslashes doubled and one more to escape it: one
    // backslash and a quote become three backslashes and a quote. Before other characters the
    // backslashes go out unchanged.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes at the end stand before the closing quote, so they are doubled; otherwise the last
  // one would escape it.
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The name in upper case, as Windows ignores case in names. The search for the equals sign starts
// at index 1 because Windows keeps entries such as "=C:=C:\dir", whose name itself begins with
// one.
std::wstring UpperName(const std::wstring& setting) {
  std::wstring name = setting.substr(0, setting.find(L'=', 1));
  std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
  return name;
}

// This process's environment, each given NAME=value in place of its name.
std::wstring EnvironmentBlock(const std::vector<std::string>& settings) {
  std::vector<std::wstring> lines;
  wchar_t* strings = GetEnvironmentStringsW();
  // The strings lie one after another, each with its terminating zero, and an empty string ends
  // them.
  for (const wchar_t* line = strings; *line != L'\0'; line += wcslen(line) + 1) lines.emplace_back(line);
  FreeEnvironmentStringsW(strings);
  for (const std::string& setting : settings) {
    const std::wstring wide = Wide(setting);
    // Erasing before adding keeps one entry a name: "Path=x" replaces "PATH=...", and of two
    // settings with the same name the later wins.
    std::erase_if(lines, [&](const std::wstring& line) { return UpperName(line) == UpperName(wide); });
    lines.push_back(wide);
  }
  std::wstring block;
  for (const std::wstring& line : lines) block += line + L'\0';
  // The block ends with a second zero, which is how CreateProcessW finds its end.
  return block + L'\0';
}

// The handle is inheritable, without which the child could not use it as a stream. /dev/null, the
// default input, is mapped to NUL, and a file opened for writing is emptied first.
HANDLE OpenStream(const fs::path& file, bool forWriting) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::wstring name = file == "/dev/null" ? L"NUL" : file.wstring();
  return CreateFileW(name.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                     forWriting ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

ProgramRun RunProgram(const fs::path& binary, const std::vector<std::string>& args, const fs::path& folder,
                      double timeoutSeconds, const fs::path& outFile, const fs::path& errFile,
                      const fs::path& inFile, const std::vector<std::string>& environment) {
  ProgramRun result;
  const auto start = std::chrono::steady_clock::now();
  const HANDLE out = OpenStream(outFile, true), err = OpenStream(errFile, true), in = OpenStream(inFile, false);
  // No separate program name is passed to CreateProcessW, so it takes the first word of this line
  // and searches for it; the quotes keep a path with spaces in one piece. The string must be
  // writable, as the call may change it.
  std::wstring commandLine = Quoted(binary.wstring());
  for (const std::string& arg : args) commandLine += L" " + Quoted(Wide(arg));
  std::wstring block = EnvironmentBlock(environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION child{};
  const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE && in != INVALID_HANDLE_VALUE &&
                       CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                      CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                                      folder.wstring().c_str(), &startup, &child);
  // The child has its own inherited handles by now, so this process closes its copies, also when
  // the start failed.
  for (const HANDLE handle : {out, err, in})
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!started) {
    result.err = "CreateProcess failed with error " + std::to_string(GetLastError());
    return result;
  }
  CloseHandle(child.hThread);
  // The limit is held between zero and one day, so the milliseconds, at most 86,400,000, fit a
  // DWORD; 0.3 seconds become 300.
  const DWORD waitMs = static_cast<DWORD>(std::clamp(timeoutSeconds, 0.0, 86400.0) * 1000);
  if (WaitForSingleObject(child.hProcess, waitMs) == WAIT_TIMEOUT) {
    result.timedOut = true;
    TerminateProcess(child.hProcess, 1);
    // TerminateProcess may return before the process is gone, so a second wait precedes reading
    // the exit code and the files.
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Windows has no signals to report: an end before the time-out counts as an exit, and a crash
  // shows its exception code as the status. A time-out gives -1 here, where the POSIX runner gives
  // 9.
  result.exited = !result.timedOut;
  result.status = result.exited ? static_cast<int>(code) : -1;
  result.out = ReadFileBytes(outFile);
  result.err = ReadFileBytes(errFile);
  return result;
}

}  // namespace support
