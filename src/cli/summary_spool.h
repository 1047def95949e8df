// The rows of a family's runs as they finish, in any order, and the whole table in the
// family's order. Rows wait in a temporary file, not in memory, so a family of a
// million runs costs a few bytes of memory per run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "families/summary.h"

namespace quondel::cli {

class SummarySpool {
 public:
  // runs: the family's size; indices run from 1 to it, or past it for runs that are
  // counted as they come. Throws FileError when no temporary file can be made.
  SummarySpool(SummaryFormat format, std::vector<std::string> columns, std::uint64_t runs);
  ~SummarySpool();
  SummarySpool(const SummarySpool&) = delete;
  SummarySpool& operator=(const SummarySpool&) = delete;

  // The row of the run of this index, as CsvRecord or JsonObject wrote it.
  void Add(std::uint64_t index, const std::string& text);
  bool Has(std::uint64_t index) const { return index >= 1 && index <= rows_.size() && rows_[index - 1].size; }
  std::uint64_t count() const { return count_; }

  // The whole table in index order, handed to sink piece by piece: the header and every
  // row for CSV, the array for JSON. A table of up to 32 MiB is read back into memory at
  // once, a longer one row by row. Throws FileError when the rows cannot be read back.
  void Write(const std::function<void(std::string_view)>& sink) const;
  std::string Text() const;

 private:
  SummaryFormat format_;
  std::vector<std::string> columns_;
  std::FILE* spool_;  // every row added, one after another
  struct Place {
    std::int64_t offset = 0;
    std::uint32_t size = 0;  // 0: no row yet
  };
  std::vector<Place> rows_;         // by index - 1
  mutable bool appending_ = false;  // the stream stands at the spool's end, end_, after a write
  std::int64_t end_ = 0;
  std::uint64_t count_ = 0;
};

}  // namespace quondel::cli
