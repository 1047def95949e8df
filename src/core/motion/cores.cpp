// The cores from the process's affinity and the load the kernel reports.
#include "motion/cores.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace quondel {

int FreeCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

int IdleCores(int own) {
  // The fourth field of /proc/loadavg is the number of threads running or ready to run
  // at this moment, the reader's own included.
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (f == nullptr) return FreeCores();
  double l1, l5, l15;
  int running = 0, total = 0;
  const int read = std::fscanf(f, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &running, &total);
  std::fclose(f);
  if (read != 5) return FreeCores();
  return std::max(FreeCores() - std::max(running - own, 0), 1);
}

}  // namespace quondel
