// The rooms of the source tree and what each may include: hostio < pc <
// toolkit < files < help < editor; host knows hostio and pc; cli knows
// editor, hostio, pc and host; a front end knows hostio, pc, host and the
// frontends/ files the front ends share, never another front end; app
// knows every room. No include runs from a lower room to a higher one, no
// two rooms include each other, the program's modules take only pc's
// program headers (never the host's files), and a room's private headers
// stay inside it. tests/, fuzz/, tools/ and bench/ may include anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// Each room with the rooms it may include besides itself.
const std::map<std::string, std::set<std::string>>& Rooms() {
  static const std::map<std::string, std::set<std::string>> rooms = [] {
    const std::set<std::string> frontEnd = {"frontends", "host", "hostio", "pc"};
    return std::map<std::string, std::set<std::string>>{
        {"hostio", {}},
        {"pc", {"hostio"}},
        {"toolkit", {"pc"}},
        {"files", {"pc", "toolkit"}},
        {"help", {"files", "pc", "toolkit"}},
        {"editor", {"files", "help", "pc", "toolkit"}},
        {"host", {"hostio", "pc"}},
        {"cli", {"editor", "host", "hostio", "pc"}},
        {"frontends", frontEnd},
        {"frontends/headless", frontEnd},
        {"frontends/web", frontEnd},
        {"frontends/window", frontEnd},
        {"app", {"cli", "editor", "files", "frontends", "frontends/headless", "frontends/web",
                 "frontends/window", "help", "host", "hostio", "pc", "toolkit"}},
    };
  }();
  return rooms;
}

// Headers of a room for its own files only.
const std::set<std::string> PrivateHeaders = {"hostio/hostfs_posix.h", "hostio/hostfs_windows.h",
                                              "hostio/hostwriter_host.h", "pc/dos_internal.h",
                                              "pc/internal.h", "pc/pollhook.h", "pc/videomem.h"};
// The program's modules see the PC as the DOS program saw it, through these.
const std::set<std::string> ProgramModules = {"editor", "files", "help", "toolkit"};
const std::set<std::string> ProgramHeaders = {"pc/dos.h", "pc/host.h", "pc/keys.h", "pc/programfiles.h",
                                              "pc/screen.h"};

// The room of a path relative to the tree: the longest room it lies in, ""
// for none.
std::string RoomOf(const std::string& path) {
  std::string room;
  for (const auto& [name, knows] : Rooms())
    if (path.rfind(name + "/", 0) == 0 && name.size() > room.size()) room = name;
  return room;
}

struct Include {
  std::string file;    // relative to the tree
  int line = 0;
  std::string target;  // as written between the quotes
};

// The name between the quotes of a line `#include "name"`, blanks allowed
// where the preprocessor allows them; empty for any other line.
std::string QuotedInclude(const std::string& text) {
  const auto blanks = [&](size_t at) { return text.find_first_not_of(" \t", at); };
  size_t at = blanks(0);
  if (at == std::string::npos || text[at] != '#') return {};
  at = blanks(at + 1);
  const std::string word = "include";
  if (at == std::string::npos || text.compare(at, word.size(), word) != 0) return {};
  at = blanks(at + word.size());
  if (at == std::string::npos || text[at] != '"') return {};
  const size_t end = text.find('"', at + 1);
  if (end == std::string::npos || end == at + 1) return {};
  return text.substr(at + 1, end - at - 1);
}

std::vector<Include> RoomIncludes(const fs::path& root) {
  std::vector<Include> includes;
  for (const auto& [room, knows] : Rooms()) {
    if (!fs::is_directory(root / room)) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / room)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (RoomOf(file) != room) continue;  // a room inside this one
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string text; std::getline(in, text);) {
        ++number;
        if (std::string target = QuotedInclude(text); !target.empty())
          includes.push_back({file, number, std::move(target)});
      }
    }
  }
  return includes;
}

// Every include that breaks the rules, and every two rooms that include
// each other, one line each.
std::vector<std::string> RoomProblems(const fs::path& root) {
  std::vector<std::string> problems;
  std::set<std::pair<std::string, std::string>> edges;
  for (const Include& include : RoomIncludes(root)) {
    const std::string from = RoomOf(include.file), to = RoomOf(include.target);
    const std::string where = include.file + ":" + std::to_string(include.line) + ": ";
    if (to.empty()) {
      problems.push_back(where + "includes \"" + include.target + "\", which is in no room");
      continue;
    }
    if (from != to) edges.insert({from, to});
    if (from != to && !Rooms().at(from).count(to))
      problems.push_back(where + from + "/ may not include " + to + "/ (\"" + include.target + "\")");
    if (from != to && PrivateHeaders.count(include.target))
      problems.push_back(where + "\"" + include.target + "\" is private to " + to + "/");
    else if (to == "pc" && ProgramModules.count(from) && !ProgramHeaders.count(include.target))
      problems.push_back(where + "a program module may not include \"" + include.target + "\"");
  }
  for (const auto& [from, to] : edges)
    if (from < to && edges.count({to, from})) problems.push_back(from + "/ and " + to + "/ include each other");
  return problems;
}

