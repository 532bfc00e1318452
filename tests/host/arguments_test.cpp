// The Windows habits of the command line: how a command line splits into
// arguments, and what a path argument stands for there.
#include "host/arguments.h"
#include "host_support.h"

namespace {

using ArgumentsTest = HostTest;

// Checks how a Windows command line becomes arguments and how one path argument becomes a list of
// paths. The splitting cases need no files, while the wildcard cases run in the HostTest fixture's
// folder, where Write puts the names to be matched. A path call answers in two ways that are
// checked together: the paths it returns, and a problem text that stays empty on success.
TEST(SplitWindowsCommandLine, ReadsAsTheCRuntimeButKeepsAFoldersLastBackslash) {
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  };
  // The program's name is dropped from each result. What follows a backslash and quote matters: in
  // "C:\My Mechs\" --json a blank follows, so the backslash stays and the quote closes, while in
  // "a\"b" a letter follows, so the quote belongs to the argument and gives a"b.
  const Case cases[] = {
      {"tonnager show a  b", {"show", "a", "b"}},
      {"\"C:\\Program Files\\T\\tonnager.com\" show \"My Mechs\\DRW00.MEK\"", {"show", "My Mechs\\DRW00.MEK"}},
      // The program's name as it stands, backslashes and all.
      {"\"C:\\odd\\\\\" x", {"x"}},
      // A folder typed in quotes, as players type one: its last backslash
      // would otherwise quote the quote and swallow what follows.
      {"tonnager show \"C:\\My Mechs\\\"", {"show", "C:\\My Mechs\\"}},
      {"tonnager show \"C:\\My Mechs\\\" --json", {"show", "C:\\My Mechs\\", "--json"}},
      {"tonnager show \"Spiele für\\\"\t\"x y\"", {"show", "Spiele für\\", "x y"}},
      {"tonnager show C:\\MEK\\ \\\\server\\share\\", {"show", "C:\\MEK\\", "\\\\server\\share\\"}},
      {"tonnager show \\\\?\\C:\\MEK\\TBR00.MEK", {"show", "\\\\?\\C:\\MEK\\TBR00.MEK"}},
      // The C runtime's rules elsewhere.
      {"t \"a\\\\\" b", {"a\\", "b"}},
      {"t \"a\\\"b\" c", {"a\"b", "c"}},
      {"t \"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"t a\"b c\"d", {"ab cd"}},
      {"t \"\" x", {"", "x"}},
      {"t \t ", {}},
      {"t", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(host::SplitWindowsCommandLine(c.line), c.arguments);
  }
}

TEST_F(ArgumentsTest, AWildcardInTheLastNameStandsForTheNamesItMatches) {
  for (const char* name : {"TBR00.MEK", "mdg01.mek", "DRW00.MEK", "notes.txt", "DRW00.MEK.bak"}) Write(name, "x");
  std::filesystem::create_directory(root / "MEK.OLD");
  const std::string folder = root.string() + "/";
  struct Case {
    std::string pattern;
    std::vector<std::string> names;  // empty: nothing matches
  };
  // Matching ignores case, and so does the order: mdg01.mek stands between DRW00.MEK and
  // TBR00.MEK, where a bytewise sort would put it last. Folders match too, as MEK.OLD does.
  const Case cases[] = {
      {"*.MEK", {"DRW00.MEK", "mdg01.mek", "TBR00.MEK"}},
      {"?DG0?.MEK", {"mdg01.mek"}},
      {"D*", {"DRW00.MEK", "DRW00.MEK.bak"}},
      {"*.OLD", {"MEK.OLD"}},
      {"*.MEK*", {"DRW00.MEK", "DRW00.MEK.bak", "mdg01.mek", "TBR00.MEK"}},
      {"*.MAP", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::string problem;
    const std::vector<std::string> paths = host::WindowsPathsNamedBy(folder + c.pattern, problem);
    std::vector<std::string> expected;
    for (const std::string& name : c.names) expected.push_back(folder + name);
    EXPECT_EQ(paths, expected);
    // A pattern that matches nothing must fill problem, and one that matches must leave it empty.
    EXPECT_EQ(problem.empty(), !c.names.empty()) << problem;
  }
  std::string problem;
  // An unreadable folder is told apart from a folder without matches.
  EXPECT_TRUE(host::WindowsPathsNamedBy(folder + "nowhere/*.MEK", problem).empty());
  EXPECT_NE(problem.find("cannot read the folder"), std::string::npos) << problem;
}

TEST_F(ArgumentsTest, APathWithoutWildcardsInItsLastNameStaysAsItIs) {
  for (const std::string& path : {std::string("C:\\GAMES\\MECH2\\MEK\\DRW00.MEK"), std::string("..\\MEK\\"),
                                 std::string(".\\x"), std::string("C:\\*\\DRW00.MEK"),
                                 std::string("\\\\?\\C:\\MEK.\\DRW00.MEK.")}) {
    SCOPED_TRACE(path);
    std::string problem;
    EXPECT_EQ(host::WindowsPathsNamedBy(path, problem), std::vector<std::string>{path});
    EXPECT_EQ(problem, "");
  }
}

TEST_F(ArgumentsTest, ANameEndingInADotOrASpaceIsRefusedSayingWhy) {
  // Folder names are checked like the last name: the third path is refused for GAMES. and not for
  // a folder that cannot be read.
  for (const auto& [path, name] : {std::pair{"MEK\\DRW00.MEK.", "DRW00.MEK."}, std::pair{"MEK \\DRW00.MEK", "MEK "},
                                   std::pair{"C:/GAMES./*.MEK", "GAMES."}}) {
    SCOPED_TRACE(path);
    std::string problem;
    EXPECT_TRUE(host::WindowsPathsNamedBy(path, problem).empty());
    EXPECT_NE(problem.find("Windows drops the dot or space at the end of the name '" + std::string(name) + "'"),
              std::string::npos)
        << problem;
  }
}

}  // namespace
