// Reading and replacing whole files without losing the user's data.
#include "common/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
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

// The first size bytes of from, written over the start of to.
void CopyContent(int from, int to, off_t size) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<off_t>(size, off_t{1} << 16)));
  for (off_t at = 0; at < size;) {
    const ssize_t n =
        ::pread(from, buffer.data(),
                static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(buffer.size()))), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) throw FileError(file_code::kReadBeyondEnd);
    WriteAll(to, buffer.data(), static_cast<std::size_t>(n), at);
    at += n;
  }
}

void CloseQuietly(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Closes now and reports the failure of the close itself.
void CloseChecked(int& fd) {
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0 && errno != EINTR) ThrowErrno(errno);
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
int CreateTemp(int folder, std::string& name, int access) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName(random);
    const int fd = ::openat(folder, name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string SystemTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// A file without a name, open for reading and writing: it goes with its descriptor,
// however the program ends. In folder where it takes one, else in the system's
// temporary folder.
int AnonymousTemp(const std::string& folder) {
  int err = 0;
  for (const std::string& place : {folder, SystemTempFolder()}) {
    const int dir = ::open(place.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
      err = errno;
      continue;
    }
    std::string name;
    const int fd = CreateTemp(dir, name, O_RDWR);
    err = errno;
    if (fd >= 0) ::unlinkat(dir, name.c_str(), 0);
    ::close(dir);
    if (fd >= 0) return fd;
  }
  ThrowErrno(err);
}

// Makes the rename itself durable. The new file is complete either way, so a folder
// that cannot be synced is no failure of the save.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A device, a pipe or a socket, however many links lead to it.
bool IsDevice(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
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
  FileReplacement file(path);
  file.Write(bytes);
  file.Commit();
}

// A device is opened by the name given: the system follows links such as /dev/stdout,
// whose ends are no names of their own.
FileReplacement::FileReplacement(const std::string& path)
    : target_(IsDevice(path) ? path : SaveTarget(path)) {
  try {
    struct stat old;
    if (::stat(target_.c_str(), &old) != 0) {
      if (errno != ENOENT) ThrowErrno(errno);
      StartRename(nullptr);
      return;
    }
    if (S_ISDIR(old.st_mode)) throw FileError(file_code::kAccessDenied);
    if (!S_ISREG(old.st_mode)) {
      // A device or a pipe is written into as it stands: renaming a file over it would
      // replace the device itself. Opened without waiting, so that a pipe without a
      // reader fails at once; written waiting for a slow reader.
      way_ = Way::Device;
      content_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (content_ < 0) ThrowErrno(errno);
      const int flags = ::fcntl(content_, F_GETFL);
      if (flags < 0 || ::fcntl(content_, F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowErrno(errno);
      return;
    }
    // The file's own protection decides, not the folder's: a rename alone would replace
    // a file that this user may not write.
    target_fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (target_fd_ < 0 && errno == EACCES) {
      can_read_ = false;
      target_fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    }
    if (target_fd_ < 0) ThrowErrno(errno);
    // A second name of the file sees the new content too, as it would in an editor.
    const Owner owner{old.st_uid, old.st_gid, old.st_mode & 07777};
    if (old.st_nlink == 1 && StartRename(&owner)) {
      CloseQuietly(target_fd_);
      return;
    }
    way_ = Way::InPlace;
    content_ = AnonymousTemp(FolderOf(target_));
  } catch (...) {
    Discard();
    throw;
  }
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() noexcept {
  if (way_ == Way::Rename && !temp_.empty() && folder_ >= 0) ::unlinkat(folder_, temp_.c_str(), 0);
  temp_.clear();
  CloseQuietly(content_);
  CloseQuietly(target_fd_);
  CloseQuietly(folder_);
}

// Returns false, having changed nothing, where a rename would change the old file in
// more than its content or the folder takes no new file.
bool FileReplacement::StartRename(const Owner* old) {
  folder_ = ::open(FolderOf(target_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  // No folder to write into reads better as a bad name than as a missing file.
  if (folder_ < 0) {
    if (errno == ENOENT) throw FileError(file_code::kInvalidFilename);
    ThrowErrno(errno);
  }
  content_ = CreateTemp(folder_, temp_, O_WRONLY);
  if (content_ < 0) {
    const int err = errno;
    temp_.clear();
    CloseQuietly(folder_);
    if (old && (err == EACCES || err == EPERM)) return false;
    ThrowErrno(err);
  }
  way_ = Way::Rename;
  if (old) {
    // The mode comes after the owner, as a change of owner clears the set-id bits.
    if (::fchown(content_, old->uid, old->gid) != 0) {
      ::unlinkat(folder_, temp_.c_str(), 0);
      temp_.clear();
      CloseQuietly(content_);
      CloseQuietly(folder_);
      return false;
    }
    if (::fchmod(content_, old->mode) != 0) ThrowErrno(errno);
  }
  return true;
}

void FileReplacement::Write(std::span<const std::uint8_t> bytes) {
  if (way_ == Way::Device)
    WriteStream(content_, bytes.data(), bytes.size());
  else
    WriteAll(content_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
  size_ += static_cast<long long>(bytes.size());
}

void FileReplacement::Commit() {
  switch (way_) {
    case Way::Rename: CommitRename(); break;
    case Way::InPlace: CommitInPlace(); break;
    case Way::Device: CloseChecked(content_); break;
  }
}

void FileReplacement::CommitRename() {
  if (::fsync(content_) != 0) ThrowErrno(errno);
  CloseChecked(content_);
  if (::renameat(folder_, temp_.c_str(), folder_, NameOf(target_).c_str()) != 0) ThrowErrno(errno);
  temp_.clear();
  SyncFolder(FolderOf(target_));
  CloseQuietly(folder_);
}

// Overwrites the target with the new content and cuts it to the new size. A failure
// puts the old content back where it could be read.
void FileReplacement::CommitInPlace() {
  int old_content = -1;
  struct stat old;
  if (::fstat(target_fd_, &old) != 0) ThrowErrno(errno);
  if (can_read_) {
    old_content = AnonymousTemp(FolderOf(target_));
    try {
      CopyContent(target_fd_, old_content, old.st_size);
    } catch (...) {
      CloseQuietly(old_content);
      throw;
    }
  }
  try {
    CopyContent(content_, target_fd_, static_cast<off_t>(size_));
    if (::ftruncate(target_fd_, static_cast<off_t>(size_)) != 0) ThrowErrno(errno);
    if (::fsync(target_fd_) != 0) ThrowErrno(errno);
    CloseChecked(target_fd_);
  } catch (...) {
    if (old_content >= 0 && target_fd_ >= 0) {
      try {
        CopyContent(old_content, target_fd_, old.st_size);
      } catch (...) {
      }
      [[maybe_unused]] const int t = ::ftruncate(target_fd_, old.st_size);
    }
    CloseQuietly(old_content);
    throw;
  }
  CloseQuietly(old_content);
}

}  // namespace quondel
