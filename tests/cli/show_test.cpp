// tonnager show: the fixture folder as an aligned table and as JSON read
// back, the values as the editor reads them, the files in name order
// without regard to case, and the files that cannot be shown each named
// once on standard error.
#include <sys/stat.h>

#include <sstream>

#include "cli/cli.h"
#include "cli_support.h"
#include "support/system.h"

namespace cli_test {
namespace {

struct Shown {
  const char* name;
  const char* type;
  int variant;
  Attributes attributes;
};

// The fixture folder as show lists it: KTF00.MEK is too short to be shown.
const Shown FolderListing[] = {
    {"FRM00.MEK", "FIREMOTH", 1, {1, 1, 0, 1, 1}},
    {"HLB00.MEK", "HELLBRINGER", 1, {258, 4, 3, 20, 9}},
    {"MDG9X.MEK", "MAD DOG", 10, {-32768, 6, 0, 12, 9}},
    {"nva01.mek", "NOVA", 2, {50, 5, 5, 16, 9}},
    {"STM00.MEK", "STORM CROW", 1, {60, 6, 0, 12, 9}},
    {"TBR00.MEK", "TIMBER WOLF", 1, {75, 5, 0, 15, 9}},
    {"WHK02.MEK", "WARHAWK", 3, {300, 255, 0, 1, 1}},
    {"ZZZ00.MEK", "(NONE)", 1, {45, 7, 0, 10, 9}},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cells of a table line: runs of text parted by two or more blanks.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find("  ", at);
    if (end == std::string::npos) end = line.size();
    cells.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(' ', end);
    if (at == std::string::npos) break;
  }
  return cells;
}

std::vector<std::string> ExpectedCells(const std::string& file, const Shown& shown) {
  const Attributes& a = shown.attributes;
  return {file, shown.type, std::to_string(shown.variant), std::to_string(a.maxWeight), std::to_string(a.speed),
          std::to_string(a.jumpCapacity), std::to_string(a.heatSinks), std::to_string(a.headArmor)};
}

class ShowTest : public CliTest {};

TEST_F(ShowTest, TheTableHoldsEveryVariantInNameOrder) {
  const DiskState before = Disk();
  const Result result = Run({"show", Path("mek")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "tonnager: " + Path("mek/KTF00.MEK") + ": too short for a variant file: 24 bytes, at least 25 needed\n");
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), std::size(FolderListing) + 1);
  EXPECT_EQ(Cells(lines[0]), (std::vector<std::string>{"FILE", "TYPE", "VARIANT", "MAX WEIGHT", "SPEED",
                                                       "JUMP CAPACITY", "HEAT SINKS", "HEAD ARMOR"}));
  for (size_t i = 0; i < std::size(FolderListing); i++) {
    const Shown& shown = FolderListing[i];
    EXPECT_EQ(Cells(lines[i + 1]), ExpectedCells(Path(std::string("mek/") + shown.name), shown));
  }
  EXPECT_EQ(Differences(before, Disk()), "");
}

// Names and types start in the same column on every line, and the numbers
// all end in the same column, so every line is as long as the header.
TEST_F(ShowTest, TheColumnsAreAligned) {
  const std::vector<std::string> lines = Lines(Run({"show", Path("mek")}).out);
  ASSERT_FALSE(lines.empty());
  const size_t typeColumn = lines[0].find("TYPE");
  for (size_t i = 1; i < lines.size(); i++) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(lines[i].size(), lines[0].size());
    EXPECT_EQ(lines[i].find(FolderListing[i - 1].type), typeColumn);
    EXPECT_EQ(lines[i][typeColumn - 1], ' ');
  }
}

std::string FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    group = group << 6 | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

const Json* Member(const Json& object, const char* key) {
  auto found = object.members.find(key);
  return found == object.members.end() ? nullptr : &found->second;
}

