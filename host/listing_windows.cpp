// Folder listings on Windows: the kind of each name from the find data the
// listing already holds; a reparse point (link, junction) counts as a link.
#include <system_error>

#include "host/listing.h"
#include "host/text.h"

namespace host {

namespace fs = std::filesystem;

FolderListing ListFolder(const fs::path& folder) {
  FolderListing listing;
  std::error_code error;
  fs::directory_iterator entry(folder, error);
  for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
    std::error_code kind;
    const fs::file_status status = entry->symlink_status(kind);
    ListedKind listed = ListedKind::Other;
    if (fs::is_symlink(status)) {
      listed = ListedKind::Link;
    } else if (fs::is_directory(status)) {
      listed = ListedKind::Folder;
    } else if (fs::is_regular_file(status)) {
      listed = ListedKind::File;
    }
    listing.names.push_back({Utf8(entry->path().filename()), listed});
  }
  listing.read = !error;
  return listing;
}

std::string PseudoFileSystemOf(const fs::path&) { return {}; }

const std::vector<fs::path>& PseudoMountPoints() {
  static const std::vector<fs::path> none;
  return none;
}

bool LeadsToRegularFile(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error);
}

}  // namespace host
