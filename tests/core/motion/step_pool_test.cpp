// The pool of a run: every unit of a job done exactly once, whoever takes it; a job
// cancelled starts nothing more; sleeping workers wake for a job that wants them.
#include "motion/step_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace quondel {
namespace {

constexpr int kMaxUnits = 64;

struct Tally {
  std::array<std::atomic<int>, kMaxUnits> runs{};
  std::array<std::atomic<int>, 16> lanes{};
  std::atomic<int> total{0};
  std::atomic<bool> hold{false};  // units wait while it is set

  static void Task(void* context, StepPool::Claims& claims) {
    Tally& t = *static_cast<Tally*>(context);
    for (int u = claims.Next(); u >= 0; u = claims.Next()) {
      while (t.hold.load()) std::this_thread::yield();
      t.runs[static_cast<std::size_t>(u)]++;
      t.lanes[static_cast<std::size_t>(claims.lane())]++;
      t.total++;
    }
  }
};

// Waits for a condition that the workers bring about, failing rather than hanging.
template <typename F>
bool Eventually(F&& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done())
    if (std::chrono::steady_clock::now() > give_up) return false;
  return true;
}

TEST(StepPool, EveryUnitOnceWhateverTheNumberOfHelpers) {
  StepPool pool(4);
  ASSERT_EQ(pool.workers(), 4);
  const struct { int helpers, units; } cases[] = {{0, 10}, {1, 10}, {4, 3}, {4, 14}, {7, 64}, {2, 0}, {4, 1}};
  for (const auto& c : cases) {
    for (int job = 0; job < 200; ++job) {
      Tally tally;
      pool.Start(c.helpers, c.units, &Tally::Task, &tally);
      pool.Finish();
      EXPECT_FALSE(pool.busy());
      ASSERT_EQ(tally.total.load(), c.units) << c.helpers << " helpers, job " << job;
      for (int u = 0; u < c.units; ++u) ASSERT_EQ(tally.runs[static_cast<std::size_t>(u)].load(), 1) << u;
      for (int lane = 5; lane < 16; ++lane) ASSERT_EQ(tally.lanes[static_cast<std::size_t>(lane)].load(), 0);
      if (c.helpers == 0) {
        EXPECT_EQ(tally.lanes[0].load(), c.units) << "no worker is wanted";
      }
    }
  }
}

TEST(StepPool, TheWorkersDoTheJobWithoutTheCaller) {
  StepPool pool(3);
  Tally tally;
  pool.Start(3, 40, &Tally::Task, &tally);
  EXPECT_TRUE(Eventually([&] { return tally.total.load() == 40; }));
  EXPECT_EQ(tally.lanes[0].load(), 0);
  pool.Finish();
  EXPECT_EQ(tally.total.load(), 40);
}

TEST(StepPool, ACancelledJobStartsNoMoreUnits) {
  StepPool pool(2);
  Tally tally;
  tally.hold = true;  // the workers stop inside their first units
  pool.Start(2, 30, &Tally::Task, &tally);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    tally.hold = false;
  });
  pool.Cancel();  // returns once the units already started are done
  release.join();
  const int done = tally.total.load();
  EXPECT_LE(done, 2) << "only the units the workers held";
  for (int u = 0; u < 30; ++u) EXPECT_LE(tally.runs[static_cast<std::size_t>(u)].load(), 1);

  Tally next;  // the pool goes on with the next job
  pool.Start(2, 12, &Tally::Task, &next);
  pool.Finish();
  EXPECT_EQ(next.total.load(), 12);
  EXPECT_EQ(tally.total.load(), done);
}

// After a pause far longer than their spin the workers sleep; a job that wants them
// wakes them, and one that does not leaves them asleep and is done all the same.
TEST(StepPool, SleepingWorkersWakeForAJobThatWantsThem) {
  StepPool pool(3);
  for (int round = 0; round < 3; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Tally tally;
    pool.Start(3, 24, &Tally::Task, &tally);
    EXPECT_TRUE(Eventually([&] { return tally.total.load() == 24; })) << "round " << round;
    pool.Finish();

    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Tally alone;
    pool.Start(0, 5, &Tally::Task, &alone);
    pool.Finish();
    EXPECT_EQ(alone.total.load(), 5);
    EXPECT_EQ(alone.lanes[0].load(), 5);
  }
}

TEST(StepPool, HelpOnceTakesOneUnit) {
  StepPool pool(1);
  Tally tally;
  pool.Start(0, 3, &Tally::Task, &tally);
  EXPECT_TRUE(pool.HelpOnce());
  EXPECT_EQ(tally.total.load(), 1);
  EXPECT_TRUE(pool.HelpOnce());
  EXPECT_TRUE(pool.HelpOnce());
  EXPECT_FALSE(pool.HelpOnce());
  pool.Finish();
  EXPECT_EQ(tally.total.load(), 3);
  EXPECT_FALSE(pool.HelpOnce()) << "no job";
}

// A job that grows from inside: the unit that ends each round of `per_round` units adds
// the next round, as the thread that ends a step's law starts the next step's.
struct Rounds {
  int per_round = 0;
  int rounds = 0;
  std::atomic<bool> stop{false};  // no more rounds are added once it is set
  std::array<std::atomic<int>, 1024> runs{};
  std::array<std::atomic<int>, 256> left{};  // [round]: units not yet done
  std::atomic<int> added{0};