void ExpectObject(const Json& object, const std::string& file, const Shown& shown) {
  const Attributes& a = shown.attributes;
  const std::pair<const char*, int> numbers[] = {
      {"variant", shown.variant},         {"max_weight", a.maxWeight}, {"speed", a.speed},
      {"jump_capacity", a.jumpCapacity},  {"heat_sinks", a.heatSinks}, {"head_armor", a.headArmor},
  };
  ASSERT_EQ(object.kind, Json::Kind::Object);
  EXPECT_EQ(object.members.size(), std::size(numbers) + 2);
  const Json* name = Member(object, "file");
  const Json* type = Member(object, "type");
  ASSERT_TRUE(name && type);
  EXPECT_EQ(name->text, file);
  EXPECT_EQ(type->text, shown.type);
  for (const auto& [key, value] : numbers) {
    const Json* number = Member(object, key);
    ASSERT_TRUE(number) << key;
    EXPECT_EQ(number->kind, Json::Kind::Number) << key;
    EXPECT_EQ(number->number, value) << key;
  }
}

TEST_F(ShowTest, JsonReadsBackAsTheSameValues) {
  const Result result = Run({"show", "--json", Path("mek")});
  EXPECT_EQ(result.status, 1);
  Json array;
  std::string error;
  ASSERT_TRUE(ParseJson(result.out, array, error)) << error << "\n" << result.out;
  ASSERT_EQ(array.kind, Json::Kind::Array);
  ASSERT_EQ(array.items.size(), std::size(FolderListing));
  for (size_t i = 0; i < std::size(FolderListing); i++) {
    SCOPED_TRACE(FolderListing[i].name);
    ExpectObject(array.items[i], Path(std::string("mek/") + FolderListing[i].name), FolderListing[i]);
  }
}

// Quotes, backslashes, control characters and bytes that are no UTF-8 in
// a name still give JSON that reads back; the table keeps one line a file.
TEST_F(ShowTest, AnyFileNameGivesValidJsonAndOneTableLine) {
#ifdef _WIN32
  GTEST_SKIP() << "its names hold characters Windows allows in no file name";
#endif
  const std::pair<std::string, std::string> names[] = {
#ifdef _WIN32
      // Windows names hold no quote, backslash, control character or
      // broken UTF-8.
      {"TBR'1 ,;[].MEK", "TBR'1 ,;[].MEK"},
#else
      {"TBR\"1\\.MEK", "TBR\"1\\.MEK"},
      {"TBR\n2\t.MEK", "TBR\n2\t.MEK"},
      {"TBR\xff\xc3(.MEK", "TBR\xEF\xBF\xBD\xEF\xBF\xBD(.MEK"},
#endif
      {"TBR\xc3\xa9\xe2\x82\xac.MEK", "TBR\xc3\xa9\xe2\x82\xac.MEK"},
  };
  for (const auto& [name, readBack] : names) {
    Put("odd/" + name, VariantBytes({75, 5, 0, 15, 9}));
  }
  const Result json = Run({"show", "--json", Path("odd")});
  EXPECT_EQ(json.status, 0) << json.err;
  Json array;
  std::string error;
  ASSERT_TRUE(ParseJson(json.out, array, error)) << error << "\n" << json.out;
  ASSERT_EQ(array.items.size(), std::size(names));
  std::vector<std::string> readNames;
  for (const Json& item : array.items) readNames.push_back(Member(item, "file")->text);
  for (const auto& [name, readBack] : names)
    EXPECT_NE(std::find(readNames.begin(), readNames.end(), Path("odd/" + readBack)), readNames.end()) << readBack;
  // The name that is no UTF-8 comes with its bytes, which give it back.
  for (const Json& item : array.items) {
    const Json* bytes = Member(item, "file_bytes");
    const bool utf8 = Member(item, "file")->text.find("\xEF\xBF\xBD") == std::string::npos;
    ASSERT_EQ(bytes == nullptr, utf8) << Member(item, "file")->text;
    if (bytes != nullptr) {
      EXPECT_EQ(FromBase64(bytes->text), Path("odd/TBR\xff\xc3(.MEK"));
    }
  }

  EXPECT_EQ(Lines(Run({"show", Path("odd")}).out).size(), std::size(names) + 1);
}

