// A share of a family, --part K/N: the runs of one of N commands that together run
// the whole family, each on its own machine or at its own time.
#pragma once

#include <cstdint>

namespace quondel::cli {

// The runs of share K of N (K from 1 to N, N from 1): indices K, K + N, K + 2N, ... up
// to size. A share whose K is beyond the size holds no run. Walked by position, i from
// 0 to Count(size) - 1, an index never passes the size, however large N is.
struct FamilyShare {
  std::uint64_t k = 1, n = 1;
  bool Holds(std::uint64_t index) const { return (index - 1) % n == k - 1; }
  std::uint64_t Count(std::uint64_t size) const { return k > size ? 0 : (size - k) / n + 1; }
  std::uint64_t Index(std::uint64_t i) const { return k + i * n; }
};

}  // namespace quondel::cli
