// The streaming form of the safe writer: the old file stays whole until Commit, and
// nothing is left where no Commit comes.
#include "common/file_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/errors.h"
#include "temp_folder.h"
#include "test_files.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;
using test::WriteFile;

// Streams text into a FileReplacement piece by piece and checks the target and its folder before
// Commit, after it, and when it does not come. The target may be an ordinary file, one with a
// second hard link or one that does not exist yet, and each must keep its old content until
// Commit. Append hands a string's bytes to Write, and the fixture gives each test a temporary
// folder.
void Append(FileReplacement& file, const std::string& text) {
  file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

class FileReplacementTest : public ::testing::Test {
 protected:
  std::set<std::string> Listing() const { return test::Listing(dir_); }
  test::TempFolder folder_{"quondel-stream"};
  // Must be declared after folder_, since members are initialised in the order of declaration and
  // this one reads the folder's path.
  fs::path dir_ = folder_.path();
};

TEST_F(FileReplacementTest, TheOldFileStaysWholeUntilCommitAndAnUncommittedOneLeavesNothing) {
  WriteFile(dir_ / "kept.csv", "old");
  fs::permissions(dir_ / "kept.csv", fs::perms(0640));
  // A second name: the file is then written in place, at Commit only.
  WriteFile(dir_ / "linked.csv", "old linked");
  fs::create_hard_link(dir_ / "linked.csv", dir_ / "other.csv");
  const std::set<std::string> listing = Listing();
  std::string content;
  for (int piece = 0; piece < 1000; ++piece) content += "piece " + std::to_string(piece) + "\n";
  for (const char* name : {"kept.csv", "linked.csv", "new.csv"}) {
    const std::string before = ReadFile(dir_ / name);
    {
      // The inner block ends this writer's life without a Commit, so its destructor has to clear
      // away whatever it made.
      FileReplacement dropped((dir_ / name).string());
      Append(dropped, "never committed");
    }
    EXPECT_EQ(ReadFile(dir_ / name), before) << name;
    EXPECT_EQ(Listing(), listing) << name;

    FileReplacement file((dir_ / name).string());
    // A thousand small writes, 9890 bytes in all, must come out as one unbroken content.
    for (int piece = 0; piece < 1000; ++piece) Append(file, "piece " + std::to_string(piece) + "\n");
    EXPECT_EQ(ReadFile(dir_ / name), before) << name << " before Commit";
    file.Commit();
    EXPECT_EQ(ReadFile(dir_ / name), content) << name;
  }
  // Both names still show the same content, so the link survived; putting a new file under one
  // name would have parted them.
  EXPECT_EQ(ReadFile(dir_ / "other.csv"), ReadFile(dir_ / "linked.csv"));
  EXPECT_EQ(fs::status(dir_ / "kept.csv").permissions(), fs::perms(0640));
  // Only new.csv has been added.
  EXPECT_EQ(Listing().size(), listing.size() + 1);
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedFailsBeforeAnythingIsWritten) {
  fs::create_directory(dir_ / "folder.csv");
  // The constructor itself must throw, for a folder in the target's place as for a missing parent
  // folder, before a single Write.
  EXPECT_THROW(FileReplacement((dir_ / "folder.csv").string()), FileError);
  EXPECT_THROW(FileReplacement((dir_ / "none" / "t.csv").string()), FileError);
  EXPECT_EQ(Listing(), std::set<std::string>{"folder.csv"});
}

}  // namespace
}  // namespace quondel
