// --archive-list: the snapshots of an archive, running nothing.
#pragma once

#include <string>

namespace quondel::cli {

// Prints the archive's settings on one line, then a line for each whole snapshot: its
// index and its step, tab-separated. The exit status; a fault told on stderr in one line.
int ListArchive(const std::string& path);

}  // namespace quondel::cli
