// The file that a name reaches, whatever path or link leads there, so that no output
// replaces an input or another output. Told apart by keys that are cheap to hash: a
// family checks millions of names before it runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quondel::cli {

// What a name reaches.
enum class Reach {
  File,            // a file that exists, or the new file the name would make
  Folder,          // an existing folder, which no output replaces
  NullDevice,      // /dev/null by any name: it takes any output, any number of times
  StandardOutput,  // the program's own standard output, as /dev/stdout reaches it
  Special,         // another device, a named pipe or a socket
};

// One file: an existing one by its device and inode ('I'), since a second hard link
// reaches it too; a new one by its folder's device and inode and its own name ('F');
// a new one in a folder that is not there by its absolute path ('P').
struct FileKey {
  char form = 'P';
  std::uint64_t device = 0, inode = 0;
  std::string text;  // 'F': the name in its folder; 'P': the path

  std::uint64_t Hash() const;
  bool operator==(const FileKey&) const = default;
};

struct FileReach {
  Reach reach = Reach::File;
  FileKey key;             // for Reach::File
  bool exists = false;     // for Reach::File: the file is there now
  bool by_folder = false;  // a new file told by its folder's names alone
};

// The reaches of many names, each folder's names read once and kept for the names
// that follow in it, so that a new file costs no system call. Not for names that
// change between two calls.
class FileIdentities {
 public:
  FileReach Of(const std::string& name);

  // Whether no name before this one in its folder was a new file (or, existing, an
  // existing one); marks it seen. Whether a folder takes a new file, or lets its files
  // be replaced, is told once for all its names.
  bool FirstOfItsKind(const std::string& name, bool existing);

 private:
  struct Folder {
    std::string path;
    bool listed = false;  // its names are below; else each name is looked up
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<std::uint64_t> names = {};  // hashes of its entries, sorted
    bool seen[2] = {false, false};          // a new file, an existing one
  };
  Folder& FolderOf(std::string_view path);

  std::vector<Folder> folders_;  // the last few, one for each output of a run at most
  std::size_t next_ = 0;
};

// The reach of name now, without any cache: by its folder and name after following its
// links, and by its inode as well when it exists (Reach::File gives both keys).
FileReach ReachOf(const std::string& name);
std::vector<FileKey> KeysNow(const std::string& name);

bool IsNullDevice(const std::string& name);

// The name in its folder: "a/b/c" gives "c"; "c" gives "c".
std::string_view BaseName(std::string_view name);

}  // namespace quondel::cli
