// The two commands, each given a good command line.
#pragma once

#include <ostream>

#include "cli/cli.h"

namespace cli {

int RunShow(const CommandRequest& request, std::ostream& out, std::ostream& err);
int RunSet(const CommandRequest& request, std::ostream& out, std::ostream& err);

}  // namespace cli
