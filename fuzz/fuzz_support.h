// What the fuzz targets share: a folder of their own made the current
// folder (drive C:), the program's module state back to its start, and a
// user who answers every wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// A fresh folder for this process, made once and reused by every input;
// removed when the process ends normally.
const std::filesystem::path& WorkFolder();
// Empties the work folder.
void ClearWorkFolder();

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size);
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& file);

// A switched-on machine with the work folder as drive C:, and every module
// of the program at its start values.
void ResetProgram();

// Every keyboard poll that finds the buffer empty gets `key`. A run that
// polls more than maxPolls times is taken as hung.
void AnswerEveryWait(const std::string& key, long maxPolls);
void StopAnswering();

// A violated property: says which, then stops the run so that libFuzzer
// keeps the input.
[[noreturn]] void Fail(const char* what);
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::fuzz::Fail(#condition))

}  // namespace fuzz
