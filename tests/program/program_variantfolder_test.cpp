// The folder the editor starts in when C: is given by an option or a setting,
// or is the start folder: the nearest MECH2\MEK holding .MEK files up to
// three folders below C:, said on standard error; TONNAGER.INI still wins.
#include <random>
#include <string>
#include <vector>

#include "program_support.h"
#include "support/pictures.h"

namespace fault {
namespace {

// Lays out folder trees in a scratch folder, runs the built program on them, and checks which
// folder the editor starts in, what its picker lists and what standard error says about the
// choice. Run stores the script and passes its options to RunCommand, which starts the program in
// Start() with HOME, the settings folder and XDG_CACHE_HOME pointing into the scratch folder. The
// script from LoadScript saves two text views, which Offered and Listed read back after the run. A
// test that empties the scratch folder has to call SetUp again before it goes on.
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
  // Derived from ConfigHome(), as is the variable below, so the files a test writes and the place
  // the program looks in cannot drift apart.
  fs::path Settings() const { return ConfigHome() / "Tonnager"; }
  std::string ConfigVariable() const { return "APPDATA=" + ConfigHome().string(); }
#else
  fs::path ConfigHome() const { return Home() / ".config"; }
  fs::path Settings() const { return ConfigHome() / "tonnager"; }
  // The variable names the parent folder and the program adds its own: with home/.config here, the
  // settings are read from home/.config/tonnager.
  std::string ConfigVariable() const { return "XDG_CONFIG_HOME=" + ConfigHome().string(); }
#endif
  // A host path as the program prints it.
  std::string Shown(const std::string& relative) const { return (folder / relative).make_preferred().string(); }
  // The path is relative to the scratch folder, not to a drive. The folders on the way, such as
  // dos/GAMES/MECH2/MEK, are not created beforehand, so the write has to make them.
  void Put(const fs::path& relative, const std::string& bytes) const {
    support::WriteFileBytes(folder / relative, bytes);
  }

  // Runs the script headless in Start() with HOME and the settings folder
  // of the test, without any emulator's configuration.
  Outcome Run(const std::string& script, std::vector<std::string> args = {}) const {
    support::WriteFileBytes(folder / "script.txt", script);
    // The script is named by its full path because the program runs in Start(), not in the folder
    // that holds the script.
    args.insert(args.begin(), {"--headless", "--script", (folder / "script.txt").string()});
    return RunCommand(args);
  }
  // Separate from Run so that a command such as "show" can be started without --headless and
  // --script.
  Outcome RunCommand(const std::vector<std::string>& args) const {
    const support::ProgramRun run =
        support::RunProgram(support::BuiltProgram(), args, Start(), 60, folder / "out.txt", folder / "err.txt",
                            "/dev/null",
                            Environment());
    // A run that did not exit by itself gives -1, which no test expects, so it fails the status
    // check. Standard output is not part of the result; Out() reads it from its file.
    return {run.exited ? run.status : -1, run.timedOut, run.err};
  }
  std::vector<std::string> Environment() const {
    std::vector<std::string> environment = {"HOME=" + Home().string(), ConfigVariable(),
                                            "XDG_CACHE_HOME=" + (folder / "cache").string()};
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    return environment;
  }
  std::string Out() const { return support::ReadFileBytes(folder / "out.txt"); }

  // The path the load's dialog offers, and the names its picker lists.
  std::string LoadScript() const {
    // The first view is taken while the dialog still offers its path, the second after Y has
    // accepted it. The same keys lead out again whether the picker or its no-files window is open.
    // Full paths keep the views out of Start(), which is drive C: itself in some cases.
    return "key Space\nkey L\ntext " + (folder / "path.txt").string() + "\nkey Y\ntext " +
           (folder / "list.txt").string() + "\nkey Esc\nkey Esc\nkey Q\nkey Y\nkey Space\n";
  }
  std::string Offered() const { return support::ReadFileBytes(folder / "path.txt"); }
  std::string Listed() const { return support::ReadFileBytes(folder / "list.txt"); }

