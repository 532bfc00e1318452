// The entry of show and set from the program's command line.
#include <ostream>

#include "cli/cli.h"
#include "cli/commands.h"

namespace cli {

const char* const CommandsUsage =
    "Variant files from the command line, without the editor's screen:\n"
    "  tonnager show [--json] PATH...\n"
    "  tonnager set [--dry-run] [--max-weight N] [--speed N] [--jump-capacity N]\n"
    "               [--heat-sinks N] [--head-armor N] PATH...\n"
    "PATH is a .MEK file, or a folder that stands for its .MEK files.\n"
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
    "  tonnager show ~/dos/c/MECH2/MEK\n"
    "  tonnager set --speed +1 --heat-sinks 15 ~/dos/c/MECH2/MEK/TBR00.MEK\n"
    "Exit status: 0 all went well, 1 some file failed, 2 bad command line.\n";

namespace {

void PrintUsage(std::ostream& out) { out << CommandsUsage; }

}  // namespace

int RunVariantCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandRequest request;
  if (std::string problem = ReadCommandLine(args, request); !problem.empty()) {
    err << "tonnager " << (args.empty() ? "" : args[0]) << ": " << problem << "\n";
    PrintUsage(err);
    return 2;
  }
  if (request.help) {
    PrintUsage(out);
    return 0;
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
