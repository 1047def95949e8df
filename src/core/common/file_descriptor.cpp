// FileDescriptor's closes.
#include "common/file_descriptor.h"

#include <unistd.h>

#include <cerrno>

#include "common/errors.h"

namespace quondel {

void FileDescriptor::Reset() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FileDescriptor::Close() {
  // The descriptor is given up before the close, so after a throw the destructor does not close it
  // again.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) throw FileError::FromErrno(errno);
}

}  // namespace quondel
