// FileIdentities: a folder's names read once; anything unusual looked up name by name.
#include "cli/file_identity.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>

namespace quondel::cli {

namespace {

// Tells which file a name reaches, so that two names of one file compare equal whatever path or
// link they use. ReachOf asks the system: what exists goes to Existing, a link to nothing is
// followed, and the rest goes to NewFile. FileIdentities::Of skips those questions when the
// folder's stored names show that the name is new, and falls back to ReachOf otherwise. FolderOf
// supplies the stored folder to both Of and FirstOfItsKind, and does not reread it while it is
// kept.
constexpr std::size_t kFoldersKept = 8;
constexpr int kMostLinks = 40;  // as the system follows them

// Folds v into h, whose earlier content stays in the result; h and v enter differently, so the
// order in which a key's fields are folded in matters. The unsigned arithmetic wraps.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ULL;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebULL;
  return h ^ (h >> 31);
}

// The stored names and the name looked up must both pass through this one function. std::hash
// promises equal results only within one run of the program, so these values are not for files.
std::uint64_t NameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }

// The folder part as a view into name, which must outlive it: "a/b/c" gives "a/b", "/c" gives "/",
// and "c" gives ".".
std::string_view FolderText(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? std::string_view("/") : name.substr(0, slash);
}

FileReach Existing(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {Reach::File, {'I', st.st_dev, st.st_ino, {}}, true};
  if (S_ISDIR(st.st_mode)) return {Reach::Folder, {}, true};
  struct stat other;
  // st_rdev is the device a node stands for, so another node of the null device counts as well,
  // wherever it lies.
  if (S_ISCHR(st.st_mode) && ::stat("/dev/null", &other) == 0 && S_ISCHR(other.st_mode) &&
      other.st_rdev == st.st_rdev)
    return {Reach::NullDevice, {}, true};
  // Reached after the tests above: standard output sent to a regular file is still a File, and
  // sent to /dev/null still a NullDevice.
  if (::fstat(STDOUT_FILENO, &other) == 0 && other.st_dev == st.st_dev && other.st_ino == st.st_ino)
    return {Reach::StandardOutput, {}, true};
  return {Reach::Special, {}, true};
}

FileReach NewFile(const std::string& folder, const std::string& base, const std::string& name) {
  struct stat st;
  // stat follows links, so two paths to one folder give the same device and inode, and the same
  // key for the same base.
  if (::stat(folder.c_str(), &st) == 0) return {Reach::File, {'F', st.st_dev, st.st_ino, base}, false};
  std::error_code error;
  // Without a folder to ask, the path's text has to do: from /w, "runs/../x" becomes "/w/x". Links
  // in the path are not resolved, and the name itself serves if the current folder cannot be had.
  const std::filesystem::path absolute = std::filesystem::absolute(name, error);
  return {Reach::File,
          {'P', 0, 0, (error ? std::filesystem::path(name) : absolute).lexically_normal().string()},
          false};
}

// Where a name's chain of symbolic links ends, the name itself if it is none.
std::string LinkEnd(const std::string& name) {
  std::string target = name;
  // The bound ends a circle of links; the target reached by then is returned.
  for (int hops = 0; hops < kMostLinks; ++hops) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) break;
    const std::filesystem::path link = std::filesystem::read_symlink(target, error);
    if (error) break;
    // A relative link counts from the folder that holds it, not from the current one: a/l leading
    // to ../b/c gives a/../b/c.
    target = (link.is_absolute() ? link : std::filesystem::path(FolderText(target)) / link).string();
  }
  return target;
}

FileReach ReachOf(const std::string& name, int links_left) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) return Existing(st);
  const std::string folder(FolderText(name));
  // A symbolic link that leads nowhere yet: the file it would make.
  std::error_code error;
  // stat has followed the whole chain and failed, so the links are walked here one at a time. With
  // no hops left, the link's own folder and name make the key.
  if (links_left > 0 && std::filesystem::is_symlink(std::filesystem::symlink_status(name, error))) {
    const std::filesystem::path link = std::filesystem::read_symlink(name, error);
    if (!error)
      return ReachOf((link.is_absolute() ? link : std::filesystem::path(folder) / link).string(),
                     links_left - 1);
  }
  return NewFile(folder, std::string(BaseName(name)), name);
}

}  // namespace

std::string_view BaseName(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Covers the same four fields as operator==, so equal keys have equal hashes.
std::uint64_t FileKey::Hash() const {
  return Mix(Mix(Mix(static_cast<unsigned char>(form), device), inode), NameHash(text));
}

FileReach ReachOf(const std::string& name) { return ReachOf(name, kMostLinks); }

bool IsNullDevice(const std::string& name) { return ReachOf(name).reach == Reach::NullDevice; }

std::vector<FileKey> KeysNow(const std::string& name) {
  const std::string end = LinkEnd(name);
  // This key is made even for an existing file, so that it still equals a key taken while the file
  // was not there yet.
  std::vector<FileKey> keys{NewFile(std::string(FolderText(end)), std::string(BaseName(end)), end).key};
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) keys.push_back({'I', st.st_dev, st.st_ino, {}});
  return keys;
}

// The reference holds until the next call, which may grow the vector or reuse the slot. Folders
// are matched by their text, so "a" and "./a" are two entries.
FileIdentities::Folder& FileIdentities::FolderOf(std::string_view path) {
  for (Folder& f : folders_)
    if (f.path == path) return f;
  Folder folder{std::string(path)};
  struct stat st;
  if (::stat(folder.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    folder.device = st.st_dev;
    folder.inode = st.st_ino;
    if (DIR* dir = ::opendir(folder.path.c_str())) {
      // readdir returns null both at the end and on a failure; errno, cleared first, tells them
      // apart. A list cut short would make existing files look new.
      errno = 0;
      while (const dirent* entry = ::readdir(dir)) folder.names.push_back(NameHash(entry->d_name));
      folder.listed = errno == 0;
      ::closedir(dir);
      std::sort(folder.names.begin(), folder.names.end());
    }
  }
  // The first eight folders are appended; after that slots 0, 1, 2 and so on are replaced in turn,
  // and a replaced folder loses its seen marks too.
  if (folders_.size() < kFoldersKept) return folders_.emplace_back(std::move(folder));
  Folder& slot = folders_[next_];
  next_ = (next_ + 1) % kFoldersKept;
  return slot = std::move(folder);
}

// A hash that is absent proves the name absent, while one that is present may be a collision,
// which costs no more than a call of ReachOf. The key made here has the same form as NewFile's, so
// both ways compare equal.
FileReach FileIdentities::Of(const std::string& name) {
  const std::string_view base = BaseName(name);
  const Folder& folder = FolderOf(FolderText(name));
  // A name that its folder does not hold is a new file there, whatever else holds.
  if (folder.listed && !base.empty() &&
      !std::binary_search(folder.names.begin(), folder.names.end(), NameHash(base)))
    return {Reach::File, {'F', folder.device, folder.inode, std::string(base)}, false, true};
  return ReachOf(name);
}

bool FileIdentities::FirstOfItsKind(const std::string& name, bool existing) {
  // exchange sets the mark and returns the old one, so the first call gives true and later ones
  // false. The index is 0 for a new file and 1 for an existing one.
  return !std::exchange(FolderOf(FolderText(name)).seen[existing], true);
}

}  // namespace quondel::cli
