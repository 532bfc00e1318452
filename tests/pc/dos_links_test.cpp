// Links in a drive's folder: followed while they stay inside the drive,
// refused (a failing open, a name the search does not list) once they
// would lead out of it, whichever way they point. On Windows the links are
// symbolic links and junctions, made where the system can make them (wine
// makes neither, and shows the Unix links under its drives as what they
// point to).
#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "support/system.h"

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// A symbolic link as Windows makes it, for a folder when the target is one.
bool MakeSymbolicLink(const fs::path& link, const fs::path& target) {
  std::error_code error;
  const bool folder = fs::is_directory(target.is_absolute() ? target : link.parent_path() / target, error);
  const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  fs::path spelled = target;
  CreateSymbolicLinkW(link.wstring().c_str(), spelled.make_preferred().wstring().c_str(), flags);
  const DWORD attributes = GetFileAttributesW(link.wstring().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A junction (a mount point) at link, an empty folder made for it, to the
// full path target.
bool MakeJunction(const fs::path& link, const fs::path& target) {
  fs::create_directories(link);
  const std::wstring substitute = L"\\??\\" + target.wstring(), print = target.wstring();
  const size_t names = (substitute.size() + print.size() + 2) * sizeof(wchar_t);
  std::vector<char> data(16 + names, 0);
  auto put16 = [&](size_t offset, size_t value) {
    const uint16_t word = static_cast<uint16_t>(value);
    std::memcpy(data.data() + offset, &word, sizeof word);
  };
  const uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(data.data(), &tag, sizeof tag);
  put16(4, data.size() - 8);
  put16(10, substitute.size() * sizeof(wchar_t));
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));
  put16(14, print.size() * sizeof(wchar_t));
  std::memcpy(data.data() + 16, substitute.data(), substitute.size() * sizeof(wchar_t));
  std::memcpy(data.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.data(), print.size() * sizeof(wchar_t));
  const HANDLE handle = CreateFileW(link.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD unused = 0;
  const bool made = handle != INVALID_HANDLE_VALUE &&
                    DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, data.data(), static_cast<DWORD>(data.size()),
                                    nullptr, 0, &unused, nullptr);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return made;
}
#endif

class DosLinkTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    if (!support::MakesLinks()) GTEST_SKIP() << support::NoLinks;
#ifdef _WIN32
    if (!MakeSymbolicLink(root / "probe", "c")) GTEST_SKIP() << "this system makes no symbolic links";
    fs::remove(root / "probe");
#endif
    Write("c/MECH2/MEK/TBR00.MEK", "inside");
    Write("d/GAMES/NVA01.MEK", "on d");
    victim = Write("outside/VICTIM.MEK", "victim");
    pc::SetCurrentFolder(root / "c");
    pc::MapDrive('D', root / "d");
  }

  void Link(const fs::path& relative, const fs::path& target) {
    fs::create_directories((root / relative).parent_path());
#ifdef _WIN32
    ASSERT_TRUE(MakeSymbolicLink(root / relative, target)) << relative;
#else
    fs::create_symlink(target, root / relative);
#endif
  }

  // The bytes OpenFile gives for the name, or "" with the handler called.
  std::string Opened(const std::string& dosName, FileMode mode) {
    handlerCalls = 0;
    Arm(CountingHandler);
    OpenFile(dosName, 1, mode);
    if (handlerCalls > 0) {
      Disarm();
      return {};
    }
    std::string bytes = ReadLine(1);
    if (mode == FileMode::ByteAccess) {
      SeekFile(1, 1);
      WriteBytes(1, "W");
    }
    CloseFile(1);
    Disarm();
    return bytes;
  }

  fs::path victim;
};

