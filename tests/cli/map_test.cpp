// The stability map of quondel-run: bad input refused before anything runs, the map
// after a family equal to the map drawn from its summary (resumed or not), and the
// PNG's size and pixels.
#include <QImage>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "cli/map_file.h"
#include "cli/sheet.h"
#include "families/summary.h"

namespace quondel::cli {
namespace {

TEST_F(FamilyTest, EachBadMapInputGetsOneLineAndStatusTwoAndWritesNothing) {
  // It has a header and a row but not a summary's columns, so the case that reads it gets past the
  // missing-file check and fails on its content.
  WriteFile(dir_ / "other.csv", "name,index\nx,1\n");
  const std::vector<std::string> family = {"System7", "--steps", "10", "--vary", "A3=1,2"};
  // A real summary for the --map-from cases. It is made without --chaos, which the case asking for
  // a map of chaos depends on.
  ASSERT_EQ(RunList({"System7", "--steps", "10", "--vary", "A3=1,2", "--summary", "@s.csv"}).status, 0);
  // The link's name ends in .png, so it passes the check of the extension, yet writing to it would
  // write over s.csv. Only a comparison of the files themselves, not of their names, can refuse
  // it.
  fs::create_symlink(dir_ / "s.csv", dir_ / "link.png");
  const struct {
    std::vector<std::string> arguments;
    // The text after "quondel-run: ", with '@' standing for the test directory and its slash, as
    // in the arguments.
    std::string message;
  } cases[] = {
      {{"System7", "--steps", "10", "--map", "@m.png"},
       "--map draws the runs of a family over one or two --vary fields, and there is none"},
      {{"System7", "--steps", "10", "--map", "@m.png", "--vary", "A1=1,2", "--vary", "A2=1,2", "--vary",
        "A3=1,2"},
       "--map draws a family over one or two --vary fields, and there are 3"},
      {{"System7", "System5", "--steps", "10", "--map", "@m.png", "--vary", "A1=1,2"},
       "--map draws the family of one SCENARIO, and there are 2"},
      {{"System7", "--steps", "10", "--map", "@m.gif", "--vary", "A1=1,2"},
       "--map @m.gif: a map is FILE.png or FILE.svg"},
      {{"System7", "--steps", "10", "--map", "-", "--vary", "A1=1,2"},
       "--map -: a map is FILE.png or FILE.svg"},
      {{"System7", "--steps", "10", "--map-of", "end", "--vary", "A1=1,2"},
       "--map-of needs --map FILE, or --map-from SUMMARY"},
      {{"System7", "--steps", "10", "--map", "@m.png", "--map-of", "ends", "--vary", "A1=1,2"},
       "--map-of: 'ends' is not end, steps, spread, closest, farthest or chaos"},
      {{"System7", "--steps", "10", "--map", "@m.png", "--map-of", "chaos", "--vary", "A1=1,2"},
       "--map-of chaos needs --chaos: each run's chaos_exponent is the chaos indicator's"},
      {{"System7", "--steps", "10", "--map", "@m.png", "--sheet", "@m.png", "--vary", "A1=1,2"},
       "one file written twice: --sheet @m.png and --map @m.png"},
      {{"System7", "--steps", "10", "--map", "@s.svg", "--summary", "@s.svg", "--vary", "A1=1,2"},
       "one file written twice: --summary @s.svg and --map @s.svg"},
      {{"System7", "--steps", "10", "--map", "@none/m.png", "--vary", "A1=1,2"},
       "--map @none/m.png: Invalid filename"},
      {{"--map-from", "@missing.csv", "@m.png"}, "--map-from @missing.csv: File not found"},
      {{"--map-from", "@other.csv", "@m.png"},
       "--map-from @other.csv: no map of end can be drawn from it: not the columns of a summary that "
       "quondel-run writes"},
      {{"--map-from", "@s.csv", "--map-of", "chaos", "@m.png"},
       "--map-from @s.csv: no map of chaos can be drawn from it: run 1 has no chaos_exponent: its runs "
       "were made without the chaos indicator (quondel-run's --chaos, Python's chaos=True)"},
      {{"--map-from", "@s.csv", "--map-of", "nothing", "@m.png"},
       "--map-of: 'nothing' is not end, steps, spread, closest, farthest or chaos"},
      {{"--map-from", "@s.csv"},
       "--map-from SUMMARY takes one FILE.png or FILE.svg to draw the map into, and "
       "nothing else"},
      {{"--map-from", "@s.csv", "@m.png", "@n.png"},
       "--map-from SUMMARY takes one FILE.png or FILE.svg to draw the map into, and nothing else"},
      {{"--map-from", "@s.csv", "@m.txt"}, "--map-from @m.txt: a map is FILE.png or FILE.svg"},
      {{"--map-from", "@s.csv", "--steps", "5", "@m.png"},
       "--map-from draws a map from a summary and runs nothing: --steps has no place beside it"},
      {{"--map-from", "@s.csv", "@link.png"},
       "--map @link.png: is the summary --map-from @s.csv, which the map "
       "never writes over"},
      {{"--map-from", "@none", "@m.png"}, "--map-from @none: File not found"},
      {{"--map-from", "/dev/zero", "@m.png"},
       "--map-from /dev/zero: not a regular file; a summary is read only "
       "from one"},
      {{"--map-from", "@s.csv", "@none/m.png"}, "map @none/m.png: Invalid filename"},
  };
  for (const auto& c : cases) {
    // The number of directory entries is taken before and after each case, so a map, picture or
    // summary created by a refused command shows up as one entry too many.
    const auto before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    // The entry count can't show a file changed in place, so the summary's bytes are kept as well;
    // the link.png case needs this most.
    const std::string summary = Read("s.csv");
    const FullOutcome outcome = RunList(c.arguments);
    std::string expected = c.message;
    // Each pass replaces the first '@' left, so a message naming two files gets both paths. The
    // search restarts from the beginning, so it ends only if the path of dir_ has no '@' of its
    // own.
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
      expected.replace(at, 1, dir_.string() + "/");
    // Just the last case starts with "map ": its summary is good and the failure comes when the
    // map is written, hence the output status. The same bad path given to --map with a family
    // starts with "--map" and counts as bad input, found before the runs.
    const bool unwritable = c.message.starts_with("map ");
    EXPECT_EQ(outcome.status, unwritable ? exit_status::kOutputFailed : exit_status::kBadInput) << c.message;
    // The whole of stderr is compared, so a second line or a progress message fails the case too.
    EXPECT_EQ(outcome.err, "quondel-run: " + expected + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), before) << c.message;
    EXPECT_EQ(Read("s.csv"), summary);
  }
}

TEST_F(FamilyTest, TheMapAfterAFamilyIsTheMapDrawnFromItsSummaryResumedOrNot) {
  // Three values of A3 times two of D1 make 6 runs. The two stop conditions are part of the
  // family, so each command built from it carries them.
  const std::vector<std::string> family = {"System7",      "--steps",      "300",   "--vary",
                                           "A3=0.5:1.5:3", "--stop-apart", "18.5",  "--stop-closer",
                                           "0.5",          "--vary",       "D1=1,2"};
  // The argument list is taken by value, so putting the family's arguments in front of it leaves
  // both family and the caller's list unchanged.
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), family.begin(), family.end());
    return RunList(more);
  };
  for (const char* measure : {"end", "steps", "spread"})
    for (const char* summary : {"s.csv", "s.json"})
      for (const char* map : {"m.svg", "m.png"}) {
        // The assertions below are the same in all 12 combinations; this tells which one failed.
        SCOPED_TRACE(std::string(measure) + " " + summary + " " + map);
        const std::string at_summary = std::string("@") + summary, at_map = std::string("@") + map;
        // An earlier pass may have left a summary of this name, so it is removed to let the family
        // start without one.
        fs::remove(dir_ / summary);
        ASSERT_EQ(with({"--summary", at_summary, "--map", at_map, "--map-of", measure, "--quiet"}).status, 0);
        // These bytes are the reference for the three other ways of getting the map below: from
        // the summary, from its older form and after a resume.
        const std::string after = Read(map);
        const FullOutcome drawn =
            RunList({"--map-from", at_summary, "--map-of", measure, "@again" + std::string(map)});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        EXPECT_EQ(drawn.err, "quondel-run: wrote map " + Path("again" + std::string(map)) + "\n");
        // The comparison is byte for byte, for PNG as for SVG, so anything that differs between
        // two drawings of the same data, such as a time or a file name in the output, would break
        // it.
        EXPECT_EQ(Read("again" + std::string(map)), after);
        // So is the map of the summary as it was written before family_runs.
        WriteFile(dir_ / ("old" + std::string(summary)), WithoutFamilyRuns(Read(summary)));
        ASSERT_EQ(RunList({"--map-from", "@old" + std::string(summary), "--map-of", measure,
                           "@old" + std::string(map)})
                      .status,
                  0);
        EXPECT_EQ(Read("old" + std::string(map)), after);
        // A family stopped after some runs, then resumed: the map holds every run.
        fs::remove(dir_ / summary);
        // Part 1/2 makes runs 1, 3 and 5 of the 6 and asks for no map.
        ASSERT_EQ(with({"--summary", at_summary, "--part", "1/2", "--quiet"}).status, 0);
        // Without --part the command covers the whole family, and runs 1, 3 and 5 are already in
        // the summary. The map must therefore join rows read from the file with the runs made now.
        ASSERT_EQ(with({"--summary", at_summary, "--resume", "--map", "@resumed" + std::string(map),
                        "--map-of", measure, "--quiet"})
                      .status,
                  0);
        EXPECT_EQ(Read("resumed" + std::string(map)), after);
      }
  // The SVG holds every cell, and the family's stops among its marks.
  const std::string svg = Read("m.svg");
  // m.svg was last written by the pass for spread with s.json, but the number of cells depends
  // only on the grid: 3 values by 2.
  std::size_t cells = 0;
  for (std::size_t at = svg.find("class=\"cell\""); at != std::string::npos;
       at = svg.find("class=\"cell\"", at + 1))
    ++cells;
  EXPECT_EQ(cells, 6u);
  EXPECT_NE(svg.find(">A3<"), std::string::npos);
  EXPECT_NE(svg.find(">D1<"), std::string::npos);
}

