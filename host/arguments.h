// The program's command line as UTF-8 strings, as every host gives it.
#pragma once

#include <string>
#include <vector>

namespace host {

// The arguments after the program's name. On Windows they are taken from
// the wide command line (argv there is in the ANSI code page, which cannot
// spell every name), and standard input, output and error are put in
// binary mode, so that a line ends in LF as on other hosts.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace host
