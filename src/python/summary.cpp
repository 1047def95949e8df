// _quondel._summary_rows and _quondel._map_grid.
#include "python/summary.h"

#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "common/number_text.h"
#include "families/stability_map.h"
#include "families/summary.h"
#include "python/values.h"

namespace quondel::python {

namespace {

using Cells = std::vector<std::optional<std::string>>;

// A number of the summary, read back from its text to the same value.
py::object Number(const std::string& text) {
  // numpy.longdouble parses these three spellings itself; a text such as "1.5" goes through
  // TextToValue, with "." as the separator.
  if (text == "nan" || text == "inf" || text == "-inf")
    return py::module_::import("numpy").attr("longdouble")(text);
  return LongDouble(TextToValue(text, "."));
}

// A cell as Python holds it: None when empty, numpy.longdouble for an 80-bit number,
// int for a whole one, float for the wall-clock figures, else str.
py::object Cell(const std::string& column, const std::optional<std::string>& text) {
  // Tested before the column is looked at, so an empty wall_seconds cell becomes None and does not
  // reach std::stod, which throws on empty text.
  if (!text || text->empty()) return py::none();
  if (column == "wall_seconds" || column == "wall_steps_per_second") return py::float_(std::stod(*text));
  switch (SummaryCellKind(column, *text)) {
    // Python's own int() parses the digits, so the value is not bound to 64 bits; a text it
    // rejects raises an exception that SummaryRows turns into its ValueError.
    case SummaryField::Kind::Whole: return py::int_(py::str(*text));
    case SummaryField::Kind::Number: return Number(*text);
    default: return py::str(*text);
  }
}

py::tuple SummaryRows(const py::bytes& data, bool json) {
  // Copied while the interpreter lock is held, so that parsing needs no access to the bytes
  // object.
  const std::string text = data;
  std::vector<std::string> columns;
  std::vector<Cells> rows;
  try {
    // The callback fills C++ vectors only, so other Python threads may run meanwhile. The lock is
    // back once the block is left, by exception too, and the list building below depends on that.
    // Code added inside this block must not touch a Python object.
    py::gil_scoped_release release;
    ReadAnySummary(text, json ? SummaryFormat::Json : SummaryFormat::Csv, columns,
                   [&](const StoredRow& row) { rows.push_back(row.cells); });
  } catch (const FamilyError& e) {
    throw py::value_error(std::string("not a summary that quondel-run writes: ") + e.what());
  }
  py::list out;
  for (const Cells& row : rows) {
    py::list cells;
    for (std::size_t c = 0; c < row.size(); ++c) {
      try {
        cells.append(Cell(columns[c], row[c]));
      } catch (const std::exception&) {
        // A failed std::stod and a failed Python int() both land here, since pybind11's exception
        // for a Python error is a std::exception. A cell 'x' in a column of kind Whole ends the
        // message with "is not a whole number".
        throw py::value_error(
            "not a summary that quondel-run writes: '" + row[c].value_or("") + "' in the column " +
            columns[c] + " is not a " +
            (SummaryColumnKind(columns[c]) == SummaryField::Kind::Whole ? "whole number" : "number"));
      }
    }
    out.append(cells);
  }
  return py::make_tuple(columns, out);
}

// The grid of the map of rows (each a list of texts or None, in the order of columns):
// the values (None where there is none), the ends' names, and each axis' values.
py::dict MapGrid(const std::vector<std::string>& columns, const std::vector<Cells>& rows,
                 const std::string& measure, const std::vector<std::string>& fields) {
  const std::optional<MapMeasure> m = MapMeasureNamed(measure);
  if (!m)
    throw py::value_error("value: '" + measure + "' is not end, steps, spread, closest, farthest or chaos");
  StabilityMap map;
  try {
    // The maker takes the rows one by one, in order, before Make is called; a FamilyError from any
    // of these three steps becomes the same ValueError.
    StabilityMapMaker maker(columns, *m, fields);
    for (const Cells& row : rows) maker.Add(row);
    map = maker.Make();
  } catch (const FamilyError& e) {
    throw py::value_error(std::string("no map of ") + measure + " can be made of these rows: " + e.what());
  }
  py::list values, ends;
  for (std::size_t r = 0; r < map.rows(); ++r) {
    py::list value_row, end_row;
    for (std::size_t c = 0; c < map.columns(); ++c) {
      const MapCell& cell = map.at(r, c);
      value_row.append(cell.value ? LongDouble(*cell.value) : py::object(py::none()));
      // The end goes out as its enumerator's number, at the same row and column as its value.
      end_row.append(static_cast<int>(cell.end));
    }
    values.append(value_row);
    ends.append(end_row);
  }
  py::list row_values, column_values;
  for (const Extended v : map.row_values) row_values.append(LongDouble(v));
  for (const Extended v : map.column_values) column_values.append(LongDouble(v));
  return py::dict(py::arg("values") = values, py::arg("ends") = ends, py::arg("rows") = row_values,
                  py::arg("columns") = column_values, py::arg("title") = map.title);
}

}  // namespace

void BindSummary(py::module_& m) {
  m.def("_summary_rows", &SummaryRows, py::arg("data"), py::arg("json"),
        "The columns and rows of a summary's bytes, read as quondel-run reads them; ValueError for any other "
        "text.");
  m.def("_map_grid", &MapGrid, py::arg("columns"), py::arg("rows"), py::arg("value"), py::arg("fields"),
        "The grid of the stability map of rows of texts: values, ends, the axes' values and the title.");
  // Indexing this list with a number from ends gives the right name as long as each name stands at
  // its enumerator's value. A new MapEnd therefore has to be added here too, at that position.
  py::list names;
  for (MapEnd end : {MapEnd::None, MapEnd::Completed, MapEnd::StoppedOutside, MapEnd::StoppedCloser,
                     MapEnd::StoppedApart, MapEnd::Faulted, MapEnd::StoppedPair})
    names.append(MapEndName(end));
  m.attr("_map_end_names") = names;
}

}  // namespace quondel::python
