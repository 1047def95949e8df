// Whole files read and written for the user: a scenario, and every other output the
// program writes. Failures are FileErrors with the program's messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/file_descriptor.h"

namespace quondel {

// Reads the first bytes.size() bytes of path; a file that ends before is "Read beyond
// end of file". Nothing is written to the file. Throws FileError.
void ReadFileStart(const std::string& path, std::span<std::uint8_t> bytes);

// Makes bytes the whole content of path, or leaves the old file as it was.
//
// Only a file that this user may write is replaced, as opening it for writing decides
// (its mode, its owner, a read-only file system, an immutable file). A symbolic link
// stays, and the file it ends at gets the content. A new file, or one that can be
// replaced as it stands, is written beside it and renamed over it once complete, so a
// failure at any point leaves the old content. A file that a rename would change in
// more than its content (one with a second hard link, one whose owner or group this
// user cannot give the new file, one in a folder this user may not write) is written
// in place, and its old content is put back if the write fails. A device or a pipe is
// written into, by the name given, so that /dev/stdout is the program's own output.
// Throws FileError.
void ReplaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

// The file that a replacement of path writes: path itself for a device or a pipe, else
// what its chain of symbolic links ends at. Throws FileError.
std::string ReplacementTarget(const std::string& path);

// Removes the temporary files that replacements of these files (names in folder) left
// there when their program was killed: files named as this program names their
// temporaries, that no live replacement holds. Returns how many it removed.
std::size_t RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names);

// The same replacement for content that is written piece by piece, such as a long
// trace: the rules of ReplaceFileBytes, decided when it is made, and the old file left
// as it was until Commit. Without Commit (a failure, an interrupted program) the old
// file stays and no file is left behind. Throws FileError.
class FileReplacement {
 public:
  // Checks now that path may be replaced, and how; nothing of path changes yet.
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Appends bytes to the new content. A device gets them at once.
  void Write(std::span<const std::uint8_t> bytes);
  // Makes what was written the whole content of path. Once only.
  void Commit();

 private:
  enum class Way { Rename, InPlace, Device };
  struct Owner {  // of the file replaced, given to its replacement
    unsigned uid, gid, mode;
  };
  bool StartRename(const Owner* old);
  void Discard() noexcept;  // the temporary file removed, every file closed
  void CommitRename();
  void CommitInPlace();

  std::string target_;  // the file replaced: path, or what its symbolic links end at
  Way way_ = Way::Rename;
  FileDescriptor folder_;     // Rename: the target's folder, which holds the temporary file
  std::string temp_;          // Rename: the temporary file's name there
  FileDescriptor content_;    // the new content: a temporary file, or the device itself
  FileDescriptor target_fd_;  // InPlace: the target, open for writing
  bool can_read_ = true;      // InPlace: its old content can be read, to put it back
  long long size_ = 0;        // bytes written so far
};

}  // namespace quondel
