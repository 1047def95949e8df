// The exit statuses of quondel-run; the highest that applies is given.
#pragma once

#include <vector>

#include "cli/run.h"

namespace quondel::cli::exit_status {

inline constexpr int kOk = 0;
inline constexpr int kBadInput = 2;      // nothing ran
inline constexpr int kRunFaulted = 3;    // a run ended on a fault, its outputs written
inline constexpr int kOutputFailed = 4;  // an output could not be written
inline constexpr int kSignalBase = 128;  // stopped by signal N: 128 + N (SIGPIPE: a reader went away)

inline int OfReports(const std::vector<RunReport>& reports) {
  int status = kOk;
  for (const RunReport& r : reports) {
    if (r.fault && status < kRunFaulted) status = kRunFaulted;
    if (!r.failures.empty()) status = kOutputFailed;
  }
  return status;
}

}  // namespace quondel::cli::exit_status
