// Reading the small text files that start-up only reads (tonnager.conf, the
// emulators' configurations) so that no such file can hang or swamp it:
// only a regular file is read, opened without waiting (a FIFO or a device
// is seen for what it is and left alone), up to a bound on its size and on
// the length of its lines.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace host {

struct SmallFileLimits {
  size_t mostBytes;
  size_t longestLine;  // without its line end
};

struct SmallFile {
  bool read = false;     // text holds the whole file
  bool missing = false;  // there is no such file
  std::string text;
  std::string skipped;   // otherwise why it was not read: "it is a FIFO"
};

SmallFile ReadSmallFile(const std::filesystem::path& file, const SmallFileLimits& limits);

// "1 MiB", "64 KiB", "512 bytes": a bound as messages give it.
std::string ByteCount(size_t bytes);

}  // namespace host
