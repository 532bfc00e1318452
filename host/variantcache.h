// Where the variants were found at the last starts, kept in a small file of
// the cache folder (CacheFolder()/variant-folders) so that a start whose
// answer still holds walks no C: at all.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/variantsearch.h"

namespace host {

struct RememberedVariants {
  std::filesystem::path driveC;
  VariantFolder variants;
  std::string origin;  // where C: came from: "--drive C=", "line 4 of FILE", "the start folder"
};

class VariantCache {
 public:
  // The file's answers; a missing, damaged or oversized file is an empty
  // cache (read as the settings are: a regular file only, 64 KiB, lines of
  // 8 KiB). An empty name keeps nothing.
  explicit VariantCache(std::filesystem::path file);

  const RememberedVariants* Lookup(const std::filesystem::path& driveC) const;
  // Puts the answer first; the oldest of more than MostRemembered go.
  void Remember(const RememberedVariants& answer);
  // Writes the answers when they changed: into a new file of a name no one
  // can take in advance, then renamed over the old one. False when that
  // could not be done (the old file stays as it was).
  bool Save() const;
  const std::vector<RememberedVariants>& Answers() const { return answers_; }

  static constexpr size_t MostRemembered = 32;

 private:
  std::filesystem::path file_;
  std::vector<RememberedVariants> answers_;
  bool changed_ = false;
};

}  // namespace host
