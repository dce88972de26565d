// The manual page of tatayoko-cli and its --help texts say the same: every option that the
// tool's help or a command's help names is described in the page, each command's in the
// command's own section, and the page describes no option that the program does not know.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "cli_support.h"

namespace tatayoko::cli::testing {
namespace {

// Options as words of their own: "--rule" and "-h", not the "-blue" of "red-blue".
std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex option("(^|[^A-Za-z0-9-])(--?[a-z][a-z0-9-]*)");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
    found.insert((*it)[2]);
  return found;
}

// The page's text as plain words: roff's escaped hyphens and font changes removed.
std::string PlainRoff(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(line, std::regex(R"(\\-)"), "-");
}

struct Page {
  std::string head;                             // the page before COMMANDS
  std::string title;                            // the .TH line
  std::map<std::string, std::string> commands;  // each command's .SS sections, joined
};

// Splits the page at its sections; a command's section runs from a .SS line whose title
// starts with the command's name to the next .SS or .SH line.
Page ReadPage(const std::string& path) {
  std::istringstream in(ReadWhole(path));
  Page page;
  std::string* into = &page.head;
  bool inCommands = false;
  for (std::string line; std::getline(in, line);) {
    line = PlainRoff(line);
    if (line.rfind(".TH ", 0) == 0)
      page.title = line;
    if (line.rfind(".SH", 0) == 0) {
      inCommands = line.find("COMMANDS") != std::string::npos;
      into = inCommands ? nullptr : &page.head;
      if (into != nullptr)
        *into += line + "\n";
      continue;
    }
    if (inCommands && line.rfind(".SS", 0) == 0) {
      std::string title = line.substr(3);
      title.erase(0, title.find_first_not_of(" \""));
      into = &page.commands[title.substr(0, title.find_first_of(" \""))];
    }
    if (into != nullptr)
      *into += line + "\n";
  }
  return page;
}

std::string Listed(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words)
    text += " " + word;
  return text;
}

TEST(ManualPage, DescribesEveryOptionOfTheHelpTexts) {
  const Page page = ReadPage(TATAYOKO_CLI_MANUAL);
  EXPECT_NE(page.title.find("tatayoko " TATAYOKO_VERSION), std::string::npos)
      << TATAYOKO_CLI_MANUAL " names another version: " << page.title;

  // Options of the tool as a whole, and the words that ask for help.
  const Outcome tool = RunTool({"--help"});
  ASSERT_EQ(tool.status, 0);
  std::set<std::string> missing;
  for (const std::string& option : OptionsIn(tool.out))
    if (!OptionsIn(page.head).contains(option))
      missing.insert(option);
  EXPECT_TRUE(missing.empty()) << "'tatayoko-cli --help' names" << Listed(missing)
                               << ", which " TATAYOKO_CLI_MANUAL
                                  " does not describe before COMMANDS";
  for (const char* help : {"-h", "help"})
    EXPECT_EQ(RunTool({help}).out, tool.out) << help;

  std::set<std::string> sections;
  for (const auto& [name, text] : page.commands)
    sections.insert(name);
  std::set<std::string> commands;
  for (const Command& command : Commands()) {
    const std::string name(command.name);
    commands.insert(name);
    SCOPED_TRACE(name);
    const Outcome help = RunTool({name, "--help"});
    ASSERT_EQ(help.status, 0);
    const auto section = page.commands.find(name);
    ASSERT_NE(section, page.commands.end())
        << TATAYOKO_CLI_MANUAL " has no section for the command " << name;
    const std::set<std::string> inHelp = OptionsIn(help.out);
    const std::set<std::string> inPage = OptionsIn(section->second);
    std::set<std::string> undescribed;
    std::set<std::string> unknown;
    // Help after a command is described once, with the tool's own options.
    for (const std::string& option : inHelp)
      if (!inPage.contains(option) && option != "-h" && option != "--help")
        undescribed.insert(option);
    for (const std::string& option : inPage)
      if (!inHelp.contains(option) && option != "--help")
        unknown.insert(option);
    EXPECT_TRUE(undescribed.empty())
        << "'tatayoko-cli " << name << " --help' names" << Listed(undescribed) << ", which the "
        << name << " section of " TATAYOKO_CLI_MANUAL " does not describe";
    EXPECT_TRUE(unknown.empty()) << "the " << name << " section of " TATAYOKO_CLI_MANUAL
                                 << " describes" << Listed(unknown) << ", which '"
                                 << "tatayoko-cli " << name << " --help' does not name";
  }
  EXPECT_EQ(sections, commands) << "the command sections of " TATAYOKO_CLI_MANUAL
                                   " are not the tool's commands";
}

TEST(ManualPage, OptionsAreFoundAsWholeWords) {
  // The check above is only as good as the way it finds options.
  EXPECT_EQ(OptionsIn("  --rule fixed|free, red-blue, -h or --a-b; level-3 (--x)"),
            (std::set<std::string>{"--rule", "-h", "--a-b", "--x"}));
  EXPECT_EQ(PlainRoff(R"(.B \-\-turn 1|2 \fI\-\-colors\fR red\-blue)"),
            ".B --turn 1|2 --colors red-blue");
}

}  // namespace
}  // namespace tatayoko::cli::testing
