// Variant files on the host: folders listed, files opened and checked, their
// first bytes decoded, and bytes written in place.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "editor/variantformat.h"

namespace cli {

// Each path as the files it names: a folder as its .MEK files, sorted by
// name without regard to case. A path that names nothing, or a folder that
// cannot be read or holds no .MEK file, gets a line on err and sets failed.
std::vector<std::string> VariantFilesOf(const std::vector<std::string>& paths, std::ostream& err,
                                        bool& failed);

// One line on err: "tonnager: PATH: reason".
void ReportFile(std::ostream& err, const std::string& path, const std::string& reason);

enum class Access { Read, CheckWrite, Write };

// An open variant file and its first bytes.
struct OpenVariant {
  int fd = -1;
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
// reads them; Write opens it for writing, CheckWrite only makes sure that it
// could be written. The result is empty, or why the file cannot be used.
std::string OpenVariantFile(const std::string& path, Access access, OpenVariant& file);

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
// Writes every change in place and makes it safe on disk. When one write
// fails, the bytes already written are put back. The result is empty, or
// the reason of the failure.
std::string WriteInPlace(int fd, const std::vector<ByteChange>& changes);

}  // namespace cli