TEST_F(DosLinkTest, LinksLeadingOutOfTheDriveNeitherOpenNorWrite) {
  Link("c/LINKS/FRM00.MEK", "../../outside/VICTIM.MEK");
  Link("c/LINKS/ABS00.MEK", victim);
  Link("c/OUT", "../outside");
  Link("c/LINKS/UPUP", "../..");
  Link("d/ROOT", "/");
  Link("c/LOOP", "LOOP");
  Link("c/LINKS/HOP.MEK", "FRM00.MEK");  // inside, to a link that leads out
  const std::string outsideFromRoot = fs::relative(victim, "/").string();
  std::string throughRoot = "D:\\ROOT";
  for (const fs::path& part : fs::path(outsideFromRoot)) throughRoot += "\\" + part.string();
  for (const std::string& name :
       {std::string("C:\\LINKS\\FRM00.MEK"), std::string("C:\\LINKS\\ABS00.MEK"), std::string("C:\\OUT\\VICTIM.MEK"),
        std::string("LINKS\\UPUP\\OUTSIDE\\VICTIM.MEK"), throughRoot, std::string("C:\\LOOP"),
        std::string("C:\\LINKS\\HOP.MEK")}) {
    for (FileMode mode : {FileMode::ByteAccessReadOnly, FileMode::ByteAccess, FileMode::LineRead}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Opened(name, mode), "");
      EXPECT_EQ(handlerCalls, 1);
      EXPECT_EQ(LastFileError(), 2) << "a refused name is a file not found";
    }
  }
  EXPECT_EQ(Read("outside/VICTIM.MEK"), "victim");
}

TEST_F(DosLinkTest, LinksThatStayInsideAreFollowed) {
  Link("c/LINKS/IN.MEK", "../MECH2/MEK/TBR00.MEK");
  Link("c/LINKS/ABSIN.MEK", fs::canonical(root / "c") / "MECH2/MEK/TBR00.MEK");
  Link("c/MEKLINK", "MECH2/MEK");
  Link("c/LINKS/UP", "..");
  Link("d/CHAIN1", "CHAIN2");
  Link("d/CHAIN2", "GAMES/NVA01.MEK");
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"C:\\LINKS\\IN.MEK", "inside"},      {"C:\\LINKS\\ABSIN.MEK", "inside"},
      {"C:\\MEKLINK\\TBR00.MEK", "inside"}, {"links\\up\\mech2\\mek\\tbr00.mek", "inside"},
      {"D:\\CHAIN1", "on d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Opened(c.name, FileMode::ByteAccessReadOnly), c.bytes);
    EXPECT_EQ(handlerCalls, 0);
  }
  EXPECT_EQ(Listing("C:\\MEKLINK\\*.MEK"), std::vector<std::string>{"TBR00.MEK"});
}

TEST_F(DosLinkTest, ADriveMappedThroughALinkIsItsRealFolder) {
  Link("dlink", "d");
  pc::MapDrive('E', root / "dlink");
  Link("d/GAMES/BACK.MEK", "../../d/GAMES/NVA01.MEK");  // out through the real folder's name
  EXPECT_EQ(Opened("E:\\GAMES\\NVA01.MEK", FileMode::ByteAccessReadOnly), "on d");
  EXPECT_EQ(Opened("E:\\GAMES\\BACK.MEK", FileMode::ByteAccessReadOnly), "");
  EXPECT_EQ(Listing("E:\\GAMES\\*.MEK"), std::vector<std::string>{"NVA01.MEK"});
}