  support::ScratchFolder scratch;
  // Refers into scratch, so scratch has to be declared first: members are initialised in the order
  // of their declaration.
  const fs::path& folder = scratch.path();
  // Entries of the form NAME=value, read anew at each run. They stay in force until the test
  // clears them.
  std::vector<std::string> extraEnvironment;
};

TEST_F(VariantFolderBelowC, TheEditorStartsInTheNearestVariantFolderBelowAGivenC) {
  // Distance is counted in folders between C: and MECH2. In the case with both option and setting,
  // mine/X is one folder down and mine/B/Y two, so X wins although B comes first by name. A/B/C is
  // three down and still found, A/B/C/D is four and is not.
  const struct {
    const char* what;
    // Each file gets the same variant bytes, README.TXT included, so it is the name alone that
    // keeps a folder with just that file from counting.
    std::vector<std::string> files;  // below the test's folder
    std::string settings;            // tonnager.conf
    std::vector<std::string> args;
    const char* offered;  // the load's path
    const char* listed;   // a name its picker lists
    // Compared with the whole of standard error, so an additional line fails the case as much as a
    // missing one.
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
    // Files of the case before would change the answer: dos/GAMES/SIM from the first case is two
    // folders down and would beat dos/A/B/C of the second. Emptying also removes the folders that
    // SetUp makes, hence the call after it.
    scratch.Empty();
    SetUp();
    for (const std::string& file : c.files) Put(file, VariantBytes(75, 5, 3, 12, 9));
    if (!c.settings.empty()) support::WriteFileBytes(Settings() / "tonnager.conf", c.settings);
    const Outcome o = Run(LoadScript(), c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, c.said);
    EXPECT_NE(Offered().find(c.offered), std::string::npos) << Offered();
    // Where the search finds nothing, the editor still offers C:\MECH2\MEK\. That folder does not
    // exist in those cases, so the no-files window appears in place of names.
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
  // Runs before any TONNAGER.INI exists, so the folder it lists comes from the search alone.
  const Outcome listed = RunCommand({"show"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Named as the editor's picker names it.
  EXPECT_NE(Out().find("C:\\GAMES\\MECH2\\MEK\\TBR00.MEK  TIMBER WOLF"), std::string::npos) << Out();

  // TONNAGER.INI is tried in the start folder and in the settings folder, one at a time. The file
  // is removed at the end of each pass; otherwise the first would still be there to answer for the
  // second.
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

#ifndef _WIN32
// The player's game under DOSBox's C: wins over the start folder's demo
// variants; standard error names each configuration that mounts a C: and
// why the one taken won, and the same again once the answer is remembered.
TEST_F(VariantFolderBelowC, ThePlayersGameUnderDosboxWinsOverTheStartFoldersVariants) {
  // Offered if no DOSBox configuration led to a game: the start folder would then be C: with its
  // own MECH2\MEK.
  Put("start/MECH2/MEK/DRW00.MEK", VariantBytes(100, 3, 0, 20, 9));
  Put("dos/GAMES/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  fs::create_directories(folder / "empty");
  Put("home/.dosbox/dosbox-0.74-3.conf", "[autoexec]\nmount c " + Shown("dos") + "\n");
  Put("home/.config/dosbox/dosbox-staging.conf", "[autoexec]\nmount c " + Shown("empty") + "\n");
  const std::string conf = Shown("home/.dosbox/dosbox-0.74-3.conf");
  // The complete output in its order: the choice made, the number of configurations, one line for
  // each with its reason, and last the start folder that was passed over.
  const std::string said =
      "tonnager: drive C: is " + Shown("dos") + " (line 2 of " + conf +
      " mounts it); the variants are in C:\\GAMES\\MECH2\\MEK\\ (" + Shown("dos/GAMES/MECH2/MEK") +
      "), found below C:, where the editor starts\n"
      "tonnager: 2 DOSBox configurations mount a C:; the one taken won:\n"
      "tonnager:   " + conf + " mounts C: as " + Shown("dos") +
      " (line 2), which holds the variants in C:\\GAMES\\MECH2\\MEK\\\n"
      "tonnager:   " + Shown("home/.config/dosbox/dosbox-staging.conf") + " mounts C: as " + Shown("empty") +
      " (line 2), " + "which holds no MECH2\\MEK folder with .MEK files within 3 folders below it\n"
      "tonnager: the start folder " + Shown("start") +
      " holds MECH2\\MEK too, which counts only when no DOSBox configuration's C: holds the variants\n";
  // Nothing is cleared between the two passes, so the second starts with the answer that the first
  // one stored and has to print the same text.
  for (const char* start : {"first", "remembered"}) {
    SCOPED_TRACE(start);
    const Outcome o = Run(LoadScript());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, said);
    EXPECT_NE(Offered().find(" -> C:\\GAMES\\MECH2\\MEK\\ "), std::string::npos) << Offered();
    EXPECT_NE(Listed().find("TBR00.MEK"), std::string::npos) << Listed();
    // Makes sure the answer really was stored; without that the second pass would merely repeat
    // the search.
    EXPECT_NE(support::ReadFileBytes(folder / "cache/tonnager/variant-folders").find(Shown("dos/GAMES/MECH2/MEK")),
              std::string::npos);
  }

  // Without the game under DOSBox's C:, the demo variants are taken.
  fs::remove_all(folder / "dos/GAMES");
  // The stored answer still names the folder just removed, so this run also shows that a
  // remembered folder is not used once its files are gone.
  const Outcome demo = Run(LoadScript());
  EXPECT_EQ(demo.err, "");
  EXPECT_NE(Listed().find("DRW00.MEK"), std::string::npos) << Listed();
}
#endif

// A search that its bound stops says so, after how much, and never that
// the game is absent; with --drive C= too, and in a scripted run.
TEST_F(VariantFolderBelowC, ASearchStoppedEarlySaysSoNeverThatTheGameIsAbsent) {
  // A C: of a name no earlier run remembered (on Windows the remembered
  // answers stay in %LOCALAPPDATA% between runs).
  const std::string c = "dos" + std::to_string(std::random_device()());
  // With ZZ there are seven names directly below C: and seven more one level down, well over the 8
  // set below.
  for (const char* top : {"A", "B", "C", "D", "E", "F"}) fs::create_directories(folder / c / top / "X");
  // Three folders down is still within reach of a full search, so it is the bound and not the
  // depth that hides the game in the first run.
  Put(c + "/ZZ/ZZ/ZZ/MECH2/MEK/TBR00.MEK", VariantBytes(75, 5, 3, 12, 9));
  extraEnvironment = {"TONNAGER_SEARCH_NAMES=8"};
  const Outcome o = Run(LoadScript(), {"--drive", "C=" + Shown(c)});
  EXPECT_EQ(o.status, 0) << o.err;
  // The expected text ends where the amount begins, so the test does not depend on how much was
  // read.
  EXPECT_NE(o.err.find("tonnager: the search for MECH2\\MEK stopped early, after reading "),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("name a folder nearer the game with --drive C="), std::string::npos) << o.err;
  // "holds no" is how the program words a C: without variants, a claim that an unfinished search
  // cannot support.
  EXPECT_EQ(o.err.find("holds no"), std::string::npos) << o.err;

  extraEnvironment.clear();
  // Same C: and same cache folder as before, now without the bound. Finding the game shows that
  // the stopped search was not remembered as a final answer.
  const Outcome whole = Run(LoadScript(), {"--drive", "C=" + Shown(c)});
  EXPECT_NE(whole.err.find("the variants are in C:\\ZZ\\ZZ\\ZZ\\MECH2\\MEK\\"), std::string::npos) << whole.err;
  EXPECT_EQ(whole.err.find("stopped"), std::string::npos) << whole.err;
}

// Where nothing is found, standard error names the places of the system
// the program runs on, and so does the closing page the settings folder.
TEST_F(VariantFolderBelowC, MessagesAndTheClosingPageNameThisSystemsPlaces) {
#ifdef _WIN32
  const std::string places = "(%LOCALAPPDATA%\\DOSBox, %LOCALAPPDATA%\\DOSBox-X, Program Files\\DOSBox-X)";
  const std::string settings = "%APPDATA%\\Tonnager. Without it:";
#else
  // The asterisks are compared as they stand: the message prints the patterns, not the folders
  // they match.
  const std::string places = "(~/.dosbox, ~/.config/dosbox, ~/.config/dosbox-x, ~/.var/app/*/config, ~/snap/*/current)";
  const std::string settings = "~/.config/tonnager. Without it:";  // where the test's XDG_CONFIG_HOME leads
#endif
  const Outcome shown = RunCommand({"show"});
  EXPECT_NE(shown.err.find("no DOSBox configuration file was found " + places), std::string::npos) << shown.err;
  // Q and Y bring up the closing page, and the view has to be taken before the last Space
  // dismisses it.
  const Outcome closing = Run("key Space\nkey Q\nkey Y\ntext " + (folder / "closing.txt").string() + "\nkey Space\n");
  EXPECT_EQ(closing.status, 0) << closing.err;
  const std::string page = support::ReadFileBytes(folder / "closing.txt");
  // The line break in front requires the settings folder to stand at the start of a row.
  EXPECT_NE(page.find("\n" + settings), std::string::npos) << page;
}

}  // namespace
}  // namespace fault
