// The entry of show and set from the program's command line, and DOS
// paths taken through the editor's drives.
#include <fstream>
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "editor/tonnager.h"
#include "pc/ascii.h"
#include "pc/programfiles.h"

namespace cli {

const char* const CommandsUsage =
    "Variant files from the command line, without the editor's screen:\n"
    "  tonnager show [--json] PATH...\n"
    "  tonnager set [--dry-run] [--max-weight N] [--speed N] [--jump-capacity N]\n"
    "               [--heat-sinks N] [--head-armor N] PATH...\n"
    "PATH is a .MEK file, or a folder that stands for its .MEK files; a DOS path\n"
    "(C:\\GAMES\\MECH2\\MEK) is taken through the editor's drives, and no PATH\n"
    "stands for the folder the editor opens.\n"
    "  show               one line a file: its name, mech type, user variant\n"
    "                     number, max weight, speed, jump capacity, heat sinks\n"
    "                     and head armor\n"
    "  --json             all of them as one JSON array of objects\n"
    "  set                writes the bytes of the attributes named, and no\n"
    "                     others, in place; N sets the value, +N and -N step\n"
    "                     from the value in the file. A value outside the\n"
    "                     editor's limits (max weight 1-300, jump capacity\n"
    "                     0-255, the others 1-255) leaves that file as it was,\n"
    "                     as does a name that gives no known mech type\n"
    "  --dry-run          prints the old and new values and writes nothing\n"
    "For example:\n"
    "  tonnager show\n"
#ifdef _WIN32
    "  tonnager show C:\\DOSGAMES\\MECH2\\MEK\n"
    "  tonnager set --speed +1 --heat-sinks 15 C:\\DOSGAMES\\MECH2\\MEK\\TBR00.MEK\n"
#else
    "  tonnager show ~/dos/c/MECH2/MEK\n"
    "  tonnager set --speed +1 --heat-sinks 15 ~/dos/c/MECH2/MEK/TBR00.MEK\n"
#endif
    "Exit status: 0 all went well, 1 some file failed, 2 bad command line.\n";

namespace {

// The editor's line can be no longer (ReadLine).
constexpr size_t LongestIniLine = 4096;

// On Windows every full host path starts with a drive letter, so there a
// path is always the host's own.
bool IsDosPath(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;
#else
  return path.size() >= 2 && pc::IsAsciiLetter(path[0]) && path[1] == ':';
#endif
}

void MapEditorDrives(const EditorDrivesSource& source, std::ostream& err) {
  const EditorDrives editor = source ? source(err) : EditorDrives{};
  pc::ResetDos();
  pc::MapDrives(editor.drives);
  pc::SetProgramFileFolders(editor.programFiles);
  pc::SetInitialVariantPath(editor.initialVariantPath);
}

// The folder the editor opens: the first line of the TONNAGER.INI it
// reads (at most as long as the editor reads it), else its start folder.
std::string EditorVariantPath() {
  std::filesystem::path ini;
  std::error_code error;
  if (!pc::MapDosPath("TONNAGER.INI", ini) || !std::filesystem::is_regular_file(ini, error))
    return InitialVariantPath(DefaultVariantPath);
  std::ifstream in(ini, std::ios::binary);
  std::string head(LongestIniLine, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (in.bad()) return DefaultVariantPath;
  head.resize(static_cast<size_t>(in.gcount()));
  std::string line = head.substr(0, head.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Each DOS path as the host path the editor's drives give it; no path as
// the editor's folder. Empty, or what cannot be resolved.
std::string ResolveDosPaths(CommandRequest& request, const EditorDrivesSource& source, std::ostream& err) {
  const bool editorFolder = request.paths.empty();
  bool anyDosPath = editorFolder;
  for (const std::string& path : request.paths) anyDosPath = anyDosPath || IsDosPath(path);
  if (!anyDosPath) return {};
  MapEditorDrives(source, err);
  if (editorFolder) request.paths.push_back(EditorVariantPath());
  for (std::string& path : request.paths) {
    if (!IsDosPath(path) && !editorFolder) continue;
    std::filesystem::path host;
    if (!pc::MapDosPath(path, host))
      return path + ": its drive is not mapped (--drive or tonnager.conf), or the path leads out of it";
    if (editorFolder) err << "tonnager: the editor's folder " << path << " is " << host.string() << "\n";
    path = host.string();
  }
  return {};
}

}  // namespace

int RunVariantCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const EditorDrivesSource& editorDrives) {
  CommandRequest request;
  if (std::string problem = ReadCommandLine(args, request); !problem.empty()) {
    err << "tonnager " << (args.empty() ? "" : args[0]) << ": " << problem << "\nTry 'tonnager --help'.\n";
    return 2;
  }
  if (request.help) {
    out << CommandsUsage;
    return 0;
  }
  if (std::string problem = ResolveDosPaths(request, editorDrives, err); !problem.empty()) {
    err << "tonnager " << args[0] << ": " << problem << "\n";
    return 1;
  }
  const int status = request.kind == CommandKind::Show ? RunShow(request, out, err) : RunSet(request, out, err);
  out.flush();
  if (!out) {
    err << "tonnager " << args[0] << ": cannot write the output\n";
    return 1;
  }
  return status;
}

}  // namespace cli
