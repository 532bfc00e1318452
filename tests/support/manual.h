// The manual page and the README as the tests that hold them to the
// program's own tables read them: words, font macros and tagged
// paragraphs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace support {

std::vector<std::string> Words(const std::string& text);
// The words with one blank between each two.
std::string JoinedWords(const std::string& text);

// The manual page's text with its escapes read: \- a hyphen, \e a
// backslash, \(ti a tilde.
std::string Unescaped(const std::string& roff);

// The words of a font macro line (.B, .BI ...): quoted or bare arguments,
// which the alternating macros join without a space.
std::string MacroText(const std::string& line);

struct ManualEntry {
  std::string form, description;
  bool operator==(const ManualEntry&) const = default;
};
void PrintTo(const ManualEntry& e, std::ostream* os);

// packaging/tonnager.6.in of the sources.
std::string ManualPage();
// The tagged paragraphs of the manual page's section (".SH SCRIPTS"):
// each tag's text and the words of its paragraph.
std::vector<ManualEntry> ManualEntries(const std::string& section);
// The words of a section (".SH DRIVES"), its font macros read as
// MacroText, \(ti as ~.
std::string ManualSectionText(const std::string& section);
// One form of the SYNOPSIS section, its lines' texts joined by blanks:
// skip 0 is the form before the first .br, 1 the next one.
std::string ManualSynopsis(size_t skip);

}  // namespace support
