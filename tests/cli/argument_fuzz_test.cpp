// Thousands of hostile command lines, drawn from a table of shapes with a fixed seed:
// whatever the arguments, quondel-run ends with one of its exit statuses, each line it
// leaves on stderr is one line without a control character, and bad input is one line
// that comes before anything is written. Built with the sanitizers, any fault of memory
// or arithmetic that a command line reaches fails it.
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "cli/message_line.h"
#include "cli/options.h"
#include "families/family.h"

namespace quondel::cli {
namespace {

// Numbers as a command line may give them: good, out of range, wrapping, not numbers.
const std::vector<std::string> kNumbers = {"0",
                                           "1",
                                           "2",
                                           "3",
                                           "-1",
                                           "-0",
                                           "+1",
                                           " 1",
                                           "1 ",
                                           "",
                                           "1.5",
                                           "1e3",
                                           "0x10",
                                           "010",
                                           "nan",
                                           "NaN",
                                           "inf",
                                           "-inf",
                                           "Infinity",
                                           "9223372036854775807",
                                           "9223372036854775808",
                                           "-9223372036854775808",
                                           "18446744073709551615",
                                           "18446744073709551616",
                                           "99999999999999999999999999",
                                           "1e4932",
                                           "-1e4932",
                                           "1e-4950",
                                           "\xd9\xa3",
                                           std::string(300, '9'),
                                           "1\n",
                                           "\x1b[2J",
                                           "4096",
                                           "4097",
                                           "64",
                                           "65"};

// Shares for --part, written K/N; Small reads them back as share.k and share.n. The table tries K
// equal to N, K above N, zero on either side, signs, blanks and extra slashes.
// 18446744073709551615 is the largest 64-bit unsigned number, and 18446744073709551616 is one
// more, which would wrap to 0 if a reader let it.
const std::vector<std::string> kParts = {"1/1",
                                         "2/2",
                                         "3/5",
                                         "1/2",
                                         "2/3",
                                         "1/1000000",
                                         "1000000/1000000",
                                         "1000001/1000001",
                                         "0/1",
                                         "1/0",
                                         "0/0",
                                         "1/18446744073709551615",
                                         "18446744073709551615/18446744073709551615",
                                         "2/18446744073709551614",
                                         "18446744073709551616/1",
                                         "/",
                                         "1/",
                                         "/1",
                                         "1//2",
                                         "1/2/3",
                                         "-1/2",
                                         "1/-2",
                                         "+1/2",
                                         " 1/2",
                                         "1/2 ",
                                         "",
                                         "a/b",
                                         "1:2",
                                         "1\n/2"};

// Left sides for the NAME=VALUE options --vary, --set and --find-edge. The caller adds the "=", so
// the empty entry gives "=0:1:2" and the entry "=" gives "==0:1:2". The entries with a newline or
// an escape byte test that a message quoting the name still stays on one line.
const std::vector<std::string> kFields = {"A1",   "A3",     "X1", "Y2",  "SpeedY7", "Different",
                                          "D7",   "Q1",     "A8", "A0",  "",        "a1",
                                          "A1\n", "SpeedX", "=",  "A1 ", "\x1b"};
// Right sides for --vary and --find-edge, in two shapes: numbers between colons and numbers
// between commas. Both shapes appear whole, cut short, with a part too many, with blanks, and with
// numbers that are not finite or do not fit in 64 bits.
const std::vector<std::string> kVaried = {"0:1:2",
                                          "0:1:3",
                                          "-1:1:2",
                                          "0:1:1",
                                          "0:1:0",
                                          "0:1:-1",
                                          "0:1:1000000",
                                          "0:1:1000001",
                                          "0:1:18446744073709551615",
                                          "0:1:18446744073709551616",
                                          "0:1:99999999999999999999",
                                          ":::",
                                          "::",
                                          ":",
                                          "0:1",
                                          "0:1:2:3",
                                          "nan:1:2",
                                          "0:inf:2",
                                          "-1e4932:1e4932:3",
                                          "1e4932:-1e4932:2",
                                          "0:1e-4950:2",
                                          "1,2",
                                          "1,,2",
                                          ",",
                                          "",
                                          "1,nan",
                                          "1,inf",
                                          "0:1:2 ",
                                          " 0:1:2",
                                          "1e4932,1",
                                          "3",
                                          "1,2,3",
                                          "0:1:\n2"};
// One table serves --law, --structure and --map-of, so a word that is common for one of them is
// also drawn for the others, such as PE for --map-of. The escape sequence in it would move a
// terminal's cursor up a line if it were printed raw.
const std::vector<std::string> kWords = {"E",        "PE", "PES",   "PESE", "pes", "System7", "TableOfData",
                                         "System10", "",   "field", "0",    "1",   "\x1b[1A", "Field"};

// Used twice: as a scenario name of its own and as the only line of long.txt. It has to stand
// above kScenarios, which copies it when it is initialised, because the objects of one source file
// are initialised from top to bottom.
const std::string kLong(5000, 'n');

// Scenarios: presets, files good and bad, devices, names no file has, names that hold
// what a terminal obeys.
const std::vector<std::string> kScenarios = {"System7",
                                             "System1",
                                             "start-up",
                                             "System10",
                                             "system7",
                                             "-",
                                             "./System7",
                                             "@ok.elec",
                                             "@missing.elec",
                                             "@folder",
                                             "@short.elec",
                                             "/dev/zero",
                                             "/dev/null",
                                             "@line\nbreak.elec",
                                             "@esc\x1b[2Jape.elec",
                                             "\x1b[31mred",
                                             "a\rb",
                                             "\x7f",
                                             "\xc2\x9bx",
                                             "@\xff\xfe.elec",
                                             kLong,
                                             "{name}",
                                             "@ok.elec/",
                                             "",
                                             "@ok.elec\t",
                                             "--",
                                             "@big.elec"};

// Outputs, all inside the case's own folder or refused before anything is written, but
// for a table that is no summary: no device, which a run could replace.
const std::vector<std::string> kOutputs = {"@case/{name}.x",
                                           "@case/out",
                                           "@case/{index}-{name}",
                                           "-",
                                           "",
                                           "@folder",
                                           "@none/x",
                                           "@case/a\nb{index}",
                                           "@case/\x1b[2J{index}",
                                           "@case/" + std::string(300, 'l') + "{index}",
                                           "@ok.elec",
                                           "@case/{step}-{index}",
                                           "@case/\xff{name}",
                                           "@case/",
                                           "@case/{name}.json",
                                           "@case/{name}.csv",
                                           "@other.csv"};

// Values for options that read a file. SetUp writes the .txt files named here, except missing.txt,
// which must stay absent. /dev/null ends at once, while a read of /dev/zero never comes to an end
// or to a newline.
const std::vector<std::string> kLists = {"@list.txt", "@nul.txt",  "@long.txt", "@missing.txt", "@folder",
                                         "/dev/null", "/dev/zero", "@crlf.txt", "@empty.txt",   ""};

using Draw = std::function<std::vector<std::string>(std::mt19937_64&)>;

// Returns a reference into the table it is given, so a caller that passes a temporary must copy
// the result within the same expression, as Either does by returning a string by value. The table
// must not be empty.
template <typename T>
const T& Pick(std::mt19937_64& random, const std::vector<T>& from) {
  // Both ends of the distribution are included, hence size minus 1: a table of 3 gives the indices
  // 0, 1 and 2. With an empty table the subtraction would wrap to the largest size.
  return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}
// True with probability p. Draws here come from the one generator of the test, so an added or
// removed call changes every command line drawn after it.
bool Chance(std::mt19937_64& random, double p) { return std::bernoulli_distribution(p)(random); }

// A common value most of the time, so that runs are made too; a hostile one otherwise.
std::string Either(std::mt19937_64& random, const std::vector<std::string>& common,
                   const std::vector<std::string>& hostile) {
  // The hostile tables hold good values too, so fewer than one value in five is really bad. For
  // Number, kNumbers contains "1", "2" and "3" again, and a hostile draw can still give a plain
  // count.
  return Chance(random, 0.8) ? Pick(random, common) : Pick(random, hostile);
}
std::string Number(std::mt19937_64& r) { return Either(r, {"1", "2", "3"}, kNumbers); }
// The common name carries both {name} and {index}, so that the runs of one family do not share an
// output file; several of the hostile names lack one or both.
std::string Output(std::mt19937_64& r) { return Either(r, {"@case/{name}-{index}.x"}, kOutputs); }
// Gives the name and its value as two separate arguments. They stay neighbours on the final line
// because Draw shuffles whole groups and not single arguments.
std::vector<std::string> Option(std::string name, std::string value) {
  return {std::move(name), std::move(value)};
}

// Each option of quondel-run with a value drawn for it; some without any.
const std::vector<Draw> kOptions = {
    [](auto& r) {
      // The common values include shares of enormous N. With a single run in the family,
      // 1/18446744073709551615 still selects that run and 2/18446744073709551614 selects none,
      // which exercises the arithmetic on shares without making a long test.
      return Option("--part", Either(r,
                                     {"1/1", "1/2", "2/3", "3/5", "1/1000000", "1/18446744073709551615",
                                      "2/18446744073709551614"},
                                     kParts));
    },
    [](auto& r) {
      // --vary has two entries in this table, with different common fields. One line can therefore
      // vary two fields at once, and the number of runs is then the product of both lists, which
      // Small has to multiply out.
      return Option("--vary", Either(r, {"A1", "X1", "SpeedY7", "Different"}, kFields) + "=" +
                                  Either(r, {"0:1:2", "1,2", "-1:1:3"}, kVaried));
    },
    [](auto& r) {
      return Option("--vary", Either(r, {"A3", "Y2"}, kFields) + "=" + Either(r, {"0:1:2", "1,2"}, kVaried));
    },
    [](auto& r) {
      // A1 is also a common field of the first --vary entry, so a line may both set and vary the
      // same field.
      return Option("--set", Either(r, {"A1", "X2"}, kFields) + "=" + Either(r, {"1", "0.5"}, kNumbers));
    },
    [](auto& r) { return Option("--jobs", Number(r)); },
    [](auto& r) { return Option("--threads", Number(r)); },
    [](auto& r) { return Option("--every", Number(r)); },
    [](auto& r) { return Option("--checkpoint", Number(r)); },
    [](auto& r) { return Option("--picture-every", Number(r)); },
    [](auto& r) { return Option("--brake", Number(r)); },
    [](auto& r) { return Option("--scale", Number(r)); },
    [](auto& r) {
      // Besides an ordinary step, the common values lie near the two ends of an 80-bit long
      // double: its largest value is about 1.19e4932, and 1e-4950 is so small that it is subnormal
      // there.
      return Option("--time-step", Either(r, {"0.001", "1e-4950", "1e4932"}, kNumbers));
    },
    [](auto& r) {
      return Option("--law", Either(r, {"PE", "PESE"}, kWords));
    },
    [](auto& r) {
      return Option("--structure", Either(r, {"TableOfData", "System7"}, kWords));
    },
    [](auto& r) {
      return Option("--stop-outside", Either(r, {"field", "1e-3", "20"}, kNumbers));
    },
    [](auto& r) {
      return Option("--stop-closer", Either(r, {"1", "1e4000"}, kNumbers));
    },
    [](auto& r) {
      return Option("--stop-apart", Either(r, {"1e-3", "30"}, kNumbers));
    },
    [](auto& r) { return Option("--picture", Either(r, {"@case/{name}-{index}-{step}.png"}, kOutputs)); },
    [](auto& r) { return Option("--trace", Output(r)); },
    [](auto& r) { return Option("--save", Output(r)); },
    [](auto& r) {
      return Option("--summary", Either(r, {"@case/s.csv", "@case/s.json", "-"}, kOutputs));
    },
    [](auto& r) { return Option("--sheet", Either(r, {"@case/sheet.png"}, kOutputs)); },
    [](auto& r) {
      return Option("--scenarios", Either(r, {"@list.txt", "@crlf.txt"}, kLists));
    },
    [](auto& r) {
      // A second entry for --stop-apart, whose values may end in an x, next to the plain numbers
      // of the entry above. Since options are drawn independently, both can land on one line and
      // give the option twice.
      return Option("--stop-apart", Either(r, {"1.5x", "0x", "2"}, kNumbers));
    },
    [](auto& r) {
      // The common values have the shape I,J=D, with or without a final x, and include a pair that
      // names the same number twice. The hostile values are bare numbers, so they lack the "="
      // altogether.
      return Option("--stop-pair", Either(r, {"1,2=3x", "2,7=30", "1,1=2", "1,9=1"}, kNumbers));
    },
    [](auto&) { return std::vector<std::string>{"--chaos"}; },
    [](auto& r) {
      // The indicator's settings are drawn without regard to whether --chaos is on the line, and
      // without it they are bad input. The word default is refused as a value as well, although a
      // summary writes it in its chaos column.
      return Option("--chaos-d0", Either(r, {"1e-9", "default"}, kNumbers));
    },
    [](auto& r) { return Option("--chaos-every", Number(r)); },
    [](auto& r) {
      // A negative limit is a proper value here, since an exponent can be below zero.
      return Option("--stop-chaos", Either(r, {"0.3", "-1"}, kNumbers));
    },
    [](auto& r) {
      return Option("--archive", Either(r, {"@case/{name}.qarc", "@case/a.qarc"}, kOutputs));
    },
    [](auto& r) { return Option("--archive-every", Number(r)); },
    [](auto& r) {
      // The case folder is emptied before each run, so @case/a.qarc names an archive that is not
      // there when the line starts. @ok.elec does exist, but it is a saved state.
      return Option("--archive-list", Either(r, {"@case/a.qarc", "@ok.elec"}, kLists));
    },
    [](auto& r) {
      return Option("--map", Either(r, {"@case/m.png", "@case/m.svg"}, kOutputs));
    },
    [](auto& r) {
      return Option("--map-of", Either(r, {"end", "chaos", "spread"}, kWords));
    },
    [](auto& r) {
      // As with --archive-list, @case/s.csv is not there when the line starts, and list.txt exists
      // but holds scenario names where a summary is expected. The same goes for --merge below.
      return Option("--map-from", Either(r, {"@case/s.csv", "@list.txt"}, kLists));
    },
    [](auto& r) {
      return Option("--merge", Either(r, {"@case/s.csv", "@list.txt"}, kLists));
    },
    [](auto& r) {
      // The common ranges have two parts, unlike those of --vary. 1:1 has no width, and 0:1:3 is
      // the three-part shape in the wrong place.
      return Option("--find-edge", Either(r, {"SpeedY7", "X1", "A3", "Different"}, kFields) + "=" +
                                       Either(r, {"-70:-60", "0:1", "1:1", "0:1:3"}, kVaried));
    },
    [](auto& r) {
      return Option("--edge-tolerance", Either(r, {"0.5", "1e-30", "0", "inf"}, kNumbers));
    },
    [](auto&) { return std::vector<std::string>{"--show"}; },
    [](auto&) { return std::vector<std::string>{"--resume"}; },
    [](auto&) { return std::vector<std::string>{"--dry-run"}; },
    [](auto&) { return std::vector<std::string>{"--quiet"}; },
    [](auto& r) {
      // Single arguments that are no option with a value: unknown names, bare dashes, and names
      // with "=" joined on and nothing after it. They are one group each, so anything at all may
      // follow them once the groups are shuffled.
      return std::vector<std::string>{Pick(r, std::vector<std::string>{"--bogus", "--", "-", "--steps=", "-s",
                                                                       "--part=", "--vary=", "--=", "---"})};
    },
};

// The options that take a value, left without one at the end of the line.
const std::vector<std::string> kBare = {"--steps",     "--part",      "--vary",      "--set",
                                        "--jobs",      "--trace",     "--save",      "--summary",
                                        "--scenarios", "--stop-pair", "--archive",   "--map-of",
                                        "--map-from",  "--merge",     "--find-edge", "--edge-tolerance"};

// Prepares the files that the tables above name, draws command lines and decides which of them are
// short enough to run. The test calls Draw and then Small, which may change the line, and only
// then RunList. SetUp moves the whole process into dir_, so TearDown has to move it back.
class ArgumentFuzzTest : public FamilyTest {
 protected:
  // A relative name (a sheet named -, a list's line) reaches the test's folder.
  void SetUp() override {
    FamilyTest::SetUp();
    fs::current_path(dir_);
    // The good state file comes from the program itself, saved after 0 steps; the other .elec
    // files below are derived from it. If this run fails, the assertion ends the set-up, since the
    // cases would mean nothing without the file.
    ASSERT_EQ(RunList({"System7", "--steps", "0", "--save", "@ok.elec", "--quiet"}).status, 0);
    const std::string ok = Read("ok.elec");
    // These three files have the contents of ok.elec and differ only in name. They load like any
    // good file, so the hostile name gets past the reading stage and into whatever a run prints or
    // writes.
    WriteFile(dir_ / "line\nbreak.elec", ok);
    WriteFile(dir_ / "esc\x1b[2Jape.elec", ok);
    WriteFile(dir_ / "\xff\xfe.elec", ok);
    // The first 100 bytes of the good state, for a file that ends too early; big.elec is the
    // opposite, the whole state with 100000 bytes after it.
    WriteFile(dir_ / "short.elec", ok.substr(0, 100));
    WriteFile(dir_ / "big.elec", ok + std::string(100000, 'x'));
    fs::create_directory(dir_ / "folder");
    // Holds an empty line between two scenarios and an "@" that is still to be replaced: RunList
    // expands "@" in arguments only, not in the files they name.
    WriteFile(dir_ / "list.txt", "System1\n@ok.elec\n\nSystem2\n");
    WriteFile(dir_ / "crlf.txt", "System1\r\nSystem7\r\n");
    // The length must be given, because a string made from the literal alone would stop at the
    // zero byte. System1 is 7 characters, and the zero byte, the x and the newline make 10.
    WriteFile(dir_ / "nul.txt", std::string("System1\0x\n", 10));
    WriteFile(dir_ / "long.txt", kLong + "\n");
    WriteFile(dir_ / "empty.txt", "");
    for (const char* list : {"list.txt", "crlf.txt"}) {
      std::string text = Read(list);
      // Puts the folder's path where each "@" stands. The search starts from the front every time,
      // so it ends only as long as the path of dir_ holds no "@" itself. crlf.txt has none and is
      // written back unchanged.
      for (std::size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, dir_.string() + "/");
      WriteFile(dir_ / list, text);
    }
  }

