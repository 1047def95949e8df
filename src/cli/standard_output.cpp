// WriteStandardOutput: one lock, and every byte written or the system's error.
#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/errors.h"

namespace quondel::cli {

void WriteStandardOutput(std::span<const std::uint8_t> bytes) {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError::FromErrno(errno);
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
}

}  // namespace quondel::cli
