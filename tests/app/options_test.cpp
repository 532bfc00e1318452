// The options are spelled once, in app::Options(): the parser takes each
// name it lists, --help describes each with its words, the settings file
// takes the keys it marks, and the manual page and the README list the
// same options in the same forms.
#include "app/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/manual.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {

using app::Option;
using support::JoinedWords;

// Holds the app's option table against each place that repeats it: the command-line parser, the
// settings reader, the --help text, the manual page and the README. The fixture prepares a scratch
// folder, and its helpers turn a table row into words the parser can be given. The parser tests
// walk app::Options() row by row, so a new option is tried without a new test. The tests of the
// printed texts need no fixture; they compare what the table generates with what the documents
// say.
class OptionsTest : public ::testing::Test {
 protected:
  // The values Example gives for FILE and X=DIR name this file and this folder, so both exist
  // before a test parses them.
  void SetUp() override {
    std::filesystem::create_directories(scratch / "dos");
    support::WriteFileBytes(scratch / "dosbox.conf", "[autoexec]\n");
  }
  // A value each argument the table names takes.
  std::string Example(const std::string& argument) const {
    // The keys are the argument words of the table. at() throws for a word not listed here, so an
    // option with a new kind of argument fails the tests until it gets an example value.
    const std::map<std::string, std::string> examples = {{"FILE", (scratch / "dosbox.conf").string()},
                                                         {"X=DIR", "D=" + (scratch / "dos").string()},
                                                         {"N", "3"},
                                                         {"MODE", "smooth"},
                                                         {"NAME", "x11"}};
    return examples.at(argument);
  }
  // The words a run needs beside the option: a headless one its script.
  static std::vector<std::string> Beside(const Option& option) {
    // The "-" stands for a script on standard input, so no script file has to exist.
    if (option.runs == app::OptionRuns::Headless) return {"--headless", "--script", "-"};
    return {};
  }

  support::ScratchFolder scratch;
};

TEST_F(OptionsTest, TheParserTakesEveryNameOfTheTableInEachForm) {
  for (const Option& option : app::Options()) {
    std::vector<std::vector<std::string>> forms;
    // An empty argument text marks a flag. Flags are tried under each of their names, options with
    // a value under the long name only.
    if (*option.argument == '\0') {
      for (std::string name : support::Words(option.names)) {
        // A name followed by another in the table's text still carries the separating comma, which
        // is no part of what a user types.
        if (name.ends_with(',')) name.pop_back();
        forms.push_back({name});
      }
    } else {
      // For --drive the forms are "--drive" "D=<folder>", then "--drive=D=<folder>", then
      // "--drive" alone. The second has two equals signs, and only the first of them separates
      // name from value.
      forms.push_back({option.LongName(), Example(option.argument)});
      forms.push_back({option.LongName() + "=" + Example(option.argument)});
      forms.push_back({option.LongName()});  // its value missing
    }
    for (const std::vector<std::string>& form : forms) {
      // The form goes last, so a name without its value really ends the line and no later word can
      // be taken for the value.
      std::vector<std::string> args = Beside(option);
      args.insert(args.end(), form.begin(), form.end());
      app::CommandLine line;
      const std::string problem = app::ParseArguments(args, line);
      SCOPED_TRACE(form.front());
      // The joined form "--name=value" is a single word too, so the size alone does not tell that
      // the value is missing; the word must also equal the bare long name.
      if (form.size() == 1 && *option.argument != '\0' && form[0] == option.LongName())
        EXPECT_EQ(problem, option.LongName() + " needs a value");
      else
        EXPECT_EQ(problem, "");
    }
  }
  app::CommandLine line;
  // A flag accepts no value, and the message quotes the whole word, not just the name.
  EXPECT_EQ(app::ParseArguments({"--fullscreen=yes"}, line), "unknown argument '--fullscreen=yes'");
}

