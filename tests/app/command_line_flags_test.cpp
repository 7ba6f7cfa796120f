/*
 * Holds the game's command line, its help text, the flag table in README.md and the generated
 * manual page to one set of flags. The tests on these texts build the game's own parser, take its
 * flag names as the reference and look for them in the text; the README is also compared the other
 * way round, so a row whose flag is gone fails too. The last test gives ManPage a small parser of
 * its own, to see how a description is escaped.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/slimeline/command_line.h"

namespace app {
namespace {

struct Parser {
  CLI::App cli{SUMMARY, PROGRAM};
  CommandLine values;
  Parser() { AddFlags(cli, values); }
};

std::set<std::string> KnownFlags(const CLI::App& cli) {
  const std::vector<std::string> names = FlagNames(cli);
  return {names.begin(), names.end()};
}

// Whether `text` holds `flag` as a whole flag, not as the start of a longer one.
bool NamesFlag(const std::string& text, const std::string& flag) {
  // The flag goes into the pattern unescaped, which works while names hold just letters, digits
  // and hyphens. "--level" is found in "--level=3" but not in "--levels" or "--level-name".
  const std::regex whole("(^|[^-\\w])" + flag + "($|[^-\\w])");
  return std::regex_search(text, whole);
}

TEST(CommandLineFlags, HelpNamesEveryFlagTheParserKnowsWithItsMeaning) {
  Parser parser;
  const std::string help = parser.cli.help();
  const std::set<std::string> known = KnownFlags(parser.cli);
  // Without these, an empty set of known flags would pass the loop below unnoticed.
  ASSERT_TRUE(known.contains("--level"));
  ASSERT_TRUE(known.contains("--no-debug-keys"));
  ASSERT_TRUE(known.contains("--version"));
  for (const std::string& flag : known) EXPECT_TRUE(NamesFlag(help, flag)) << flag;
  for (const CLI::Option* option : parser.cli.get_options()) {
    EXPECT_FALSE(option->get_description().empty()) << option->get_name();
  }
}

// The README's «Flags» table, one row per flag of the game: each flag named in a row's first
// cell.
std::set<std::string> ReadmeTableFlags() {
  std::ifstream readme(std::string(SLIMELINE_SOURCE_DIR) + "/README.md");
  std::set<std::string> flags;
  std::string line;
  bool inFlags = false;
  const std::regex flag("`(--[a-z][-a-z]*)");
  while (std::getline(readme, line)) {
    // A "### " heading doesn't start with "## ", so subsections stay inside the table's section;
    // the next "## " heading ends it.
    if (line.starts_with("## ")) inFlags = line == "## Flags";
    if (!inFlags || !line.starts_with("| `")) continue;
    // The text between the first two bars: in "| `--level N` | ..." the second bar is at 14, so 13
    // characters from 1 on. Flags mentioned in later cells are not collected.
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator it(cell.begin(), cell.end(), flag), end; it != end; ++it) {
      flags.insert((*it)[1]);
    }
  }
  return flags;
}

TEST(CommandLineFlags, TheReadmeTableHasARowForEveryFlagAndNoOther) {
  Parser parser;
  const std::set<std::string> readme = ReadmeTableFlags();
  ASSERT_FALSE(readme.empty()) << "no «Flags» table in README.md";
  for (const std::string& flag : KnownFlags(parser.cli)) {
    EXPECT_TRUE(readme.contains(flag)) << flag << " is missing from README.md's flag table";
  }
  for (const std::string& flag : readme) {
    EXPECT_TRUE(KnownFlags(parser.cli).contains(flag))
        << flag << " is in README.md's flag table, but the game has no such flag";
  }
}

TEST(CommandLineFlags, TheManualPageNamesEveryFlag) {
  Parser parser;
  const std::string page = ManPage(parser.cli, "1.2.3");
  EXPECT_TRUE(page.starts_with(".TH SLIMELINE 6 \"\" \"slimeline 1.2.3\" \"Games\"\n")) << page;
  // Taken by value because the loop rewrites it: "--level" is looked for as "\fB\-\-level\fR".
  for (std::string flag : KnownFlags(parser.cli)) {
    // roff's minus signs, so that the flags can be copied and searched for.
    flag = std::regex_replace(flag, std::regex("-"), "\\-");
    EXPECT_NE(page.find("\\fB" + flag + "\\fR"), std::string::npos) << flag;
  }
}

// In roff a line starting with a period is a request. The "\&" prints nothing but keeps the period
// from coming first, and "\e" prints a backslash, so "\fB" doesn't change the font.
TEST(CommandLineFlags, AMeaningCannotInjectRoffRequests) {
  CLI::App cli{"A game", "game"};
  std::string value;
  cli.add_option("--evil", value, ".SH EVIL \\fB bold");
  const std::string page = ManPage(cli, "1");
  EXPECT_EQ(page.find("\n.SH EVIL"), std::string::npos) << page;
  EXPECT_NE(page.find("\\&.SH EVIL \\efB bold"), std::string::npos) << page;
}

}  // namespace
}  // namespace app
