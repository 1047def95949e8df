// Reading and replacing whole files without losing the user's data.
#include "common/file_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/errors.h"

namespace quondel {

namespace {

[[noreturn]] void ThrowErrno(int err) { throw FileError::FromErrno(err); }

std::string FolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The file a save replaces: path itself, or what its chain of symbolic links ends at,
// so that the link stays and its target gets the new content.
std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::error_code error;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error) ThrowErrno(error.value());
    // A relative link counts from its own folder; an absolute one replaces the path.
    target = (std::filesystem::path(target).parent_path() / link).string();
  }
  ThrowErrno(ELOOP);
}

// Writes at the file's position, which moves on: a device or a pipe has no other.
void WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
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
  if (::lseek(to, 0, SEEK_SET) != 0) ThrowErrno(errno);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<off_t>(size, off_t{1} << 16)));
  for (off_t at = 0; at < size;) {
    const ssize_t n =
        ::pread(from, buffer.data(),
                static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(buffer.size()))), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) throw FileError(file_code::kReadBeyondEnd);
    WriteAll(to, buffer.data(), static_cast<std::size_t>(n));
    at += n;
  }
}

// The name of a temporary file of target: ".qd", the tag of the target's name, eight
// random characters and ".tmp". Short, so that it fits wherever the target's name
// does; the tag tells the temporaries of one file from those of the others.
constexpr std::size_t kTagLength = 16;
constexpr std::size_t kRandomLength = 8;
constexpr std::string_view kTempStart = ".qd", kTempEnd = ".tmp";

std::string TempName(std::mt19937_64& random, const std::string& tag) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = std::string(kTempStart) + tag;
  for (std::size_t i = 0; i < kRandomLength; ++i) name += kChars[random() % (sizeof kChars - 1)];
  return name + std::string(kTempEnd);
}

// The tag of the temporaries of the file named name in a folder: its FNV-1a hash,
// the same in every process and every version.
std::string TempTag(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag(kTagLength, '0');
  for (std::size_t i = 0; i < kTagLength; ++i) tag[i] = kHex[(hash >> (4 * (kTagLength - 1 - i))) & 15];
  return tag;
}

// The tag of name when it is the name of a temporary file, else none.
std::optional<std::string_view> TagOfTemp(std::string_view name) {
  if (name.size() != kTempStart.size() + kTagLength + kRandomLength + kTempEnd.size() ||
      !name.starts_with(kTempStart) || !name.ends_with(kTempEnd))
    return std::nullopt;
  return name.substr(kTempStart.size(), kTagLength);
}

// A new file with a name of its own in folder, created with mode 0666 less the umask,
// and locked for as long as it is open, so that no one takes it for the stale
// temporary of a program that was killed. Returns no file, with errno set, when the
// folder takes no new file.
FileDescriptor CreateTemp(int folder, std::string& name, int access, const std::string& tag) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName(random, tag);
    FileDescriptor fd(::openat(folder, name.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd && errno == EEXIST) continue;
    if (!fd) return fd;
    // Locked before it could be taken for stale, or made anew; a file system without
    // locks keeps it as it is.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) continue;
      return fd;
    }
    struct stat held, named;
    if (::fstat(fd.get(), &held) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev)
      return fd;
  }
  return FileDescriptor();
}

std::string SystemTempFolder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? tmpdir : "/tmp";
}

