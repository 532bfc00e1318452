// What some tests need of the system that Windows has in another form or
// not at all: FIFOs, symbolic links, setting the environment, and names
// as UTF-8 (the program's own text) in paths.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace support {

#ifdef _WIN32
constexpr bool HasFifos = false;
#else
constexpr bool HasFifos = true;
#endif
constexpr const char* NoFifos = "Windows has no FIFOs";

// Whether this system lets the tests make symbolic links: Windows only
// with the right to (developer mode), wine 8 not at all.
inline bool MakesLinks() {
  static const bool makes = [] {
    std::error_code error;
    const std::filesystem::path link = std::filesystem::temp_directory_path(error) / "tonnager-link-probe";
    std::filesystem::remove(link, error);
    std::filesystem::create_symlink("target", link, error);
    const bool made = !error;
    std::filesystem::remove(link, error);
    return made;
  }();
  return makes;
}
constexpr const char* NoLinks = "this system makes no symbolic links for the tests";

// A FIFO at path; false where the system has none.
inline bool MakeFifo(const std::filesystem::path& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  return ::mkfifo(path.c_str(), 0600) == 0;
#endif
}

// A path from UTF-8 text and back: on Windows a path built from a plain
// string takes its bytes in the C library's code page, not as UTF-8.
inline std::filesystem::path Utf8Path(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string Utf8Text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

inline void SetEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnvironment(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

}  // namespace support
