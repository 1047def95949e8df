// The lock of a file's name: one holder at a time, kept while the file is replaced by
// a rename, and no lock file left behind.
#include "common/file_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file_bytes.h"
#include "temp_folder.h"
#include "test_files.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(FileLock, IsHeldByOneAtATimeThroughReplacementsAndLinksAndLeavesNoFile) {
  const test::TempFolder folder("quondel-lock");
  const fs::path file = folder.path() / "s.csv", link = folder.path() / "link.csv";
  fs::create_symlink("s.csv", link);
  // The lock file of a holder that was killed holds no lock.
  test::WriteFile(folder.path() / ".s.csv.lock", "");
  {
    std::optional<FileLock> first = FileLock::Take(file.string());
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(folder.path() / ".s.csv.lock"));
    // Each replacement renames a new file over the old one; the lock stays.
    for (const char* content : {"a\n", "b\n"}) {
      ReplaceFileBytes(file.string(), BytesOf(content));
      EXPECT_FALSE(FileLock::Take(file.string()));
      EXPECT_FALSE(FileLock::Take(link.string()));
      EXPECT_FALSE(FileLock::Take((folder.path() / "." / "s.csv").string()));
    }
  }
  EXPECT_EQ(test::Listing(folder.path()), (std::set<std::string>{"link.csv", "s.csv"}));
  // Once given up, the lock is there for the next.
  const std::optional<FileLock> again = FileLock::Take(link.string());
  EXPECT_TRUE(again);
  EXPECT_FALSE(FileLock::Take((folder.path() / "other.csv").string()) == std::nullopt);
}

}  // namespace
}  // namespace quondel
