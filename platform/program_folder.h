// Where the running program lies: the one place that finds the folder the game and the
// command-line tool read their board file from.
#pragma once

#include <string>

namespace tatayoko {

// The folder of the running program, resolved through symbolic links; "." when the system
// does not tell.
std::string RunningProgramFolder();

// `folder` ending in the path separator, so that a file name can follow it.
std::string WithSeparator(std::string folder);

}  // namespace tatayoko
