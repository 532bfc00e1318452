// The folder the editor starts in when C: is given by an option or a setting,
// or is the start folder: the nearest MECH2\MEK holding .MEK files up to
// three folders below C:, said on standard error; TONNAGER.INI still wins.
#include <string>
#include <vector>

#include "program_support.h"
#include "support/pictures.h"

namespace fault {
namespace {

class VariantFolderBelowC : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Start());
    fs::create_directories(Settings());
    fs::copy_file(support::BuiltSpriteFile(), Start() / "TONNAGER.GF");
  }
  fs::path Start() const { return folder / "start"; }
  fs::path Home() const { return folder / "home"; }
#ifdef _WIN32
  fs::path ConfigHome() const { return Home() / "AppData"; }
  fs::path Settings() const { return ConfigHome() / "Tonnager"; }
  std::string ConfigVariable() const { return "APPDATA=" + ConfigHome().string(); }
#else
  fs::path ConfigHome() const { return Home() / ".config"; }
  fs::path Settings() const { return ConfigHome() / "tonnager"; }
  std::string ConfigVariable() const { return "XDG_CONFIG_HOME=" + ConfigHome().string(); }
#endif
  // A host path as the program prints it.
  std::string Shown(const std::string& relative) const { return (folder / relative).make_preferred().string(); }
  void Put(const fs::path& relative, const std::string& bytes) const {
    support::WriteFileBytes(folder / relative, bytes);
  }

  // Runs the script headless in Start() with HOME and the settings folder
  // of the test, without any emulator's configuration.
  Outcome Run(const std::string& script, std::vector<std::string> args = {}) const {
    support::WriteFileBytes(folder / "script.txt", script);
    args.insert(args.begin(), {"--headless", "--script", (folder / "script.txt").string()});
    return RunCommand(args);
  }
  Outcome RunCommand(const std::vector<std::string>& args) const {
    const support::ProgramRun run =
        support::RunProgram(support::BuiltProgram(), args, Start(), 60, folder / "out.txt", folder / "err.txt",
                            "/dev/null",
                            {"HOME=" + Home().string(), ConfigVariable()});
    return {run.exited ? run.status : -1, run.timedOut, run.err};
  }
  std::string Out() const { return support::ReadFileBytes(folder / "out.txt"); }

  // The path the load's dialog offers, and the names its picker lists.
  std::string LoadScript() const {
    return "key Space\nkey L\ntext " + (folder / "path.txt").string() + "\nkey Y\ntext " +
           (folder / "list.txt").string() + "\nkey Esc\nkey Esc\nkey Q\nkey Y\nkey Space\n";
  }
  std::string Offered() const { return support::ReadFileBytes(folder / "path.txt"); }
  std::string Listed() const { return support::ReadFileBytes(folder / "list.txt"); }

  support::ScratchFolder scratch;
  const fs::path& folder = scratch.path();
};

