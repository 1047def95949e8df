// FileLock: flock on a companion file, checked to be the one its name still leads to.
#include "common/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "common/errors.h"
#include "common/file_bytes.h"

namespace quondel {

namespace {

bool SameFile(int fd, const std::string& path) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
         held.st_dev == named.st_dev;
}

// Locks fd without waiting: false when another holds it.
bool Lock(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return false;
    if (errno != EINTR) throw FileError::FromErrno(errno);
  }
  return true;
}

}  // namespace

std::string FileLock::LockFileOf(const std::string& path) {
  const std::filesystem::path target(ReplacementTarget(path));
  const std::string name = target.filename().string();
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  // A name too long for ".lock" after it is shortened: the lock of a name is the same
  // in every process.
  const std::string lock_name =
      name.size() + 6 <= NAME_MAX ? "." + name + ".lock" : "." + name.substr(0, NAME_MAX - 6) + ".lock";
  return (folder / lock_name).string();
}

std::optional<FileLock> FileLock::Take(const std::string& path) {
  const std::filesystem::path target(ReplacementTarget(path));
  const std::string lock_file = LockFileOf(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    FileDescriptor fd(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd) {
      const int err = errno;
      if (err != EACCES && err != EPERM && err != EROFS) throw FileError::FromErrno(err);
      // No lock file: the target, written in place, keeps its inode and so its lock.
      FileDescriptor own(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (!own) throw FileError::FromErrno(err);
      if (!Lock(own.get())) return std::nullopt;
      return FileLock(std::move(own), "");
    }
    if (!Lock(fd.get())) return std::nullopt;
    // The holder before may have removed it between the open and the lock.
    if (SameFile(fd.get(), lock_file)) return FileLock(std::move(fd), lock_file);
  }
  throw FileError::FromErrno(EAGAIN);
}

void FileLock::Release() noexcept {
  if (fd_ && !lock_file_.empty()) ::unlink(lock_file_.c_str());
  fd_.Reset();
}

}  // namespace quondel
