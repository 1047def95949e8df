// quondel-run's families from the command line: arguments as a list, stdout captured,
// and a summary read back by Python's csv and json modules.
#pragma once

#include <cstdlib>
#include <regex>
#include <sstream>
#include <vector>

#include "cli/cli_fixture.h"

namespace quondel::cli {

struct FullOutcome {
  int status;
  std::string out, err;
};

class FamilyTest : public CliTest {
 protected:
  // "@x" is the test's folder and x, as in Run.
  FullOutcome RunList(const std::vector<std::string>& arguments) {
    std::vector<std::string> list{"quondel-run"};
    for (const std::string& a : arguments)
      list.push_back(a.starts_with("@") ? (dir_ / a.substr(1)).string() : a);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunCommandLine(list);
    std::string err = ::testing::internal::GetCapturedStderr();
    return {status, ::testing::internal::GetCapturedStdout(), std::move(err)};
  }

  // Python's own reading of a summary: each row as "column=value" lines, numbers of the
  // JSON as their text, so that both forms can be compared as written.
  std::string PythonRows(const std::string& file) {
    WriteFile(dir_ / "rows.py",
              "import csv, json, sys\n"
              "name = sys.argv[1]\n"
              "if name.endswith('.json'):\n"
              "    rows = json.load(open(name, encoding='utf-8', errors='surrogateescape'), parse_float=str,"
              " parse_int=str)\n"
              "else:\n"
              "    rows = list(csv.DictReader(open(name, newline='', encoding='utf-8', "
              "errors='surrogateescape')))\n"
              "for row in rows:\n"
              "    for k, v in row.items():\n"
              "        print(k + '=' + ('' if v is None else repr(v)))\n");
    const std::string command = "python3 " + (dir_ / "rows.py").string() + " '" + (dir_ / file).string() +
                                "' > '" + (dir_ / "rows.txt").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Read("rows.txt");
  }
};

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A summary as the program wrote it before its rows named the family's size and key.
inline std::string WithoutFamilyRuns(const std::string& text) {
  static const std::regex csv("^([^,\n]*,[^,\n]*),[^,\n]*,[^,\n]*,", std::regex::multiline);
  static const std::regex json("\"family_runs\": [0-9]+, \"family_key\": \"[0-9a-f]{16}\", ");
  return text.starts_with('[') ? std::regex_replace(text, json, "") : std::regex_replace(text, csv, "$1,");
}

}  // namespace quondel::cli
