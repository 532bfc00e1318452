// The entry of show and set from the program's command line, and DOS
// paths taken through the editor's drives.
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/variantfiles.h"
#include "editor/tonnager.h"

namespace cli {

// Takes show or set from the arguments to the exit status. RunVariantCommand reads the command
// line, deals with errors and help, then has PrepareEditorDrives map the editor's drives if the
// request needs them, and only then calls RunShow or RunSet. That order matters because the
// request handed on may hold DOS paths or the editor's folder. Each return of 2 comes before
// either command has started.
const char* const CommandsUsage =
    "Variant files from the command line, without the editor's screen:\n"
    "  tonnager show [--json] [PATH...]\n"
    "  tonnager set [--dry-run] [--quiet] [--max-weight N] [--speed N]\n"
    "               [--jump-capacity N] [--heat-sinks N] [--head-armor N] [PATH...]\n"
    "PATH is a .MEK file, or a folder that stands for its .MEK files; a DOS path\n"
    "(\"C:\\GAMES\\MECH2\\MEK\", quoted, or C:/GAMES/MECH2/MEK) is taken through the\n"
    "editor's drives, a folder as the files its file picker lists there, and no\n"
    "PATH stands for the files it lists in the folder the editor opens.\n"
    "--drive X=DIR and --dosbox FILE, before or after show or set, choose the\n"
    "drives as they do for the editor.\n"
    "  show               one line a file: its name, mech type, user variant\n"
    "                     number, max weight, speed, jump capacity, heat sinks\n"
    "                     and head armor\n"
    "  --json             all of them as one JSON array of objects\n"
    "  set                writes the bytes of the attributes named, and no\n"
    "                     others, in place; N sets the value, +N and -N step\n"
    "                     from the value in the file. A value outside the\n"
    "                     editor's limits (max weight 1-300, jump capacity\n"
    "                     0-255, the others 1-255) leaves that file as it was,\n"
    "                     as does a name that gives no known mech type. A\n"
    "                     line for each file changed gives its name and each\n"
    "                     attribute's old and new value\n"
    "  --dry-run          prints the old and new values and writes nothing\n"
    "  --quiet, -q        prints nothing but what failed\n"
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

std::string MapEditorDrives(const EditorDrivesSource& source, const std::vector<std::string>& options,
                            std::ostream& err) {
  // Without a source, a default EditorDrives stands in. A reported problem returns before the DOS
  // state is reset, so neither call below is made with bad options.
  const EditorDrives editor = source ? source(options, err) : EditorDrives{};
  if (!editor.problem.empty()) return editor.problem;
  pc::ResetDos();
  pc::PrepareMachine(editor.setup);
  return {};
}

// The folder the editor opens, read by the editor's own start-up code.
std::string EditorVariantPath() {
  // This call comes first because it sets the global VariantPath; the "::" tells that variable
  // from the type of the same name in this namespace.
  ReadVariantPathSetting();
  return ::VariantPath;
}

// The editor's drives, for DOS paths and for the editor's folder when no
// path is given; what is wrong with the editor's options given, if any.
std::string PrepareEditorDrives(CommandRequest& request, const EditorDrivesSource& source, std::ostream& err) {
  // Editor options count even when each path is a host path, so that a bad --drive is reported and
  // not passed over. One DOS path among host paths is enough; with none of these the source is not
  // asked.
  bool needed = request.paths.empty() || !request.editorOptions.empty();
  for (const std::string& path : request.paths) needed = needed || IsDosPath(path);
  if (!needed) return {};
  if (std::string problem = MapEditorDrives(source, request.editorOptions, err); !problem.empty()) return problem;
  // Read only after the drives are mapped, as it is a DOS path. It stays empty when paths were
  // given.
  if (request.paths.empty()) request.editorFolder = EditorVariantPath();
  return {};
}

}  // namespace

int RunVariantCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const EditorDrivesSource& editorDrives) {
  CommandRequest request;
  const std::string problem = ReadCommandLine(args, request);
  // kind is Show by default, so a command line without a command word is reported under "show".
  const char* const command = request.kind == CommandKind::Set ? "set" : "show";
  if (!problem.empty()) {
    err << "tonnager " << command << ": " << problem << "\nTry 'tonnager --help'.\n";
    return 2;
  }
  // Help is answered before the drives are prepared, so it works even when they cannot be.
  if (request.help) {
    out << CommandsUsage;
    return 0;
  }
  if (std::string wrong = PrepareEditorDrives(request, editorDrives, err); !wrong.empty()) {
    err << "tonnager " << command << ": " << wrong << "\nTry 'tonnager --help'.\n";
    return 2;
  }
  const int status = request.kind == CommandKind::Show ? RunShow(request, out, err) : RunSet(request, out, err);
  // Flushing first brings a failed write, such as on a full disk, into the stream's state before
  // it is tested. The result is then 1 even if the command returned 0; with set, files may have
  // been changed by then.
  out.flush();
  if (!out) {
    err << "tonnager " << command << ": cannot write the output\n";
    return 1;
  }
  return status;
}

}  // namespace cli
