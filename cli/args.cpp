// Shared argument helpers of the command-line tool.
#include "cli/args.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "game/game.h"
#include "game/settings.h"
#include "platform/program_folder.h"

namespace tatayoko::cli {
namespace {

// Gives the refusals one shape, such as: --games takes a whole number from 1 to 1000000, not 'x'.
std::string Takes(std::string_view option, const std::string& takes, const std::string& text) {
  return std::string(option) + " takes " + takes + ", not " + Quoted(text);
}

// Compares with the ASCII digits directly, so the locale plays no part and a negative char is
// harmless, which std::isdigit does not promise.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Goes through the words twice, first for a help request and then for options and positionals. The
// second pass throws UsageError at the first word it cannot accept.
Arguments::Arguments(const std::vector<std::string>& words, std::vector<OptionSpec> options)
    : options_(std::move(options)) {
  // Help is looked for first so that it wins over mistakes elsewhere on the line. It also wins
  // where it stands as the value of another option, and the options and positionals then stay
  // empty.
  for (const std::string& word : words) {
    if (word == "--")
      break;
    if (word == "--help" || word == "-h") {
      help_ = true;
      return;
    }
  }
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Besides ordinary words, an empty word, a lone dash and a negative number such as -5 count as
    // positionals. The size test must come before word[1] is read.
    if (optionsEnded || word.size() < 2 || word[0] != '-' || IsDigit(word[1])) {
      positionals_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word[1] != '-')
      throw UsageError("unknown option " + Quoted(word));
    const std::size_t equals = word.find('=');
    // Without an equals sign find gives npos, and substr then returns the whole word. From
    // --limit=5 the name is --limit and the value 5.
    const std::string name = word.substr(0, equals);
    const OptionSpec* option = Find(name);
    if (option == nullptr)
      throw UsageError("unknown option " + Quoted(name));
    // Both ways of writing a value end in values_, so a repeat is caught even when the two are
    // mixed.
    if (values_.count(name) != 0)
      throw UsageError(name + " is given twice");
    // An empty takes text marks an option as a flag, which is stored with an empty value so that
    // Flag finds it.
    if (option->takes.empty()) {
      if (equals != std::string::npos)
        throw UsageError(name + " takes no value");
      values_[name] = "";
    } else if (equals != std::string::npos) {
      values_[name] = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      // The next word is taken as it is, even when it begins with a dash, and the loop skips it.
      // Whether it makes sense is left to the parser of that value.
      values_[name] = words[++i];
    } else {
      throw UsageError(name + " needs a value: " + option->takes);
    }
  }
}

// The pointer leads into options_, so it is good only while this object lives and its list is
// unchanged. An undeclared name gives nullptr.
const OptionSpec* Arguments::Find(std::string_view name) const {
  for (const OptionSpec& option : options_) {
    if (option.name == name)
      return &option;
  }
  return nullptr;
}

bool Arguments::Flag(std::string_view name) const {
  return values_.find(name) != values_.end();
}

std::optional<std::string> Arguments::Value(std::string_view name) const {
  const auto it = values_.find(name);
  if (it == values_.end())
    return std::nullopt;
  return it->second;
}

// Find may return nullptr for a name that was never declared, and the message then leaves out what
// the option takes.
std::string Arguments::Required(std::string_view name) const {
  const auto value = Value(name);
  if (!value) {
    const OptionSpec* option = Find(name);
    throw UsageError("missing " + std::string(name) +
                     (option != nullptr && !option->takes.empty() ? ", which takes " + option->takes
                                                                  : std::string()));
  }
  return *value;
}

void Arguments::ExpectPositionals(std::size_t low, std::size_t high, std::string_view names) const {
  const std::size_t n = positionals_.size();
  // With n above high, index high is the first surplus word, so that is the one the message names.
  if (n > high)
    throw UsageError("unexpected argument " + Quoted(positionals_[high]));
  if (n < low)
    throw UsageError("missing argument: expected " + std::string(names));
}

std::string CountTakes(std::uint64_t low, std::uint64_t high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// Accepts digits only, from low to high inclusive. Leading zeros pass, so 007 is 7; a sign, a
// space or an empty text is refused.
std::uint64_t ParseCount(const std::string& text, std::string_view option, std::uint64_t low,
                         std::uint64_t high) {
  std::uint64_t value = 0;
  const char* last = text.data() + text.size();
  // from_chars does not throw. On a number too large for 64 bits it leaves value at 0, so only ec
  // tells that apart from a real 0.
  const auto [end, ec] = std::from_chars(text.data(), last, value);
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
  if (!digits || ec != std::errc() || end != last || value < low || value > high)
    throw UsageError(Takes(option, CountTakes(low, high), text));
  return value;
}

int ParseThreads(const Arguments& args) {
  const auto text = args.Value("--threads");
  // The user cannot enter 0, as the range starts at 1, so a result of 0 means that the option was
  // not given.
  return text ? static_cast<int>(ParseCount(*text, "--threads", 1, kMaxThreads)) : 0;
}

std::string SecondsTakes() {
  // The cast to int keeps std::to_string from printing six decimals.
  return "a number of seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)) +
         " (0: no limit)";
}

double ParseSeconds(const std::string& text, std::string_view option) {
  // Digits, at most one point, and a digit somewhere: "5", "0.25", ".5", "5.".
  const auto point = std::count(text.begin(), text.end(), '.');
  const auto digits = std::count_if(text.begin(), text.end(), IsDigit);
  // If points and digits together make up the full length, nothing else is in the text. This
  // refuses signs, inf and nan, and also 1e3, where 2 digits do not match 3 characters.
  const bool plain =
      point <= 1 && digits > 0 && static_cast<std::size_t>(point + digits) == text.size();
  double value = 0;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(text.data(), last, value, std::chars_format::fixed);
  if (!plain || ec != std::errc() || end != last || !(value >= 0) || value > kMaxSeconds)
    throw UsageError(Takes(option, SecondsTakes(), text));
  return value;
}

std::string ChoiceTakes(std::initializer_list<std::string_view> choices) {
  std::string text;
  std::size_t n = 0;
  for (const std::string_view choice : choices) {
    // The last choice is joined with "or" and the earlier ones with commas, as in: a, b or c.
    if (n > 0)
      text += n + 1 == choices.size() ? " or " : ", ";
    text += choice;
    ++n;
  }
  return text;
}

// The result is the position in the list, counted from 0, and the match is exact, including case.
std::size_t ParseChoice(const std::string& text, std::string_view option,
                        std::initializer_list<std::string_view> choices) {
  const auto it = std::find(choices.begin(), choices.end(), text);
  if (it == choices.end())
    throw UsageError(Takes(option, ChoiceTakes(choices), text));
  return static_cast<std::size_t>(it - choices.begin());
}

namespace {
// The order in these lists carries meaning: ParseRule and ParseColors test for position 0, and
// ParseSeat adds 1 to the position.
constexpr std::initializer_list<std::string_view> kRules = {"fixed", "free"};
constexpr std::initializer_list<std::string_view> kColors = {"red-blue", "brown"};
constexpr std::initializer_list<std::string_view> kSeats = {"1", "2"};
}  // namespace

std::string RuleTakes() {
  return ChoiceTakes(kRules);
}

int ParseRule(const std::string& text, std::string_view option) {
  return ParseChoice(text, option, kRules) == 0 ? kFixedRule : kFreeRule;
}

std::string RuleName(int rule) {
  // Any value other than kFreeRule is named fixed.
  return rule == kFreeRule ? "free" : "fixed";
}

std::string ColorsTakes() {
  return ChoiceTakes(kColors);
}

std::array<int, 3> ParseColors(const std::string& text, std::string_view option) {
  // Entry 0 is a filler, since seats are numbered 1 and 2 and index the array directly.
  if (ParseChoice(text, option, kColors) == 0)
    return {0, kRedDomino, kBlueDomino};
  return {0, kBrownDomino, kBrownDomino};
}

std::string SeatTakes() {
  return ChoiceTakes(kSeats);
}

int ParseSeat(const std::string& text, std::string_view option) {
  return static_cast<int>(ParseChoice(text, option, kSeats)) + 1;
}

std::string DefaultBoardFile() {
  return BoardFilePath(RunningProgramFolder());
}

// Turns the error result into a FileError, so callers receive a library by value or an exception.
BoardLibrary LoadLibrary(const std::string& path) {
  const BoardFileResult result = ReadBoardFile(path);
  if (!result.ok())
    throw FileError(result.error->Text());
  return *result.library;
}

int ParseBoardNumber(const std::string& text, const BoardLibrary& library) {
  // The upper bound comes from the loaded library, so the library has to be read before the number
  // is parsed, and the result can be used as a board index without a further check.
  const auto count = static_cast<std::uint64_t>(library.BoardCount);
  return static_cast<int>(ParseCount(text, "BOARD", 1, count));
}

GameState StateForBoard(const BoardLibrary& library, int boardNo) {
  GameState state;
  SelectBoard(library, boardNo, state);
  return state;
}

}  // namespace tatayoko::cli
