// Small text helpers of the host-side readers.
#pragma once

#include <string>

namespace host {

// ASCII letters in lower case, everything else as it is.
std::string Lower(std::string text);
// Without leading and trailing blanks, tabs and carriage returns.
std::string Trimmed(const std::string& text);

}  // namespace host
