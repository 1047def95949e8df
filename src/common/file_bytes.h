// Whole files read and written for the user: a scenario, and every other output the
// program writes. Failures are FileErrors with the program's messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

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
// written into. Throws FileError.
void ReplaceFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace quondel