TEST(Rooms, NoIncludeCrossesTheRulesOfTheRooms) {
  const std::vector<std::string> problems = RoomProblems(support::SourceFolder());
  std::string listed;
  for (const std::string& problem : problems) listed += problem + "\n";
  EXPECT_TRUE(problems.empty()) << listed;
}

TEST(Rooms, EveryRoomIsAFolderOfTheTree) {
  for (const auto& [room, knows] : Rooms()) EXPECT_TRUE(fs::is_directory(support::SourceFolder() / room)) << room;
}

// The check itself, on a small tree with the faults it must find.
TEST(Rooms, TheCheckFindsUpwardSidewaysMutualAndPrivateIncludes) {
  support::ScratchFolder tree;
  const std::map<std::string, std::string> files = {
      {"pc/video.cpp", "#include \"pc/internal.h\"\n#include \"editor/tonnager.h\"\n"},
      {"pc/dos.cpp", "#include \"hostio/hostfs.h\"\n#include \"hostio/hostwriter_host.h\"\n"},
      {"hostio/hostfiles.cpp", "#include \"pc/dos.h\"\n"},
      {"toolkit/ybutton.cpp", "#include \"pc/screen.h\"\n  #  include \"files/yinput.h\"  // a comment\n"},
      {"toolkit/ymousesg.cpp", "#include \"pc/machine.h\"\n"},
      {"files/yinput.cpp", "#include \"toolkit/ybutton.h\"\n#include \"hostio/hostfiles.h\"\n"},
      {"editor/panels.cpp", "#include \"pc/videomem.h\"\n#include <vector>\n#include \"help/tonnhelp.h\"\n"},
      {"frontends/window/sdl_input.cpp", "#include \"frontends/pacing.h\"\n#include \"frontends/web/web.h\"\n"},
      {"host/settings.h", "#include \"cli/cli.h\"\n"},
      {"app/main.cpp", "#include \"editor/tonnager.h\"\n#include \"tests/support/files.h\"\n"},
      {"tests/pc/video_test.cpp", "#include \"editor/tonnager.h\"\n"},
  };
  for (const auto& [name, text] : files) support::WriteFileBytes(tree / name, text);
  std::vector<std::string> problems = RoomProblems(tree.path());
  std::sort(problems.begin(), problems.end());
  const std::vector<std::string> expected = {
      "app/main.cpp:2: includes \"tests/support/files.h\", which is in no room",
      "editor/ and pc/ include each other",
      "editor/panels.cpp:1: \"pc/videomem.h\" is private to pc/",
      "files/ and toolkit/ include each other",
      "files/yinput.cpp:2: files/ may not include hostio/ (\"hostio/hostfiles.h\")",
      "frontends/window/sdl_input.cpp:2: frontends/window/ may not include frontends/web/ (\"frontends/web/web.h\")",
      "host/settings.h:1: host/ may not include cli/ (\"cli/cli.h\")",
      "hostio/ and pc/ include each other",
      "hostio/hostfiles.cpp:1: hostio/ may not include pc/ (\"pc/dos.h\")",
      "pc/dos.cpp:2: \"hostio/hostwriter_host.h\" is private to hostio/",
      "pc/video.cpp:2: pc/ may not include editor/ (\"editor/tonnager.h\")",
      "toolkit/ybutton.cpp:2: toolkit/ may not include files/ (\"files/yinput.h\")",
      "toolkit/ymousesg.cpp:1: a program module may not include \"pc/machine.h\"",
  };
  EXPECT_EQ(problems, expected);
}

}  // namespace

TEST(Rooms, IncludeLinesAreReadAsThePreprocessorSpellsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"#include \"pc/dos.h\"", "pc/dos.h"},
      {"  #  include\t\"pc/dos.h\"  // why", "pc/dos.h"},
      {"#include <vector>", ""},
      {"// #include \"pc/dos.h\"", ""},
      {"#include \"\"", ""},
      {"#include \"unterminated", ""},
      {"#included \"x.h\"", ""},
  };
  for (const auto& [line, target] : cases) EXPECT_EQ(QuotedInclude(line), target) << line;
}
