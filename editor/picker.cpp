// Placeholder until this file is written.
#include "editor/tonnager.h"

std::string PickVariantFile(const std::string&, const std::string&) { return {}; }
