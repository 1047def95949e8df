// Reading and replacing whole files without losing the user's data.
#include "common/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"

namespace quondel {

namespace {

[[noreturn]] void ThrowErrno(int err) { throw FileError::FromErrno(err); }

// Closes the file on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports the failure of the close itself.
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save replaces: path itself, or what its chain of symbolic links ends at,
// so that the link stays and its target gets the new content.
std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) ThrowErrno(errno);
    link.resize(static_cast<std::size_t>(n));
    target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
  }
  ThrowErrno(ELOOP);
}

void WriteAll(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) throw FileError(file_code::kDiskFull);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
}

// Writes to a device or a pipe, where there is no offset.
void WriteStream(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) throw FileError(file_code::kDiskFull);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Reads up to size bytes from the start; returns how many there were.
std::size_t ReadUpTo(int fd, std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// A short name, so that a temporary file fits wherever its target's name does.
std::string TempName(std::mt19937_64& random) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".qd";
  for (int i = 0; i < 8; ++i) name += kChars[random() % (sizeof kChars - 1)];
  return name + ".tmp";
}

// A new file with a name of its own in folder, created with mode 0666 less the umask.
// Returns -1 with errno set when the folder takes no new file.
int CreateTemp(int folder, std::string& name) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName(random);
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself durable. The new file is complete either way, so a folder
// that cannot be synced is no failure of the save.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A device or a pipe is written into as it stands: renaming a file over it would
// replace the device itself.
void WriteIntoDevice(const std::string& target, std::span<const std::uint8_t> bytes) {
  FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) ThrowErrno(errno);
  WriteStream(file.get(), bytes.data(), bytes.size());
  file.Close();
}

// Overwrites the file through fd, which it has opened for writing, and truncates it
// to the new size. A failure puts the old bytes and size back where it can read them.
void WriteInPlace(FileDescriptor& file, const struct stat& old, std::span<const std::uint8_t> bytes,
                  bool can_read) {
  std::vector<std::uint8_t> old_start(bytes.size());
  if (can_read) old_start.resize(ReadUpTo(file.get(), old_start.data(), old_start.size()));
  try {
    WriteAll(file.get(), bytes.data(), bytes.size(), 0);
    if (::ftruncate(file.get(), static_cast<off_t>(bytes.size())) != 0) ThrowErrno(errno);
    if (::fsync(file.get()) != 0) ThrowErrno(errno);
    file.Close();
  } catch (...) {
    if (can_read && file.get() >= 0) {
      [[maybe_unused]] const ssize_t n = ::pwrite(file.get(), old_start.data(), old_start.size(), 0);
      [[maybe_unused]] const int t = ::ftruncate(file.get(), old.st_size);
    }
    throw;
  }
}

// Writes a complete new file beside the target and renames it over the target. Returns
// false, having changed nothing, where that would change the old file in more than its
// content or the folder takes no new file.
bool ReplaceByRename(const std::string& target, const struct stat* old, std::span<const std::uint8_t> bytes) {
  const std::string folder = FolderOf(target);
  FileDescriptor dir(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // No folder to write into reads better as a bad name than as a missing file.
  if (dir.get() < 0) {
    if (errno == ENOENT) throw FileError(file_code::kInvalidFilename);
    ThrowErrno(errno);
  }
  std::string temp;
  FileDescriptor file(CreateTemp(dir.get(), temp));
  if (file.get() < 0) {
    if (old && (errno == EACCES || errno == EPERM)) return false;
    ThrowErrno(errno);
  }
  try {
    if (old) {
      // The mode comes after the owner, as a change of owner clears the set-id bits.
      if (::fchown(file.get(), old->st_uid, old->st_gid) != 0) {
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return false;
      }
      if (::fchmod(file.get(), old->st_mode & 07777) != 0) ThrowErrno(errno);
    }
    WriteAll(file.get(), bytes.data(), bytes.size(), 0);
    if (::fsync(file.get()) != 0) ThrowErrno(errno);
    file.Close();
    if (::renameat(dir.get(), temp.c_str(), dir.get(), NameOf(target).c_str()) != 0) ThrowErrno(errno);
  } catch (...) {
    ::unlinkat(dir.get(), temp.c_str(), 0);
    throw;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace

void ReadFileStart(const std::string& path, std::span<std::uint8_t> bytes) {
  // Read only: nothing is written to the file. Non-blocking, so that a pipe without a
  // writer reads as a short file instead of hanging.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) ThrowErrno(errno);
  if (ReadUpTo(file.get(), bytes.data(), bytes.size()) < bytes.size())
    throw FileError(file_code::kReadBeyondEnd);
  file.Close();
}

void ReplaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = SaveTarget(path);
  struct stat old;
  if (::stat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) ThrowErrno(errno);
    ReplaceByRename(target, nullptr, bytes);
    return;
  }
  if (S_ISDIR(old.st_mode)) throw FileError(file_code::kAccessDenied);
  if (!S_ISREG(old.st_mode)) return WriteIntoDevice(target, bytes);

  // The file's own protection decides, not the folder's: a rename alone would replace
  // a file that this user may not write.
  bool can_read = true;
  int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0 && errno == EACCES) {
    can_read = false;
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  }
  if (fd < 0) ThrowErrno(errno);
  FileDescriptor file(fd);
  // A second name of the file sees the new content too, as it would in an editor.
  if (old.st_nlink == 1 && ReplaceByRename(target, &old, bytes)) return;
  WriteInPlace(file, old, bytes, can_read);
}

}  // namespace quondel
