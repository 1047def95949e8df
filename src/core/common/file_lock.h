// A lock on a file's name that one process at a time holds, for as long as it keeps
// it: two programs that would write one file find out at once instead of each writing
// over what the other wrote.
#pragma once

#include <optional>
#include <string>

#include "common/file_descriptor.h"

namespace quondel {

class FileLock {
 public:
  // The lock of path, taken now, or none when another process holds it. It is held on
  // a file beside path's target, ".NAME.lock", which stays while the target itself is
  // replaced by a rename (a lock on the target would leave with its old content); in a
  // folder that takes no new file, where the target can only be written in place, on
  // the target itself. Throws FileError when neither can be opened or locked.
  static std::optional<FileLock> Take(const std::string& path);
  // The file beside path's target that Take locks, made and removed by the lock: an
  // output of its own, which must be no input.
  static std::string LockFileOf(const std::string& path);

  FileLock(FileLock&&) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept {
    if (this != &other) {
      Release();
      fd_ = std::move(other.fd_);
      lock_file_ = std::move(other.lock_file_);
    }
    return *this;
  }
  ~FileLock() { Release(); }

 private:
  // Removes the lock file, still holding it: a process that opened it before sees
  // that it is gone and makes its own.
  void Release() noexcept;
  FileLock(FileDescriptor fd, std::string lock_file) : fd_(std::move(fd)), lock_file_(std::move(lock_file)) {}

  FileDescriptor fd_;
  std::string lock_file_;  // empty: the lock is on the target itself
};

}  // namespace quondel