// Every name given gets its row, whether or not another name given leads
// to the same file: a link, a hard link, the same name twice.
TEST_F(ShowTest, EveryNameOfOneFileGetsItsRow) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links";
#endif
  fs::create_directories(Drive() / "links");
  fs::create_symlink("../mek/TBR00.MEK", Drive() / "links/TBR00.MEK");
  fs::create_hard_link(Drive() / "mek/TBR00.MEK", Drive() / "links/tbr00.mek");
  const std::vector<std::string> names = {"mek/TBR00.MEK", "links/TBR00.MEK", "links/tbr00.mek", "mek/TBR00.MEK"};
  std::vector<std::string> args = {"show"};
  for (const std::string& name : names) args.push_back(Path(name));
  const Result result = Run(args);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), names.size() + 1) << result.out;
  for (size_t i = 0; i < names.size(); i++) EXPECT_EQ(Cells(lines[i + 1]), ExpectedCells(Path(names[i]), FolderListing[5]));
}

TEST_F(ShowTest, FilesThatCannotBeShownAreNamedAndTheOthersStillShown) {
#ifdef _WIN32
  GTEST_SKIP() << "a drive letter names the host's own drive on Windows";
#endif
  const Result result = Run({"show", "--json", Path("mek/GON00.MEK"), Path("mek/notes.txt"), Path("empty"),
                             Path("mek/TBR00.MEK"), Path("mek/KTF00.MEK")});
  EXPECT_EQ(result.status, 1);
  const std::vector<std::string> problems = Lines(result.err);
  ASSERT_EQ(problems.size(), 4u) << result.err;
  EXPECT_EQ(problems[0], "tonnager: " + Path("mek/GON00.MEK") + ": no such file or directory");
  EXPECT_EQ(problems[1], "tonnager: " + Path("mek/notes.txt") + ": not a .MEK file");
  EXPECT_EQ(problems[2], "tonnager: " + Path("empty") + ": no such file or directory");
  EXPECT_NE(problems[3].find("KTF00.MEK: too short"), std::string::npos);
  // A DOS path is the file of the editor's drive C:, here the current folder.
  EXPECT_EQ(Run({"show", "C:\\MECH2\\MEK\\TBR00.MEK"}).err, "tonnager: C:\\MECH2\\MEK\\TBR00.MEK: no such folder\n");
  Json array;
  std::string error;
  ASSERT_TRUE(ParseJson(result.out, array, error)) << error;
  ASSERT_EQ(array.items.size(), 1u);
  ExpectObject(array.items[0], Path("mek/TBR00.MEK"), FolderListing[5]);
}

