// ReadFamilyOptions: --set, --vary, the stop conditions, the summary, the sheet, the
// checkpoints, the pictures along the way, lists of scenarios, parts and --resume.
#include "cli/family_options.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "cli/setting_message.h"
#include "common/errors.h"
#include "common/number_text.h"

namespace quondel::cli {

namespace {

// A setting of the core's table read from the option's text, worded as the option.
template <typename Read>
auto Reading(Read read) {
  try {
    return read();
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
}

// N is bounded by the largest family, so that no index of a share can pass 2^64.
FamilyShare Share(const std::string& text) {
  const std::size_t slash = text.find('/');
  constexpr auto kMostShares = static_cast<std::int64_t>(kMostFamilyRuns);
  const auto n =
      slash == std::string::npos ? std::nullopt : WholeNumberFromText(text.substr(slash + 1), 1, kMostShares);
  const auto k = n ? WholeNumberFromText(text.substr(0, slash), 1, *n) : std::nullopt;
  if (!k)
    throw BadInput("--part: '" + text + "' is not K/N with N from 1 to " + std::to_string(kMostShares) +
                   " and K from 1 to N");
  return {static_cast<std::uint64_t>(*k), static_cast<std::uint64_t>(*n)};
}

// The shares of --merge, and the --summary that it needs.
void ReadShares(const OptionValues& options, CommandLine& c) {
  for (const std::string& share : options.Values("merge")) {
    if (share.empty())
      throw BadInput(
          "--merge: no SHARE after it (the shares are the words after --merge up to the next option)");
    c.merge.push_back(share);
  }
  if (!c.merge.empty() && c.summary.empty())
    throw BadInput("--merge needs --summary, the whole family's table to write");
}

}  // namespace

void ReadMergeAlone(const OptionValues& options, CommandLine& c) {
  // An option of the family's own would not be checked against anything.
  for (const std::string& option : options.Given())
    if (option != "merge" && option != "summary" && option != "quiet")
      throw BadInput("--merge without a SCENARIO takes the family from its shares: --" + option +
                     " needs the family's command line, its SCENARIO included");
  c.quiet = options.IsSet("quiet");
  c.summary = options.FileName("summary");
  ReadShares(options, c);
}

std::vector<std::string> ScenarioList(const std::string& file) {
  std::ifstream in;
  if (file != "-") {
    // A folder opens as a stream that reads nothing: said as a folder, not a short read.
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
      throw BadInput("--scenarios " + file + ": is a folder, not a list of scenarios");
    in.open(file, std::ios::binary);
    if (!in) throw BadInput("--scenarios " + file + ": " + FileError::FromErrno(errno).what());
  }
  std::istream& lines = file == "-" ? std::cin : in;
  const auto bad = [&](std::uint64_t line, const std::string& what) {
    return BadInput("--scenarios " + file + ": line " + std::to_string(line) + " " + what);
  };
  // Each scenario is at least one run, and each line a file's name: a list past those
  // bounds (an endless device, a file that is no list) stops where it passes them.
  std::vector<std::string> scenarios;
  std::string line;
  std::uint64_t number = 1;
  const auto end_line = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") != std::string::npos) {
      if (scenarios.size() == kMostFamilyRuns)
        throw bad(number, "is past the " + std::to_string(kMostFamilyRuns) + " scenarios a family may hold");
      scenarios.push_back(std::move(line));
    }
    line.clear();
    ++number;
  };
  for (char c; lines.get(c);) {
    if (c == '\n') {
      end_line();
      continue;
    }
    if (c == '\0') throw bad(number, "holds a NUL byte, which no file name holds");
    if (line.size() == kMostScenarioLine)
      throw bad(number,
                "is longer than " + std::to_string(kMostScenarioLine) + " bytes, the longest file name");
    line += c;
  }
  if (lines.bad()) throw BadInput("--scenarios " + file + ": " + FileErrorMessage(file_code::kReadBeyondEnd));
  if (!line.empty()) end_line();
  return scenarios;
}

void ReadFamilyOptions(const OptionValues& options, CommandLine& c) {
  // The variations are counted first and their values made last, once the family is
  // known to be no larger than a family may be.
  const std::vector<std::string> variations = options.Values("vary");
  std::vector<std::uint64_t> counts;
  Reading([&] {
    for (const std::string& text : options.Values("set")) c.values.push_back(ParseSetting(text));
    for (const std::string& text : variations) counts.push_back(VariationSize(text));
  });
  for (const FieldSetting& s : c.values)
    if (s.field.different && c.settings.time_step)
      throw BadInput("--set Different and --time-step: both give the time step");
  c.dry_run = options.IsSet("dry-run");

  for (const auto& [setting, option] : {std::pair{Setting::StopOutside, OptionName("stop-outside")},
                                        {Setting::StopCloser, OptionName("stop-closer")},
                                        {Setting::StopApart, OptionName("stop-apart")}})
    if (options.IsSet(option)) Reading([&] { ReadSetting(c.settings, setting, options.Value(option)); });
  Reading([&] {
    for (const std::string& text : options.Values("stop-pair"))
      ReadSetting(c.settings, Setting::StopPair, text);
  });

  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  c.summary = options.FileName("summary");
  c.sheet = options.FileName("sheet");
  if (options.IsSet("checkpoint")) {
    if (c.outputs.save.empty()) throw BadInput("--checkpoint needs --save");
    c.checkpoint = WholeNumber("checkpoint", options.Value("checkpoint"), 1, kMost);
  }
  if (options.IsSet("picture-every")) {
    if (c.outputs.picture.find("{step}") == std::string::npos)
      throw BadInput("--picture-every needs --picture with {step} in its name");
    c.picture_every = WholeNumber("picture-every", options.Value("picture-every"), 1, kMost);
  }
  if (options.IsSet("part")) c.share = Share(options.Value("part"));
  c.resume = options.IsSet("resume");
  if (c.resume && (c.summary.empty() || c.summary == "-"))
    throw BadInput("--resume needs --summary FILE, the table to complete");
  ReadShares(options, c);
  if (!c.merge.empty()) {
    for (const auto& [option, given] : {std::pair{"part", options.IsSet("part")},
                                        {"resume", c.resume},
                                        {"dry-run", c.dry_run},
                                        {"sheet", !c.sheet.empty()},
                                        {"picture", !c.outputs.picture.empty()},
                                        {"trace", !c.outputs.trace.empty()},
                                        {"save", !c.outputs.save.empty()},
                                        {"archive", !c.outputs.archive.empty()},
                                        {"map", options.IsSet("map")}})
      if (given)
        throw BadInput(std::string("--merge and --") + option +
                       ": --merge runs nothing and writes only the --summary");
  }
  if (options.IsSet("scenarios")) {
    c.scenario_list = options.Value("scenarios");
    for (std::string& s : ScenarioList(c.scenario_list)) c.scenarios.push_back(std::move(s));
  }
  if (c.scenarios.empty())
    throw BadInput("no SCENARIO given: a scenario file, start-up, or System1 to System9");
  try {
    CheckFamilySize(c.scenarios.size(), counts);
  } catch (const FamilyError& e) {
    throw BadInput(e.what());
  }
  Reading([&] {
    for (const std::string& text : variations) c.variations.push_back(ParseVariation(text));
  });
}

}  // namespace quondel::cli
