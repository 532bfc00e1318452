/*
 * Exposes as paths three macros that must be defined at compile time.
 */
#include "support/process.h"

namespace fs = std::filesystem;

namespace support {

fs::path BuildFolder() { return TONNAGER_BUILD_DIR; }
fs::path SourceFolder() { return TONNAGER_SOURCE_DIR; }
fs::path BuiltProgram() { return TONNAGER_BINARY; }

}  // namespace support
