// A stability map: the runs of a family over one or two varied fields, each run a cell
// that holds how it ended and one of its measures, made from the rows of its summary.
// Every front end draws its maps from this grid, so a map redrawn from a summary is the
// map drawn after the family itself.
//
//   StabilityMapMaker maker(columns, MapMeasure::Spread);
//   for (const StoredRow& row : rows) maker.Add(row.cells);
//   const StabilityMap map = maker.Make();  // map.cells[r * map.columns() + c]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/extended.h"

namespace quondel {

enum class MapMeasure { End, Steps, Spread, Closest, Farthest, Chaos };

// "end", "steps", "spread", "closest", "farthest", "chaos"; none for any other name.
std::optional<MapMeasure> MapMeasureNamed(std::string_view name);
const char* MapMeasureName(MapMeasure measure);
// The summary's column that holds the measure: steps_made, spread, ..., chaos_exponent;
// none for End, whose cells are how the runs ended.
std::optional<std::string> MapMeasureColumn(MapMeasure measure);
// The measure and its unit, as the colour bar names it: "spread (length)".
std::string MapMeasureLabel(MapMeasure measure);

// How a run ended, as its cell is marked.
enum class MapEnd {
  None,            // no row of the summary has these values
  Completed,       // every step made
  StoppedOutside,  // --stop-outside met
  StoppedCloser,   // --stop-closer met
  StoppedApart,    // --stop-apart met
  Faulted,         // ended on a fault
  StoppedPair,     // --stop-pair met
};
const char* MapEndName(
    MapEnd end);  // "no run", "completed", "stopped: outside", ..., "faulted", "stopped: pair"

struct MapCell {
  MapEnd end = MapEnd::None;
  std::uint64_t index = 0;        // the run's, 0 for no run
  std::optional<Extended> value;  // the measure; none for End and for an empty cell of the summary
  bool finite() const;            // a value that is a finite number
};

struct StabilityMap {
  MapMeasure measure = MapMeasure::End;
  std::string title;                // the scenario and the settings its runs share
  std::vector<std::string> fields;  // one or two: the first down, the second across
  // The values of each field in the family's order, as the summary shows them, and as
  // numbers. With one field the rows hold a single tick, empty.
  std::vector<std::string> row_ticks, column_ticks;
  std::vector<Extended> row_values, column_values;
  std::vector<MapCell> cells;  // rows() x columns(), row by row
  // The least and the greatest finite value of the cells; none when no cell has one.
  std::optional<Extended> low, high;

  std::size_t rows() const { return row_ticks.size(); }
  std::size_t columns() const { return column_ticks.size(); }
  const MapCell& at(std::size_t row, std::size_t column) const { return cells[row * columns() + column]; }
  // The colour of a finite value: 0 for low, 255 for high, 128 for a map of one value.
  int ColourIndex(Extended value) const;
};

class StabilityMapMaker {
 public:
  // columns: the summary's. fields: the varied fields to map; none: those of the
  // summary's fields (the columns between "scenario" and "structure") whose values
  // differ from row to row. Throws FamilyError for a summary that lacks the measure's
  // column, which names the option that makes it, and for a field that is no column.
  StabilityMapMaker(std::vector<std::string> columns, MapMeasure measure,
                    std::vector<std::string> fields = {});

  // One row of the summary, its cells in the order of the columns (none: JSON's null).
  // Throws FamilyError for a row of another width, or whose cells are no summary's.
  void Add(const std::vector<std::optional<std::string>>& cells);

  // Throws FamilyError for a map of runs of several scenarios, of no rows, and of no
  // field or more than two fields varied. Of two rows with the same values, the one of
  // the lower index makes the cell.
  StabilityMap Make() const;

 private:
  struct Run {
    std::uint64_t index;
    std::vector<std::string> fields;  // the texts of every field column
    MapEnd end;
    std::optional<Extended> value;
  };
  std::size_t Column(const std::string& name) const;

  std::vector<std::string> columns_;
  MapMeasure measure_;
  std::vector<std::string> wanted_;         // as given
  std::vector<std::size_t> field_columns_;  // every field column
  std::optional<std::size_t> value_column_;
  std::optional<std::size_t> chaos_;  // the measure chaos: the column that says a run had the twin
  std::size_t index_, scenario_, end_, stop_;
  std::vector<Run> runs_;
  std::vector<std::string> scenarios_;             // each met, in the order met
  std::vector<std::optional<std::string>> first_;  // the first row's cells: the title's settings
};

// The summary at text (CSV, or JSON for SummaryFormat::Json), mapped. Throws FamilyError.
StabilityMap MapOfSummary(std::string_view text, bool json, MapMeasure measure,
                          std::vector<std::string> fields = {});

}  // namespace quondel
