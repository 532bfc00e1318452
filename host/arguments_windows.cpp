// The wide command line in UTF-8, and the standard streams in binary mode.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "host/arguments.h"

namespace host {

namespace {

std::string Utf8(const wchar_t* wide) {
  // The length -1 makes the count include the closing zero, so "abc" gives 4 and a string of 3
  // characters. An empty argument gives 1 and a failure 0; both come back as empty text.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string utf8(static_cast<size_t>(length - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv + 1, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  // The list and its strings are one block, freed only after Utf8 has copied each argument.
  LocalFree(wide);
  return arguments;
}

}  // namespace host
