// POSIX hosts give the arguments as they are.
#include "host/arguments.h"

namespace host {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace host
