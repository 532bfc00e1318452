/*
 * Turns the roff source of the manual page into plain words. The three section readers each load
 * the page afresh through ManualPage and walk it line by line, with a flag set at a .SH line only
 * when the whole line equals the wanted heading. Macro lines go through MacroText, which ends in
 * Unescaped; ordinary text lines go to Unescaped directly. No state is kept between calls, and a
 * heading that is not found gives an empty result.
 */
#include "support/manual.h"

#include <algorithm>
#include <sstream>

#include "support/files.h"
#include "support/process.h"

namespace support {

std::vector<std::string> Words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::string JoinedWords(const std::string& text) {
  std::string joined;
  for (const std::string& word : Words(text)) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

std::string Unescaped(const std::string& roff) {
  std::string text;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff.compare(i, 4, "\\(ti") == 0) {
      text += '~';
      // The loop's own ++i takes the fourth character of the escape.
      i += 3;
    } else if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
      text += roff[i + 1] == '-' ? '-' : '\\';
      ++i;
    } else {
      text += roff[i];
    }
  }
  return text;
}

std::string MacroText(const std::string& line) {
  const size_t space = std::min(line.find(' '), line.size());
  const std::string macro = line.substr(0, space);
  // The length of the name with its dot decides: .BI is 3 long, so "-x" and "file" give "-xfile",
  // while .B is 2 long and gives "-x file".
  const bool alternating = macro.size() == 3;
  std::vector<std::string> args;
  for (size_t i = space; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
    } else if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      args.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      const size_t end = std::min(line.find(' ', i), line.size());
      args.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  std::string text;
  for (const std::string& arg : args) text += (text.empty() || alternating ? "" : " ") + arg;
  return Unescaped(text);
}

void PrintTo(const ManualEntry& e, std::ostream* os) { *os << '{' << e.form << " | " << e.description << '}'; }

std::string ManualPage() { return ReadFileBytes(SourceFolder() / "packaging" / "tonnager.6.in"); }

std::vector<ManualEntry> ManualEntries(const std::string& section) {
  std::istringstream page(ManualPage());
  std::vector<ManualEntry> entries;
  bool inSection = false, tagNext = false, inEntry = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) {
      inSection = line == section;
      inEntry = false;
    } else if (!inSection) {
      continue;
    } else if (line == ".TP") {
      tagNext = true;
    } else if (tagNext) {
      // The line after .TP is read as a macro line, so its first word is dropped as the macro's
      // name.
      entries.push_back({MacroText(line), ""});
      tagNext = false;
      inEntry = true;
    } else if (line.rfind('.', 0) == 0) {
      // Any other macro ends the paragraph; text after it is left out until the next tag.
      inEntry = false;
    } else if (inEntry) {
      // Joining again at each line also drops the blank put before the first one.
      entries.back().description = JoinedWords(entries.back().description + " " + Unescaped(line));
    }
  }
  return entries;
}

std::string ManualSectionText(const std::string& section) {
  std::istringstream page(ManualPage());
  bool inSection = false;
  std::string text;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) {
      inSection = line == section;
    } else if (inSection) {
      const bool macro = line.rfind('.', 0) == 0;
      if (macro && line.find(' ') == std::string::npos) continue;  // .PP, .TP
      text += " " + (macro ? MacroText(line) : Unescaped(line));
    }
  }
  return JoinedWords(text);
}

std::string ManualSynopsis(size_t skip) {
  std::istringstream page(ManualPage());
  bool inSection = false;
  std::string synopsis;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) {
      if (inSection) break;
      inSection = line == ".SH SYNOPSIS";
    } else if (inSection && line == ".br") {
      // With skip 1 the first .br lowers the count to 0, lines are then collected, and the second
      // .br ends the form.
      if (skip == 0) break;
      --skip;
    } else if (inSection && skip == 0) {
      synopsis += (synopsis.empty() ? "" : " ") + MacroText(line);
    }
  }
  return synopsis;
}

}  // namespace support
