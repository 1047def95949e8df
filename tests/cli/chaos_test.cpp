// The chaos indicator from the command line: a run keeps every byte of its outputs with
// it, the summary gains its columns (empty without it), --stop-chaos stops a chaotic run
// and not a regular one, bad input is one line and status 2, --resume compares its
// settings, and a map of chaos is drawn from a summary made with it.
#include <cmath>
#include <map>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "families/summary.h"

namespace quondel::cli {
namespace {

using Row = std::map<std::string, std::string>;

// Adds to the family fixture a way to read a summary back by column name, whatever its format. The
// tests run the program through RunList and then look at the files it left in dir_, many of them
// called s.csv, so a later run in the same test replaces the table of an earlier one.
class ChaosTest : public FamilyTest {
 protected:
  // The rows of a summary as the program reads one back, every cell by its column.
  std::vector<Row> Rows(const std::string& file) {
    // The callback below uses columns while the rows are being read, so it relies on
    // ReadAnySummary having filled them in before it hands over the first row.
    std::vector<std::string> columns;
    std::vector<Row> rows;
    ReadAnySummary(Read(file), SummaryFormatOf(file), columns, [&](const StoredRow& stored) {
      Row row;
      // A cell without a value becomes an empty string but keeps its key. The tests read cells
      // with at(), which throws for an unknown column, so they also prove that the column exists.
      for (std::size_t c = 0; c < columns.size(); ++c) row[columns[c]] = stored.cells[c].value_or("");
      rows.push_back(std::move(row));
    });
    return rows;
  }
};

// For cells that are compared by size. Where two runs must agree exactly, the tests compare the
// cells' text instead.
Extended Value(const std::string& text) { return TextToValue(text, "."); }

// Runs each scenario twice, once alone and once with the indicator, and compares the state, the
// trace and the picture byte for byte. The two command lines may therefore differ only in the
// indicator's options, the file names and the summary.
TEST_F(ChaosTest, ARunKeepsEveryByteOfItsOutputsBesideItsTwin) {
  const struct {
    const char* what;
    // The first entry is the scenario and goes to both runs; the rest goes only to the run with
    // the indicator.
    std::vector<std::string> scenario_and_chaos;
  } cases[] = {
      {"System7 by default", {"System7", "--chaos"}},
      {"System7, its own d0 and interval, on threads",
       {"System7", "--chaos", "--chaos-d0", "1e-6", "--chaos-every", "1", "--threads", "3"}},
      {"System3 with a stop that waits for 1000 renormalisations",
       {"System3", "--chaos", "--stop-chaos", "0"}},
      // The twin's first step overflows: the twin ends, the run goes on.
      {"a twin that faults", {"System1", "--chaos", "--chaos-d0", "1e1000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> alone = {c.scenario_and_chaos[0], "--steps", "400", "--quiet"};
    // --threads is not a setting of the indicator, so the plain run gets it too. The other run
    // then has it twice with the same value, once from the copy of this list and once from its own
    // options.
    if (std::find(c.scenario_and_chaos.begin(), c.scenario_and_chaos.end(), "--threads") !=
        c.scenario_and_chaos.end())
      alone.insert(alone.end(), {"--threads", "3"});
    // Copied before the outputs are added, so that each of the two lists gets file names of its
    // own.
    std::vector<std::string> with = alone;
    with.insert(with.end(), c.scenario_and_chaos.begin() + 1, c.scenario_and_chaos.end());
    for (const char* output : {"--save", "--trace", "--picture"}) {
      // The comparison goes through std::string because output is a char pointer, and comparing
      // two pointers would compare addresses and not the text.
      const std::string ext = output == std::string("--save")    ? ".elec"
                              : output == std::string("--trace") ? ".csv"
                                                                 : ".png";
      alone.insert(alone.end(), {output, "@alone" + ext});
      with.insert(with.end(), {output, "@with" + ext});
    }
    with.insert(with.end(), {"--summary", "@s.csv"});
    ASSERT_EQ(RunList(alone).status, 0);
    const FullOutcome outcome = RunList(with);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // Holds for the twin that faults as well: its end is recorded in the summary and leaves
    // neither a message nor a different status.
    EXPECT_EQ(outcome.err, "");
    for (const char* ext : {".elec", ".csv", ".png"}) {
      // Two empty files would be equal too, so the comparison below means something only once this
      // one is known to have contents.
      EXPECT_FALSE(Read(std::string("alone") + ext).empty());
      EXPECT_EQ(Read(std::string("with") + ext), Read(std::string("alone") + ext)) << ext;
    }
    const std::vector<Row> rows = Rows("s.csv");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("end"), "completed");
  }
  // s.csv is now the table of the last case, so the twin that faults has to stay last in the list.
  // It ended in its first step, before any renormalisation, which is why the count is 0 and the
  // exponent is empty although the run itself is completed.
  EXPECT_EQ(Rows("s.csv")[0].at("chaos_end"), "faulted at step 1: Floating point overflow");
  EXPECT_EQ(Rows("s.csv")[0].at("chaos_renormalisations"), "0");
  EXPECT_EQ(Rows("s.csv")[0].at("chaos_exponent"), "");
}

// The columns as asked for and as measured, in CSV and JSON alike; all empty without
// the indicator.
TEST_F(ChaosTest, TheSummaryHoldsItsSettingsAndItsMeasures) {
  // 305 steps are a multiple of neither interval used below, so the counts also show that an
  // unfinished interval is not counted. The variation gives the table more than one row to check.
  const std::vector<std::string> family = {"System7", "--steps", "305", "--vary", "A3=1,2", "--quiet"};
  // Puts the family's arguments in front of those given and returns only the status; the results
  // are read from the summaries afterwards.
  auto run = [&](std::vector<std::string> more) {
    more.insert(more.begin(), family.begin(), family.end());
    return RunList(more).status;
  };
  for (const char* summary : {"s.csv", "s.json"}) {
    SCOPED_TRACE(summary);
    const std::string at = std::string("@") + summary;
    ASSERT_EQ(run({"--chaos", "--summary", at}), 0);
    ASSERT_EQ(run({"--chaos", "--chaos-d0", "2.5e-7", "--chaos-every", "7", "--stop-chaos", "-3", "--summary",
                   "@given" + std::string(summary)}),
              0);
    ASSERT_EQ(run({"--summary", "@none" + std::string(summary)}), 0);
    // Without values of their own the settings show their defaults: the chaos column holds the
    // word default, while chaos_d0 holds the number that was used. One renormalisation every 10
    // steps makes 305 / 10 = 30, and the last 5 steps add none.
    for (const Row& row : Rows(summary)) {
      EXPECT_EQ(row.at("chaos"), "default");
      EXPECT_EQ(row.at("chaos_every"), "10");
      EXPECT_EQ(row.at("stop_chaos"), "");
      EXPECT_EQ(row.at("chaos_renormalisations"), "30");
      EXPECT_EQ(row.at("chaos_end"), "");
      // d0 by default: 1e-9 of System7's ring, some 13 units from its centre.
      EXPECT_GT(Value(row.at("chaos_d0")), 1e-8L);
      // 13 units times 1e-9 is 1.3e-8, which lies between the two bounds.
      EXPECT_LT(Value(row.at("chaos_d0")), 2e-8L);
      const Extended exponent = Value(row.at("chaos_exponent"));
      EXPECT_TRUE(std::isfinite(exponent));
      // The cell must be the shortest text for its value, so writing the number again after
      // reading it gives the same characters.
      EXPECT_EQ(ShortestText(exponent), row.at("chaos_exponent"));
    }
    // Here chaos and chaos_d0 agree, because the distance was given and did not have to be worked
    // out from the scenario.
    for (const Row& row : Rows("given" + std::string(summary))) {
      EXPECT_EQ(row.at("chaos"), "2.5e-7");
      EXPECT_EQ(row.at("chaos_d0"), "2.5e-7");
      EXPECT_EQ(row.at("chaos_every"), "7");
      EXPECT_EQ(row.at("stop_chaos"), "-3");
      // 305 / 7 is 43, as 43 * 7 = 301 and the 4 steps left over do not fill another interval.
      EXPECT_EQ(row.at("chaos_renormalisations"), "43");
      // Below the minimum of renormalisations no stop acts, whatever the exponent.
      EXPECT_EQ(row.at("end"), "completed");
    }
    for (const Row& row : Rows("none" + std::string(summary)))
      for (const char* column : {"chaos", "chaos_every", "stop_chaos", "chaos_d0", "chaos_exponent",
                                 "chaos_renormalisations", "chaos_end"})
        EXPECT_EQ(row.at(column), "") << column;
  }
}

// System3's three bodies are chaotic, its exponent above 0.35 from some 10,000 steps on;
// System1's two bodies are a regular orbit, its exponent falling below 0.3 by then.
TEST_F(ChaosTest, StopChaosEndsAChaoticRunAndNotARegularOne) {
  // The third case repeats the chaotic scenario with a limit its exponent does not reach, so that
  // it is shown to be the limit that stops the first run and not the scenario alone.
  const struct {
    const char* scenario;
    const char* limit;
    bool stops;
  } cases[] = {
      {"System3", "0.35", true},
      {"System1", "0.35", false},
      {"System3", "5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scenario) + " " + c.limit);
    const FullOutcome outcome = RunList({c.scenario, "--steps", "20000", "--chaos", "--stop-chaos", c.limit,
                                         "--summary", "@s.csv", "--save", "@s.elec"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const Row row = Rows("s.csv").at(0);
    const Extended exponent = Value(row.at("chaos_exponent"));
    EXPECT_EQ(row.at("stop_chaos"), c.limit);
    // A run that is not stopped makes all its steps: 20000 at one renormalisation every 10 gives
    // 2000, and its final exponent is not above the limit.
    if (!c.stops) {
      EXPECT_EQ(row.at("end"), "completed");
      EXPECT_EQ(row.at("chaos_renormalisations"), "2000");
      EXPECT_LE(exponent, Value(c.limit));
      continue;
    }
    EXPECT_EQ(row.at("end"), "stopped");
    EXPECT_EQ(row.at("stop"), "chaos");
    EXPECT_EQ(row.at("end_taon"), "");
    EXPECT_EQ(row.at("end_distance"), "");
    const std::int64_t step = std::stoll(row.at("end_step"));
    EXPECT_EQ(row.at("steps_made"), row.at("end_step"));
    // The exponent changes only at a renormalisation, so a stop falls on a multiple of the default
    // interval of 10.
    EXPECT_EQ(step % 10, 0);
    // The stop waits for 1000 renormalisations, and 1000 * 10 steps is the earliest it can act.
    // The bound below shows that the run was cut short before its 20000 steps.
    EXPECT_GE(step, 10000);
    EXPECT_LT(step, 20000);
    EXPECT_EQ(std::stoll(row.at("chaos_renormalisations")), step / 10);
    EXPECT_GT(exponent, Value(c.limit));
    // The message quotes the exponent exactly as the summary's cell has it. The run is made
    // without --quiet so that this line appears, and 0.35 can be written out because only the case
    // with that limit gets this far.
    EXPECT_NE(outcome.err.find("stopped at step " + row.at("end_step") + ": the chaos indicator's exponent " +
                               row.at("chaos_exponent") + " per time unit, above 0.35"),
              std::string::npos)
        << outcome.err;
    // The same run asked for exactly those steps stops at the last of them too, and
    // reaches the same state.
    const std::string state = Read("s.elec");
    // The step count is now the very step at which the run stopped. The stop is still tested after
    // the last step and takes precedence, so the end reads stopped and not completed. This run
    // overwrites s.elec, hence the copy of its contents taken before.
    ASSERT_EQ(RunList({c.scenario, "--steps", row.at("end_step"), "--chaos", "--stop-chaos", c.limit,
                       "--summary", "@s.csv", "--save", "@s.elec", "--quiet"})
                  .status,
              0);
    const Row again = Rows("s.csv").at(0);
    EXPECT_EQ(again.at("end"), "stopped");
    EXPECT_EQ(again.at("stop"), "chaos");
    EXPECT_EQ(again.at("chaos_exponent"), row.at("chaos_exponent"));
    EXPECT_EQ(Read("s.elec"), state);
  }
}

// Covers values that are out of range or not numbers, and settings given without --chaos. The
// messages are compared whole, so a change of wording in the program has to be made here too.
TEST_F(ChaosTest, EachBadInputGetsOneLineAndStatusTwoAndRunsNothing) {
  const struct {
    std::vector<std::string> options;
    std::string message;
  } cases[] = {
      {{"--chaos", "--chaos-d0", "0"}, "--chaos-d0: D0 '0' is not a positive finite number"},
      {{"--chaos", "--chaos-d0", "-1e-9"}, "--chaos-d0: D0 '-1e-9' is not a positive finite number"},
      {{"--chaos", "--chaos-d0", "inf"}, "--chaos-d0: D0 'inf' is not a positive finite number"},
      {{"--chaos", "--chaos-d0", "nan"}, "--chaos-d0: D0 'nan' is not a positive finite number"},
      {{"--chaos", "--chaos-d0", "default"}, "--chaos-d0: D0 'default' is not a positive finite number"},
      {{"--chaos", "--chaos-d0", "1e-9 "}, "--chaos-d0: D0 '1e-9 ' is not a positive finite number"},
      {{"--chaos", "--chaos-every", "0"},
       "--chaos-every: '0' is not a whole number from 1 to 9223372036854775807"},
      {{"--chaos", "--chaos-every", "2.5"},
       "--chaos-every: '2.5' is not a whole number from 1 to 9223372036854775807"},
      {{"--chaos", "--chaos-every", "ten"},
       "--chaos-every: 'ten' is not a whole number from 1 to 9223372036854775807"},
      {{"--chaos", "--stop-chaos", "high"}, "--stop-chaos: L 'high' is not a number"},
      {{"--chaos", "--stop-chaos", "nan"}, "--stop-chaos: L 'nan' is not a number"},
      {{"--chaos", "--stop-chaos", "0,5"}, "--stop-chaos: L '0,5' is not a number"},
      {{"--chaos-d0", "1e-9"}, "--chaos-d0 needs --chaos"},
      {{"--chaos-every", "5"}, "--chaos-every needs --chaos"},
      {{"--stop-chaos", "0.3"}, "--stop-chaos needs --chaos"},
  };
  for (const auto& c : cases) {
    // Without the options of the case this is a good command line with two outputs, so their
    // absence afterwards shows that the refusal came before any run.
    std::vector<std::string> arguments = {"System7", "--steps", "10",     "--summary",
                                          "@s.csv",  "--save",  "@s.elec"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const FullOutcome outcome = RunList(arguments);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: " + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
    // Nothing deletes these files between cases, so one that was written by mistake would also
    // fail every case after it.
    EXPECT_FALSE(fs::exists(dir_ / "s.csv"));
    EXPECT_FALSE(fs::exists(dir_ / "s.elec"));
  }
}

// --resume completes a table made with the indicator only under the same settings of it.
TEST_F(ChaosTest, ResumeComparesTheIndicatorsSettings) {
  // The rows of this family are made in full once, then in part, and the partial table is what
  // each --resume below is tried on.
  const std::vector<std::string> family = {"System7", "--steps",   "120",    "--vary", "A3=0:1:4",
                                           "--chaos", "--summary", "@s.csv", "--quiet"};
  // Appends options to the family's arguments. With chaos set to false it takes --chaos out, which
  // relies on the family containing it, since erasing at the end of a vector is not allowed.
  auto with = [&](std::vector<std::string> more, bool chaos = true) {
    std::vector<std::string> arguments = family;
    if (!chaos) arguments.erase(std::find(arguments.begin(), arguments.end(), "--chaos"));
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunList(arguments);
  };
  ASSERT_EQ(with({}).status, 0);
  // Read into memory at once, because the table is deleted next and its name used again for the
  // partial one.
  const std::vector<Row> whole = Rows("s.csv");
  fs::remove(dir_ / "s.csv");
  ASSERT_EQ(with({"--part", "1/2"}).status, 0);
  // The exact bytes of the partial table, to show that a refused --resume does not touch it.
  const std::string part = Read("s.csv");
  const struct {
    std::vector<std::string> more;
    bool chaos;
    std::string message;
  } cases[] = {
      {{}, false, "its rows were made with --chaos, this command line says no --chaos"},
      {{"--chaos-d0", "1e-8"},
       true,
       "its rows were made with --chaos, this command line says --chaos --chaos-d0 1e-8"},
      {{"--chaos-every", "5"},
       true,
       "its rows were made with --chaos-every 10, this command line says --chaos-every 5"},
      {{"--stop-chaos", "1"},
       true,
       "its rows were made with no --stop-chaos, this command line says --stop-chaos 1"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> more = c.more;
    more.push_back("--resume");
    const FullOutcome outcome = with(more, c.chaos);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    // The message names the file by its full path, since RunList has already replaced the "@" in
    // the argument.
    EXPECT_EQ(outcome.err, "quondel-run: --resume " + Path("s.csv") + ": " + c.message + "\n");
    // Also what lets the cases follow one another: each starts from the same partial table, and so
    // does the successful --resume after them.
    EXPECT_EQ(Read("s.csv"), part);
  }
  ASSERT_EQ(with({"--resume"}).status, 0);
  const std::vector<Row> resumed = Rows("s.csv");
  ASSERT_EQ(resumed.size(), whole.size());
  // Rows are compared by position, so the completed table must also have them in the order of the
  // table made in one go. Equal text, down to the final state's cell, means that resuming gives
  // the same results and not merely close ones.
  for (std::size_t i = 0; i < whole.size(); ++i)
    for (const char* column :
         {"name", "chaos", "chaos_d0", "chaos_exponent", "chaos_renormalisations", "final_x3"})
      EXPECT_EQ(resumed[i].at(column), whole[i].at(column)) << i << " " << column;
}

// Draws the same map twice, once by the command that makes the runs and once from the summary they
// left, and requires the same bytes in both formats. The numbers stored in the table must
// therefore be precise enough to draw from.
TEST_F(ChaosTest, AMapOfChaosIsDrawnFromASummaryMadeWithIt) {
  for (const char* map : {"m.svg", "m.png"}) {
    SCOPED_TRACE(map);
    // Each pass makes its own table; without this the second pass would find the one left by the
    // first.
    fs::remove(dir_ / "s.json");
    const FullOutcome made =
        RunList({"System7", "--steps", "200", "--chaos", "--vary", "A3=1,2", "--vary", "D1=1,2,3",
                 "--summary", "@s.json", "--map", "@" + std::string(map), "--map-of", "chaos", "--quiet"});
    ASSERT_EQ(made.status, 0) << made.err;
    // The output is a plain argument here, not the value of --map, and takes its format from its
    // ending: againm.svg, then againm.png.
    const FullOutcome drawn =
        RunList({"--map-from", "@s.json", "--map-of", "chaos", "@again" + std::string(map)});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(Read("again" + std::string(map)), Read(map));
  }
  // Only the SVG is searched, since its text can be read in the file while a PNG holds nothing but
  // pixels.
  EXPECT_NE(Read("m.svg").find("Lyapunov"), std::string::npos);
  // A summary of the same family made without it has nothing to map.
  ASSERT_EQ(
      RunList({"System7", "--steps", "20", "--vary", "A3=1,2", "--summary", "@plain.csv", "--quiet"}).status,
      0);
  const FullOutcome refused = RunList({"--map-from", "@plain.csv", "--map-of", "chaos", "@plain.png"});
  // The table is a good summary and has the column, but its cells are empty. That counts as bad
  // input, with a message that names the first run lacking a value.
  EXPECT_EQ(refused.status, exit_status::kBadInput);
  EXPECT_EQ(refused.err,
            "quondel-run: --map-from " + Path("plain.csv") +
                ": no map of chaos can be drawn from it: run 1 has no chaos_exponent: its runs were "
                "made without the chaos indicator (quondel-run's --chaos, Python's chaos=True)\n");
}

}  // namespace
}  // namespace quondel::cli
