// A variant file given on the command line (a .MEK dropped on the program,
// "Open with"): checked before anything starts, then placed on a drive so
// that the editor loads it from its own folder once the about screen is
// passed.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "frontends/frontends.h"

namespace app {

// The problem with the file named on the command line ("no such file
// ..."), "" when it is a variant file the editor can load; file becomes its
// real path.
std::string CheckVariantFile(const std::string& given, std::filesystem::path& file);

// The file as a DOS path into options.initialVariantFile: on the drive
// whose folder holds the file's folder (C: first, the start folder when
// nothing maps C:) when every folder between has a DOS name, else on the
// first free letter from D: on, mapped to the file's folder. Said on err;
// the problem when no letter is free, else "".
std::string PlaceVariantFile(const std::filesystem::path& file, FrontEndOptions& options, std::ostream& err);

}  // namespace app
