// QUONDEL_THREADS: the number of threads of each step, for every front end. Each front
// end decides how to tell a value that is no number of threads.
#pragma once

#include <optional>
#include <string>

namespace quondel {

struct ThreadsVariable {
  int threads;                         // StepThreads::kAutomatic unless a good number is set
  std::optional<std::string> problem;  // "QUONDEL_THREADS: 'x' is not a whole number from 1 to 64"
};

// Unset or empty: the automatic choice. A whole number from 1 to StepThreads::kMaxThreads
// in plain digits: that number. Anything else: the automatic choice and the problem.
ThreadsVariable ReadThreadsVariable();

// ReadThreadsVariable's number of threads.
int ThreadsFromEnvironment();

}  // namespace quondel
