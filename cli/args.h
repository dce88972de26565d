// Helpers that every subcommand shares: reading its words, checking values, and loading
// the board file and board that it names. Each kind of value has one parser and one wording
// for its errors, "OPTION takes WHAT, not 'TEXT'", whichever command reads it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/board_file.h"
#include "game/game_state.h"

namespace tatayoko::cli {

// A wrong command line: the message goes to standard error and the tool exits with 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A board file that cannot be read: the reader's "FILE:LINE: message", exit status 1.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An option of a command. `takes` says in the words of the messages what its value must be
// ("a whole number from 1 to 1000"); it is empty for a flag, which takes no value.
struct OptionSpec {
  std::string name;
  std::string takes;
};

// The words after the subcommand: positional arguments and options written "--name value"
// or "--name=value", each option at most once, anywhere among the positionals. "--" ends the
// options: every word after it is positional. A word of a minus and a digit is positional too
// (a negative number, which its parser refuses by name). "--help" or "-h" anywhere before "--"
// asks for help, and then nothing else on the line counts, faults included.
class Arguments {
 public:
  Arguments(const std::vector<std::string>& words, std::vector<OptionSpec> options);

  bool Help() const { return help_; }
  bool Flag(std::string_view name) const;
  std::optional<std::string> Value(std::string_view name) const;
  // The value of an option that must be given.
  std::string Required(std::string_view name) const;

  // Throws unless there are `low` to `high` positionals; `names` spells them for the message.
  void ExpectPositionals(std::size_t low, std::size_t high, std::string_view names) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

 private:
  const OptionSpec* Find(std::string_view name) const;

  std::vector<OptionSpec> options_;
  bool help_ = false;
  std::vector<std::string> positionals_;
  std::map<std::string, std::string, std::less<>> values_;
};

std::string Quoted(std::string_view text);

// Counts: a whole number in decimal digits only, from `low` to `high`.
std::string CountTakes(std::uint64_t low, std::uint64_t high);
std::uint64_t ParseCount(const std::string& text, std::string_view option, std::uint64_t low,
                         std::uint64_t high);

// --threads N: the search threads, 1 to kMaxThreads; 0 (one on each core) when not given.
inline constexpr int kMaxThreads = 256;
int ParseThreads(const Arguments& args);

// Seconds: decimal digits with an optional fraction, from 0 to kMaxSeconds; 0 is no limit.
inline constexpr double kMaxSeconds = 86400;
std::string SecondsTakes();
double ParseSeconds(const std::string& text, std::string_view option);

// One word of a fixed few: "fixed or free", "1, 2, 3 or perfect". Returns its index.
std::string ChoiceTakes(std::initializer_list<std::string_view> choices);
std::size_t ParseChoice(const std::string& text, std::string_view option,
                        std::initializer_list<std::string_view> choices);

// "fixed" or "free": the placement rule 0 or 1.
std::string RuleTakes();
int ParseRule(const std::string& text, std::string_view option);
std::string RuleName(int rule);
// "red-blue" or "brown": the domino codes by seat, entry 0 unused.
std::string ColorsTakes();
std::array<int, 3> ParseColors(const std::string& text, std::string_view option);
// "1" or "2": a seat.
std::string SeatTakes();
int ParseSeat(const std::string& text, std::string_view option);

// The board file beside the program, named as the game names it.
std::string DefaultBoardFile();

// Reads a board file with the game's reader; throws FileError with the reader's text.
BoardLibrary LoadLibrary(const std::string& path);
// A board number of the library ("BOARD takes a board number from 1 to N, not '0'").
int ParseBoardNumber(const std::string& text, const BoardLibrary& library);
// A game state holding board `boardNo` as it stands in the file, seat 1 to move.
GameState StateForBoard(const BoardLibrary& library, int boardNo);

}  // namespace tatayoko::cli
