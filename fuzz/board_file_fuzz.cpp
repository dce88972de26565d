// libFuzzer target for the board file reader: every input must load into a sound library or
// give a located error, the loaded boards must play by the rules, and the input written to a
// file and read as the programs read their board file must give the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/board_input_check.h"

namespace {

// A handful of placements per input keeps the run fast while every board shape the fuzzer
// builds still meets the rules and the computer player.
constexpr int kMovesPerInput = 8;

// One scratch file for the whole run, rewritten for each input and removed at the end.
const std::string& ScratchFile() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                          "/tatayoko-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
      std::perror("board_file_fuzz: cannot make a scratch file");
      std::abort();
    }
    close(fd);
    std::atexit([] { std::remove(ScratchFile().c_str()); });
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string fault = tatayoko::hardening::CheckBoardInput(bytes, kMovesPerInput);
  if (fault.empty())
    fault = tatayoko::hardening::CheckBoardFileInput(bytes, ScratchFile());
  if (!fault.empty()) {
    std::fprintf(stderr, "board input fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
