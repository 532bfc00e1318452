/*
 * Remembers between runs which variants were found for which drive C:, in a small text file with
 * one answer a line. The constructor loads the file, Lookup answers from memory, Remember moves an
 * answer to the front, and Save writes the list only when Remember changed it. A file that cannot
 * be read or has another heading counts as an empty cache.
 */
#include "host/variantcache.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <system_error>

#include "host/smallfile.h"
#include "host/text.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The constructor compares the first line with this exactly, so changing the text makes existing
// caches be ignored.
constexpr const char* Heading = "# Tonnager: where the variants were found, the last start's first";
constexpr SmallFileLimits CacheFileLimits{64 * 1024, 8 * 1024};

// C: TAB variant folder TAB its DOS path TAB where C: came from.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  // getline gives no field after a final tab, so a line with an empty origin comes back as 3
  // fields, not 4.
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

bool Writable(const RememberedVariants& answer) {
  const std::string line = Utf8(answer.driveC) + Utf8(answer.variants.hostFolder) + answer.variants.dosPath + answer.origin;
  // A tab or line break inside a value would shift the fields. The length matters because
  // ReadSmallFile refuses the whole file for one overlong line: values here reach at most 8175
  // bytes, and with 3 tabs stay under 8192.
  return line.find_first_of("\t\r\n") == std::string::npos && line.size() < CacheFileLimits.longestLine - 16;
}

std::string Text(const std::vector<RememberedVariants>& answers) {
  std::string text = std::string(Heading) + "\n";
  for (const RememberedVariants& answer : answers)
    text += Utf8(answer.driveC) + "\t" + Utf8(answer.variants.hostFolder) + "\t" + answer.variants.dosPath + "\t" +
            answer.origin + "\n";
  return text;
}

// ".new-" and 64 random bits: a name no other process can take first.
fs::path UnguessableBeside(const fs::path& file) {
  std::random_device random;
  // Each call gives 32 bits; the first fills the upper half. Written as 16 hex digits they need
  // the 17 characters of hex, one for the closing zero.
  const uint64_t bits = (static_cast<uint64_t>(random()) << 32) ^ random();
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(bits));
  fs::path name = file;
  // += extends the file name instead of adding a folder level, so the temporary lies in the same
  // folder and the rename can replace file_ in one step.
  name += std::string(".new-") + hex;
  return name;
}

}  // namespace

VariantCache::VariantCache(fs::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  const SmallFile read = ReadSmallFile(file_, CacheFileLimits);
  if (!read.read) return;
  std::istringstream lines(read.text);
  std::string line;
  if (!std::getline(lines, line) || line != Heading) return;
  while (std::getline(lines, line) && answers_.size() < MostRemembered) {
    const std::vector<std::string> fields = Fields(line);
    // A damaged line is skipped and the others are kept. Three fields are accepted only with a
    // final tab, the form of an empty origin.
    if (fields.size() != 4 && !(fields.size() == 3 && line.back() == '\t')) continue;
    answers_.push_back({pc::PathFromUtf8(fields[0]), {pc::PathFromUtf8(fields[1]), fields[2]},
                        fields.size() == 4 ? fields[3] : ""});
  }
}

const RememberedVariants* VariantCache::Lookup(const fs::path& driveC) const {
  // Paths are compared as normalized text, without asking the disk, so two links to one folder are
  // different keys. The pointer returned is good only until the next Remember, which may move the
  // list's elements.
  const fs::path wanted = driveC.lexically_normal();
  for (const RememberedVariants& answer : answers_)
    if (answer.driveC.lexically_normal() == wanted) return &answer;
  return nullptr;
}

void VariantCache::Remember(const RememberedVariants& answer) {
  if (!Writable(answer)) return;
  const fs::path key = answer.driveC.lexically_normal();
  const auto same = [&](const RememberedVariants& known) { return known.driveC.lexically_normal() == key; };
  // The same answer already in front leaves changed_ alone, so a start that finds nothing new does
  // not rewrite the file.
  if (!answers_.empty() && same(answers_.front()) && answers_.front().variants.hostFolder == answer.variants.hostFolder &&
      answers_.front().variants.dosPath == answer.variants.dosPath && answers_.front().origin == answer.origin)
    return;
  // Older answers for this drive C: go first, so each folder is listed once. answer must not be an
  // element of answers_, since erase would overwrite it before it is copied in.
  answers_.erase(std::remove_if(answers_.begin(), answers_.end(), same), answers_.end());
  answers_.insert(answers_.begin(), answer);
  // The list runs from newest to oldest, so the cut drops the answers longest unused.
  if (answers_.size() > MostRemembered) answers_.resize(MostRemembered);
  changed_ = true;
}

bool VariantCache::Save() const {
  if (!changed_) return true;
  if (file_.empty()) return false;
  std::error_code error;
  fs::create_directories(file_.parent_path(), error);
  // A file-size limit makes the write fail, never ends the program.
  pc::IgnoreFileSizeSignal();
  const fs::path temporary = UnguessableBeside(file_);
  const int fd = pc::CreateNewFile(temporary);
  if (fd < 0) return false;
  const std::string text = Text(answers_);
  bool done = pc::WriteFully(fd, text.data(), text.size(), 0);
  // close stands first so that it runs even after a failed write; it can itself report a write
  // error, which then counts as failure.
  done = ::close(fd) == 0 && done;
  // The old file is replaced only once the new one is completely written; on a failure it stays as
  // it was and the temporary is removed.
  if (done) fs::rename(temporary, file_, error);
  if (done && !error) return true;
  fs::remove(temporary, error);
  return false;
}

}  // namespace host
