// Variant files on the host: folders listed, files opened and checked, their
// first bytes decoded, and bytes written in place.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/variantformat.h"

namespace cli {

// A listed folder held open while its files are worked on (pc::OpenFolder);
// fd is -1 where it could not be, or the host opens by whole paths only.
struct HeldFolder {
  int fd = -1;
  explicit HeldFolder(int folder) : fd(folder) {}
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();
};

// A file to work on; listed when a folder's listing showed it as a plain
// file (or a link to one), with the device and inode the listing gave, its
// name there and the folder held open.
struct VariantPath {
  std::string path;
  bool listed = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool throughLink = false;  // listed as a link to a plain file
  std::string name;
  std::shared_ptr<const HeldFolder> folder;
};

// Each path as the files it names, as the host reads a path argument (on
// Windows a wildcard as the names it matches, host::PathsNamedBy): a
// folder as its .MEK files, sorted by name without regard to case, leaving
// out (with a line on err) each whose links lead out of the folder. A path
// that names nothing, or a folder that cannot be read or holds no .MEK
// file, gets a line on err and sets failed.
std::vector<VariantPath> VariantFilesOf(const std::vector<std::string>& paths, std::ostream& err,
                                        bool& failed);

// One line on err: "tonnager: PATH: reason".
void ReportFile(std::ostream& err, const std::string& path, const std::string& reason);

enum class Access { Read, CheckWrite, Write };

// An open variant file and its first bytes.
struct OpenVariant {
  int fd = -1;
  bool locked = false;  // for writing, against every other Tonnager
  // Which file it is (pc::IdentifyFile).
  uint64_t device = 0;
  uint64_t inode = 0;
  uint8_t head[VariantFileMinimumBytes] = {};

  OpenVariant() = default;
  OpenVariant(const OpenVariant&) = delete;
  OpenVariant& operator=(const OpenVariant&) = delete;
  ~OpenVariant();
};

// Opens a .MEK file that holds at least VariantFileMinimumBytes bytes and
// reads them; Write opens it for writing and locks it (LockForWriting,
// pc/hostfiles.h) before reading, until the OpenVariant is gone; CheckWrite
// only makes sure that it could be written. The result is empty, or why the
// file cannot be used.
std::string OpenVariantFile(const std::string& path, Access access, OpenVariant& file);
// For reading only: a file that a listing showed as a plain one is read
// without looking it up first; it is looked at only when it cannot be read
// as a variant file, to tell why.
std::string ReadListedVariantFile(const VariantPath& listed, OpenVariant& file);

// True when path leads to the very file that is open (device and inode).
bool StillNamedBy(const std::string& path, const OpenVariant& file);

// What the editor reads from the file: the five attributes (1-5), and the
// mech type and variant number from the file name as DOS spells it.
struct VariantValues {
  int16_t attributes[VariantAttributeCount + 1] = {};
  std::string type;  // UnknownMechType when the name's code is in no entry
  int16_t variant = 0;
};
VariantValues DecodeVariant(const std::string& path, const uint8_t head[VariantFileMinimumBytes]);

// New bytes for the file at offset, with the bytes they replace.
struct ByteChange {
  int32_t offset = 0;
  std::string bytes, previous;
};
// Writes every change in place, a byte at a time, and makes it safe on
// disk. When a write or the flush fails, the bytes written are put back.
// The result is empty, or the reason of the failure and what became of
// the bytes written.
std::string WriteInPlace(int fd, const std::vector<ByteChange>& changes);

// Termination signals wait while files are written, as they do for the
// editor's save, so that a file's writes are done, or put back, as a
// whole. Held once for a run of many files; nested holds leave it to the
// outermost one.
class HeldTermination {
 public:
  HeldTermination();
  ~HeldTermination();
  HeldTermination(const HeldTermination&) = delete;
  HeldTermination& operator=(const HeldTermination&) = delete;
  // A signal came meanwhile: the run stops after the file in hand.
  static bool SignalWaiting();

 private:
  bool took_;
};

}  // namespace cli
