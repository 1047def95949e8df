// --merge puts the shares of a family together into the summary of the family run in
// one piece; any share that is not one of this family, settings and version, a run
// missing or given twice, or an output that is a share, is one line and status 2, and
// nothing is written.
#include <algorithm>
#include <regex>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "common/version.h"

namespace quondel::cli {
namespace {

// Five runs, some stopped, some completed.
const std::vector<std::string> kFamily = {"System7",        "--steps", "200",         "--vary", "A3=0:1:5",
                                          "--stop-outside", "field",   "--time-step", "0.002",  "--quiet"};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// A summary's text without its wall-clock cells, the only ones that differ from run to run.
std::string WithoutWallTime(const std::string& text) {
  static const std::regex csv(",[^,\n]*,[^,\n]*(,[^,\n]*\n)");
  static const std::regex json("\"wall_seconds\": [^,]*, \"wall_steps_per_second\": [^,]*, ");
  return std::regex_replace(std::regex_replace(text, json, ""), csv, "$1");
}

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class MergeTest : public FamilyTest {
 protected:
  FullOutcome Family(const std::vector<std::string>& more, std::vector<std::string> family = kFamily) {
    family.insert(family.end(), more.begin(), more.end());
    return RunList(family);
  }
  // The shares K/N of the family, each with its summary part-K.EXT.
  void Shares(int n, const std::string& ext) {
    for (int k = 1; k <= n; ++k) {
      const std::string part = std::to_string(k) + "/" + std::to_string(n);
      ASSERT_EQ(Family({"--part", part, "--summary", "@part-" + std::to_string(k) + ext}).status, 0) << part;
    }
  }
  // --merge and the shares as words after it, as a shell's pattern gives them.
  std::vector<std::string> Merge(const std::vector<std::string>& shares) {
    std::vector<std::string> words{"--merge"};
    for (const std::string& s : shares) words.push_back("@" + s);
    return words;
  }
  // The merge: with the family's command line, or (alone) with no SCENARIO.
  FullOutcome Merged(bool alone, std::vector<std::string> more) {
    if (!alone) return Family(more);
    more.push_back("--quiet");
    return RunList(more);
  }
};

TEST_F(MergeTest, TheMergedSharesAreTheFamilyRunInOnePiece) {
  const struct {
    int shares;
    const char* share_ext;
    const char* out;
    bool alone;  // without the family's command line
  } cases[] = {
      {3, ".csv", "all.csv", false},
      {3, ".json", "all.json", false},
      // Shares beyond the family's five runs hold no row.
      {7, ".csv", "all.csv", false},
      // CSV shares into a JSON summary.
      {2, ".csv", "all.json", false},
      {3, ".csv", "all.csv", true},
      {3, ".json", "all.json", true},
      {7, ".csv", "all.csv", true},
      {7, ".json", "all.json", true},
      {2, ".json", "all.csv", true},
      {1, ".csv", "all.csv", true},
      {2, ".csv", "all.json", true},
  };
  for (const auto& c : cases) {
    for (const std::string& f : Files(dir_)) fs::remove(dir_ / f);
    Shares(c.shares, c.share_ext);
    const std::string whole =
        std::string("whole") + (std::string(c.out).ends_with(".json") ? ".json" : ".csv");
    ASSERT_EQ(Family({"--summary", "@" + whole}).status, 0);
    std::vector<std::string> shares;
    // Out of order: the summary is in the family's order whatever the order of the shares.
    for (int k = c.shares; k >= 1; --k) shares.push_back("part-" + std::to_string(k) + c.share_ext);
    std::vector<std::string> more = Merge(shares);
    more.insert(more.end(), {"--summary", std::string("@") + c.out});
    const FullOutcome merged = Merged(c.alone, more);
    ASSERT_EQ(merged.status, exit_status::kOk) << merged.err;
    EXPECT_EQ(merged.err, "");
    const std::string text = Read(c.out);
    EXPECT_NE(WithoutWallTime(text), text);
    EXPECT_EQ(WithoutWallTime(text), WithoutWallTime(Read(whole)))
        << c.out << " from " << c.shares << (c.alone ? " alone" : "");
    // The wall time is each run's own, kept from its share.
    if (c.share_ext == std::string(".csv") && std::string(c.out).ends_with(".csv")) {
      const std::vector<std::string> share_rows = Lines(Read("part-1.csv")), rows = Lines(text);
      EXPECT_EQ(rows.at(1), share_rows.at(1));
    }
  }
  // Alone, of families whose runs are several scenarios' (one twice), or of a field of
  // one value: the order of their scenarios and values is a family's.
  const std::vector<std::vector<std::string>> families = {
      {"System7", "System6", "--steps", "20", "--vary", "A3=0:1:3", "--quiet"},
      {"System7", "System6", "System5", "--steps", "20", "--quiet"},
      {"System7", "System7", "System6", "--steps", "20", "--vary", "A3=0,1", "--quiet"},
      {"System7", "--steps", "20", "--vary", "A3=0.5", "--vary", "D3=1,2", "--quiet"},
  };
  for (const std::vector<std::string>& family : families) {
    const std::string named = family[0] + " " + family[1] + " " + family[2];
    for (const std::string& f : Files(dir_)) fs::remove(dir_ / f);
    for (const char* part : {"1/3", "2/3", "3/3"})
      ASSERT_EQ(
          Family({"--part", part, "--summary", "@part-" + std::string(1, part[0]) + ".csv"}, family).status,
          0);
    ASSERT_EQ(Family({"--summary", "@whole.csv"}, family).status, 0);
    const FullOutcome merged =
        Merged(true, {"--merge", "@part-1.csv", "@part-2.csv", "@part-3.csv", "--summary", "@all.csv"});
    ASSERT_EQ(merged.status, exit_status::kOk) << named << ": " << merged.err;
    EXPECT_EQ(WithoutWallTime(Read("all.csv")), WithoutWallTime(Read("whole.csv"))) << named;
  }
  // The shares that the lines below merge again.
  for (const std::string& f : Files(dir_)) fs::remove(dir_ / f);
  Shares(2, ".csv");
  ASSERT_EQ(Family({"--summary", "@whole.csv"}).status, 0);
  // Without --quiet, one line tells what it wrote.
  const FullOutcome told =
      RunList({"System7", "--steps", "200", "--vary", "A3=0:1:5", "--stop-outside", "field", "--time-step",
               "0.002", "--merge", "@part-1.csv", "@part-2.csv", "--summary", "@told.csv"});
  EXPECT_EQ(told.status, exit_status::kOk);
  EXPECT_EQ(told.err, "family: 5 runs from 2 shares; wrote summary " + Path("told.csv") + "\n");
  const FullOutcome alone = RunList({"--merge", "@part-1.csv", "@part-2.csv", "--summary", "-"});
  EXPECT_EQ(alone.status, exit_status::kOk);
  EXPECT_EQ(alone.err, "family: 5 runs from 2 shares; wrote summary -\n");
  EXPECT_EQ(alone.out, Read("told.csv"));
  // Shares written before family_runs are merged by the family's command line, into a
  // summary that has it.
  for (const char* share : {"part-1.csv", "part-2.csv"})
    WriteFile(dir_ / share, WithoutFamilyRuns(Read(share)));
  ASSERT_EQ(Family({"--merge", "@part-1.csv", "@part-2.csv", "--summary", "@old.csv"}).status, 0);
  EXPECT_EQ(Read("old.csv"), Read("told.csv"));
}

TEST_F(MergeTest, ABadShareOrOutputIsOneLineAndNothingIsWritten) {
  Shares(3, ".csv");
  ASSERT_EQ(Family({"--vary", "D3=1,2", "--part", "1/3", "--summary", "@other.csv"}).status, 0);
  ASSERT_EQ(Family({"--part", "2/3", "--summary", "@other-values.csv"},
                   {"System7", "--steps", "200", "--vary", "A3=0:2:5", "--stop-outside", "field",
                    "--time-step", "0.002", "--quiet"})
                .status,
            0);
  const std::string first = Read("part-1.csv"), second = Read("part-2.csv"), third = Read("part-3.csv");
  const std::string last_row = third.substr(third.rfind('\n', third.size() - 2) + 1);
  WriteFile(dir_ / "cut.csv", third.substr(0, third.size() - last_row.size()));
  WriteFile(dir_ / "doubled.csv", second + second.substr(second.find('\n') + 1));
  ASSERT_EQ(RunList({"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x",
                     "--edge-tolerance", "1", "--jobs", "2", "--quiet", "--summary", "@edge.csv"})
                .status,
            0);
  WriteFile(dir_ / "old.csv", Replaced(second, std::string(",") + kVersion + "\n", ",0.9.0\n"));
  WriteFile(dir_ / "junk.csv", "a,b,c\n1,2,3\n");
  const std::string run3 = "run 3 (System7 A3=0.5)";
  const std::vector<std::string> good = {"part-1.csv", "part-2.csv", "part-3.csv"};
  const struct {
    std::vector<std::string> shares;
    std::vector<std::string> more;  // after the shares
    std::string message;            // after "quondel-run: "
  } cases[] = {
      {{"part-1.csv", "part-2.csv"},
       {},
       "--merge: " + run3 + " is in no share: 1 of the family's 5 runs are missing"},
      // A share whose command was killed before its last run was written.
      {{"part-1.csv", "part-2.csv", "cut.csv"},
       {},
       "--merge: " + run3 + " is in no share: 1 of the family's 5 runs are missing"},
      {{"part-1.csv", "part-2.csv", "part-3.csv", "part-2.csv"},
       {},
       "--merge " + Path("part-2.csv") + ": run 2 (System7 A3=0.25) is in an earlier share too"},
      {{"part-1.csv", "doubled.csv", "part-3.csv"},
       {},
       "--merge " + Path("doubled.csv") + ": run 2 (System7 A3=0.25) is in this share twice"},
      {{"part-1.csv", "other.csv"},
       {},
       "--merge " + Path("other.csv") + ": not a summary of this family: not the columns of this family"},
      {{"part-1.csv", "other-values.csv"},
       {},
       "--merge " + Path("other-values.csv") +
           ": not a summary of this family: row 2 is System7 A3=0.5, which is no run of this family"},
      {{"part-1.csv", "old.csv", "part-3.csv"},
       {},
       "--merge " + Path("old.csv") + ": its rows were made by quondel-run 0.9.0, this is " + kVersion +
           ": a summary of another version cannot be merged"},
      {good,
       {"--brake", "2"},
       "--merge " + Path("part-1.csv") +
           ": its rows were made with --brake 1, this command line says --brake 2"},
      {good,
       {"--set", "D1=2"},
       "--merge " + Path("part-1.csv") + ": not a summary of this family: not the columns of this family"},
      {{"part-1.csv", "junk.csv"},
       {},
       "--merge " + Path("junk.csv") + ": not a summary of this family: not the columns of this family"},
      {{"part-1.csv", "nowhere.csv"}, {}, "--merge " + Path("nowhere.csv") + ": File not found"},
      {{}, {}, "--merge: no SHARE after it (the shares are the words after --merge up to the next option)"},
      {good, {"--part", "1/3"}, "--merge and --part: --merge runs nothing and writes only the --summary"},
      {good,
       {"--sheet", "@all.png"},
       "--merge and --sheet: --merge runs nothing and writes only the --summary"},
  };
  const std::vector<std::string> before = Files(dir_);
  for (const auto& c : cases) {
    std::vector<std::string> more = Merge(c.shares);
    more.insert(more.end(), c.more.begin(), c.more.end());
    more.insert(more.end(), {"--summary", "@all.csv"});
    const FullOutcome outcome = Family(more);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: " + c.message + "\n");
    EXPECT_EQ(Files(dir_), before) << c.message;
  }
  // The output one of the shares: refused before any share is read, and the share kept.
  std::vector<std::string> onto = Merge(good);
  onto.insert(onto.end(), {"--summary", "@part-2.csv"});
  const FullOutcome outcome = Family(onto);
  EXPECT_EQ(outcome.status, exit_status::kBadInput);
  EXPECT_EQ(outcome.err, "quondel-run: --summary " + Path("part-2.csv") + ": is the share " +
                             Path("part-2.csv") + ", which no run writes over\n");
  EXPECT_EQ(Read("part-2.csv"), second);
  EXPECT_EQ(Files(dir_), before);
  EXPECT_EQ(Read("part-1.csv"), first);
}

// Without the family's command line, the shares alone must prove that they are one
// family, whole.
TEST_F(MergeTest, AloneABadShareIsOneLineAndNothingIsWritten) {
  Shares(3, ".csv");
  const auto family = [](const std::string& from, const std::string& to) {
    std::vector<std::string> f = kFamily;
    *std::find(f.begin(), f.end(), from) = to;
    return f;
  };
  ASSERT_EQ(Family({"--part", "2/3", "--summary", "@steps.csv"}, family("200", "300")).status, 0);
  ASSERT_EQ(Family({"--part", "2/3", "--summary", "@four.csv"}, family("A3=0:1:5", "A3=0:1:4")).status, 0);
  ASSERT_EQ(Family({"--part", "2/3", "--vary", "D3=1", "--summary", "@fields.csv"}).status, 0);
  ASSERT_EQ(Family({"--part", "2/3", "--summary", "@other.csv"}, family("System7", "System6")).status, 0);
  ASSERT_EQ(Family({"--part", "2/3", "--summary", "@values.csv"}, family("A3=0:1:5", "A3=0:2:5")).status, 0);
  const std::string second = Read("part-2.csv"), third = Read("part-3.csv");
  WriteFile(dir_ / "cut.csv", third.substr(0, third.find('\n') + 1));
  WriteFile(dir_ / "torn.csv", third.substr(0, third.size() - 10));
  WriteFile(dir_ / "empty.csv", "");
  const std::string first = Read("part-1.csv");
  const std::size_t bad = first.find(",completed,");
  ASSERT_NE(bad, std::string::npos);
  WriteFile(dir_ / "bad-torn.csv",
            (first.substr(0, bad) + ",banana," + first.substr(bad + 11)).substr(0, first.size() - 10));
  WriteFile(dir_ / "old.csv", WithoutFamilyRuns(second));
  WriteFile(dir_ / "version.csv", Replaced(second, std::string(",") + kVersion + "\n", ",0.9.0\n"));
  WriteFile(dir_ / "doubled.csv", second + second.substr(second.find('\n') + 1));
  ASSERT_EQ(RunList({"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x",
                     "--edge-tolerance", "1", "--jobs", "2", "--quiet", "--summary", "@edge.csv"})
                .status,
            0);
  const std::string first_row = "row 1 of " + Path("part-1.csv");
  // The family_key of a share's first row: its fourth cell.
  const auto Key = [this](const std::string& share) {
    std::string row = Lines(Read(share)).at(1);
    for (int cell = 0; cell < 3; ++cell) row.erase(0, row.find(',') + 1);
    return row.substr(0, row.find(','));
  };
  const struct {
    std::vector<std::string> shares;
    std::string message;  // after "quondel-run: "
  } cases[] = {
      {{"part-1.csv", "part-2.csv"}, "--merge: run 3 is in no share: 1 of the family's 5 runs are missing"},
      // A share whose command was killed before its row was written, or as it wrote it.
      {{"part-1.csv", "part-2.csv", "cut.csv"},
       "--merge: run 3 is in no share: 1 of the family's 5 runs are missing"},
      {{"part-1.csv", "part-2.csv", "torn.csv"},
       "--merge " + Path("torn.csv") + ": not a summary of quondel-run: a record is cut short"},
      // The first problem in the file's order, before the torn end.
      {{"bad-torn.csv", "part-2.csv", "part-3.csv"},
       "--merge " + Path("bad-torn.csv") +
           ": row 1 is not a row that quondel-run writes: its end is 'banana'"},
      {{"part-1.csv", "part-2.csv", "part-3.csv", "part-2.csv"},
       "--merge " + Path("part-2.csv") + ": run 2 (System7 A3=0.25) is in an earlier share too"},
      {{"part-1.csv", "doubled.csv", "part-3.csv"},
       "--merge " + Path("doubled.csv") + ": run 2 (System7 A3=0.25) is in this share twice"},
      {{"part-1.csv", "steps.csv", "part-3.csv"},
       "--merge " + Path("steps.csv") + ": not a share of the family of " + Path("part-1.csv") +
           ": row 2 was made with --steps 300, " + first_row + " with --steps 200"},
      {{"part-1.csv", "four.csv", "part-3.csv"},
       "--merge " + Path("four.csv") + ": not a share of the family of " + Path("part-1.csv") +
           ": row 2 was made with a family of 4 runs, " + first_row + " with a family of 5 runs"},
      {{"part-1.csv", "fields.csv", "part-3.csv"},
       "--merge " + Path("fields.csv") + ": not a share of the family of " + Path("part-1.csv") +
           ": its fields are A3, D3, those of " + Path("part-1.csv") + " A3"},
      {{"part-1.csv", "version.csv", "part-3.csv"},
       "--merge " + Path("version.csv") + ": its rows were made by quondel-run 0.9.0, this is " + kVersion +
           ": a summary of another version cannot be merged"},
      // Rows of two families of one size and settings: their fingerprints tell them apart,
      // even where the rows alone could be of one family.
      {{"part-1.csv", "other.csv", "part-3.csv"},
       "--merge " + Path("other.csv") + ": not a share of the family of " + Path("part-1.csv") +
           ": row 2 was made with the scenarios and values of family " + Key("other.csv") + ", " + first_row +
           " with the scenarios and values of family " + Key("part-1.csv")},
      {{"part-1.csv", "values.csv", "part-3.csv"},
       "--merge " + Path("values.csv") + ": not a share of the family of " + Path("part-1.csv") +
           ": row 2 was made with the scenarios and values of family " + Key("values.csv") + ", " +
           first_row + " with the scenarios and values of family " + Key("part-1.csv")},
      {{"part-1.csv", "empty.csv", "part-3.csv"},
       "--merge " + Path("empty.csv") + ": not a summary of quondel-run: an empty file, with no header line"},
      // The summary of an edge's search has no family size: its probes are no family's runs.
      {{"edge.csv", "part-2.csv", "part-3.csv"},
       "--merge " + Path("edge.csv") +
           ": row 1 has no family_runs: it is a probe of a search (--find-edge), not a run of a family"},
      // The summary of an edge's search has no family size: its probes are no family's runs.
      {{"edge.csv", "part-2.csv", "part-3.csv"},
       "--merge " + Path("edge.csv") +
           ": row 1 has no family_runs: it is a probe of a search (--find-edge), not a run of a family"},
      {{"part-1.csv", "old.csv", "part-3.csv"},
       "--merge " + Path("old.csv") +
           ": its rows do not tell their family's size (it was written before the column family_runs): give "
           "the family's command line before --merge, as the shares were made"},
  };
  const std::vector<std::string> before = Files(dir_);
  for (const auto& c : cases) {
    std::vector<std::string> words = Merge(c.shares);
    words.insert(words.end(), {"--summary", "@all.csv"});
    const FullOutcome outcome = RunList(words);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: " + c.message + "\n");
    EXPECT_EQ(Files(dir_), before) << c.message;
  }
  // An option of the family's own has nothing to be checked against.
  const FullOutcome steps = RunList({"--merge", "@part-1.csv", "--steps", "200", "--summary", "@all.csv"});
  EXPECT_EQ(steps.status, exit_status::kBadInput);
  EXPECT_EQ(steps.err,
            "quondel-run: --merge without a SCENARIO takes the family from its shares: --steps needs the "
            "family's command line, its SCENARIO included\n");
  EXPECT_EQ(Files(dir_), before);
}

}  // namespace
}  // namespace quondel::cli
