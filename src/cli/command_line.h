// What quondel-run's command line asks for, as plain values: what the parser reads
// and each of its parts (its family's options among them) fills in.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/family_share.h"
#include "common/choices.h"
#include "common/extended.h"
#include "families/family.h"
#include "families/stability_map.h"
#include "runs/run_settings.h"
#include "runs/setting_table.h"

namespace quondel::cli {

// Input that no run can start from: its message is the one line the program prints.
class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files a run writes; an empty name is no output. The names of the command line
// may hold {name} and {index}, which each run replaces by its name (in its file-name
// form) and its number in the family; the picture's also {step}, the step it shows
// (the other outputs take no {step}).
struct OutputNames {
  std::string picture, trace, save;
  std::string archive = {};  // appended to along the way, not replaced
};

struct CommandLine {
  RunSettings settings;
  OutputNames outputs;
  std::vector<std::string> scenarios;  // as given, then those of --scenarios
  std::string scenario_list;           // --scenarios FILE, an input as the scenarios are
  std::vector<FieldSetting> values;    // --set
  std::vector<Variation> variations;   // --vary
  int jobs = 1;                        // runs side by side
  bool quiet = false;                  // no progress, no summary lines
  bool dry_run = false;                // the family's runs told, none run
  std::string summary;                 // the family's table; "-": CSV on stdout
  std::string sheet;                   // the pictures of all runs, as one PNG
  std::int64_t checkpoint = 0;         // --save replaced every this many steps; 0: at the end only
  std::int64_t picture_every = 0;      // a picture every this many steps; 0: at the end only
  FamilyShare share;                   // the share of the family run here
  bool resume = false;                 // only the runs that the summary lacks
  std::vector<std::string> merge;      // --merge: the shares' summaries, read into the --summary

  // The family's stability map, .png or .svg, and what its cells show.
  std::string map;
  MapMeasure map_of = MapMeasure::End;
  std::string map_from;  // --map-from: the summary to draw the map from, running nothing

  std::int64_t archive_every = 0;  // a snapshot in the --archive every this many steps; 0: at the end only
  std::string archive_list;        // --archive-list: the archive whose snapshots are printed

  std::optional<EdgeInterval> find_edge;   // --find-edge: the field and the interval searched
  std::optional<Extended> edge_tolerance;  // none: the search goes on to neighbours
};

}  // namespace quondel::cli
