// DOS names of the drives for the command line: a file opened as the DOS
// services open it, and a folder listed as the directory search lists it
// for the file picker, its files then opened in the folder held open.
// Descriptors are the C library's; whoever takes one closes it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pc {

// fd -1 with the reason when nothing was opened; host is where the file
// was found.
struct DosFile {
  int fd = -1;
  std::string reason;
  std::filesystem::path host;
};

// The regular file dosName leads to inside its drive, opened once: every
// component matched without regard to case, links followed only while
// they stay inside the drive, none at the last step.
DosFile OpenDosName(const std::string& dosName, bool forWriting);

class DosListing {
 public:
  DosListing();
  ~DosListing();
  DosListing(const DosListing&) = delete;
  DosListing& operator=(const DosListing&) = delete;

  // The files a directory search for mask ("C:\MECH2\MEK\*.MEK") finds,
  // in its order, with the folder held open; false when the folder part
  // is no folder inside its drive.
  bool List(const std::string& mask);
  // Each listed file's name as DOS spells it.
  const std::vector<std::string>& Names() const { return names_; }
  // The folder's host path.
  std::filesystem::path Folder() const;
  // The file listed as Names()[i], opened in the folder held open; refused
  // when it is no longer the file listed.
  DosFile Open(size_t i, bool forWriting) const;

 private:
  struct Held;
  std::unique_ptr<Held> held_;
  std::vector<std::string> names_;
};

}  // namespace pc
