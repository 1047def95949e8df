// The table of quondel-run's options against the references that describe them: --help
// is made from the table, and the manual page and the README's pages must name the same
// options; and the readers that every value goes through.
#include "cli/option_table.h"

#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/option_readers.h"
#include "cli/options.h"
#include "test_files.h"

namespace quondel::cli {
namespace {

using Names = std::set<std::string>;

// Every name gets a leading space, so the result can follow a message's colon directly; an empty
// set reads " (none)", so that a failure message never breaks off there.
std::string Listed(const Names& names) {
  std::string text;
  for (const std::string& n : names) text += " " + n;
  return text.empty() ? " (none)" : text;
}

// A one-way difference: names that only `present` holds go unreported, so a test for equality has
// to call it both ways round.
Names Missing(const Names& wanted, const Names& present) {
  Names missing;
  for (const std::string& n : wanted)
    if (!present.count(n)) missing.insert(n);
  return missing;
}

// The options of --help's "Options:" section, short and long: "  -h, --help   ...".
Names HelpOptions() {
  std::istringstream lines(ParseCommandLine({"quondel-run", "--help"}).text);
  // Exactly two spaces must come before the hyphen, so a description continued at a deeper indent
  // is not taken for an option. Group 1 is the short name, if there is one, and group 2 the long
  // one.
  static const std::regex option_line(R"(^  (?:(-\w), )?(--[\w-]+))");
  Names names;
  bool in_options = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Options:") {
      in_options = true;
    } else if (in_options && line.empty()) {
      // The first empty line after the heading ends the section; what follows may look like an
      // option line but is not read.
      break;
    } else if (std::smatch m; in_options && std::regex_search(line, m, option_line)) {
      // On a line with a long name only, group 1 takes no part in the match and would put an empty
      // string among the names.
      if (m[1].matched) names.insert(m[1]);
      names.insert(m[2]);
    }
  }
  return names;
}

// The options that the manual page's OPTIONS section documents: the tags of its .TP
// paragraphs, with the font changes and the escaped hyphens read as text.
Names ManualPageOptions(const std::string& page) {
  // An option counts only at the start of the line or after white space or a quote, and a letter
  // must follow its hyphens. So the inner hyphen of --dry-run starts no second name.
  static const std::regex font(R"(\\f[BIRP])"), option(R"((?:^|[\s"])(--?[a-z][\w-]*))");
  std::istringstream lines(page);
  Names names;
  bool in_options = false, tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) {
      in_options = line == ".SH OPTIONS";
    } else if (in_options && line == ".TP") {
      tag = true;
    } else if (tag) {
      // Only the one line after .TP is the tag. Clearing the flag here keeps options that the
      // description mentions, such as "see --every", out of the result.
      tag = false;
      // A font change becomes a space, not nothing, so an option that follows one directly still
      // has the white space that the pattern wants before it.
      line = std::regex_replace(line, font, " ");
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
      for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m)
        names.insert((*m)[1]);
    }
  }
  return names;
}

