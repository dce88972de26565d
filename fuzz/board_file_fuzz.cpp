// libFuzzer target for the board file reader: every input must load into a sound library or
// give a located error, and the loaded boards must play by the rules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/board_input_check.h"

namespace {

// A handful of placements per input keeps the run fast while every board shape the fuzzer
// builds still meets the rules and the computer player.
constexpr int kMovesPerInput = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string fault = tatayoko::hardening::CheckBoardInput(bytes, kMovesPerInput);
  if (!fault.empty()) {
    std::fprintf(stderr, "board input fault: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