  // Goes back to the folder the process was in before SetUp, so that tests run later in the same
  // process find their relative paths as before.
  void TearDown() override { fs::current_path(home_); }

  // Scenarios, --steps and a few options, in any order; now and then an option left
  // without its value at the end.
  std::vector<std::string> Draw(std::mt19937_64& random) const {
    // One group per scenario or option, holding the arguments that must stay together when the
    // order is shuffled.
    std::vector<std::vector<std::string>> groups;
    // The weights add up to 100: 5 lines in 100 name no scenario, 75 name one and 20 name two.
    const int scenarios = std::discrete_distribution<int>({5, 75, 20})(random);
    for (int s = 0; s < scenarios; ++s)
      groups.push_back({Either(random,
                               {"System7", "System1", "@ok.elec", "@line\nbreak.elec", "@esc\x1b[2Jape.elec",
                                "@\xff\xfe.elec", "/dev/zero"},
                               kScenarios)});
    // Three lines in 100 have no --steps. The common counts stay within the 3 steps that Small
    // allows, so most lines are not turned into dry runs on account of their length.
    if (Chance(random, 0.97)) groups.push_back(Option("--steps", Either(random, {"0", "1", "2"}, kNumbers)));
    // From 0 to 4 options, both ends included. Each is drawn afresh from the whole table, so the
    // same option may come twice with different values.
    const int options = std::uniform_int_distribution<int>(0, 4)(random);
    for (int o = 0; o < options; ++o) groups.push_back(Pick(random, kOptions)(random));
    std::shuffle(groups.begin(), groups.end(), random);
    std::vector<std::string> list;
    for (std::vector<std::string>& group : groups)
      for (std::string& a : group) list.push_back(std::move(a));
    // Added after the shuffle so that it really is the last argument. Anywhere else, the argument
    // after it would be there to be taken as its value.
    if (Chance(random, 0.05)) list.push_back(Pick(random, kBare));
    return list;
  }

