// The rows of a summary read back in batches, each batch's rows checked on the idle
// cores and then taken one after another in the file's order, so that the first
// problem met is the one a reading row by row would meet.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "families/summary.h"

namespace quondel::cli {

class RowBatch {
 public:
  // check(row, slot): the work of one row that needs no other row, on any thread;
  // take(row, slot): the rest, in the file's order, on the caller's thread.
  RowBatch(std::function<void(const StoredRow&, std::size_t)> check,
           std::function<void(const StoredRow&, std::size_t)> take);

  // A copy of the row into the batch; a full batch is checked and taken.
  void Add(const StoredRow& row);
  // The rows not yet taken, checked and taken: before a problem of the reading itself
  // is told, and at the end.
  void Flush();

  // The number of rows a batch holds: the slots of check and take run from 0 to it.
  static constexpr std::size_t kSize = 1024;

 private:
  std::function<void(const StoredRow&, std::size_t)> check_, take_;
  std::vector<StoredRow> rows_;  // their storage kept from one batch to the next
  std::size_t count_ = 0;
};

}  // namespace quondel::cli
