// Whole files, their bytes as they are.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace support {

// "" when the file cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);
// Creates the folders on the way.
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);
// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const std::filesystem::path& file);

}  // namespace support
