// The program's command line as UTF-8 strings, as every host gives it, and
// the Windows habits its path arguments follow there.
#pragma once

#include <string>
#include <vector>

namespace host {

// The arguments after the program's name. On Windows they are taken from
// the wide command line (argv there is in the ANSI code page, which cannot
// spell every name) as SplitWindowsCommandLine reads it, and standard
// input, output and error are put in binary mode, so that a line ends in
// LF as on other hosts.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// What a path argument of show or set stands for, its problem (a reason
// for the message about it) when it stands for nothing. The shell of a
// POSIX host has expanded it already; on Windows it is
// WindowsPathsNamedBy.
std::vector<std::string> PathsNamedBy(const std::string& path, std::string& problem);

// The arguments after the program's name on a Windows command line (in
// UTF-8), by the C runtime's rules but one: a quote after a backslash that
// ends an argument ends it, the backslash kept, since no argument of this
// program holds a quote and "C:\Games\" is typed for the folder C:\Games
// (which the rule would read as C:\Games" and the arguments after it).
std::vector<std::string> SplitWindowsCommandLine(const std::string& line);

// A path argument as Windows programs take one: a last name with * or ?
// stands for the names in its folder it matches, ASCII letters in either
// case, sorted as a folder's listing is (none matching is a problem). A
// name that ends in a dot or a space is a problem, since Windows drops
// them and would reach another file, unless the path starts with \\?\,
// where names are taken as they stand.
std::vector<std::string> WindowsPathsNamedBy(const std::string& path, std::string& problem);

}  // namespace host
