// Save and Open of the one-record scenario file.
//
// Save never empties the file it replaces: the record is written to a new file in the
// same folder and renamed over the old one only once it is complete and flushed. Open
// reads the whole record into a buffer of its own before anything is changed.
#include "state/scenario_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <string>

#include "common/errors.h"
#include "common/number_text.h"
#include "scenarios/scenario_ops.h"
#include "state/taon_record.h"
#include "view/field_drawing.h"

namespace quondel {

namespace {

[[noreturn]] void ThrowErrno(int err) { throw FileError(FileCodeFromErrno(err)); }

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

// Reads exactly size bytes; a file that ends before is a short read.
void ReadAll(int fd, std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno(errno);
    if (n == 0) throw FileError(file_code::kReadBeyondEnd);
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// A new file with a name of its own beside target, created with mode 0666 less the umask.
int CreateTempBeside(const std::string& target, std::string& temp_path) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = stem + std::to_string(random() % 1000000000) + ".tmp";
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  // No folder to write into reads better as a bad name than as a missing file.
  if (errno == ENOENT) throw FileError(file_code::kInvalidFilename);
  ThrowErrno(errno);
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
void WriteInPlace(const TaonTable& table, const std::string& target) {
  FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) ThrowErrno(errno);
  WriteAll(file.get(), table.TaonRecord.data(), table.TaonRecord.size());
  file.Close();
}

}  // namespace

void SaveScenarioFile(const TaonTable& table, const std::string& path) {
  const std::string target = SaveTarget(path);
  struct stat old;
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  if (replaces && S_ISDIR(old.st_mode)) throw FileError(file_code::kAccessDenied);
  if (replaces && !S_ISREG(old.st_mode)) return WriteInPlace(table, target);

  std::string temp_path;
  FileDescriptor file(CreateTempBeside(target, temp_path));
  try {
    if (replaces) {
      // The owner can only be kept where the system allows it (as root); a file that
      // changes hands is still saved. The mode comes after, as a change of owner clears
      // the set-id bits.
      [[maybe_unused]] const int owned = ::fchown(file.get(), old.st_uid, old.st_gid);
      if (::fchmod(file.get(), old.st_mode & 07777) != 0) ThrowErrno(errno);
    }
    WriteAll(file.get(), table.TaonRecord.data(), table.TaonRecord.size());
    if (::fsync(file.get()) != 0) ThrowErrno(errno);
    file.Close();
    if (::rename(temp_path.c_str(), target.c_str()) != 0) ThrowErrno(errno);
  } catch (...) {
    ::unlink(temp_path.c_str());
    throw;
  }
  SyncFolder(FolderOf(target));
}

void OpenScenarioFile(TaonTable& table, Controls& controls, const std::string& path) {
  TaonRecordBytes record;
  {
    // Read only: nothing is written to the file. Non-blocking, so that a pipe without a
    // writer reads as a short file instead of hanging the window.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) ThrowErrno(errno);
    ReadAll(file.get(), record.data(), record.size());
    file.Close();
  }
  table.TaonRecord = record;
  UnpackTaonRecord(table.TaonRecord, table);
  ShowTaonTable(table, controls);
  controls.SetDifferentText(ValueToText(table.Different, controls.DecimalSeparator()));
  ClearField(controls);
  DrawTaons(table, controls);
}

}  // namespace quondel