// Each setting as the settings file reads it stands for words the parser
// takes: the keys are the options' own.
TEST_F(OptionsTest, EachSettingOfTheTableStandsForItsOption) {
  const std::vector<host::SettingKey> keys = app::SettingKeys();
  for (const Option& option : app::Options()) {
    if (!option.setting) continue;
    SCOPED_TRACE(option.LongName());
    std::string line = option.SettingForm();
    // A yes/no setting never reaches Example, which has no entry for the empty argument of a flag.
    const std::string value = *option.setting == host::SettingValue::YesNo ? "yes" : Example(option.argument);
    const size_t equals = line.find(" = ");
    // The drive letter belongs to the key here. With the value "D=/x/dos", the placeholder letter
    // before " = " is dropped, "D" takes its place and "/x/dos" goes to the right of the equals
    // sign.
    if (*option.setting == host::SettingValue::DriveFolder)
      line = line.substr(0, equals - 1) + value.substr(0, 1) + " = " + value.substr(2);
    else
      line = line.substr(0, equals) + " = " + value;
    const host::SettingsFile settings = host::ParseSettings("tonnager.conf", line, keys);
    ASSERT_EQ(settings.problems, std::vector<std::string>{});
    // Both checks on the settings are assertions because element 0 is read next. Its argument has
    // to be one complete word, as it is handed to the parser alone.
    ASSERT_EQ(settings.settings.size(), 1u) << line;
    app::CommandLine parsed;
    EXPECT_EQ(app::ParseArguments({settings.settings[0].argument}, parsed), "") << settings.settings[0].argument;
  }
}

TEST_F(OptionsTest, ADriveCIsNamedByWhereItWasGivenAndOnlyDriveC) {
  const std::string dos = (scratch / "dos").string();
  // The place is reported in one spelling, "--drive C=", whether the letter was typed as c or C
  // and whether the value was joined or separate. Another drive leaves it empty.
  const struct {
    std::vector<std::string> args;
    std::string place;
  } cases[] = {
      {{"--drive", "C=" + dos}, "--drive C="},
      {{"--drive=c=" + dos}, "--drive C="},
      {{"--drive", "D=" + dos}, ""},
  };
  for (const auto& c : cases) {
    app::CommandLine line;
    ASSERT_EQ(app::ParseArguments(c.args, line), "");
    EXPECT_EQ(line.driveCPlace, c.place) << c.args.back();
  }
  // Both calls fill the same CommandLine, so this also shows that a later drive D does not replace
  // the place recorded for C.
  app::CommandLine fromSettings;
  ASSERT_EQ(app::ParseArguments({"--drive=C=" + dos}, fromSettings, "line 3 of tonnager.conf"), "");
  ASSERT_EQ(app::ParseArguments({"--drive=D=" + dos}, fromSettings, "line 4 of tonnager.conf"), "");
  EXPECT_EQ(fromSettings.driveCPlace, "line 3 of tonnager.conf");
}

TEST(Options, TheUsageListsEveryOptionWithItsDescription) {
  const std::string usage = app::OptionsUsage();
  const std::string words = JoinedWords(usage);
  for (const Option& option : app::Options()) {
    // The raw text is searched here: the form must start a line after two spaces and be followed
    // by at least two more.
    EXPECT_NE(usage.find("\n  " + option.HelpForm() + "  "), std::string::npos) << option.names;
    const std::string help = (option.runs == app::OptionRuns::Window ? "window: " : "") + JoinedWords(option.help);
    // This search uses the joined words instead, so a description may be wrapped over several
    // lines and still match.
    EXPECT_NE(words.find(option.HelpForm() + " " + help), std::string::npos) << option.names;
  }
  // Only the text from "Options:" on is held to 78 characters a line. Without that heading substr
  // throws and the test fails.
  const std::string options = usage.substr(usage.find("Options:"));
  std::istringstream lines(options);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 78u) << line;
}

// Takes its list by value, so the caller's order is left as it was.
std::vector<std::string> Sorted(std::vector<std::string> forms) {
  std::sort(forms.begin(), forms.end());
  return forms;
}

