// What some tests need of the system that Windows has in another form or
// not at all: FIFOs, and setting the environment.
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

// A FIFO at path; false where the system has none.
inline bool MakeFifo(const std::filesystem::path& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  return ::mkfifo(path.c_str(), 0600) == 0;
#endif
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
