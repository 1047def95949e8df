// RowBatch: a batch's rows shared among threads by a counter.
#include "cli/row_batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "motion/cores.h"

namespace quondel::cli {

namespace {

// Rows enough for a thread of their own.
constexpr std::size_t kRowsAThread = 64;
constexpr int kMostThreads = 8;

}  // namespace

RowBatch::RowBatch(std::function<void(const StoredRow&, std::size_t)> check,
                   std::function<void(const StoredRow&, std::size_t)> take)
    : check_(std::move(check)), take_(std::move(take)), rows_(kSize) {}

void RowBatch::Add(const StoredRow& row) {
  rows_[count_++] = row;
  if (count_ == kSize) Flush();
}

void RowBatch::Flush() {
  const std::size_t count = count_;
  count_ = 0;
  const int threads = static_cast<int>(
      std::min<std::size_t>({static_cast<std::size_t>(std::clamp(FreeCores(), 1, kMostThreads)),
                             (count + kRowsAThread - 1) / kRowsAThread}));
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::atomic<bool> failed{false};
  const auto work = [&] {
    try {
      for (std::size_t i; !failed && (i = next++) < count;) check_(rows_[i], i);
    } catch (...) {
      // Only the first thread to fail keeps its exception; check is meant not to throw.
      if (!failed.exchange(true)) failure = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
  for (std::size_t i = 0; i < count; ++i) take_(rows_[i], i);
}

}  // namespace quondel::cli
