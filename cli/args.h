// Helpers that every subcommand shares: reading its words, checking values, and loading
// the board file and board that it names.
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

// The words after the subcommand: positional arguments and options written "--name value"
// or "--name=value". Every option may appear once, anywhere among the positionals.
class Arguments {
 public:
  // `valueOptions` take a value, `flags` do not; "--help" is always known.
  Arguments(const std::vector<std::string>& words,
            std::initializer_list<std::string_view> valueOptions,
            std::initializer_list<std::string_view> flags = {});

  bool Help() const { return Flag("--help"); }
  bool Flag(std::string_view name) const { return flags_.count(std::string(name)) != 0; }
  std::optional<std::string> Value(std::string_view name) const;
  // The value of an option that must be given.
  std::string Required(std::string_view name) const;

  // Throws unless there are `low` to `high` positionals; `names` spells them for the message.
  void ExpectPositionals(std::size_t low, std::size_t high, std::string_view names) const;
  const std::vector<std::string>& Positionals() const { return positionals_; }

 private:
  std::vector<std::string> positionals_;
  std::map<std::string, std::string> values_;
  std::map<std::string, bool> flags_;
};

// A whole number in decimal from `low` to `high`; `what` names it in the message.
long long ParseNumber(const std::string& text, std::string_view what, long long low,
                      long long high);
std::uint64_t ParseSeed(const std::string& text, std::string_view what);
// "fixed" or "free": the placement rule 0 or 1.
int ParseRule(const std::string& text, std::string_view what);
// "red-blue" or "brown": the domino codes by seat, entry 0 unused.
std::array<int, 3> ParseColors(const std::string& text, std::string_view what);

// The folder of the running program, symbolic links resolved, without a trailing slash.
std::string ProgramFolder();
// The board file beside the program, named as the game names it.
std::string DefaultBoardFile();

// Reads a board file with the game's reader; throws FileError with the reader's text.
BoardLibrary LoadLibrary(const std::string& path);
// A board number of the library; a number outside it is a usage error.
int ParseBoardNumber(const std::string& text, const BoardLibrary& library);
// A game state holding board `boardNo` as it stands in the file, seat 1 to move.
GameState StateForBoard(const BoardLibrary& library, int boardNo);

}  // namespace tatayoko::cli
