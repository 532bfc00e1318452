// Variant files on the host: folders listed, files opened and checked, their
// first bytes decoded, and bytes written in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/variantformat.h"
#include "hostio/hostfiles.h"
#include "hostio/hostwriter.h"
#include "pc/dosfiles.h"

namespace cli {

// A listed folder held open while its files are worked on (pc::OpenFolder).
struct HeldFolder {
  int fd = -1;
  std::filesystem::path real;
  HeldFolder() = default;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();
};

// A file to work on, and how it is opened: by the host path it was named
// by, as a file that a listing of a folder held open showed, by a DOS
// name of the editor's drives, or as a file that the directory search of
// a DOS folder held open found.
struct VariantPath {
  std::string path;      // as shown and named in messages
  std::string fileName;  // the name the mech type and variant are read from
  pc::ListedFile listed;
  std::shared_ptr<const HeldFolder> folder;  // set for a listed host file
  bool dosName = false;                      // path is a DOS name
  std::shared_ptr<const pc::DosListing> dosListing;  // set for a listed DOS file
  size_t dosIndex = 0;
};

// A path with a drive letter ("C:\MECH2\MEK", "c:/mech2/mek") is a DOS
// path of the editor's drives, except on Windows, where a drive letter is
// the host's own.
bool IsDosPath(const std::string& path);

// Each path as the files it names, as the host reads a path argument (on
// Windows a wildcard as the names it matches, host::PathsNamedBy): a
// folder as its .MEK files, sorted by
// name without regard to case, leaving out (with a line on err) each whose
// links lead out of the folder; a DOS folder as the directory search lists
// it for the editor's file picker. With no path, the editor's folder
// editorFolder (a DOS path) as the picker lists it. A path that names
// nothing, or a folder that cannot be read or holds no .MEK file, gets a
// line on err and sets failed.
std::vector<VariantPath> VariantFilesOf(const std::vector<std::string>& paths, const std::string& editorFolder,
                                        std::ostream& err, bool& failed);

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
  std::filesystem::path host;  // where it was found
  uint8_t head[VariantFileMinimumBytes] = {};

  OpenVariant() = default;
  OpenVariant(const OpenVariant&) = delete;
  OpenVariant& operator=(const OpenVariant&) = delete;
  ~OpenVariant();
};

// Opens a .MEK file that holds at least VariantFileMinimumBytes bytes and
// reads them, once, as the VariantPath says; Write opens it for writing
// and locks it (LockForWriting, hostio/hostwriter.h) before reading, until the
// OpenVariant is gone; CheckWrite only makes sure that it could be
// written. The result is empty, or why the file cannot be used.
std::string OpenVariantFile(const VariantPath& named, Access access, OpenVariant& file);

// True when the VariantPath still leads to the very file that is open
// (device and inode).
bool StillNamedBy(const VariantPath& named, const OpenVariant& file);

// What the editor reads from the file: the five attributes (1-5), and the
// mech type and variant number from the file name as DOS spells it.
struct VariantValues {
  int16_t attributes[VariantAttributeCount + 1] = {};
  std::string type;  // UnknownMechType when the name's code is in no entry
  int16_t variant = 0;
};
VariantValues DecodeVariant(const std::string& fileName, const uint8_t head[VariantFileMinimumBytes]);

// Writes every change in place through the writer (pc::WriteLocked: bytes
// side by side in one write, put back when a step fails, on disk at the
// end) and closes the file. The report says what happened.
pc::WriteReport WriteInPlace(OpenVariant& file, const std::vector<pc::BytesAt>& changes);

}  // namespace cli
