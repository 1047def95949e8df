// What a family leaves: a resumed family's table equal to the whole one, the sheet's
// layout and pictures, checkpoints, and pictures along the way.
#include <QImage>
#include <memory>
#include <regex>
#include <thread>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "cli/run.h"
#include "cli/sheet.h"
#include "cli/terminal_report.h"
#include "families/summary.h"
#include "motion/time_step.h"
#include "runs/headless_controls.h"
#include "state/taon_record.h"

namespace quondel::cli {
namespace {

// The rows as Python reads them, without the two columns of wall time, which no two
// runs share.
std::string WithoutTiming(const std::string& rows) {
  std::string out;
  for (const std::string& line : Lines(rows))
    if (!line.starts_with("wall_seconds=") && !line.starts_with("wall_steps_per_second=")) out += line + "\n";
  return out;
}

TEST_F(FamilyTest, AResumedFamilyCompletesTheTableOfTheWholeFamily) {
  for (const char* summary : {"s.csv", "s.json"}) {
    // Two scenarios times the speeds -50, 0 and 50 make six runs.
    const std::vector<std::string> family = {"System1", "System2",          "--steps",        "300",
                                             "--vary",  "SpeedX1=-50:50:3", "--stop-outside", "30"};
    auto with = [&](std::vector<std::string> more) {
      more.insert(more.begin(), family.begin(), family.end());
      return RunList(more);
    };
    const std::string whole = std::string("@whole-") + summary, part = std::string("@") + summary;
    ASSERT_EQ(with({"--summary", whole}).status, 0);
    // A family stopped after some of its runs: here the runs of one share.
    ASSERT_EQ(with({"--summary", part, "--part", "2/3"}).status, 0);
    // The resumed command leaves out --part, so it asks for all six runs and has to add those the
    // share left out.
    ASSERT_EQ(with({"--summary", part, "--resume"}).status, 0);
    // substr(1) drops the @, which RunList's arguments carry and PythonRows' names do not.
    EXPECT_EQ(WithoutTiming(PythonRows(summary)), WithoutTiming(PythonRows(whole.substr(1))));
    // A summary that is complete runs nothing more.
    const FullOutcome again = with({"--summary", part, "--resume"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
  }
}

TEST_F(FamilyTest, TheTableIsTheSameWhateverTheJobsAndThreads) {
  // B3 takes 0.4, 0.6 and 0.8 for each of two scenarios, which makes six runs. With 1, 3 and 6
  // jobs they may end in different orders, yet the rows must come out in the same order.
  const std::vector<std::string> family = {"System7", "start-up",     "--steps",      "400",
                                           "--vary",  "B3=0.4:0.8:3", "--stop-apart", "17.45"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), family.begin(), family.end());
    return RunList(more).status;
  };
  ASSERT_EQ(with({"--jobs", "1", "--threads", "1", "--summary", "@one.csv"}), 0);
  ASSERT_EQ(with({"--jobs", "3", "--threads", "3", "--summary", "@many.json"}), 0);
  ASSERT_EQ(with({"--jobs", "6", "--summary", "@most.csv"}), 0);
  const std::string one = WithoutTiming(PythonRows("one.csv"));
  EXPECT_EQ(WithoutTiming(PythonRows("most.csv")), one);
  // JSON's nulls are CSV's empty fields.
  std::string many;
  // PythonRows shows a JSON null as column= and an empty CSV field as column='', so the two quotes
  // are added before the tables are compared.
  for (const std::string& line : Lines(WithoutTiming(PythonRows("many.json"))))
    many += (line.ends_with("=") ? line + "''" : line) + "\n";
  EXPECT_EQ(many, one);
}

// What the board shows, read back from a file standing in for the terminal (24 rows).
std::vector<std::string> BoardOf(TerminalReport& report, std::FILE* out, const std::vector<UnderWay>& runs) {
  report.Tick(runs);
  std::fflush(out);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  // What was drawn after the last clearing.
  return Lines(text.substr(text.rfind("\x1b[2K") + 4));
}

TEST(TerminalReport, AFamilyHasALineOfItsOwnAboveItsRunsWithinTheTerminal) {
  // The file outlives the report, whose end clears its board there.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  std::FILE* out = file.get();
  TerminalReport report(40, 1000, true, true, false, out);
  std::vector<UnderWay> runs;
  for (int i = 0; i < 30; ++i) runs.push_back({"System7 A3=" + std::to_string(i), 10, 0});
  const std::vector<std::string> lines = BoardOf(report, out, runs);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_TRUE(lines[0].starts_with("family: 0 of 40 runs done, ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(", 0 stopped, 0 faulted")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("System7 A3=0: 10 of 1000 steps")) << lines[1];
  EXPECT_EQ(lines.back(), "9 more going, 10 waiting");
}

// The rows another front end makes through the core are those of --summary.
TEST_F(FamilyTest, TheCoresRowsOfAFamilyAreThoseOfTheSummary) {
  ASSERT_EQ(RunList({"System1", "start-up", "--steps", "300", "--vary", "SpeedX1=-100,0", "--set", "A2=1.5",
                     "--stop-outside", "field", "--summary", "@s.csv"})
                .status,
            0);
  // Names, settings and variations are the ones given to RunList above, in the same order, because
  // the order fixes which index gets which values.
  const Family family({"System1", "start-up"}, {ParseSetting("A2=1.5")}, {ParseVariation("SpeedX1=-100,0")});
  const std::vector<Scenario> scenarios = {ScenarioFromArgument("System1"), ScenarioFromArgument("start-up")};
  // Fields not set here keep their defaults, so the comparison also needs those to agree with what
  // the command line fills in.
  RunSettings settings;
  settings.steps = 300;
  settings.stop_outside_field = true;
  std::string rows = CsvHeader(SummaryColumns(family));
  for (std::uint64_t index = 1; index <= family.size(); ++index)
    rows += CsvRecord(RunFamilyRow(family, scenarios, index, settings));
  WriteFile(dir_ / "core.csv", rows);
  EXPECT_EQ(WithoutTiming(PythonRows("core.csv")), WithoutTiming(PythonRows("s.csv")));
}

TEST(SheetLayout, HasAtMostTenColumnsInTheFamilysOrder) {
  // Counts on both sides of a full row: 10 runs fit one row, 11 need a second, and 101 need an
  // eleventh.
  const struct {
    std::size_t runs;
    int columns, rows;
  } cases[] = {{1, 1, 1}, {3, 3, 1}, {10, 10, 1}, {11, 10, 2}, {100, 10, 10}, {101, 10, 11}};
  for (const auto& c : cases) {
    const SheetLayout l = SheetLayoutFor(c.runs);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.rows, c.rows);
    // There is a gap before the first column and one after each, so three columns have four gaps.
    EXPECT_EQ(l.width, SheetLayout::kGap + c.columns * (kThumbWidth + SheetLayout::kGap));
    EXPECT_EQ(l.height,
              SheetLayout::kGap + c.rows * (kThumbHeight + SheetLayout::kTextHeight + SheetLayout::kGap));
  }
  // The eleventh run starts the second row.
  const SheetLayout l = SheetLayoutFor(12);
  EXPECT_EQ(l.PictureX(10), l.PictureX(0));
  EXPECT_EQ(l.PictureY(10), l.PictureY(0) + l.cell_height);
}

// Each line names the files its writer wrote: a run its own, the family the summary and
// the sheet, which hold every run's results.
TEST_F(FamilyTest, EachLineNamesWhatItsWriterWrote) {
  const std::string summary = Path("s.csv"), sheet = Path("s.png");
  const struct {
    std::vector<std::string> outputs;
    std::vector<std::string> lines;  // the durations as "T"
  } cases[] = {
      {{"--summary", "@s.csv", "--sheet", "@s.png"},
       {"System5 A1=1: 5 steps of System5 in T", "System5 A1=2: 5 steps of System5 in T",
        "family: 2 of 2 runs done, 0 stopped, 0 faulted; wrote summary " + summary + ", sheet " + sheet}},
      {{"--sheet", "@s.png", "--save", "@{index}.elec"},
       {"System5 A1=1: 5 steps of System5 in T; wrote state " + Path("1.elec"),
        "System5 A1=2: 5 steps of System5 in T; wrote state " + Path("2.elec"),
        "family: 2 of 2 runs done, 0 stopped, 0 faulted; wrote sheet " + sheet}},
      {{"--summary", "@s.csv", "--stop-outside", "0.5"},
       {"System5 A1=1: stopped at step 1: taon 6 at 2400.7290093857428122 from the centre, beyond 0.5",
        "System5 A1=1: 1 step of System5 in T",
        "System5 A1=2: stopped at step 1: taon 6 at 2400.7290093857428122 from the centre, beyond 0.5",
        "System5 A1=2: 1 step of System5 in T",
        "family: 2 of 2 runs done, 2 stopped, 0 faulted; wrote summary " + summary}},
      {{},
       {"System5 A1=1: 5 steps of System5 in T; no output written",
        "System5 A1=2: 5 steps of System5 in T; no output written"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"System5", "--steps", "5", "--vary", "A1=1,2", "--jobs", "1"};
    arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
    const FullOutcome outcome = RunList(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string err = std::regex_replace(outcome.err, std::regex(" in [0-9.]+ (ms|s)"), " in T");
    EXPECT_EQ(Lines(err), c.lines) << c.outputs.size();
    fs::remove(summary);
  }
}

TEST_F(FamilyTest, TheSheetHoldsEachRunsPictureAThirdOfItsSizeWithItsNameAndEnd) {
  ASSERT_EQ(RunList({"System7", "--steps", "3000", "--vary", "A3=0:2:12", "--picture", "@{index}.png",
                     "--sheet", "@sheet.png", "--stop-outside", "29"})
                .status,
            0);
  const QImage sheet(QString::fromStdString(Path("sheet.png")));
  const SheetLayout layout = SheetLayoutFor(12);
  ASSERT_EQ(sheet.width(), layout.width);
  ASSERT_EQ(sheet.height(), layout.height);
  for (std::size_t i = 0; i < 12; ++i) {
    // {index} counts from 1 and the layout from 0, hence i + 1.
    const QImage picture(QString::fromStdString(Path(std::to_string(i + 1) + ".png")));
    FieldImage field;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb p = picture.pixel(x, y);
        field.SetPixel(x, y,
                       {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                        static_cast<std::uint8_t>(qBlue(p))});
      }
    const std::vector<std::uint8_t> thumbnail = SheetThumbnail(field);
    int lit = 0, mismatched = 0;
    for (int y = 0; y < kThumbHeight; ++y)
      for (int x = 0; x < kThumbWidth; ++x) {
        const QRgb s = sheet.pixel(layout.PictureX(i) + x, layout.PictureY(i) + y);
        // The thumbnail is stored row after row, kThumbWidth entries to a row; 0 means no taon in
        // the block.
        const bool taon = thumbnail[static_cast<std::size_t>(y * kThumbWidth + x)] != 0;
        lit += taon;
        // Each block with a taon's pixel shows a taon's colour; the rest is black.
        mismatched += taon != (s != qRgb(0, 0, 0));
        if (taon) {
          // Thumbnail pixel (5, 2) stands for picture pixels x 15 to 17 and y 6 to 8, and its
          // colour must be found among those nine. The bounds matter where a block reaches past
          // the picture's edge.
          bool any = false;
          for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
              any = any || (3 * x + dx < picture.width() && 3 * y + dy < picture.height() &&
                            picture.pixel(3 * x + dx, 3 * y + dy) == s);
          mismatched += !any;
        }
      }
    EXPECT_GE(lit, 7) << i;  // at least where the taons started
    EXPECT_EQ(mismatched, 0) << i;
    // The two lines under the picture are written.
    int text = 0;
    // Pixels that differ from the grey background are counted, which shows that something is
    // written without depending on the exact shapes of the font.
    for (int y = 0; y < SheetLayout::kTextHeight; ++y)
      for (int x = 0; x < kThumbWidth; ++x)
        text +=
            sheet.pixel(layout.PictureX(i) + x, layout.PictureY(i) + kThumbHeight + y) != qRgb(48, 48, 48);
    EXPECT_GT(text, 100) << i;
  }
}

TEST_F(FamilyTest, PicturesAlongTheWayAreThoseOfRunsOfThatManySteps) {
  ASSERT_EQ(
      RunList({"System5", "--steps", "30", "--picture", "@p{step}.png", "--picture-every", "10"}).status, 0);
  for (const char* steps : {"10", "20", "30"}) {
    ASSERT_EQ(RunList({"System5", "--steps", steps, "--picture", "@alone.png"}).status, 0);
    EXPECT_EQ(Read(std::string("p") + steps + ".png"), Read("alone.png")) << steps;
  }
}

// A run that stops before its last step writes its last picture with the step it
// reached, a name that the check before the runs could not see: it is checked as it
// comes, and one that is an input or another output is not written.
TEST_F(FamilyTest, TheLastPictureOfARunThatStopsEarlyReplacesNoInputAndNoOtherOutput) {
  ASSERT_EQ(RunList({"System1", "--steps", "0", "--save", "@f1.elec"}).status, 0);
  const std::string scenario = Read("f1.elec");
  const std::vector<std::string> stop_at_once = {"--steps", "20", "--stop-closer", "1e9", "--quiet"};
  auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), stop_at_once.begin(), stop_at_once.end());
    return RunList(arguments);
  };