TEST_F(FamilyTest, TheMapsPngHasTheLayoutsSizeAndItsCellsColours) {
  ASSERT_EQ(RunList({"System7", "--steps", "50", "--vary", "A3=0.5,1", "--vary", "D1=1,2,3", "--summary",
                     "@s.csv", "--quiet"})
                .status,
            0);
  std::string text = Read("s.csv");
  // The first run made to have faulted, as its row says.
  const std::size_t first = text.find(",completed,");
  // Without a match, replace would throw on npos; stopping here gives a clear failure instead.
  ASSERT_NE(first, std::string::npos);
  // 11 is the length of ",completed," with both commas, so exactly one whole field is exchanged.
  // The row's step count is untouched, which keeps the faulted run's colour equal to the others'.
  text.replace(first, 11, ",faulted,");
  const StabilityMap plain = MapOfSummary(text, false, MapMeasure::Steps);
  // The first --vary field, A3, gives the rows and the second, D1, the columns.
  ASSERT_EQ(plain.rows(), 2u);
  ASSERT_EQ(plain.columns(), 3u);
  // The layout is also what the test reads its pixel positions from, so a change of margins or
  // cell size needs no change here.
  const MapPicture picture = LayOutMap(plain);
  const std::vector<std::uint8_t> png = MapPng(picture);
  QImage image;
  // Qt decodes the bytes straight from memory, which checks that MapPng makes a PNG another reader
  // accepts.
  ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(image.width(), picture.width);
  EXPECT_EQ(image.height(), picture.height);
  // Every run made its 50 steps: one value, the middle of the colour map, in every cell.
  // The faulted run's cell the same, crossed out in white at its centre.
  const MapColour middle = kViridis[128];
  // Doubles as the place of the current cell: 0 is taken to be the first run's, so the cell shapes
  // must come in the order of the runs.
  int cells = 0;
  for (const MapShape& s : picture.shapes)
    if (s.role == "cell") {
      const int x = static_cast<int>(s.x), y = static_cast<int>(s.y), size = static_cast<int>(s.width);
      // Two pixels in from the left edge at mid height is inside the cell but clear of the mark at
      // its centre, so it shows the fill even for the faulted run.
      EXPECT_EQ(image.pixel(x + 2, y + size / 2), qRgb(middle.r, middle.g, middle.b));
      EXPECT_EQ(image.pixel(x + size / 2, y + size / 2),
                cells == 0 ? qRgb(255, 255, 255) : qRgb(middle.r, middle.g, middle.b));
      ++cells;
    }
  // Without this, a picture with no shape of the role "cell" would pass the loop unchecked.
  EXPECT_EQ(cells, 6);
  // The top left pixel is the background, white.
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(FamilyTest, ASheetOfTwoFieldsPutsEachPictureOnTheGridOfItsValuesWithTheValuesAlongItsEdges) {
  Sheet sheet;
  // A3 has two values and so two rows, D1 three values and so three columns; D1 changes fastest,
  // as in the family's order of runs.
  sheet.SetGrid({"A3", "D1", {"0", "1"}, {"-1", "0.5", "2"}});
  // Run index gets the colour at index % 4, and its thumbnail is filled with that position plus 1:
  // run 6 is filled with 3 and comes out as the third colour.
  const QRgb palette[] = {qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  // Run 5 is missing, as from a share of the family; its place stays empty.
  for (const std::uint64_t index : {6, 1, 2, 3, 4})
    sheet.Add(index, "run " + std::to_string(index), "completed",
              std::vector<std::uint8_t>(static_cast<std::size_t>(kThumbWidth) * kThumbHeight,
                                        static_cast<std::uint8_t>(index % 4 + 1)));
  sheet.Write(Path("sheet.png"));
  const QImage image(QString::fromStdString(Path("sheet.png")));
  // Computed anew from an equal grid, so the written file is measured against the layout function
  // and not against numbers copied here.
  const SheetLayout layout = SheetLayoutFor(SheetGrid{"A3", "D1", {"0", "1"}, {"-1", "0.5", "2"}});
  ASSERT_EQ(image.width(), layout.width);
  ASSERT_EQ(image.height(), layout.height);
  EXPECT_EQ(layout.columns, 3);
  EXPECT_EQ(layout.rows, 2);
  // The fourth run starts the second row: A3=1, D1=-1.
  EXPECT_EQ(layout.PictureX(3), layout.PictureX(0));
  // PictureX and PictureY take places counted from 0, so run 4 is place 3: column 0 of row 1, one
  // cell height down.
  EXPECT_EQ(layout.PictureY(3), layout.PictureY(0) + layout.cell_height);
  for (std::uint64_t index = 1; index <= 6; ++index) {
    const std::size_t i = index - 1;
    // Run 6 was added first, so finding its colour at place 5 shows that the index decides the
    // place, not the order of adding. Runs 2 and 6 share a colour, but nothing else may fill the
    // empty place 5.
    const QRgb centre =
        image.pixel(layout.PictureX(i) + kThumbWidth / 2, layout.PictureY(i) + kThumbHeight / 2);
    EXPECT_EQ(centre, index == 5 ? qRgb(48, 48, 48) : palette[index % 4]) << index;
  }
  // Text in the band above the pictures and in the one at their left.
  const auto lit = [&](int x0, int y0, int w, int h) {
    // Counts the pixels of the rectangle that differ from the sheet's grey background.
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += image.pixel(x, y) != qRgb(48, 48, 48);
    return n;
  };
  // More than 5 lit pixels over each column shows that something is drawn there; which text it is
  // isn't checked.
  for (std::size_t c = 0; c < 3; ++c)
    EXPECT_GT(lit(layout.PictureX(c), SheetLayout::kGap + SheetLayout::kLabelHeight, kThumbWidth,
                  SheetLayout::kLabelHeight),
              5)
        << c;
  // Place 3 * r is the first of row r, and the strip from the left edge to layout.left beside it
  // holds that row's value.
  for (std::size_t r = 0; r < 2; ++r)
    EXPECT_GT(lit(0, layout.PictureY(3 * r), layout.left, kThumbHeight), 5) << r;
}

}  // namespace
}  // namespace quondel::cli