// The long options that a Markdown page gives quondel-run in code spans: a span that is
// an option (`--steps N`) or a command of quondel-run. Other programs' commands (`cmake
// --build`, `python3 -m venv --system-site-packages`) and fenced blocks are theirs.
Names CodeSpanOptions(const std::string& page) {
  std::istringstream lines(page);
  // The lines outside fences are joined again with their newlines, because a code span may run
  // over a line end and would be lost if each line were searched alone.
  std::string prose;
  bool fenced = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0)
      fenced = !fenced;
    else if (!fenced)
      prose += line + "\n";
  }
  // The character before the two hyphens may be neither a word character nor a hyphen, so "a--b"
  // within a span names no option. A newline will do, which is how `--every\n--trace` gives both
  // names.
  static const std::regex span("`([^`]+)`"), option(R"((?:^|[^\w-])(--[a-z][\w-]*))");
  Names names;
  for (std::sregex_iterator s(prose.begin(), prose.end(), span), end; s != end; ++s) {
    // The span is copied into a named string because the inner iterator keeps pointing into it
    // while it runs.
    const std::string code = (*s)[1];
    if (code.rfind("--", 0) != 0 && code.rfind("quondel-run", 0) != 0) continue;
    for (std::sregex_iterator m(code.begin(), code.end(), option); m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

const std::string kSource = QUONDEL_SOURCE_DIR;

TEST(OptionReferenceTest, HelpAndTheManualPageNameTheSameOptions) {
  const Names help = HelpOptions();
  const Names page = ManualPageOptions(test::ReadFile(kSource + "/packaging/quondel-run.1"));
  // Checked first, because two readers that found nothing would give two empty sets, and those
  // agree.
  ASSERT_TRUE(help.count("--steps") && help.count("-h")) << "--help lists:" << Listed(help);
  EXPECT_EQ(Missing(help, page), Names{})
      << "options of --help that packaging/quondel-run.1 does not document:" << Listed(Missing(help, page));
  EXPECT_EQ(Missing(page, help), Names{})
      << "options of packaging/quondel-run.1 that --help does not list:" << Listed(Missing(page, help));
}

// The readers are tried on small pages with known answers, since a reader that overlooks options
// would let the comparisons with the real pages pass unnoticed.
TEST(OptionReferenceTest, TheReadersOfTheReferenceFindWhatTheyShouldAndNothingElse) {
  const struct {
    const char* text;
    Names options;
  } pages[] = {
      {".SH OPTIONS\n.TP\n.BI \\-\\-steps \" N\"\nThe steps; see \\-\\-every.\n.TP\n.B \\-\\-dry\\-run\n"
       ".TP\n.BR \\-h \", \" \\-\\-help\n.TP\n.BI \\-\\-vary \" A\" \"\\fR, \\fP\\-\\-vary \" B\n"
       ".SH ENVIRONMENT\n.TP\n.B \\-\\-not\\-an\\-option\n",
       {"--steps", "--dry-run", "-h", "--help", "--vary"}},
      {".TP\n.B \\-\\-before\\-options\n.SH OPTIONS\n.PP\n.B \\-\\-not\\-a\\-tag\n", {}},
  };
  for (const auto& p : pages) EXPECT_EQ(ManualPageOptions(p.text), p.options) << p.text;

  const struct {
    const char* text;
    Names options;
  } markdown[] = {
      {"Run `quondel-run --steps 10 --picture-every 5 x`; `--every\n--trace` spans a line.\n",
       {"--steps", "--picture-every", "--every", "--trace"}},
      {"Not code: --steps. A fence:\n```\nctest --output-on-failure `--x`\n```\n`--after`\n", {"--after"}},
      {"`-v`, `x--y`, `cmake --build` and `python3 -m venv --system-site-packages v`\n", {}},
  };
  for (const auto& m : markdown) EXPECT_EQ(CodeSpanOptions(m.text), m.options) << m.text;
}

// The README and docs/ name options in code spans: each of them must be one that
// quondel-run has, whatever page tells it.
TEST(OptionReferenceTest, EveryOptionThatTheReadmePagesNameIsAnOptionOfHelp) {
  const Names help = HelpOptions();
  std::vector<std::string> pages_read = {"README.md"};
  for (const auto& entry : std::filesystem::directory_iterator(kSource + "/docs"))
    if (entry.path().extension() == ".md") pages_read.push_back("docs/" + entry.path().filename().string());
  // README.md is in the list from the start, so more than one entry means that docs/ gave at least
  // one page.
  ASSERT_GT(pages_read.size(), 1u) << "docs/ holds no page";
  Names pages;
  for (const std::string& page : pages_read) {
    const std::string text = test::ReadFile(kSource + "/" + page);
    ASSERT_FALSE(text.empty()) << page << " is missing or empty";
    const Names unknown = Missing(CodeSpanOptions(text), help);
    EXPECT_EQ(unknown, Names{}) << page << " names options that --help does not list:" << Listed(unknown);
    pages.merge(CodeSpanOptions(text));
  }
  // If the span reader found nothing, no name would be unknown and the loop would pass; two
  // options that the pages must name rule that out.
  EXPECT_TRUE(pages.count("--vary") && pages.count("--steps")) << "the pages name:" << Listed(pages);
}

TEST(OptionTableTest, EachRowIsOneOptionOfHelpInTheTablesOrder) {
  const std::string help = ParseCommandLine({"quondel-run", "--help"}).text;
  std::size_t last = 0;
  Names seen;
  for (const OptionRow& row : kOptionRows) {
    EXPECT_TRUE(seen.insert(row.name).second) << "--" << row.name << " has two rows";
    // A row without a value or a short name holds an empty string there, not a null pointer, so
    // its first character tells. The closing space of the entry keeps a name from matching the
    // start of a longer one.
    const std::string value = *row.value ? std::string(" <") + row.value + ">" : "";
    const std::string entry = (*row.short_name ? std::string("-") + row.short_name + ", " : std::string()) +
                              "--" + row.name + value + " ";
    // The newline and two spaces tie the match to the start of a line, so the same words inside a
    // description are not found.
    const std::size_t at = help.find("\n  " + entry);
    ASSERT_NE(at, std::string::npos) << "--help has no line for " << entry;
    EXPECT_GT(at, last) << entry << "is out of the table's order";
    last = at;
  }
}

// A parser over the table, parsed from arguments.
class OptionValuesTest : public ::testing::Test {
 protected:
  // To be called once in a test, as it declares the options on the fixture's parser. The check is
  // an EXPECT because an ASSERT cannot be used in a function that returns a value.
  const OptionValues& Parse(const std::vector<std::string>& arguments) {
    DeclareOptions(parser_);
    EXPECT_TRUE(parser_.parse(ArgumentCharacters(arguments))) << parser_.errorText().toStdString();
    return values_;
  }
  // Must stay declared before values_, which is built from it: members are initialised in the
  // order of their declaration.
  QCommandLineParser parser_;
  OptionValues values_{parser_};
};

TEST_F(OptionValuesTest, EveryByteOfAValueComesBackAsGiven) {
  std::string bytes;
  // Byte 0 is left out, because it would end a command-line argument.
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string not_utf8 = "\xff\xfe\x80\xc2", utf8 = "\xc3\xa9t\xc3\xa9.elec";
  const OptionValues& v =
      Parse({"quondel-run", "--picture", bytes, "--set", not_utf8, "--set", utf8, utf8, not_utf8, "--quiet"});
  EXPECT_EQ(v.Value("picture"), bytes);
  EXPECT_EQ(v.FileName("picture"), bytes);
  EXPECT_EQ(v.Values("set"), (std::vector<std::string>{not_utf8, utf8}));
  EXPECT_EQ(v.Positional(), (std::vector<std::string>{utf8, not_utf8}));
  EXPECT_TRUE(v.IsSet("quiet"));
  EXPECT_FALSE(v.IsSet("trace"));
  EXPECT_EQ(v.Value("trace"), "");
  EXPECT_EQ(v.FileName("trace"), "") << "an output not asked for is no error";
}

// Not given and given empty are different: FileName returns "" for the first, as the test above
// shows, and throws for the second.
TEST_F(OptionValuesTest, AnOutputGivenAnEmptyNameIsBadInput) {
  const OptionValues& v = Parse({"quondel-run", "--summary", ""});
  try {
    v.FileName("summary");
    FAIL() << "an empty name was taken";
  } catch (const BadInput& e) {
    EXPECT_STREQ(e.what(), "--summary: no file name");
  }
}

TEST(OptionReadersTest, AWholeNumberIsReadWithinItsBoundsOrToldInOneForm) {
  // The largest 64-bit value is still read, and the number one above it must be refused, not
  // wrapped round or cut to the limit.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const struct {
    const char* text;
    std::int64_t low, high, value;  // value -1: bad input
  } cases[] = {
      {"1", 1, 4096, 1},
      {"4096", 1, 4096, 4096},
      {"0", 1, 4096, -1},
      {"4097", 1, 4096, -1},
      {"9223372036854775807", 0, kMost, kMost},
      {"9223372036854775808", 0, kMost, -1},
      {"1.5", 0, kMost, -1},
      {"", 0, kMost, -1},
      {" 5", 0, kMost, -1},
      {"5 ", 0, kMost, -1},
      {"x", 1, 4096, -1},
  };
  for (const auto& c : cases) {
    // -1 can stand for bad input because no case has a lower bound below 0.
    if (c.value >= 0) {
      EXPECT_EQ(WholeNumber("jobs", c.text, c.low, c.high), c.value) << c.text;
      continue;
    }
    try {
      WholeNumber("jobs", c.text, c.low, c.high);
      ADD_FAILURE() << "'" << c.text << "' was taken";
    } catch (const BadInput& e) {
      EXPECT_EQ(std::string(e.what()), "--jobs: '" + std::string(c.text) + "' is not a whole number from " +
                                           std::to_string(c.low) + " to " + std::to_string(c.high));
    }
  }
}

// A blank is a space, tab, newline, carriage return, vertical tab or form feed. One inside, as in
// "1 2", does not count, and the empty string has no ends to look at.
TEST(OptionReadersTest, ABlankAtEitherEndOfANumberIsSeen) {
  const struct {
    const char* text;
    bool blank;
  } cases[] = {
      {"5", false},  {"", false},   {"1 2", false}, {" 5", true},  {"5 ", true},
      {"\t5", true}, {"5\n", true}, {"\r", true},   {"\v5", true}, {"5\f", true},
  };
  for (const auto& c : cases) EXPECT_EQ(HasBlankEnd(c.text), c.blank) << "'" << c.text << "'";
}

}  // namespace
}  // namespace quondel::cli
