// POSIX hosts give the arguments as they are, their shells having
// expanded the wildcards.
#include "host/arguments.h"

namespace host {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::vector<std::string> PathsNamedBy(const std::string& path, std::string&) { return {path}; }

}  // namespace host
