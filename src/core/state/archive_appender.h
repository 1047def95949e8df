// Appends to an archive on a thread of its own, so that a run does not wait for the
// disk: each snapshot handed over is written whole and in order while the run goes on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "state/run_archive.h"

namespace quondel {

class ArchiveAppender {
 public:
  // Opens the archive as ArchiveWriter does, with its errors, before the thread starts.
  ArchiveAppender(const std::string& path, const ArchiveSettings& settings);
  // Waits for the snapshot being written, if any.
  ~ArchiveAppender();
  ArchiveAppender(const ArchiveAppender&) = delete;
  ArchiveAppender& operator=(const ArchiveAppender&) = delete;

  // The step of the last snapshot handed over, or of the archive's last when none was.
  std::optional<std::int64_t> last_step() const { return last_step_; }
  // The bytes cut off when it was opened.
  std::int64_t skipped_bytes() const { return skipped_; }

  // Hands the snapshot over. At most one waits: the next waits until the one before is
  // on the disk. Throws the error of an earlier snapshot that failed (after which
  // nothing more is appended), once.
  void Append(std::int64_t step, const TaonRecordBytes& record);
  // Waits until every snapshot handed over is on the disk; throws the error of one that
  // failed and was not thrown before. The snapshots the archive holds then.
  std::int64_t Finish();

 private:
  void Write();
  void Wait(std::unique_lock<std::mutex>& lock);

  ArchiveWriter writer_;
  std::optional<std::int64_t> last_step_;
  std::int64_t skipped_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_, done_;
  std::optional<std::pair<std::int64_t, TaonRecordBytes>> pending_;
  std::exception_ptr failure_;
  bool failed_ = false;  // a failure, thrown or not: nothing more is appended
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quondel
