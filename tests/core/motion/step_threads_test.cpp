// The number of threads of a run: an explicit count, the automatic choice.
#include "motion/step_threads.h"

#include <gtest/gtest.h>

namespace quondel {
namespace {

TEST(StepThreads, OneThreadStartsNone) {
  StepThreads one(1);
  EXPECT_EQ(one.limit(), 1);
  EXPECT_FALSE(one.automatic());
  // With a limit of 1 the law is null, and even 14 units for 7 moving taons leave the step on one
  // thread.
  EXPECT_EQ(one.law(), nullptr);
  EXPECT_EQ(one.ForStep(7, 14), 1);
}

TEST(StepThreads, AGivenNumberIsUsedForEveryStep) {
  StepThreads three(3);
  EXPECT_EQ(three.limit(), 3);
  EXPECT_NE(three.law(), nullptr);
  // The given 3 holds whatever the work, even for 2 moving taons, where the automatic choice below
  // goes down to 1.
  for (const int moving : {2, 3, 7}) EXPECT_EQ(three.ForStep(moving, 2 * moving), 3);
}

TEST(StepThreads, TheAutomaticChoiceStaysWithinTheCoresAndTheWork) {
  StepThreads automatic(StepThreads::kAutomatic);
  EXPECT_TRUE(automatic.automatic());
  EXPECT_GE(automatic.limit(), 1);
  EXPECT_LE(automatic.limit(), StepThreads::kMaxAutomatic);
  EXPECT_LT(automatic.limit(), FreeCores() + 1);
  EXPECT_EQ(automatic.ForStep(2, 4), 1) << "two moving taons stay on one thread";
  for (const int moving : {3, 7})
    for (const int units : {moving, 2 * moving}) {
      EXPECT_GE(automatic.ForStep(moving, units), 1);
      // The bound is one thread for a unit plus one more: 3 moving taons in 3 units allow at most
      // 4 threads, fewer if the limit is lower.
      EXPECT_LE(automatic.ForStep(moving, units), std::min(automatic.limit(), units + 1))
          << "a thread a unit";
    }
  EXPECT_GE(IdleCores(1), 1);
  EXPECT_LE(IdleCores(1), FreeCores());
}

}  // namespace
}  // namespace quondel