  // The list with "@" made the test's folder, as RunList makes it.
  std::vector<std::string> Expanded(const std::vector<std::string>& list) const {
    // The program's name goes first, in the place argv[0] has. The expansion has to agree with
    // RunList's, or Small would judge a different command line from the one that is run.
    std::vector<std::string> full{"quondel-run"};
    for (const std::string& a : list) full.push_back(a.starts_with("@") ? (dir_ / a.substr(1)).string() : a);
    return full;
  }

  // Whether a list stays a test of seconds: bad input, or a handful of runs of a few
  // steps, or a dry run of a few thousand lines. A list that would run longer gets
  // --dry-run, or is left out.
  bool Small(std::vector<std::string>& list) const {
    // The first attempt judges the line as drawn, the second the same line with --dry-run added.
    // The list is taken by reference, so the caller runs the line with that addition.
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::optional<ParsedCommandLine> parsed;
      try {
        // A line the parser refuses never gets as far as a run, so it counts as small. An
        // exception of any other type is not caught here and fails the test.
        parsed = ParseCommandLine(Expanded(list));
      } catch (const BadInput&) {
        return true;
      }
      if (parsed->request != Request::Run) return true;
      const CommandLine& c = parsed->command;
      // The size of the whole family, before --part takes its share: two scenarios with one
      // variation of three values make 2 * 3 = 6 runs.
      std::uint64_t size = c.scenarios.size();
      for (const Variation& v : c.variations) size *= v.values.size();
      // Counts the runs K, K+N, K+2N and so on up to size. For 3/5 of 10 runs it gives (10 - 3) /
      // 5 + 1 = 2, the runs 3 and 8. When K is above size the share is empty, and the test for it
      // must come first because the unsigned subtraction would wrap.
      const std::uint64_t runs = c.share.k > size ? 0 : (size - c.share.k) / c.share.n + 1;
      // A dry run is judged by the number of its lines alone, whatever --steps says. Above 2000
      // the line is left out, since nothing more can be added to shorten it.
      if (c.dry_run) return runs <= 2000;
      // A search runs rounds of --jobs probes: a few steps of a few at a time. With
      // --dry-run it is bad input.
      if (c.find_edge) {
        if (c.jobs <= 4 && c.settings.steps <= 3) return true;
        list.push_back("--dry-run");
        continue;
      }
      // At most 6 runs of 3 steps, so 18 steps in all. Both limits matter, as one run of
      // 9223372036854775807 steps would never end.
      if (runs <= 6 && c.settings.steps <= 3) return true;
      // The next attempt parses the longer list again and settles it, either as a dry run by its
      // count or as bad input if --dry-run does not go with the other options.
      list.push_back("--dry-run");
    }
    return false;
  }