  FullOutcome outcome = with({"@f1.elec", "--structure", "System1", "--picture", "@f{step}.elec"});
  EXPECT_EQ(outcome.status, exit_status::kOutputFailed);
  EXPECT_NE(outcome.err.find("picture " + Path("f1.elec") +
                             ": is an input of the command line, so the picture was not written"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(Read("f1.elec"), scenario);

  outcome = with({"System1", "--picture", "@p{step}.png", "--save", "@p1.png"});
  EXPECT_EQ(outcome.status, exit_status::kOutputFailed);
  EXPECT_NE(outcome.err.find("picture " + Path("p1.png") +
                             ": is another output of the command line, so the picture was not written"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(Read("p1.png").size(), kTaonRecordSize);

  // A name of its own is written, as the picture of a run of that many steps.
  ASSERT_EQ(with({"System1", "--picture", "@q{step}.png", "--picture-every", "5"}).status, 0);
  ASSERT_EQ(RunList({"System1", "--steps", "1", "--picture", "@alone.png"}).status, 0);
  EXPECT_EQ(Read("q1.png"), Read("alone.png"));
}

TEST_F(FamilyTest, ACheckpointHoldsTheStateOfItsStepWhenTheRunIsStopped) {
  RunPlan plan{ScenarioFromArgument("System7"), {"", "", Path("c.elec")}, {}};
  plan.run.name = "System7";
  RunSettings settings;
  // Far more steps than the 3000 the stopper waits for, so the run ends by being stopped.
  settings.steps = 100'000'000;
  settings.threads = 1;
  RunWatch watch;
  // Declared before the thread, as watch is, so both outlive it: the jthread joins in its
  // destructor, which runs first.
  std::atomic<bool> stop{false};
  std::jthread stopper([&] {
    while (watch.steps_done.load() < 3000) std::this_thread::yield();
    stop.store(true);
  });
  const RunReport report = RunScenario(plan, settings, watch, stop, {.checkpoint = 500});
  ASSERT_TRUE(report.interrupted);
  const std::int64_t at = report.result.checkpoint_step;
  // The stop may come when step 3000 is counted but its checkpoint is not yet written, so the one
  // at 2500 is accepted too. A run stopped at step 3210 would hold 3000.
  EXPECT_GE(at, 2500);
  EXPECT_EQ(at % 500, 0);
  EXPECT_LE(at, report.steps_done);

  // The state of a run of that many steps, and a run from it goes on as one that never stopped.
  TaonTable table;
  HeadlessControls controls(Structure::System7, LawForm::PES, Brake::Brake1, Scale::Sc3);
  LoadScenario(plan.scenario, table, controls);
  StepThreads threads(1);
  // The same number of steps is made here from the same start, without RunScenario, to get the
  // state the file must hold.
  for (std::int64_t s = 0; s < at; ++s) MakeStep(table, controls, threads);
  const TaonRecordBytes expected = PackStateRecord(table);
  const std::string saved = Read("c.elec");
  // std::equal reads as many bytes from saved as expected has, so the sizes must agree first.
  ASSERT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(
      std::equal(expected.begin(), expected.end(), reinterpret_cast<const std::uint8_t*>(saved.data())));
}

}  // namespace
}  // namespace quondel::cli