TEST_F(VariantFolderBelowC, TheEditorStartsInTheNearestVariantFolderBelowAGivenC) {
  const struct {
    const char* what;
    std::vector<std::string> files;  // below the test's folder
    std::string settings;            // tonnager.conf
    std::vector<std::string> args;
    const char* offered;  // the load's path
    const char* listed;   // a name its picker lists
    std::string said;     // on standard error, "" for nothing
  } cases[] = {
      {"--drive C= with the game two folders down",
       {"dos/GAMES/SIM/MECH2/MEK/TBR00.MEK"}, "", {"--drive", "C=" + Shown("dos")},
       " -> C:\\GAMES\\SIM\\MECH2\\MEK\\ ", "TBR00.MEK",
       "tonnager: drive C: is " + Shown("dos") +
           " (--drive C=); the variants are in C:\\GAMES\\SIM\\MECH2\\MEK\\ (" +
           Shown("dos/GAMES/SIM/MECH2/MEK") + "), found below C:, where the editor starts\n"},
      {"the drive C setting with the game three folders down",
       {"dos/A/B/C/MECH2/MEK/NVA01.MEK", "dos/A/B/C/D/MECH2/MEK/MDG02.MEK"}, "# mine\ndrive C = " +
           Shown("dos") + "\n", {},
       " -> C:\\A\\B\\C\\MECH2\\MEK\\ ", "NVA01.MEK",
       "tonnager: drive C: is " + Shown("dos") + " (line 2 of " +
           (Settings() / "tonnager.conf").make_preferred().string() +
           "); the variants are in C:\\A\\B\\C\\MECH2\\MEK\\ (" + Shown("dos/A/B/C/MECH2/MEK") +
           "), found below C:, where the editor starts\n"},
      {"the option over the setting, the nearest folder first, a MEK without .MEK files passed over",
       {"mine/MECH2/MEK/README.TXT", "mine/X/MECH2/MEK/TBR00.MEK", "mine/B/Y/MECH2/MEK/NVA01.MEK",
        "dos/MECH2/MEK/MDG02.MEK"},
       "drive C = " + Shown("dos") + "\n", {"--drive", "C=" + Shown("mine")},
       " -> C:\\X\\MECH2\\MEK\\ ", "TBR00.MEK",
       "tonnager: drive C: is " + Shown("mine") + " (--drive C=); the variants are in "
           "C:\\X\\MECH2\\MEK\\ (" + Shown("mine/X/MECH2/MEK") +
           "), found below C:, where the editor starts\n"},
      {"the start folder as C: with the game a folder down",
       {"start/GAMES/MECH2/MEK/MDG02.MEK"}, "", {},
       " -> C:\\GAMES\\MECH2\\MEK\\ ", "MDG02.MEK",
       "tonnager: drive C: is the start folder " + Shown("start") +
           "; the variants are in C:\\GAMES\\MECH2\\MEK\\ (" + Shown("start/GAMES/MECH2/MEK") +
           "), found below C:, where the editor starts\n"},
      {"a C: given that holds .MEK files itself, and no MECH2\\MEK",
       {"mine/NVA01.MEK", "mine/GAMES/README.TXT"}, "", {"--drive", "C=" + Shown("mine")},
       " -> C:\\ ", "NVA01.MEK",
       "tonnager: drive C: is " + Shown("mine") + " (--drive C=); the variants are in C:\\ (" + Shown("mine") +
           "), in C: itself, where the editor starts\n"},
      {"the variants at C:\\MECH2\\MEK\\ and deeper too, silently",
       {"dos/MECH2/MEK/TBR00.MEK", "dos/GAMES/MECH2/MEK/NVA01.MEK"}, "", {"--drive", "C=" + Shown("dos")},
       " -> C:\\MECH2\\MEK\\ ", "TBR00.MEK", ""},
      {"the game four folders down, too deep, silently in a scripted run",
       {"dos/A/B/C/D/MECH2/MEK/TBR00.MEK"}, "", {"--drive", "C=" + Shown("dos")},
       " -> C:\\MECH2\\MEK\\ ", "", ""},
      {"a folder name DOS cannot spell is not walked",
       {"dos/Long game folder/MECH2/MEK/TBR00.MEK"}, "", {"--drive", "C=" + Shown("dos")},
       " -> C:\\MECH2\\MEK\\ ", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scratch.Empty();
    SetUp();
    for (const std::string& file : c.files) Put(file, VariantBytes(75, 5, 3, 12, 9));
    if (!c.settings.empty()) support::WriteFileBytes(Settings() / "tonnager.conf", c.settings);
    const Outcome o = Run(LoadScript(), c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, c.said);
    EXPECT_NE(Offered().find(c.offered), std::string::npos) << Offered();
    if (*c.listed != '\0') {
      EXPECT_NE(Listed().find(c.listed), std::string::npos) << Listed();
    } else {
      EXPECT_NE(Listed().find("*** FILE ERROR ***"), std::string::npos) << Listed();
    }
  }
}

TEST_F(VariantFolderBelowC, TonnagerIniStillNamesTheFolderAndShowListsTheFolderFound) {
  Put("dos/GAMES/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  Put("dos/MINE/NVA01.MEK", VariantBytes(40, 8, 2, 10, 6));

  support::WriteFileBytes(Settings() / "tonnager.conf", "drive C = " + (folder / "dos").string() + "\n");
  const Outcome listed = RunCommand({"show"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Named as the editor's picker names it.
  EXPECT_NE(Out().find("C:\\GAMES\\MECH2\\MEK\\TBR00.MEK  TIMBER WOLF"), std::string::npos) << Out();

  for (const fs::path& ini : {Start() / "TONNAGER.INI", Settings() / "TONNAGER.INI"}) {
    SCOPED_TRACE(ini.string());
    support::WriteFileBytes(ini, "C:\\MINE\\\r\n");
    const Outcome o = Run(LoadScript());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(Offered().find(" -> C:\\MINE\\ "), std::string::npos) << Offered();
    EXPECT_NE(Listed().find("NVA01.MEK"), std::string::npos) << Listed();
    EXPECT_NE(o.err.find("found below C:, but TONNAGER.INI names the folder the editor starts in\n"),
              std::string::npos)
        << o.err;
    fs::remove(ini);
  }
}

}  // namespace
}  // namespace fault
