// FamilyOptions: --set, --vary, the stop conditions, the summary, the sheet, the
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

// The parser holds each byte of an argument as one character (Latin-1).
std::string Text(const QString& s) { return s.toLatin1().toStdString(); }
std::string FileName(const QString& name) { return Text(name); }

// A setting of the core's table read from the option's text, worded as the option.
template <typename Read>
auto Reading(Read read) {
  try {
    return read();
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
}

std::int64_t Every(const std::string& option, const std::string& text) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  if (const auto value = WholeNumberFromText(text, 1, kMost)) return *value;
  throw BadInput("--" + option + ": '" + text + "' is not a whole number from 1 to " + std::to_string(kMost));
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

}  // namespace

FamilyOptions::FamilyOptions(QCommandLineParser& parser)
    : set_("set",
           "Give the field NAME of each scenario VALUE after it is loaded, as if its file held it. NAME is a "
           "box of the table of data without \"Edit\" (A1..A7, B1.., C1.., D1.., X1.., Y1.., SpeedX1.., "
           "SpeedY1..) or Different, the time step. Repeatable. An A acts to 15 significant digits, as "
           "its box shows it; the other fields to the full 80 bits. Names, --dry-run and the summary show "
           "the value that acts.",
           "NAME=VALUE"),
      vary_("vary",
            "Run a family: the field NAME takes COUNT evenly spaced values from FROM to TO, or each value of "
            "a list, FROM and TO themselves at the ends. Several make the grid of all combinations; each "
            "SCENARIO gets the whole family.",
            "NAME=FROM:TO:COUNT|NAME=V1,V2,..."),
      dry_run_("dry-run",
               "Print the name and values of each run of the family, one a line, and run nothing."),
      stop_outside_("stop-outside",
                    "Stop a run after the first step at which a moving taon lies farther than R from the "
                    "centre of the field; field: the edge of the picture at --scale, 260 pixels from "
                    "its centre (29.99988 at Sc3, which the scale's caption rounds to 30).",
                    "R|field"),
      stop_closer_("stop-closer",
                   "Stop a run after the first step at which two moving taons are closer than D.", "D"),
      stop_apart_("stop-apart",
                  "Stop a run after the first step at which a moving taon lies farther than R from the "
                  "centroid of the moving taons: the structure broke up.",
                  "R"),
      summary_("summary",
               "Write one row per run, in the family's order: its name, values, settings, how it ended and "
               "its measures, as CSV, or as JSON for a name ending in .json; - writes the CSV to stdout. "
               "One command at a time writes a summary: a second fails at once.",
               "FILE.csv|FILE.json|-"),
      sheet_("sheet",
             "Write the pictures of all runs, a third of their size, in a grid with each run's name and end. "
             "The pictures of a --summary's runs are kept beside it, for --resume.",
             "FILE.png"),
      checkpoint_("checkpoint", "Replace the --save output by the state every K steps.", "K"),
      picture_every_("picture-every", "Write the --picture, whose name holds {step}, every K steps.", "K"),
      scenarios_("scenarios", "Read more SCENARIOs from FILE, one a line (- for stdin).", "FILE"),
      part_("part",
            "Run only the K-th of N shares of the family: runs K, K+N, K+2N, ... (N up to 1000000; a share "
            "beyond the family runs nothing).",
            "K/N"),
      resume_("resume",
              "Run only the runs that the existing --summary lacks, and complete it: only a summary of the "
              "very same settings and version.") {
  for (const QCommandLineOption* o :
       {&set_, &vary_, &dry_run_, &stop_outside_, &stop_closer_, &stop_apart_, &summary_, &sheet_,
        &checkpoint_, &picture_every_, &scenarios_, &part_, &resume_})
    parser.addOption(*o);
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

void FamilyOptions::Read(const QCommandLineParser& parser, CommandLine& c) const {
  // The variations are counted first and their values made last, once the family is
  // known to be no larger than a family may be.
  const QStringList variations = parser.values(vary_);
  std::vector<std::uint64_t> counts;
  Reading([&] {
    for (const QString& text : parser.values(set_)) c.values.push_back(ParseSetting(Text(text)));
    for (const QString& text : variations) counts.push_back(VariationSize(Text(text)));
  });
  for (const FieldSetting& s : c.values)
    if (s.field.different && c.settings.time_step)
      throw BadInput("--set Different and --time-step: both give the time step");
  c.dry_run = parser.isSet(dry_run_);

  for (const auto& [setting, option] : {std::pair{Setting::StopOutside, &stop_outside_},
                                        {Setting::StopCloser, &stop_closer_},
                                        {Setting::StopApart, &stop_apart_}})
    if (parser.isSet(*option))
      Reading([&] { ReadSetting(c.settings, setting, Text(parser.value(*option))); });

  c.summary = FileName(parser.value(summary_));
  c.sheet = FileName(parser.value(sheet_));
  if (parser.isSet(summary_) && c.summary.empty()) throw BadInput("--summary: no file name");
  if (parser.isSet(sheet_) && c.sheet.empty()) throw BadInput("--sheet: no file name");
  if (parser.isSet(checkpoint_)) {
    if (c.outputs.save.empty()) throw BadInput("--checkpoint needs --save");
    c.checkpoint = Every("checkpoint", Text(parser.value(checkpoint_)));
  }
  if (parser.isSet(picture_every_)) {
    if (c.outputs.picture.find("{step}") == std::string::npos)
      throw BadInput("--picture-every needs --picture with {step} in its name");
    c.picture_every = Every("picture-every", Text(parser.value(picture_every_)));
  }
  if (parser.isSet(part_)) c.share = Share(Text(parser.value(part_)));
  c.resume = parser.isSet(resume_);
  if (c.resume && (c.summary.empty() || c.summary == "-"))
    throw BadInput("--resume needs --summary FILE, the table to complete");
  if (parser.isSet(scenarios_)) {
    c.scenario_list = FileName(parser.value(scenarios_));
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
    for (const QString& text : variations) c.variations.push_back(ParseVariation(Text(text)));
  });
}

}  // namespace quondel::cli
