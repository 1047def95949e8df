// QUONDEL_THREADS: a whole number of threads from 1 to 64, or the automatic choice and
// a problem for the front end to tell.
#include "motion/threads_variable.h"

#include <gtest/gtest.h>

#include <string>

#include "environment_variable.h"
#include "motion/step_threads.h"

namespace quondel {
namespace {

TEST(ThreadsVariable, AWholeNumberFrom1To64SetsTheNumberAndAnythingElseIsAProblem) {
  test::EnvironmentVariable variable("QUONDEL_THREADS");
  const struct {
    const char* text;
    int threads;  // 0: automatic
    bool problem;
  } cases[] = {
      {nullptr, 0, false}, {"", 0, false},    {"1", 1, false},
      {"4", 4, false},     {"64", 64, false}, {"65", 0, true},
      {"0", 0, true},      {"-2", 0, true},   {"four", 0, true},
      {" 4", 0, true},     {"4 ", 0, true},   {"4x", 0, true},
      {"+4", 0, true},     {"2.5", 0, true},  {"99999999999999999999", 0, true},
  };
  for (const auto& c : cases) {
    // A null text stands for the variable being unset. None of the rows that expect a problem has
    // a null text, so "(unset)" appears in failure output but not in an expected problem.
    const std::string shown = c.text ? c.text : "(unset)";
    variable.Set(c.text);
    const ThreadsVariable read = ReadThreadsVariable();
    // A row with 0 expects the automatic choice, with or without a problem: "65" is not cut down
    // to 64.
    EXPECT_EQ(read.threads, c.threads == 0 ? StepThreads::kAutomatic : c.threads) << shown;
    EXPECT_EQ(ThreadsFromEnvironment(), read.threads) << shown;
    // The text after << is evaluated when a check fails, so *read.problem is reached only if there
    // is a problem to show.
    if (c.problem)
      EXPECT_EQ(read.problem, "QUONDEL_THREADS: '" + shown + "' is not a whole number from 1 to 64");
    else
      EXPECT_FALSE(read.problem) << shown << ": " << *read.problem;
  }
}

}  // namespace
}  // namespace quondel
