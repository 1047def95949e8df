// ReadThreadsVariable and ThreadsFromEnvironment.
#include "motion/threads_variable.h"

#include <cstdlib>

#include "common/number_text.h"
#include "motion/step_threads.h"

namespace quondel {

// Turns the environment variable into a thread count and an optional complaint;
// ThreadsFromEnvironment keeps the count and drops the complaint.
ThreadsVariable ReadThreadsVariable() {
  const char* text = std::getenv("QUONDEL_THREADS");
  // getenv gives null for an unset variable, so that test has to come before text is dereferenced.
  if (text == nullptr || *text == '\0') return {StepThreads::kAutomatic, std::nullopt};
  if (const auto n = WholeNumberFromText(text, 1, StepThreads::kMaxThreads))
    return {static_cast<int>(*n), {}};
  return {StepThreads::kAutomatic, "QUONDEL_THREADS: '" + std::string(text) +
                                       "' is not a whole number from 1 to " +
                                       std::to_string(StepThreads::kMaxThreads)};
}

int ThreadsFromEnvironment() { return ReadThreadsVariable().threads; }

}  // namespace quondel
