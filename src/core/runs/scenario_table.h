// The table of data of a scenario as a run starts from it: every box's value as its
// exact text and as the window's box shows it, for a front end to print before it runs
// anything.
#pragma once

#include <string>
#include <vector>

#include "runs/field_names.h"
#include "runs/scenario_source.h"

namespace quondel {

// One field of the table: its name as a setting names it ("A1", "SpeedY7", "Different"),
// the shortest text that reads back to its 80-bit value, and its box's text.
struct TableLine {
  std::string name;
  std::string exact;
  std::string box;
};

// The fields of the scenario loaded as a run loads it, with the values given: A to D,
// x, y, speed x and speed y of taons 1 to 7, then the time step. Throws the errors of
// the drawing.
std::vector<TableLine> ScenarioTableLines(const Scenario& scenario, const std::vector<FieldSetting>& values);

// The lines as a table under its title, the columns lined up:
//   System7
//   field      exact                    box
//   A1         1.5                      1.5
std::string ScenarioTableText(const std::string& title, const std::vector<TableLine>& lines);

}  // namespace quondel