// The listing's own kinds: a link to a variant is its file, shown once
// beside it; a FIFO, a folder and a dangling link of a .MEK name are left
// out, and the FIFO is never opened (a read-only open would not block, but
// a writer waiting on it would be let through).
TEST_F(ShowTest, AListingShowsPlainFilesAndLinksToThemOnly) {
  if (!support::HasFifos) GTEST_SKIP() << support::NoFifos << ", and wine makes no symbolic links";
  const std::filesystem::path folder = Drive() / "kinds";
  std::filesystem::create_directories(folder / "DIR00.MEK");
  Put("kinds/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
  Put("kinds/sub/HLB00.MEK", VariantBytes({60, 4, 3, 20, 9}));
  std::filesystem::create_symlink(folder / "TBR00.MEK", folder / "ALIAS.MEK");
  std::filesystem::create_symlink("sub/HLB00.MEK", folder / "HLB00.MEK");
  std::filesystem::create_symlink(folder / "GONE.MEK", folder / "DANGLE.MEK");
  ASSERT_TRUE(support::MakeFifo(folder / "PIPE.MEK"));
  const Result result = Run({"show", "--json", Path("kinds"), Path("kinds/TBR00.MEK")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  Json array;
  std::string error;
  ASSERT_TRUE(ParseJson(result.out, array, error)) << error << "\n" << result.out;
  std::vector<std::string> files;
  for (const Json& item : array.items) files.push_back(Member(item, "file")->text);
  // Every name gets its row, also a second name of one file.
  EXPECT_EQ(files, (std::vector<std::string>{Path("kinds/ALIAS.MEK"), Path("kinds/HLB00.MEK"),
                                             Path("kinds/TBR00.MEK"), Path("kinds/TBR00.MEK")}));
}

TEST_F(ShowTest, AFolderWithoutVariantsGivesAnEmptyArray) {
  std::filesystem::create_directories(Drive() / "empty");
  const Result result = Run({"show", "--json", Path("empty")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "[]\n");
  EXPECT_EQ(result.err, "tonnager: " + Path("empty") + ": the folder holds no .MEK file\n");
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

// With no path, show takes the files the editor's picker lists in its
// folder, by the names the picker gives them: no name longer than DOS
// takes, one file of two names that differ only in case, and a link that
// stays inside C:.
TEST_F(ShowTest, WithoutAPathTheFilesAreThoseOfThePicker) {
#ifdef _WIN32
  GTEST_SKIP() << "wine makes no symbolic links";
#endif
  Put("PICK/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
  Put("PICK/tbr00.mek", VariantBytes({1, 1, 1, 1, 1}));
  Put("PICK/TIMBERWOLF.MEK", VariantBytes({75, 5, 0, 15, 9}));
  Put("PICK/TBR 01.MEK", VariantBytes({75, 5, 0, 15, 9}));
  Put("OTHER/NVA01.MEK", VariantBytes({50, 5, 5, 16, 9}));
  fs::create_symlink("../OTHER/NVA01.MEK", Drive() / "PICK/NVA01.MEK");
  const fs::path drive = Drive();
  std::ostringstream out, err;
  const int status = cli::RunVariantCommand({"show"}, out, err, [drive](const std::vector<std::string>&, std::ostream&) {
    cli::EditorDrives editor;
    editor.setup.drives = {{'C', drive}};
    editor.setup.initialVariantPath = "C:\\PICK\\";
    return editor;
  });
  EXPECT_EQ(status, 0) << err.str();
  const std::vector<std::string> lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 3u) << out.str();
  EXPECT_EQ(Cells(lines[1]), ExpectedCells("C:\\PICK\\NVA01.MEK", FolderListing[3]));
  EXPECT_EQ(Cells(lines[2]), ExpectedCells("C:\\PICK\\TBR00.MEK", FolderListing[5]));
  EXPECT_EQ(err.str(), "tonnager: the editor's folder C:\\PICK\\ is " + (fs::canonical(drive) / "PICK").string() + "\n");
}

// With no path, the folder is the one the editor's start-up takes: the
// first line of TONNAGER.INI, the editor's own default when that file
// cannot be read (an empty one), the host's folder when there is none.
TEST_F(ShowTest, WithoutAPathTheFolderIsTheOneTonnagerIniGivesTheEditor) {
  Put("MINE/DRW00.MEK", VariantBytes({100, 3, 0, 20, 9}));
  Put("MECH2/MEK/TBR00.MEK", VariantBytes({75, 5, 0, 15, 9}));
  Put("PICK/NVA01.MEK", VariantBytes({50, 5, 5, 16, 9}));
  struct Case {
    const char* ini;  // nullptr for none
    const char* firstFile;
  };
  const Case cases[] = {
      {"C:\\MINE\\\r\nC:\\PICK\\\r\n", "C:\\MINE\\DRW00.MEK"},
      {"", "C:\\MECH2\\MEK\\TBR00.MEK"},
      {nullptr, "C:\\PICK\\NVA01.MEK"},
  };
  const fs::path drive = Drive(), settings = folder / "settings";
  fs::create_directories(settings);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini == nullptr ? "no TONNAGER.INI" : c.ini);
    fs::remove(settings / "TONNAGER.INI");
    if (c.ini != nullptr) Write("settings/TONNAGER.INI", c.ini);
    std::ostringstream out, err;
    const int status = cli::RunVariantCommand({"show"}, out, err, [&](const std::vector<std::string>&, std::ostream&) {
      cli::EditorDrives editor;
      editor.setup.drives = {{'C', drive}};
      editor.setup.programFiles = {{"TONNAGER.INI", {settings}}};
      editor.setup.initialVariantPath = "C:\\PICK\\";
      return editor;
    });
    EXPECT_EQ(status, 0) << err.str();
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_EQ(Cells(lines[1]).front(), c.firstFile);
  }
}

}  // namespace
}  // namespace cli_test
