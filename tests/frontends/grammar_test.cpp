// The script's commands are spelled once, in ScriptCommands(): the parser
// takes each form it lists, and the README and the manual page list the
// same commands with the same words.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/headless.h"
#include "support/files.h"
#include "support/manual.h"
#include "support/process.h"

namespace {

using headless::CommandSpelling;
using support::JoinedWords;
using support::Words;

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

TEST(ScriptGrammar, TheManualPageDescribesTheCommandsOfTheTableWordForWord) {
  std::vector<support::ManualEntry> expected;
  for (const CommandSpelling& command : headless::ScriptCommands())
    expected.push_back({command.Form(), JoinedWords(command.description)});
  EXPECT_EQ(support::ManualEntries(".SH SCRIPTS"), expected);
}

}  // namespace
