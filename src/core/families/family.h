// A family of scenarios: each scenario with fields set to fixed values (--set) and the
// grid of all combinations of the values of the varied fields (--vary). A family is
// made as it runs: Run(index) computes one run from its index, so a family of a
// million runs takes no more memory than one of ten.
//
//   Family family({"System7"}, {ParseSetting("D1=2")}, {ParseVariation("A3=0:1:5")});
//   for (std::uint64_t i = 1; i <= family.size(); ++i) {
//     const FamilyRun run = family.Run(i);   // run.name: "System7 A3=0.25", ...
//     ...
//   }
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/extended.h"
#include "runs/field_names.h"
#include "runs/setting_table.h"

namespace quondel {

// A family too large, or a summary that is no family's; the message says which.
class FamilyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

inline constexpr std::uint64_t kMostFamilyRuns = kMostValues;

// Throws FamilyError for a family of more than kMostFamilyRuns runs: scenarios times the
// product of counts, each at most kMostFamilyRuns, counted without overflow.
void CheckFamilySize(std::uint64_t scenarios, const std::vector<std::uint64_t>& counts);

// One run of a family: which scenario, with which values.
struct FamilyRun {
  std::uint64_t index = 0;       // 1 to the family's size, in the family's order
  std::size_t scenario = 0;      // into the family's scenario names
  std::string name;              // "System7 A3=0.25 X1=-2"
  std::string file_name;         // "System7_A3=0.25_X1=-2": what {name} stands for
  std::vector<Extended> varied;  // a value for each variation, in their order
  // Every value the run's scenario gets: the settings, then the varied values.
  std::vector<FieldSetting> values;
  // One of the family's own runs (Run); false for a run a search chose as it went
  // (RunWithValues), whose family has no size to write in its row.
  bool in_grid = true;
};

// Of a variation: field, its name as given; text: "0.1 and 0.1000000000000001 both act
// as 0.1 (an A acts to 15 significant digits); 1 of its 2 values repeats another".
struct FamilyNote {
  std::string field;
  std::string text;
};

class Family {
 public:
  // scenario_names: what each scenario is called in the runs' names (a file's name
  // without ".elec", a preset's name). Throws SettingError for a field both set and
  // varied, or given twice, FamilyError for a family of more than kMostFamilyRuns runs. Each
  // value is kept as the value that acts (ActingValue).
  Family(std::vector<std::string> scenario_names, std::vector<FieldSetting> settings,
         std::vector<Variation> variations);

  // Runs: each scenario gets the whole grid; the first variation changes slowest.
  std::uint64_t size() const { return size_; }
  std::uint64_t grid_size() const { return grid_; }
  // index from 1 to size(); throws std::out_of_range for any other.
  FamilyRun Run(std::uint64_t index) const;
  // A run of the scenario with other values of the varied fields, named as the family
  // names its runs, under any index: a search that chooses its values as it goes. Each
  // value must be one that acts (ActingValue).
  FamilyRun RunWithValues(std::uint64_t index, std::size_t scenario, std::vector<Extended> varied) const;

  const std::vector<std::string>& scenario_names() const { return scenario_names_; }
  const std::vector<FieldSetting>& settings() const { return settings_; }
  const std::vector<Variation>& variations() const { return variations_; }

  // A note for each variation of which two values act as one, so that some runs are
  // run twice alike. For the front door to say before the family runs, naming the
  // variation in its own terms.
  const std::vector<FamilyNote>& notes() const { return notes_; }

  // The family's fingerprint: 16 hex digits of a 64-bit FNV-1a hash of its scenarios'
  // names, its set fields and every value of its varied fields, in order, each value as
  // ShortestText. Rows of two families that differ in any of them differ in it.
  const std::string& key() const { return key_; }

 private:
  std::vector<std::string> scenario_names_;
  std::vector<FieldSetting> settings_;
  std::vector<Variation> variations_;
  std::vector<FamilyNote> notes_;
  std::string key_;
  std::uint64_t grid_ = 1, size_ = 0;
};

}  // namespace quondel
