// The streaming form of the safe writer: the old file stays whole until Commit, and
// nothing is left where no Commit comes.
#include "common/file_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "common/errors.h"
#include "temp_folder.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void Append(FileReplacement& file, const std::string& text) {
  file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

class FileReplacementTest : public ::testing::Test {
 protected:
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  test::TempFolder folder_{"quondel-stream"};
  fs::path dir_ = folder_.path();
};

TEST_F(FileReplacementTest, TheOldFileStaysWholeUntilCommitAndAnUncommittedOneLeavesNothing) {
  Write(dir_ / "kept.csv", "old");
  fs::permissions(dir_ / "kept.csv", fs::perms(0640));
  // A second name: the file is then written in place, at Commit only.
  Write(dir_ / "linked.csv", "old linked");
  fs::create_hard_link(dir_ / "linked.csv", dir_ / "other.csv");
  const std::set<std::string> listing = Listing();
  std::string content;
  for (int piece = 0; piece < 1000; ++piece) content += "piece " + std::to_string(piece) + "\n";
  for (const char* name : {"kept.csv", "linked.csv", "new.csv"}) {
    const std::string before = Read(dir_ / name);
    {
      FileReplacement dropped((dir_ / name).string());
      Append(dropped, "never committed");
    }
    EXPECT_EQ(Read(dir_ / name), before) << name;
    EXPECT_EQ(Listing(), listing) << name;

    FileReplacement file((dir_ / name).string());
    for (int piece = 0; piece < 1000; ++piece) Append(file, "piece " + std::to_string(piece) + "\n");
    EXPECT_EQ(Read(dir_ / name), before) << name << " before Commit";
    file.Commit();
    EXPECT_EQ(Read(dir_ / name), content) << name;
  }
  EXPECT_EQ(Read(dir_ / "other.csv"), Read(dir_ / "linked.csv"));
  EXPECT_EQ(fs::status(dir_ / "kept.csv").permissions(), fs::perms(0640));
  EXPECT_EQ(Listing().size(), listing.size() + 1);
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedFailsBeforeAnythingIsWritten) {
  fs::create_directory(dir_ / "folder.csv");
  EXPECT_THROW(FileReplacement((dir_ / "folder.csv").string()), FileError);
  EXPECT_THROW(FileReplacement((dir_ / "none" / "t.csv").string()), FileError);
  EXPECT_EQ(Listing(), std::set<std::string>{"folder.csv"});
}

TEST_F(FileReplacementTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
  // A file size limit stops the writes short, as a full disk would.
  Write(dir_ / "t.csv", "old");
  Write(dir_ / "linked.csv", "old linked");
  fs::create_hard_link(dir_ / "linked.csv", dir_ / "other.csv");
  const std::set<std::string> listing = Listing();
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  for (const char* name : {"t.csv", "linked.csv"}) {
    try {
      FileReplacement file((dir_ / name).string());
      for (int piece = 0; piece < 1000; ++piece) Append(file, "piece " + std::to_string(piece) + "\n");
      file.Commit();
      ADD_FAILURE() << name << ": 9890 bytes written under a limit of 4096";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), "Disk full") << name;
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(Read(dir_ / "t.csv"), "old");
  EXPECT_EQ(Read(dir_ / "other.csv"), "old linked");
  EXPECT_EQ(Listing(), listing);
}

}  // namespace
}  // namespace quondel
