// An open file of the system, closed on every way out.
#pragma once

#include <utility>

namespace quondel {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileDescriptor() { Reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

  // Closes now, whatever the close says: for a file whose content no longer counts.
  void Reset() noexcept;
  // Closes now and reports a failure of the close itself, where a delayed write can
  // fail last. Throws FileError.
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace quondel