TEST_F(DosLinkTest, TheSearchListsNoLinkThatLeadsOutOrNowhere) {
  Link("c/MECH2/MEK/FRM00.MEK", victim);
  Link("c/MECH2/MEK/GONE0.MEK", "NOSUCH.MEK");
  Link("c/MECH2/MEK/KTF01.MEK", "TBR00.MEK");
  Link("c/OUT", "../outside");
  EXPECT_EQ(Listing("C:\\MECH2\\MEK\\*.MEK"), (std::vector<std::string>{"KTF01.MEK", "TBR00.MEK"}));
  EXPECT_EQ(Listing("C:\\OUT\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(Listing("OUT\\VICTIM.MEK"), std::vector<std::string>{});
}

TEST_F(DosLinkTest, OfNamesDifferingInCaseTheListedOneOpens) {
  if (!KeepsCasesApart()) GTEST_SKIP() << "this file system takes names differing in case for one";
  // TBR03.MEK is a folder and TBR04.MEK a dangling link; the files beside
  // them in lower case are what the listing shows and what opens.
  fs::create_directories(root / "c/MECH2/MEK/TBR03.MEK");
  Write("c/MECH2/MEK/tbr03.mek", "file 03");
  Link("c/MECH2/MEK/TBR04.MEK", "NOSUCH");
  Write("c/MECH2/MEK/tbr04.mek", "file 04");
  Write("c/MECH2/MEK/Tbr05.mek", "second");
  Write("c/MECH2/MEK/TBR05.MEK", "exact");
  EXPECT_EQ(Listing("C:\\MECH2\\MEK\\TBR0?.MEK"), (std::vector<std::string>{"TBR00.MEK", "TBR03.MEK", "TBR04.MEK", "TBR05.MEK"}));
  EXPECT_EQ(Opened("C:\\MECH2\\MEK\\TBR03.MEK", FileMode::ByteAccessReadOnly), "file 03");
  EXPECT_EQ(Opened("C:\\MECH2\\MEK\\TBR04.MEK", FileMode::ByteAccessReadOnly), "file 04");
  EXPECT_EQ(Opened("C:\\MECH2\\MEK\\TBR05.MEK", FileMode::ByteAccessReadOnly), "exact");
}

TEST_F(DosLinkTest, ARefusedOpenOutsideATrapNamesTheReason) {
  Link("c/LINKS/FRM00.MEK", victim);
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(OpenFile("C:\\LINKS\\FRM00.MEK", 1, FileMode::ByteAccess), ProgramEnd);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tonnager: cannot open C:\\LINKS\\FRM00.MEK: the name leads outside its drive\n");
}

#ifdef _WIN32
// Junctions, the links any Windows user may make, are followed inside the
// drive and refused out of it, like symbolic links.
TEST_F(DosTest, JunctionsLeadOnlyInsideTheDrive) {
  Write("c/MECH2/MEK/TBR00.MEK", "inside");
  Write("outside/VICTIM.MEK", "victim");
  pc::SetCurrentFolder(root / "c");
  if (!MakeJunction(root / "c/IN", fs::canonical(root / "c/MECH2")) ||
      !MakeJunction(root / "c/OUT", fs::canonical(root / "outside")))
    GTEST_SKIP() << "this system makes no junctions";
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("C:\\IN\\MEK\\TBR00.MEK", 1, FileMode::LineRead);
  ASSERT_EQ(handlerCalls, 0);
  EXPECT_EQ(ReadLine(1), "inside");
  CloseFile(1);
  OpenFile("C:\\OUT\\VICTIM.MEK", 1, FileMode::ByteAccess);
  EXPECT_EQ(handlerCalls, 1);
  EXPECT_EQ(LastFileError(), 2);
  Disarm();
  EXPECT_EQ(Listing("C:\\OUT\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(Read("outside/VICTIM.MEK"), "victim");
}

// A short 8.3 alias that Windows keeps for a long name is not that name:
// the DOS services find names as the folder lists them, as on other hosts.
TEST_F(DosTest, AShortAliasOfALongNameLeadsNowhere) {
  Write("Long Folder Name/TBR00.MEK", "long");
  std::wstring alias(MAX_PATH, L'\0');
  const DWORD length = GetShortPathNameW((root / "Long Folder Name").wstring().c_str(), alias.data(), MAX_PATH);
  alias.resize(length);
  const std::string shortName = fs::path(alias).filename().string();
  if (length == 0 || shortName == "Long Folder Name") GTEST_SKIP() << "this file system keeps no short names";
  handlerCalls = 0;
  Arm(CountingHandler);
  OpenFile("C:\\" + shortName + "\\TBR00.MEK", 1, FileMode::ByteAccessReadOnly);
  EXPECT_EQ(handlerCalls, 1) << shortName;
  EXPECT_EQ(LastFileError(), 3);
  Disarm();
}
#endif

}  // namespace
