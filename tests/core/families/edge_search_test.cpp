// The search of an edge: the values of a round, the piece of the interval kept, and the
// end at neighbours or at a tolerance, run against endings that change at a known value.
#include "families/edge_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/number_text.h"

namespace quondel {
namespace {

// Checks a search that closes in on the value of one scenario field at which a run's ending
// changes, with endings given by rules or tables. The search is driven from outside: Round hands
// out values, the caller finds an ending for each, and Take receives them, until closed leaves
// Open. The first round is the two ends of the interval; later ones probe the piece between the
// held value and the one that broke. The last tests check how an ending is read and how a probe is
// named as a run.
const ScenarioField kSpeed = *FieldNamed("SpeedY7");
const ScenarioField kA = *FieldNamed("A3");

// Value-initialised, so its kind is the default one; the held-side cases below need that default
// to be Completed.
const EdgeEnding kCompleted{};
const EdgeEnding kApart{RunEndKind::Stopped, StopKind::Apart};
const EdgeEnding kOutside{RunEndKind::Stopped, StopKind::Outside};
const EdgeEnding kFaulted{RunEndKind::Faulted};

Extended Up(Extended v, int times) {
  for (int i = 0; i < times; ++i) v = std::nextafter(v, static_cast<Extended>(INFINITY));
  return v;
}

// Every value distinct, strictly between a and b, in order from a towards b, acting.
void ExpectWellFormed(const ScenarioField& field, Extended a, Extended b,
                      const std::vector<Extended>& values) {
  // Starting from a makes the first comparison reject a probe equal to that end, and comparing
  // strictly with the last value catches duplicates and disorder in one test.
  Extended last = a;
  for (const Extended v : values) {
    EXPECT_TRUE(a < b ? last < v && v < b : b < v && v < last) << ShortestText(v);
    // An A probe that did not act as itself would be run as another value, perhaps one already
    // tried.
    EXPECT_EQ(ActingValue(field, v), v);
    last = v;
  }
}

TEST(EdgeProbes, CutTheIntervalIntoEqualPiecesDistinctInsideAndInOrder) {
  // Up(1, 16) leaves 15 values between the ends, all of them taken, while Up(1, 17) leaves 16, so
  // one must be skipped. For the widest interval the difference 2e4932 overflows an 80-bit number,
  // whose largest is about 1.19e4932.
  const struct {
    ScenarioField field;
    Extended a, b;
    int most;
    std::size_t count;
  } cases[] = {
      {kSpeed, -9.5L, 0, 1, 1},
      {kSpeed, -9.5L, 0, 15, 15},
      {kSpeed, 0, -9.5L, 15, 15},         // from the held side, whichever end it is
      {kSpeed, -1e4932L, 1e4932L, 7, 7},  // TO - FROM beyond the range
      {kSpeed, 1, Up(1, 4), 15, 3},       // fewer when fewer remain: all three
      {kSpeed, 1, Up(1, 16), 15, 15},     // exactly as many as asked for
      {kSpeed, Up(1, 17), 1, 15, 15},
      {kSpeed, -0.0L, std::nextafter(0.0L, 1.0L), 4, 0},  // neighbours
      {kSpeed, 1, Up(1, 1), 15, 0},
      {kA, 0.1L, 0.2L, 15, 15},
      // Values of 15 digits between: 0.100000000000001 .. 0.100000000000003.
      {kA, 0.1L, ShownValue(0.100000000000004L), 15, 3},
      {kA, 0.1L, ShownValue(0.100000000000001L), 15, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ShortestText(c.a) + " .. " + ShortestText(c.b) + " in " + std::to_string(c.most));
    const std::vector<Extended> values = EdgeProbes(c.field, c.a, c.b, c.most);
    EXPECT_EQ(values.size(), c.count);
    ExpectWellFormed(c.field, c.a, c.b, values);
  }
  // Equal pieces: -9.5 .. 0 in four is -7.125, -4.75, -2.375.
  EXPECT_EQ(EdgeProbes(kSpeed, -9.5L, 0, 3), (std::vector<Extended>{-7.125L, -4.75L, -2.375L}));
  EXPECT_EQ(EdgeProbes(kSpeed, 1, Up(1, 4), 15), (std::vector<Extended>{Up(1, 1), Up(1, 2), Up(1, 3)}));
}

// A search run to its end against endings given by a rule, each round of at most `most`.
EdgeSearch Search(const std::string& text, int most, const std::function<EdgeEnding(Extended)>& ending,
                  std::optional<Extended> tolerance = std::nullopt) {
  EdgeSearch search(ParseEdgeInterval(text), tolerance);
  while (search.closed() == EdgeClosed::Open) {
    const std::vector<Extended> values = search.Round(most);
    std::vector<EdgeEnding> endings;
    // One ending per value and in the order of the values, since Take is given no values to match
    // them with.
    for (const Extended v : values) endings.push_back(ending(v));
    search.Take(endings);
    // Stops a search that no longer narrows; closed is then still Open and the caller's check
    // fails instead of the test hanging.
    if (search.rounds() > 20000) break;
  }
  return search;
}

TEST(EdgeSearch, EndsAtNeighboursOnEitherSideOfTheChangeWhateverTheRoundsSize) {
  const Extended edge = -6.2382071742081642151L;
  // The edge itself completes, so the held value must be the edge to the last bit and the broken
  // one the next value below it.
  const auto ending = [&](Extended v) { return v < edge ? kApart : kCompleted; };
  for (const int most : {1, 2, 4, 15, 64}) {
    SCOPED_TRACE(most);
    for (const std::string text : {"SpeedY7=-9.5:0", "SpeedY7=0:-9.5"}) {
      const EdgeSearch search = Search(text, most, ending);
      EXPECT_EQ(search.closed(), EdgeClosed::Neighbours);
      EXPECT_TRUE(search.held_completed());
      EXPECT_EQ(search.held().value, edge);
      EXPECT_EQ(search.broke().value, std::nextafter(edge, -10.0L));
      EXPECT_EQ(search.broke().ending, kApart);
    }
  }
  // Each round of 15 is about four bisections: at most a third of the rounds of one.
  const int one = Search("SpeedY7=-9.5:0", 1, ending).rounds();
  const int fifteen = Search("SpeedY7=-9.5:0", 15, ending).rounds();
  // Halving a width of 9.5 down to the spacing near -6.24, which is 2^-61, takes about 64 rounds;
  // pieces of a sixteenth need about 16.
  EXPECT_GT(one, 60);
  EXPECT_LE(3 * fifteen, one);
}

TEST(EdgeSearch, EndsCloserThanTheToleranceWithTheChangeBetween) {
  const Extended edge = 0.3L;
  const auto ending = [&](Extended v) { return v > edge ? kOutside : kCompleted; };
  for (const Extended tolerance : {1e-3L, 1e-10L, 0.7L}) {
    const EdgeSearch search = Search("X1=0:1", 3, ending, tolerance);
    EXPECT_EQ(search.closed(), EdgeClosed::Tolerance);
    EXPECT_LT(std::fabs(search.broke().value - search.held().value), tolerance);
    EXPECT_LE(search.held().value, edge);
    EXPECT_GT(search.broke().value, edge);
  }
  // A tolerance wider than the interval: the ends themselves.
  const EdgeSearch wide = Search("X1=0:1", 3, ending, 2.0L);
  EXPECT_EQ(wide.rounds(), 1);
  EXPECT_EQ(wide.held().value, 0);
  EXPECT_EQ(wide.broke().value, 1);
}

TEST(EdgeSearch, KeepsThePieceWhereTheEndingFirstChangesFromTheHeldSide) {
  // The held end is TO when only TO completed; the probes then run from TO.
  const struct {
    const char* case_name;
    EdgeEnding from, to;
    // Endings of the three inner probes in the order they are handed out, so for a held TO the
    // first belongs to 6, not 2.
    std::vector<EdgeEnding> round;
    Extended held, broke;
    // Probes are numbered from 1 across rounds: FROM is 1, TO is 2 and the inner ones 3 to 5. In
    // the case without a change the far end stays broken, hence 8 with number 2.
    std::uint64_t held_probe, broke_probe;
  } cases[] = {
      {"first probe changes", kCompleted, kApart, {kApart, kCompleted, kApart}, 0, 2, 1, 3},
      {"a later probe changes", kCompleted, kApart, {kCompleted, kCompleted, kApart}, 4, 6, 4, 5},
      {"two changes: the first", kCompleted, kApart, {kCompleted, kFaulted, kCompleted}, 2, 4, 3, 4},
      {"none changes", kCompleted, kApart, {kCompleted, kCompleted, kCompleted}, 6, 8, 5, 2},
      {"TO held", kApart, kCompleted, {kCompleted, kApart, kApart}, 6, 4, 3, 4},
      {"neither held: FROM's ending", kOutside, kApart, {kOutside, kCompleted, kApart}, 2, 4, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.case_name);
    EdgeSearch search(ParseEdgeInterval("X1=0:8"), std::nullopt);
    EXPECT_EQ(search.Round(3), (std::vector<Extended>{0, 8}));
    search.Take({c.from, c.to});
    const std::vector<Extended> values = search.Round(3);
    // FROM is held unless TO alone completed. When neither completed, FROM's ending is the one
    // compared with, so in the last case a completed probe at 4 counts as the change.
    EXPECT_EQ(values, c.from.kind == RunEndKind::Completed || c.to.kind != RunEndKind::Completed
                          ? (std::vector<Extended>{2, 4, 6})
                          : (std::vector<Extended>{6, 4, 2}));
    search.Take(c.round);
    EXPECT_EQ(search.held().value, c.held);
    EXPECT_EQ(search.broke().value, c.broke);
    EXPECT_EQ(search.held().probe, c.held_probe);
    EXPECT_EQ(search.broke().probe, c.broke_probe);
    EXPECT_EQ(search.held().ending,
              c.from.kind == RunEndKind::Completed || c.to.kind != RunEndKind::Completed ? c.from : c.to);
    EXPECT_EQ(search.probes(), 5u);
    EXPECT_EQ(search.closed(), EdgeClosed::Open);
  }
}

TEST(EdgeSearch, EndingsAlikeCloseItAfterTheFirstRound) {
  // Being stopped by a pair is not enough to be alike: pairs 2,7 and 1,4 are different endings, so
  // the search goes on between them.
  const struct {
    EdgeEnding from, to;
    bool alike;
  } cases[] = {
      {kCompleted, kCompleted, true},
      {kApart, kApart, true},
      {kFaulted, kFaulted, true},
      {kApart, kOutside, false},
      {kApart, kFaulted, false},
      {{RunEndKind::Stopped, StopKind::Pair, 2, 7}, {RunEndKind::Stopped, StopKind::Pair, 1, 4}, false},
  };
  for (const auto& c : cases) {
    EdgeSearch search(ParseEdgeInterval("X1=0:1"), std::nullopt);
    search.Round(4);
    search.Take({c.from, c.to});
    EXPECT_EQ(search.closed() == EdgeClosed::Alike, c.alike) << EndingText(c.from) << " " << EndingText(c.to);
    if (c.alike) {
      EXPECT_TRUE(search.Round(4).empty());
    }
  }
}

TEST(EdgeSearch, AnAEndsAtNeighboursOfFifteenDigits) {
  // Rounded to what an A can act as, so the edge is itself a value the search can reach; the held
  // side is the lower one here, one unit of the fifteenth digit away.
  const Extended edge = ShownValue(0.123456789012345L);
  const EdgeSearch search = Search("A3=0:1", 4, [&](Extended v) { return v < edge ? kCompleted : kApart; });
  EXPECT_EQ(search.closed(), EdgeClosed::Neighbours);
  EXPECT_EQ(search.held().value, ShownValue(0.123456789012344L));
  EXPECT_EQ(search.broke().value, edge);
}

TEST(EdgeEnding, IsTheSameFromARunsEndAndFromItsRowsCells) {
  // Only the kind and the numbers 2 and 7 make the ending; 12 and 3 are not in the cells compared
  // with, so stops that differ only there end alike.
  RunEnd pair{RunEndKind::Stopped, StopEvent{StopKind::Pair, 12, 2, 7, 3}, "", 0};
  EXPECT_EQ(EndingOf(pair), EndingOfCells("stopped", "pair", 2, 7));
  EXPECT_EQ(EndingText(EndingOf(pair)), "stopped (pair 2,7)");
  RunEnd apart{RunEndKind::Stopped, StopEvent{StopKind::Apart, 12, 5, 0, 31}, "", 0};
  EXPECT_EQ(EndingOf(apart), EndingOfCells("stopped", "apart", 5, 0));
  EXPECT_EQ(EndingText(EndingOf(apart)), "stopped (apart)");
  RunEnd fault{RunEndKind::Faulted, std::nullopt, "Floating point overflow", 3};
  EXPECT_EQ(EndingOf(fault), EndingOfCells("faulted", "", 0, 0));
  EXPECT_EQ(EndingOf(RunEnd{}), EndingOfCells("completed", "", 0, 0));
  EXPECT_THROW(EndingOf(RunEnd{RunEndKind::Interrupted, std::nullopt, "", 0}), std::invalid_argument);
  EXPECT_THROW(EndingOfCells("interrupted", "", 0, 0), std::invalid_argument);
  EXPECT_THROW(EndingOfCells("stopped", "nowhere", 0, 0), std::invalid_argument);
}

TEST(EdgeFamily, NamesEachProbeAsAFamilyNamesItsRunsAndRefusesTheFieldSet) {
  const Family family = EdgeFamily("System7", {ParseSetting("D1=2")}, ParseEdgeInterval("SpeedY7=-9.5:0"));
  const FamilyRun run = EdgeProbeRun(family, 12, -6.25L);
  EXPECT_EQ(run.index, 12u);
  EXPECT_EQ(run.name, "System7 SpeedY7=-6.25");
  ASSERT_EQ(run.values.size(), 2u);
  EXPECT_EQ(run.values[1].value, -6.25L);
  // The clash is reported against find_edge, with the interval's own text, and not against set,
  // which came first.
  try {
    EdgeFamily("System7", {ParseSetting("SpeedY7=2")}, ParseEdgeInterval("SpeedY7=-9.5:0"));
    ADD_FAILURE() << "the field set was taken";
  } catch (const SettingError& e) {
    EXPECT_EQ(e.details().setting, Setting::FindEdge);
    EXPECT_EQ(e.details().problem, SettingProblem::GivenTwice);
    EXPECT_STREQ(e.what(), "find_edge SpeedY7=-9.5:0: SpeedY7 is already given by set");
  }
}

}  // namespace
}  // namespace quondel
