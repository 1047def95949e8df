// The taons' numbers, and arrays indexed by them.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace quondel {

inline constexpr int kTaonCount = 7;  // taons are numbered 1 to 7; there is no taon 0

// A per-taon array indexed by taon number.
template <typename T>
class PerTaon {
 public:
  T& operator[](int taon) {
    assert(taon >= 1 && taon <= kTaonCount);
    return values_[static_cast<std::size_t>(taon - 1)];
  }
  const T& operator[](int taon) const {
    assert(taon >= 1 && taon <= kTaonCount);
    return values_[static_cast<std::size_t>(taon - 1)];
  }
  bool operator==(const PerTaon&) const = default;

 private:
  std::array<T, kTaonCount> values_{};
};

}  // namespace quondel
