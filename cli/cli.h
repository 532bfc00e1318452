// `tonnager show` and `tonnager set`: the five attributes of variant files
// read and changed from the command line, without the editor's screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editor/variantformat.h"
#include "pc/machine.h"

namespace cli {

// True when args (without the program name) ask for show or set, after
// any of the editor's --drive and --dosbox options.
bool IsVariantCommand(const std::vector<std::string>& args);

// The drives and the start folder as the editor would have them, for DOS
// paths and for the editor's own folder when no path is given.
struct EditorDrives {
  pc::RunSetup setup;    // as the editor's run takes it from the host
  std::string problem;   // what is wrong with the options given
};
// Asked when a DOS path or no path is given, or any of the editor's
// options (--drive X=DIR, --dosbox FILE, as options holds them, each with
// its value); it may report on err.
using EditorDrivesSource =
    std::function<EditorDrives(const std::vector<std::string>& options, std::ostream& err)>;

// Runs show or set; the result is the exit status: 0 all went well, 1 some
// file failed, 2 the command line was wrong. A path with a drive letter
// ("C:\MECH2\MEK\TBR03.MEK") is a DOS path of the editor's drives; no path
// stands for the folder the editor would open.
int RunVariantCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const EditorDrivesSource& editorDrives = {});

// The two commands as `tonnager --help` lists them.
extern const char* const CommandsUsage;

// ---- The command line's reader -----------------------------------------

// One --attribute N: N alone sets the value, +N and -N step from the value
// the file holds.
struct AttributeChange {
  bool given = false;
  bool relative = false;
  int32_t amount = 0;
};

enum class CommandKind { Show, Set };

struct CommandRequest {
  CommandKind kind = CommandKind::Show;
  bool help = false;
  bool json = false;
  bool dryRun = false;
  bool quiet = false;  // set prints nothing but its errors
  AttributeChange changes[VariantAttributeCount + 1];  // attributes 1-5
  std::vector<std::string> paths;
  std::vector<std::string> editorOptions;  // --drive and --dosbox, each with its value
  std::string editorFolder;  // with no path, the folder the editor opens (a DOS path)
};

// Fills request from args (the first is "show" or "set"); the result is
// empty when the command line is good, else what is wrong with it.
std::string ReadCommandLine(const std::vector<std::string>& args, CommandRequest& request);

// The attribute's name in messages ("max weight") and its option
// ("--max-weight").
const char* AttributeName(int16_t attribute);
std::string AttributeOption(int16_t attribute);

}  // namespace cli
