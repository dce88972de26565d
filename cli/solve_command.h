// `solve`: perfect play on the boards of a board file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tatayoko::cli {

int RunSolve(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

}  // namespace tatayoko::cli
