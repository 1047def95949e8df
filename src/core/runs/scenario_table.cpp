// ScenarioTableLines and their text.
#include "runs/scenario_table.h"

#include <algorithm>

#include "common/number_text.h"
#include "runs/headless_run.h"
#include "state/taon_record.h"

namespace quondel {

// Loads the scenario with the given values into a table and controls of its own, so that printing
// it touches no run. The exact column is then read from the record packed out of that table, the
// box column from what the controls were made to show. The lines go on to a second function, which
// measures all of them before it writes the first.
std::vector<TableLine> ScenarioTableLines(const Scenario& scenario, const std::vector<FieldSetting>& values) {
  TaonTable table;
  HeadlessControls controls(scenario.OwnStructure(), LawForm::PES, Brake::Brake1, Scale::Sc3);
  LoadScenarioWithValues(scenario, values, table, controls);
  const TaonRecordBytes record = PackStateRecord(table);
  std::vector<TableLine> lines;
  for (const Box box : kBoxes)
    for (int taon = 1; taon <= kTaonCount; ++taon) {
      const ScenarioField field{false, box, taon};
      lines.push_back(
          {FieldName(field), ShortestText(RecordField(record, field)), controls.BoxText(box, taon)});
    }
  // The true flag picks the time step, which belongs to no taon and so comes after the loops.
  const ScenarioField different{true, Box::A, 1};
  lines.push_back(
      {FieldName(different), ShortestText(RecordField(record, different)), controls.DifferentText()});
  return lines;
}

std::string ScenarioTableText(const std::string& title, const std::vector<TableLine>& lines) {
  const TableLine head{"field", "exact", "box"};
  // Starting from the heads' own widths keeps the subtractions below from wrapping under zero.
  std::size_t name_width = head.name.size(), exact_width = head.exact.size();
  for (const TableLine& l : lines) {
    name_width = std::max(name_width, l.name.size());
    exact_width = std::max(exact_width, l.exact.size());
  }
  std::string out = title + "\n";
  const auto add = [&](const TableLine& l) {
    // Two blanks part the columns: with "Different" the longest name, "A1" is followed by 9 - 2 +
    // 2 = 9 blanks.
    out += l.name + std::string(name_width - l.name.size() + 2, ' ') + l.exact +
           std::string(exact_width - l.exact.size() + 2, ' ') + l.box + "\n";
  };
  add(head);
  for (const TableLine& l : lines) add(l);
  return out;
}

}  // namespace quondel
