// Shared argument helpers of the command-line tool.
#include "cli/args.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "game/settings.h"

namespace tatayoko::cli {
namespace {

bool Contains(std::initializer_list<std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& words,
                     std::initializer_list<std::string_view> valueOptions,
                     std::initializer_list<std::string_view> flags) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() < 2 || word.compare(0, 2, "--") != 0 || word == "--") {
      if (word.size() > 1 && word[0] == '-' && word != "-")
        throw UsageError("unknown option " + Quoted(word));
      positionals_.push_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    if (name == "--help" || Contains(flags, name)) {
      if (equals != std::string::npos)
        throw UsageError(name + " takes no value");
      flags_[name] = true;
      continue;
    }
    if (!Contains(valueOptions, name))
      throw UsageError("unknown option " + Quoted(name));
    if (values_.count(name) != 0)
      throw UsageError(name + " is given twice");
    if (equals != std::string::npos) {
      values_[name] = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      values_[name] = words[++i];
    } else {
      throw UsageError(name + " needs a value");
    }
  }
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  const auto it = values_.find(std::string(name));
  if (it == values_.end())
    return std::nullopt;
  return it->second;
}

std::string Arguments::Required(std::string_view name) const {
  const auto value = Value(name);
  if (!value)
    throw UsageError("missing " + std::string(name));
  return *value;
}

void Arguments::ExpectPositionals(std::size_t low, std::size_t high, std::string_view names) const {
  const std::size_t n = positionals_.size();
  if (n > high)
    throw UsageError("unexpected argument " + Quoted(positionals_[high]));
  if (n < low)
    throw UsageError("missing argument: expected " + std::string(names));
}

long long ParseNumber(const std::string& text, std::string_view what, long long low,
                      long long high) {
  long long value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  const bool digits = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) != 0);
  if (!digits || ec != std::errc() || end != last || value < low || value > high) {
    throw UsageError(std::string(what) + ": " + Quoted(text) + " is not a number from " +
                     std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

std::uint64_t ParseSeed(const std::string& text, std::string_view what) {
  std::uint64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last)
    throw UsageError(std::string(what) + ": " + Quoted(text) + " is not a whole number from 0 to " +
                     std::to_string(UINT64_MAX));
  return value;
}

int ParseRule(const std::string& text, std::string_view what) {
  if (text == "fixed")
    return kFixedRule;
  if (text == "free")
    return kFreeRule;
  throw UsageError(std::string(what) + ": " + Quoted(text) + " is neither 'fixed' nor 'free'");
}

std::array<int, 3> ParseColors(const std::string& text, std::string_view what) {
  if (text == "red-blue")
    return {0, kRedDomino, kBlueDomino};
  if (text == "brown")
    return {0, kBrownDomino, kBrownDomino};
  throw UsageError(std::string(what) + ": " + Quoted(text) + " is neither 'red-blue' nor 'brown'");
}

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return ".";
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(exe, error);
  return (error ? exe : resolved).parent_path().string();
}

std::string DefaultBoardFile() {
  std::string folder = ProgramFolder();
  if (folder.empty() || folder.back() != '/')
    folder.push_back('/');
  return folder + kBoardFileName;
}

BoardLibrary LoadLibrary(const std::string& path) {
  const BoardFileResult result = ReadBoardFile(path);
  if (!result.ok())
    throw FileError(result.error->Text());
  return *result.library;
}

int ParseBoardNumber(const std::string& text, const BoardLibrary& library) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool number = !text.empty() && ec == std::errc() && end == text.data() + text.size();
  if (!number || value < 1 || value > library.BoardCount) {
    const std::string boards =
        library.BoardCount == 1 ? "1 board" : std::to_string(library.BoardCount) + " boards";
    throw UsageError("board " + Quoted(text) + " is not in the file (it has " + boards + ")");
  }
  return static_cast<int>(value);
}

GameState StateForBoard(const BoardLibrary& library, int boardNo) {
  GameState state;
  state.BoardNo = boardNo;
  state.BoardWidth = library.BoardWidths[boardNo];
  state.BoardHeight = library.BoardHeights[boardNo];
  for (int x = 1; x <= state.BoardWidth; ++x) {
    for (int y = 1; y <= state.BoardHeight; ++y)
      state.Board(x, y) = library.BoardCells[boardNo](x, y);
  }
  return state;
}

}  // namespace tatayoko::cli