  // Taken when the fixture is constructed, which is before SetUp changes the current folder.
  const fs::path home_ = fs::current_path();
};

// Every line one line, with no byte a terminal takes as a command.
void ExpectShownLines(const std::string& text, const std::string& where) {
  // Nothing on stderr is a proper result, as with --quiet, and back() must not be called on an
  // empty string.
  if (text.empty()) return;
  EXPECT_EQ(text.back(), '\n') << where;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    // Uses the program's own escaping as the measure: ShownText leaves a clean line as it is, so a
    // line it would change holds a byte that should have been written in its escaped form.
    EXPECT_EQ(ShownText(line), line) << where << ": a line with a control character";
    EXPECT_FALSE(line.empty()) << where << ": an empty line";
    start = end + 1;
  }
}

// Each case goes through the same steps: draw a line, shorten it or leave it out, empty the case
// folder, run, then check the status, stderr and, for bad input, that nothing was written. The
// counts at the end guard the tables themselves, which could otherwise drift until nearly every
// line was refused.
TEST_F(ArgumentFuzzTest, NoCommandLineCrashesAndEveryLineItLeavesIsOneLine) {
  constexpr int kCases = 3000;
  // The fixed seed makes a failing case come back under the same number with the same standard
  // library. The cases share this generator, so a single one cannot be reached without drawing
  // those before it, including the ones left out.
  std::mt19937_64 random(20270102);
  const std::set<int> statuses = {exit_status::kOk, exit_status::kBadInput, exit_status::kRunFaulted,
                                  exit_status::kOutputFailed};
  std::map<int, int> seen;
  int left_out = 0;
  const fs::path case_folder = dir_ / "case";
  for (int n = 0; n < kCases; ++n) {
    std::vector<std::string> list = Draw(random);
    if (!Small(list)) {
      ++left_out;
      continue;
    }
    std::string where = "case " + std::to_string(n) + ":";
    // Built after Small, so that it shows the line as it is run, with any --dry-run added. The
    // arguments go through ShownText because some hold newlines and escape sequences that would
    // garble the test's own report.
    for (const std::string& a : list) where += " '" + ShownText(a) + "'";
    // Starting from an empty folder is what gives the is_empty check below its meaning: a file
    // found there can only come from this case.
    fs::remove_all(case_folder);
    fs::create_directory(case_folder);
    // Written anew for every case, because a run given it as an output may have replaced it in the
    // case before.
    WriteFile(dir_ / "other.csv", "name,index\nx,1\n");  // no summary of any family
    const FullOutcome outcome = RunList(list);
    ++seen[outcome.status];
    EXPECT_TRUE(statuses.contains(outcome.status)) << where << ": status " << outcome.status;
    // Applies to every status, so the warnings of a run that succeeds are held to the same rule as
    // the message of a refusal.
    ExpectShownLines(outcome.err, where);
    if (outcome.status == exit_status::kBadInput) {
      EXPECT_TRUE(outcome.err.starts_with("quondel-run: ")) << where;
      // Together with the check that stderr ends in a newline, a count of exactly 1 means the
      // message is a single line.
      EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << where << ": " << outcome.err;
      EXPECT_EQ(outcome.out, "") << where;
      EXPECT_TRUE(fs::is_empty(case_folder)) << where << ": bad input wrote a file";
    }
    // The checks above do not stop at the first mismatch, so a bad case reports everything wrong
    // with it; the loop then ends rather than repeat the same fault for thousands of cases.
    if (HasFailure()) return;
  }
  // The table reaches every kind of end, and only a few lists are too long to run.
  EXPECT_GT(seen[exit_status::kOk], kCases / 20);
  // With 3000 cases, more than 750 must be bad input and more than 150 must succeed, while fewer
  // than 300 may be left out. A change to the tables or chances that breaks these limits needs new
  // values there, not looser limits here.
  EXPECT_GT(seen[exit_status::kBadInput], kCases / 4);
  // A status that never occurred reads as 0, because the map's operator[] adds a missing key with
  // that value.
  EXPECT_GT(seen[exit_status::kRunFaulted], 0);
  EXPECT_LT(left_out, kCases / 10);
  std::string counts;
  for (const auto& [status, count] : seen)
    counts += " status " + std::to_string(status) + ": " + std::to_string(count);
  // Keeps the counts in the test's report as well as on the screen, so that a shift in the mix of
  // statuses can be seen before it reaches a limit above.
  RecordProperty("statuses", counts);
  std::printf("argument fuzz:%s; left out: %d\n", counts.c_str(), left_out);
}

}  // namespace
}  // namespace quondel::cli
