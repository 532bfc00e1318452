// Small text helpers of the host-side readers.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// ASCII letters in lower case, everything else as it is.
std::string Lower(std::string text);
// Without leading and trailing blanks, tabs and carriage returns.
std::string Trimmed(const std::string& text);
// At most the first 60 bytes of text (never half a UTF-8 character), and
// "…" when that is not all of it; Quoted puts it in single quotes. A bad
// value in a message is quoted so, however long it is.
std::string Shortened(const std::string& text);
std::string Quoted(const std::string& text);
// The path's name in UTF-8, whatever the host spells it in (never fails,
// where the narrow form of a Windows name may).
std::string Utf8(const std::filesystem::path& path);

}  // namespace host
