// The number of threads of a run: QUONDEL_THREADS, an explicit count, the automatic choice.
#include "motion/step_threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quondel {
namespace {

// Sets QUONDEL_THREADS for one test and puts back what was there.
class ThreadsVariable {
 public:
  ThreadsVariable() {
    if (const char* v = std::getenv("QUONDEL_THREADS")) old_ = v;
  }
  ~ThreadsVariable() {
    if (old_)
      setenv("QUONDEL_THREADS", old_->c_str(), 1);
    else
      unsetenv("QUONDEL_THREADS");
  }
  void Set(const char* v) { v ? setenv("QUONDEL_THREADS", v, 1) : unsetenv("QUONDEL_THREADS"); }

 private:
  std::optional<std::string> old_;
};

TEST(StepThreads, TheVariableSetsTheNumber) {
  ThreadsVariable variable;
  const struct {
    const char* text;
    int threads;
  } cases[] = {
      {nullptr, StepThreads::kAutomatic},
      {"", StepThreads::kAutomatic},
      {"1", 1},
      {"4", 4},
      {"64", 64},
      {"65", 64},
      {"99999999999999", 64},
      {"0", StepThreads::kAutomatic},
      {"-2", StepThreads::kAutomatic},
      {"-99999999999999", StepThreads::kAutomatic},
      {"four", StepThreads::kAutomatic},
      {" 4", StepThreads::kAutomatic},
      {"4 ", StepThreads::kAutomatic},
      {"4x", StepThreads::kAutomatic},
      {"+4", StepThreads::kAutomatic},
      {"2.5", StepThreads::kAutomatic},
  };
  for (const auto& c : cases) {
    variable.Set(c.text);
    EXPECT_EQ(ThreadsFromEnvironment(), c.threads) << (c.text ? c.text : "(unset)");
  }
}

TEST(StepThreads, OneThreadStartsNone) {
  StepThreads one(1);
  EXPECT_EQ(one.limit(), 1);
  EXPECT_FALSE(one.automatic());
  EXPECT_EQ(one.law(), nullptr);
  EXPECT_EQ(one.ForStep(7, 14), 1);
}

TEST(StepThreads, AGivenNumberIsUsedForEveryStep) {
  StepThreads three(3);
  EXPECT_EQ(three.limit(), 3);
  EXPECT_NE(three.law(), nullptr);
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
      EXPECT_LE(automatic.ForStep(moving, units), std::min(automatic.limit(), units + 1))
          << "a thread a unit";
    }
  EXPECT_GE(IdleCores(1), 1);
  EXPECT_LE(IdleCores(1), FreeCores());
}

}  // namespace
}  // namespace quondel