// A file without a name, open for reading and writing: it goes with its descriptor,
// however the program ends. In folder where it takes one, else in the system's
// temporary folder.
FileDescriptor AnonymousTemp(const std::string& folder, const std::string& tag) {
  int err = 0;
  for (const std::string& place : {folder, SystemTempFolder()}) {
    const FileDescriptor dir(::open(place.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
      err = errno;
      continue;
    }
    std::string name;
    FileDescriptor file = CreateTemp(dir.get(), name, O_RDWR, tag);
    err = errno;
    if (!file) continue;
    ::unlinkat(dir.get(), name.c_str(), 0);
    return file;
  }
  ThrowErrno(err);
}

// Makes the rename itself durable. The new file is complete either way, so a folder
// that cannot be synced is no failure of the save.
void SyncFolder(const std::string& folder) {
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) ::fsync(dir.get());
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

std::string ReplacementTarget(const std::string& path) { return IsDevice(path) ? path : SaveTarget(path); }

std::size_t RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> tags;
  for (const std::string& name : names) tags.push_back(TempTag(name));
  std::sort(tags.begin(), tags.end());
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir) return 0;
  const int copy = ::fcntl(dir.get(), F_DUPFD_CLOEXEC, 0);
  DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (!listing) {
    if (copy >= 0) ::close(copy);
    return 0;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<std::string_view> tag = TagOfTemp(entry->d_name);
    if (tag && std::binary_search(tags.begin(), tags.end(), *tag)) stale.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  std::size_t removed = 0;
  for (const std::string& name : stale) {
    // Only a plain file that no one holds locked, and still the one of that name: the
    // temporary of a live program, which holds its lock, stays.
    const FileDescriptor file(
        ::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat held, named;
    if (!file || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
        ::flock(file.get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstatat(dir.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev)
      continue;
    removed += ::unlinkat(dir.get(), name.c_str(), 0) == 0;
  }
  return removed;
}

void ReplaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileReplacement file(path);
  file.Write(bytes);
  file.Commit();
}

// A device is opened by the name given: the system follows links such as /dev/stdout,
// whose ends are no names of their own.
FileReplacement::FileReplacement(const std::string& path) : target_(ReplacementTarget(path)) {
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
      content_ = FileDescriptor(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
      if (!content_) ThrowErrno(errno);
      const int flags = ::fcntl(content_.get(), F_GETFL);
      if (flags < 0 || ::fcntl(content_.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowErrno(errno);
      return;
    }
    // The file's own protection decides, not the folder's: a rename alone would replace
    // a file that this user may not write.
    target_fd_ = FileDescriptor(::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!target_fd_ && errno == EACCES) {
      can_read_ = false;
      target_fd_ = FileDescriptor(::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    }
    if (!target_fd_) ThrowErrno(errno);
    // A second name of the file sees the new content too, as it would in an editor.
    const Owner owner{old.st_uid, old.st_gid, old.st_mode & 07777};
    if (old.st_nlink == 1 && StartRename(&owner)) {
      target_fd_.Reset();
      return;
    }
    way_ = Way::InPlace;
    content_ = AnonymousTemp(FolderOf(target_), TempTag(NameOf(target_)));
  } catch (...) {
    Discard();
    throw;
  }
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() noexcept {
  if (way_ == Way::Rename && !temp_.empty() && folder_) ::unlinkat(folder_.get(), temp_.c_str(), 0);
  temp_.clear();
  content_.Reset();
  target_fd_.Reset();
  folder_.Reset();
}

// Returns false, having changed nothing, where a rename would change the old file in
// more than its content or the folder takes no new file.
bool FileReplacement::StartRename(const Owner* old) {
  folder_ = FileDescriptor(::open(FolderOf(target_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // No folder to write into reads better as a bad name than as a missing file.
  if (!folder_) {
    if (errno == ENOENT) throw FileError(file_code::kInvalidFilename);
    ThrowErrno(errno);
  }
  content_ = CreateTemp(folder_.get(), temp_, O_WRONLY, TempTag(NameOf(target_)));
  if (!content_) {
    const int err = errno;
    temp_.clear();
    folder_.Reset();
    if (old && (err == EACCES || err == EPERM)) return false;
    ThrowErrno(err);
  }
  way_ = Way::Rename;
  if (old) {
    // The mode comes after the owner, as a change of owner clears the set-id bits.
    if (::fchown(content_.get(), old->uid, old->gid) != 0) {
      ::unlinkat(folder_.get(), temp_.c_str(), 0);
      temp_.clear();
      content_.Reset();
      folder_.Reset();
      return false;
    }
    if (::fchmod(content_.get(), old->mode) != 0) ThrowErrno(errno);
  }
  return true;
}

void FileReplacement::Write(std::span<const std::uint8_t> bytes) {
  WriteAll(content_.get(), bytes.data(), bytes.size());
  size_ += static_cast<long long>(bytes.size());
}

void FileReplacement::Commit() {
  switch (way_) {
    case Way::Rename: CommitRename(); break;
    case Way::InPlace: CommitInPlace(); break;
    case Way::Device: content_.Close(); break;
  }
}

void FileReplacement::CommitRename() {
  if (::fsync(content_.get()) != 0) ThrowErrno(errno);
  content_.Close();
  const std::string name = NameOf(target_);
  if (::renameat(folder_.get(), temp_.c_str(), folder_.get(), name.c_str()) != 0) ThrowErrno(errno);
  temp_.clear();
  SyncFolder(FolderOf(target_));
  folder_.Reset();
}

// Overwrites the target with the new content and cuts it to the new size. A failure
// puts the old content back where it could be read.
void FileReplacement::CommitInPlace() {
  struct stat old;
  if (::fstat(target_fd_.get(), &old) != 0) ThrowErrno(errno);
  FileDescriptor old_content;
  if (can_read_) {
    old_content = AnonymousTemp(FolderOf(target_), TempTag(NameOf(target_)));
    CopyContent(target_fd_.get(), old_content.get(), old.st_size);
  }
  try {
    CopyContent(content_.get(), target_fd_.get(), static_cast<off_t>(size_));
    if (::ftruncate(target_fd_.get(), static_cast<off_t>(size_)) != 0) ThrowErrno(errno);
    if (::fsync(target_fd_.get()) != 0) ThrowErrno(errno);
    target_fd_.Close();
  } catch (...) {
    if (old_content && target_fd_) {
      try {
        CopyContent(old_content.get(), target_fd_.get(), old.st_size);
      } catch (...) {
      }
      [[maybe_unused]] const int t = ::ftruncate(target_fd_.get(), old.st_size);
    }
    throw;
  }
}

}  // namespace quondel