  static void Task(void* context, StepPool::Claims& claims) {
    Rounds& r = *static_cast<Rounds*>(context);
    for (int u = claims.Next(); u >= 0; u = claims.Next()) {
      r.runs[static_cast<std::size_t>(u)]++;
      const int round = u / r.per_round;
      if (r.left[static_cast<std::size_t>(round)].fetch_sub(1) != 1) continue;
      if (round + 1 < r.rounds && !r.stop.load() && claims.Extend(r.per_round)) r.added++;
    }
  }
  void Reset(int per, int count) {
    per_round = per;
    rounds = count;
    for (auto& l : left) l = per;
  }
};

TEST(StepPool, AJobExtendedFromInsideDoesEveryUnitOnce) {
  StepPool pool(4);
  for (const int helpers : {0, 1, 4}) {
    for (int job = 0; job < 50; ++job) {
      Rounds r;
      r.Reset(5, 12);
      pool.Start(helpers, 5, &Rounds::Task, &r);
      // With workers, the caller helps only with the first round; alone, it does them all.
      const int below = helpers > 0 ? 5 : StepPool::kMaxUnits;
      ASSERT_TRUE(Eventually([&] {
        pool.HelpOnce(below);
        return r.left[11].load() == 0;
      })) << helpers
          << " helpers, job " << job;
      pool.Finish();
      EXPECT_EQ(r.added.load(), 11);
      for (int u = 0; u < 60; ++u) ASSERT_EQ(r.runs[static_cast<std::size_t>(u)].load(), 1) << u;
    }
  }
}

// The thread that extends a job takes the first unit it added, in the same write, when
// every unit before it is claimed; the caller's claims only within their bounds.
TEST(StepPool, TheThreadThatExtendsAJobTakesItsFirstNewUnit) {
  StepPool pool(1);
  struct Grow {
    int claimed_after = -2;  // by the thread that extended, next
    bool grew = false;
    static void Task(void* context, StepPool::Claims& claims) {
      Grow& g = *static_cast<Grow*>(context);
      for (int u = claims.Next(); u >= 0; u = claims.Next())
        if (u == 1 && !g.grew) {
          g.grew = claims.Extend(3);
          g.claimed_after = claims.Next();
          if (g.claimed_after < 0) return;
        }
    }
  };
  {
    Grow grow;  // the caller alone: its claims take every unit
    pool.Start(0, 2, &Grow::Task, &grow);
    pool.Finish();
    EXPECT_TRUE(grow.grew);
    EXPECT_EQ(grow.claimed_after, 2);
  }
  {
    Grow grow;  // the caller's HelpOnce below the new units takes none of them
    pool.Start(0, 2, &Grow::Task, &grow);
    EXPECT_TRUE(pool.HelpOnce(2));
    EXPECT_TRUE(pool.HelpOnce(2));
    EXPECT_TRUE(grow.grew);
    EXPECT_EQ(grow.claimed_after, -1);
    EXPECT_FALSE(pool.HelpOnce(2));
    pool.Finish();
  }
}

TEST(StepPool, AJobGrowsNoFurtherThanItsWordHolds) {
  StepPool pool(1);
  struct Grow {
    bool too_many = true, fitting = false;
    static void Task(void* context, StepPool::Claims& claims) {
      Grow& g = *static_cast<Grow*>(context);
      for (int u = claims.Next(); u >= 0; u = claims.Next())
        if (u == 0) g.too_many = claims.Extend(4), g.fitting = claims.Extend(3);
    }
  } grow;
  pool.Start(0, StepPool::kMaxUnits - 3, &Grow::Task, &grow);
  pool.Finish();
  EXPECT_FALSE(grow.too_many);
  EXPECT_TRUE(grow.fitting);
}

TEST(StepPool, HelpOnceBelowLeavesTheLaterUnits) {
  StepPool pool(1);
  Tally tally;
  pool.Start(0, 6, &Tally::Task, &tally);
  EXPECT_TRUE(pool.HelpOnce(2));
  EXPECT_TRUE(pool.HelpOnce(2));
  EXPECT_FALSE(pool.HelpOnce(2));
  EXPECT_EQ(tally.total.load(), 2);
  EXPECT_EQ(tally.runs[2].load(), 0);
  pool.Finish();
  EXPECT_EQ(tally.total.load(), 6);
}

// A cancelled job can no longer be extended by the units still under way.
TEST(StepPool, ACancelledJobGrowsNoMore) {
  StepPool pool(2);
  for (int job = 0; job < 100; ++job) {
    Rounds r;
    r.Reset(3, 200);
    pool.Start(2, 3, &Rounds::Task, &r);
    std::this_thread::sleep_for(std::chrono::microseconds(job % 10 * 20));
    pool.Cancel();
    const int added = r.added.load();
    int done = 0;
    for (int u = 0; u < 600; ++u) {
      ASSERT_LE(r.runs[static_cast<std::size_t>(u)].load(), 1) << u;
      done += r.runs[static_cast<std::size_t>(u)].load();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(r.added.load(), added) << "no round added after the cancel";
    int later = 0;
    for (int u = 0; u < 600; ++u) later += r.runs[static_cast<std::size_t>(u)].load();
    EXPECT_EQ(later, done) << "no unit started after the cancel";
  }
}

TEST(StepPool, ALeftJobIsCancelledWithThePool) {
  Tally tally;
  {
    StepPool pool(2);
    pool.Start(2, 20, &Tally::Task, &tally);
  }
  const int done = tally.total.load();
  EXPECT_LE(done, 20);
  for (int u = 0; u < 20; ++u) EXPECT_LE(tally.runs[static_cast<std::size_t>(u)].load(), 1);
}

}  // namespace
}  // namespace quondel
