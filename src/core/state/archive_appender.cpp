// ArchiveAppender: one snapshot at a time handed to a thread that waits for the disk.
#include "state/archive_appender.h"

#include <utility>

namespace quondel {

// Passes snapshots through the single slot pending_, guarded by mutex_, to a writing thread.
// Append fills the slot and signals ready_; Write empties it after the disk write and signals
// done_. The thread starts last, once the members it uses exist.
ArchiveAppender::ArchiveAppender(const std::string& path, const ArchiveSettings& settings)
    : writer_(path, settings),
      last_step_(writer_.last_step()),
      skipped_(writer_.skipped_bytes()),
      thread_([this] { Write(); }) {}

ArchiveAppender::~ArchiveAppender() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_one();
  thread_.join();
}

void ArchiveAppender::Wait(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [&] { return !pending_; });
  // The exchange clears the error so that it is thrown once, while failed_ stays set.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void ArchiveAppender::Append(std::int64_t step, const TaonRecordBytes& record) {
  std::unique_lock lock(mutex_);
  Wait(lock);
  if (failed_) return;
  pending_.emplace(step, record);
  last_step_ = step;
  lock.unlock();
  ready_.notify_one();
}

std::int64_t ArchiveAppender::Finish() {
  std::unique_lock lock(mutex_);
  Wait(lock);
  // With the slot empty and the lock held, the thread is not using writer_.
  return writer_.size();
}

void ArchiveAppender::Write() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [&] { return pending_ || stopping_; });
    // A filled slot is written before stopping_ counts.
    if (!pending_) return;
    const auto [step, record] = *pending_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      writer_.Append(step, record);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      failure_ = failure;
      failed_ = true;
    }
    pending_.reset();
    done_.notify_all();
  }
}

}  // namespace quondel
