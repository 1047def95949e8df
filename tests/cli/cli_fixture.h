// quondel-run as its main calls it, in a fresh folder for each test: its exit status and
// what it wrote on stderr.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/command.h"
#include "temp_folder.h"

namespace quondel::cli {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string stderr_text;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class CliTest : public ::testing::Test {
 protected:
  // Arguments naming files are given relative to the test's folder: "@x" is dir_/x.
  Outcome Run(std::initializer_list<std::string> arguments) {
    std::vector<std::string> list{"quondel-run"};
    for (const std::string& a : arguments)
      list.push_back(a.starts_with("@") ? (dir_ / a.substr(1)).string() : a);
    ::testing::internal::CaptureStderr();
    const int status = RunCommandLine(list);
    return {status, ::testing::internal::GetCapturedStderr()};
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const { return ReadFile(dir_ / name); }

  test::TempFolder folder_{"quondel-run"};
  fs::path dir_ = folder_.path();
};

}  // namespace quondel::cli
