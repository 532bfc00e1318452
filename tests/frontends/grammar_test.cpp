// The script's commands are spelled once, in ScriptCommands(): the parser
// takes each form it lists, and the README and the manual page list the
// same commands with the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "support/files.h"
#include "support/process.h"

namespace {

using headless::CommandSpelling;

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

// A line that fills each argument the usage names with a value the command
// takes; optional words in brackets only when withOptional.
std::string ExampleLine(const CommandSpelling& command, bool withOptional) {
  static const std::map<std::string, std::string> examples = {
      {"K", "L"}, {"TEXT", "abc"}, {"X", "10"}, {"Y", "20"}, {"S", "0.5"}, {"FILE.png", "a.png"}, {"FILE", "a"}};
  std::string line = command.name;
  for (const std::string& word : Words(command.arguments)) {
    if (word.front() == '[') {
      if (withOptional) line += " " + word.substr(1, word.size() - 2);
    } else {
      line += " " + examples.at(word);
    }
  }
  return line;
}

TEST(ScriptGrammar, TheParserTakesEveryFormTheTableSpells) {
  for (const CommandSpelling& command : headless::ScriptCommands()) {
    for (bool withOptional : {false, true}) {
      const std::string line = ExampleLine(command, withOptional);
      headless::Script script;
      std::string error;
      ASSERT_TRUE(headless::ParseScript(line + "\n", "s", script, error)) << line << ": " << error;
      ASSERT_EQ(script.lines.size(), 1u);
      EXPECT_EQ(script.lines[0].command, command.command) << line;
    }
  }
}

TEST(ScriptGrammar, TheUsageListsEveryCommandWithItsDescription) {
  const std::string usage = headless::ScriptUsage();
  const std::string words = JoinedWords(usage);
  for (const CommandSpelling& command : headless::ScriptCommands()) {
    EXPECT_NE(usage.find("\n  " + command.Form()), std::string::npos) << command.name;
    EXPECT_NE(words.find(command.Form() + " " + JoinedWords(command.description)), std::string::npos)
        << command.name;
  }
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 78u) << line;
}

// The forms the README's sentence on headless runs lists in backquotes,
// after "lists them):" and up to the end of that sentence.
std::vector<std::string> ReadmeForms() {
  const std::string readme = JoinedWords(support::ReadFileBytes(support::SourceFolder() / "README.md"));
  const size_t start = readme.find("lists them):");
  if (start == std::string::npos) return {};
  const size_t end = readme.find("`.", start);
  std::vector<std::string> forms;
  for (size_t open = readme.find('`', start); open < end; open = readme.find('`', open)) {
    const size_t close = readme.find('`', open + 1);
    forms.push_back(readme.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return forms;
}

TEST(ScriptGrammar, TheReadmeListsTheCommandsOfTheTable) {
  std::vector<std::string> forms;
  for (const CommandSpelling& command : headless::ScriptCommands()) forms.push_back(command.Form());
  EXPECT_EQ(ReadmeForms(), forms);
}

// The manual page's text with its escapes read: \- a hyphen, \e a backslash.
std::string Unescaped(const std::string& roff) {
  std::string text;
  for (size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] == '\\' && i + 1 < roff.size() && (roff[i + 1] == '-' || roff[i + 1] == 'e')) {
      text += roff[i + 1] == '-' ? '-' : '\\';
      ++i;
    } else {
      text += roff[i];
    }
  }
  return text;
}

// The words of a font macro line (.B, .BI ...): quoted or bare arguments,
// which the alternating macros join without a space.
std::string MacroText(const std::string& line) {
  const size_t space = line.find(' ');
  const std::string macro = line.substr(0, space);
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

struct ManualEntry {
  std::string form, description;
  bool operator==(const ManualEntry&) const = default;
};
void PrintTo(const ManualEntry& e, std::ostream* os) { *os << '{' << e.form << " | " << e.description << '}'; }

// The tagged paragraphs of the manual page's SCRIPTS section.
std::vector<ManualEntry> ManualScriptEntries() {
  std::istringstream page(support::ReadFileBytes(support::SourceFolder() / "packaging" / "tonnager.6.in"));
  std::vector<ManualEntry> entries;
  bool inSection = false, tagNext = false, inEntry = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) {
      inSection = line == ".SH SCRIPTS";
      inEntry = false;
    } else if (!inSection) {
      continue;
    } else if (line == ".TP") {
      tagNext = true;
    } else if (tagNext) {
      entries.push_back({MacroText(line), ""});
      tagNext = false;
      inEntry = true;
    } else if (line.rfind('.', 0) == 0) {
      inEntry = false;
    } else if (inEntry) {
      entries.back().description = JoinedWords(entries.back().description + " " + Unescaped(line));
    }
  }
  return entries;
}

TEST(ScriptGrammar, TheManualPageDescribesTheCommandsOfTheTableWordForWord) {
  std::vector<ManualEntry> expected;
  for (const CommandSpelling& command : headless::ScriptCommands())
    expected.push_back({command.Form(), JoinedWords(command.description)});
  EXPECT_EQ(ManualScriptEntries(), expected);
}

}  // namespace