std::vector<std::string> Forms(const std::vector<support::ManualEntry>& entries) {
  std::vector<std::string> forms;
  for (const support::ManualEntry& entry : entries) forms.push_back(entry.form);
  return forms;
}

TEST(Options, TheManualPageListsTheOptionsAndSettingsOfTheTable) {
  std::vector<std::string> options, settings;
  for (const Option& option : app::Options()) {
    options.push_back(option.Form());
    if (option.setting) settings.push_back(option.SettingForm());
  }
  // The manual may list the options in its own order, but sorting keeps duplicates, so one listed
  // twice still fails. The settings below are compared unsorted and must follow the table's order.
  EXPECT_EQ(Sorted(Forms(support::ManualEntries(".SH OPTIONS"))), Sorted(options));
  EXPECT_EQ(Forms(support::ManualEntries(".SH SETTINGS FILE")), settings);
  EXPECT_EQ(support::ManualSynopsis(0), app::RunSynopsis(false));
  EXPECT_EQ(support::ManualSynopsis(1), app::RunSynopsis(true));
}

// The two indented lines that follow the README's "## Running it".
TEST(Options, TheReadmeShowsTheRunsOfTheTable) {
  const std::vector<std::string> readme = support::ReadLines(support::SourceFolder() / "README.md");
  const auto heading = std::find(readme.begin(), readme.end(), "## Running it");
  ASSERT_LT(heading + 3, readme.end());
  // The line directly under the heading is not compared; the runs must be the second and third
  // lines after it, each indented by four spaces.
  EXPECT_EQ(heading[2], "    " + app::RunSynopsis(false));
  EXPECT_EQ(heading[3], "    " + app::RunSynopsis(true));
}

// The settings lines of an example: "# key = value" is one too, a
// setting left out.
std::string ExampleSettings(const std::vector<std::string>& lines) {
  std::string text;
  for (std::string line : lines) {
    // Indentation has to go first, or "# " would not be found at position 0. Then "# scale = 3"
    // becomes "scale = 3", while a remark without " = " keeps its "#".
    line = JoinedWords(line);
    if (line.rfind("# ", 0) == 0 && line.find(" = ") != std::string::npos) line.erase(0, 2);
    text += line + "\n";
  }
  return text;
}

// The README's example below "overrides it:" and the manual page's in its
// SETTINGS FILE section use only keys of the table, in lines the settings
// file reads.
TEST(Options, TheSettingsExamplesUseTheKeysOfTheTable) {
  const std::vector<std::string> readme = support::ReadLines(support::SourceFolder() / "README.md");
  auto line = std::find(readme.begin(), readme.end(), "overrides it:");
  ASSERT_NE(line, readme.end());
  std::vector<std::string> readmeExample;
  // The first line without four leading spaces, such as an empty one, ends the example.
  for (line += 2; line != readme.end() && line->rfind("    ", 0) == 0; ++line) readmeExample.push_back(*line);

  std::vector<std::string> manualExample;
  std::istringstream page(support::ManualPage());
  bool inSection = false, inExample = false;
  for (std::string text; std::getline(page, text);) {
    // Each section heading sets this anew, so an example block under another heading is not
    // collected.
    if (text.rfind(".SH", 0) == 0) inSection = text == ".SH SETTINGS FILE";
    if (text == ".nf" || text == ".fi") {
      // .nf opens a block and .fi closes it; the two marker lines themselves stay out of the
      // example.
      inExample = inSection && text == ".nf";
    } else if (inExample) {
      manualExample.push_back(support::Unescaped(text));
    }
  }
  for (const std::vector<std::string>& example : {readmeExample, manualExample}) {
    const std::string text = ExampleSettings(example);
    SCOPED_TRACE(text);
    const host::SettingsFile settings = host::ParseSettings("tonnager.conf", text, app::SettingKeys());
    EXPECT_EQ(settings.problems, std::vector<std::string>{});
    // An example that was not found would give an empty text and no problems, so a minimum number
    // of settings is needed to make the check mean something.
    EXPECT_GE(settings.settings.size(), 2u);
  }
}

}  // namespace
