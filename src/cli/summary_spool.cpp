// SummarySpool: rows spooled to a temporary file, the table read back in index order.
#include "cli/summary_spool.h"

#include <cerrno>

#include "common/errors.h"

namespace quondel::cli {

namespace {

constexpr std::int64_t kReadAtOnce = std::int64_t{32} << 20;

}  // namespace

SummarySpool::SummarySpool(SummaryFormat format, std::vector<std::string> columns, std::uint64_t runs)
    : format_(format), columns_(std::move(columns)), spool_(std::tmpfile()), rows_(runs) {
  if (!spool_) throw FileError::FromErrno(errno);
}

SummarySpool::~SummarySpool() { std::fclose(spool_); }

void SummarySpool::Add(std::uint64_t index, const std::string& text) {
  // A search's probes are counted as they come: past the size given, the table grows.
  if (index > rows_.size()) rows_.resize(index);
  // A seek empties the stream's buffer: rows added one after another are written in
  // its blocks, not one system call each.
  if (!appending_) {
    if (std::fseek(spool_, 0, SEEK_END) != 0) throw FileError::FromErrno(errno);
    end_ = std::ftell(spool_);
    appending_ = true;
  }
  const std::int64_t offset = end_;
  if (std::fwrite(text.data(), 1, text.size(), spool_) != text.size()) {
    appending_ = false;
    throw FileError::FromErrno(errno);
  }
  end_ += static_cast<std::int64_t>(text.size());
  if (!rows_[index - 1].size) ++count_;
  rows_[index - 1] = {offset, static_cast<std::uint32_t>(text.size())};
}

void SummarySpool::Write(const std::function<void(std::string_view)>& sink) const {
  const bool json = format_ == SummaryFormat::Json;
  if (json)
    sink(count_ == 0 ? "[]\n" : "[\n");
  else
    sink(CsvHeader(columns_));
  appending_ = false;
  // A spool of modest size is read back at once: the rows of shares, or of runs that
  // ended out of order, would otherwise cost a seek and a read each.
  std::string whole;
  if (end_ <= kReadAtOnce) {
    whole.resize(static_cast<std::size_t>(end_));
    if (std::fseek(spool_, 0, SEEK_SET) != 0 ||
        std::fread(whole.data(), 1, whole.size(), spool_) != whole.size())
      throw FileError::FromErrno(errno ? errno : EIO);
  }
  std::string row;
  std::uint64_t written = 0;
  for (const Place& place : rows_) {
    if (!place.size) continue;
    if (end_ <= kReadAtOnce) {
      row.assign(whole, static_cast<std::size_t>(place.offset), place.size);
    } else {
      row.resize(place.size);
      if (std::fseek(spool_, place.offset, SEEK_SET) != 0 ||
          std::fread(row.data(), 1, row.size(), spool_) != row.size())
        throw FileError::FromErrno(errno ? errno : EIO);
    }
    if (json) row += ++written < count_ ? ",\n" : "\n";
    sink(row);
  }
  if (json && count_ > 0) sink("]\n");
}

std::string SummarySpool::Text() const {
  std::string out;
  Write([&](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace quondel::cli
