// _quondel._Family and _quondel._run_member: what quondel.run_family sends to its workers.
#include "python/family.h"

#include <pybind11/stl.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "families/edge_search.h"
#include "families/family.h"
#include "families/summary.h"
#include "python/constructed.h"
#include "python/keywords.h"
#include "python/run.h"
#include "python/values.h"
#include "runs/headless_run.h"

namespace quondel::python {

namespace {

// A family as its texts: the scenarios' names, NAME=VALUE settings and NAME=... variations,
// as quondel-run's --set and --vary take them. Its runs are made from their index.
struct PyFamily {
  std::vector<std::string> names, sets, varies;
  Family family;
};

// The search of an edge, with the family that names its probes: the scenario's name, the
// set fields and the edge's field varied over FROM and TO, which sends itself to any
// process as its texts.
struct PyEdgeSearch {
  EdgeSearch search;
  PyFamily family;
};

}  // namespace
}  // namespace quondel::python

QUONDEL_CONSTRUCTED_ONLY(quondel::python::PyFamily)
QUONDEL_CONSTRUCTED_ONLY(quondel::python::PyEdgeSearch)

namespace quondel::python {
namespace {

template <typename Parse>
auto ParseAll(const std::vector<std::string>& texts, Parse parse) {
  std::vector<decltype(parse(std::string_view{}))> parsed;
  for (const std::string& t : texts) parsed.push_back(parse(t));
  return parsed;
}

PyFamily MakeFamily(std::vector<std::string> names, std::vector<std::string> sets,
                    std::vector<std::string> varies) {
  try {
    Family family(names, ParseAll(sets, ParseSetting), ParseAll(varies, ParseVariation));
    return {std::move(names), std::move(sets), std::move(varies), std::move(family)};
  } catch (const SettingError& e) {
    throw py::value_error(KeywordMessage(e));
  } catch (const FamilyError& e) {
    throw py::value_error(e.what());
  }
}

const FamilyRun RunOf(const PyFamily& f, const py::object& index) {
  return f.family.Run(
      static_cast<std::uint64_t>(ToWhole(index, "index", 1, static_cast<std::int64_t>(f.family.size()))));
}

// A number of the summary, read back from its text to the same value.
py::object SummaryNumber(const std::string& text) {
  if (text == "nan" || text == "inf" || text == "-inf")
    return py::module_::import("numpy").attr("longdouble")(text);
  return LongDouble(TextToValue(text, "."));
}

// A row of the summary as a dict, under the summary's names: numbers as
// numpy.longdouble, whole numbers as int, an empty field as None; the wall-clock
// figures, which no other run repeats, as floats.
py::dict RowDict(const SummaryRow& row) {
  py::dict out;
  for (const SummaryField& f : row) {
    if (f.name == "wall_seconds" || f.name == "wall_steps_per_second") {
      out[py::str(f.name)] = f.kind == SummaryField::Kind::None ? py::object(py::none())
                                                                : py::object(py::float_(std::stod(f.text)));
      continue;
    }
    py::object value;
    switch (f.kind) {
      case SummaryField::Kind::Text: value = py::str(f.text); break;
      case SummaryField::Kind::Whole: value = py::int_(std::stoll(f.text)); break;
      case SummaryField::Kind::Number: value = SummaryNumber(f.text); break;
      case SummaryField::Kind::None: value = py::none(); break;
    }
    out[py::str(f.name)] = value;
  }
  return out;
}

// The settings of run_family's keywords, each read by its row of the table: the
// structure, the time step and the stops given None keep their defaults.
RunSettings SettingsFrom(const py::dict& d) {
  RunSettings s;
  for (const SettingRow& row : kSettingTable) {
    if (!row.read) continue;
    if (row.setting == Setting::StopPair) {
      ReadStopPairs(s, d[py::str(std::string(row.name))]);
      continue;
    }
    const py::object value = d[py::str(std::string(row.name))];
    const bool may_be_none = row.setting == Setting::Structure || row.setting == Setting::TimeStep ||
                             row.setting == Setting::StopOutside || row.setting == Setting::StopCloser ||
                             row.setting == Setting::StopApart || row.setting == Setting::ChaosEvery ||
                             row.setting == Setting::StopChaos;
    if (row.setting == Setting::Chaos)
      ReadChaosKeyword(s, value);
    else if (may_be_none)
      ReadKeywordUnlessNone(s, row.setting, value);
    else
      ReadKeyword(s, row.setting, value);
  }
  CheckChaosKeywords(s);
  return s;
}

// A run of the family, its scenario given, to its row of the summary.
py::dict RowOfRun(const PyScenario& scenario, const PyFamily& f, const FamilyRun& run,
                  const py::dict& options) {
  RunSettings settings = SettingsFrom(options);
  // A scenario taken from a run, or an edited preset, keeps the structure it moves.
  settings.structure = settings.structure.value_or(scenario.structure);
  CheckKeywordPairs(settings.stops, *settings.structure);
  const Scenario source = scenario.ForRun();
  SummaryRow row;
  {
    py::gil_scoped_release release;
    row = RunFamilyRow(f.family, run, source, settings);
  }
  return RowDict(row);
}

// Run `index` of the family to its row of the summary.
py::dict RunMember(const PyScenario& scenario, const PyFamily& f, const py::object& index,
                   const py::dict& options) {
  return RowOfRun(scenario, f, RunOf(f, index), options);
}

// A probe of an edge's search, its number and value given, to its row of the summary.
py::dict RunProbe(const PyScenario& scenario, const PyFamily& f, const py::object& index,
                  const py::object& value, const py::dict& options) {
  const FamilyRun run = EdgeProbeRun(
      f.family,
      static_cast<std::uint64_t>(ToWhole(index, "index", 1, std::numeric_limits<std::int64_t>::max())),
      ActingValue(f.family.variations().at(0).field, ToExtended(value, "value")));
  return RowOfRun(scenario, f, run, options);
}

PyEdgeSearch MakeEdgeSearch(std::vector<std::string> names, std::vector<std::string> sets,
                            const std::string& interval_text,
                            const std::optional<std::string>& tolerance_text) {
  try {
    const EdgeInterval interval = ParseEdgeInterval(interval_text);
    std::optional<Extended> tolerance;
    if (tolerance_text) tolerance = ParseEdgeTolerance(*tolerance_text);
    const std::vector<FieldSetting> settings = ParseAll(sets, ParseSetting);
    EdgeSearch search(interval, tolerance);
    Family family = EdgeFamily(names.at(0), settings, interval);
    const Variation& edge = family.variations().at(0);
    std::vector<std::string> varies{edge.name + "=" + ShortestText(edge.values[0]) + "," +
                                    ShortestText(edge.values[1])};
    return {std::move(search), {std::move(names), std::move(sets), std::move(varies), std::move(family)}};
  } catch (const SettingError& e) {
    throw py::value_error(KeywordMessage(e));
  }
}

py::tuple SideTuple(const EdgeSide& side) {
  return py::make_tuple(LongDouble(side.value), side.probe, EndingText(side.ending));
}

// A row's ending, from the cells the summary writes.
EdgeEnding RowEnding(const py::handle& row) {
  const py::dict d = py::reinterpret_borrow<py::dict>(row);
  const auto text = [&](const char* key) {
    const py::object v = d[key];
    return v.is_none() ? std::string() : v.cast<std::string>();
  };
  const auto whole = [&](const char* key) {
    const py::object v = d[key];
    return v.is_none() ? 0 : v.cast<int>();
  };
  return EndingOfCells(text("end"), text("stop"), whole("end_taon"), whole("end_other"));
}

const char* ClosedName(EdgeClosed closed) {
  switch (closed) {
    case EdgeClosed::Open: return "open";
    case EdgeClosed::Alike: return "alike";
    case EdgeClosed::Neighbours: return "neighbours";
    case EdgeClosed::Tolerance: return "tolerance";
  }
  return "";
}

}  // namespace

void BindFamily(py::module_& m) {
  py::class_<PyFamily>(m, "_Family", "A family of runs, as quondel-run's --set and --vary make it.")
      .def(py::init(&MakeFamily), py::arg("names"), py::arg("sets"), py::arg("varies"))
      .def_property_readonly("size", [](const PyFamily& f) { return f.family.size(); })
      .def_property_readonly("columns", [](const PyFamily& f) { return SummaryColumns(f.family); })
      .def_property_readonly(
          "notes",
          [](const PyFamily& f) {
            std::vector<std::string> lines;
            for (const FamilyNote& note : f.family.notes())
              lines.push_back("vary[" + py::repr(py::str(note.field)).cast<std::string>() +
                              "]: " + note.text);
            return lines;
          },
          "A line for each variation of which two values act as one.")
      .def(
          "run",
          [](const PyFamily& f, const py::object& index) {
            const FamilyRun run = RunOf(f, index);
            py::list values;
            for (const FieldSetting& v : run.values)
              values.append(py::make_tuple(v.name, LongDouble(v.value)));
            return py::dict(py::arg("index") = run.index, py::arg("name") = run.name,
                            py::arg("file_name") = run.file_name, py::arg("scenario") = run.scenario,
                            py::arg("values") = values);
          },
          py::arg("index"), "Run index (from 1): its name, its scenario's number and its values.")
      // Made again from its texts by its constructor, for every protocol.
      .def("__reduce__", [](const py::object& self) {
        const PyFamily& f = self.cast<const PyFamily&>();
        return py::make_tuple(py::type::handle_of(self), py::make_tuple(f.names, f.sets, f.varies));
      });
  m.def("_run_member", &RunMember, py::arg("scenario"), py::arg("family"), py::arg("index"),
        py::arg("settings"),
        "Runs member index of the family from its scenario; its row of quondel-run's summary as a dict.");
  m.def("_run_probe", &RunProbe, py::arg("scenario"), py::arg("family"), py::arg("index"), py::arg("value"),
        py::arg("settings"),
        "Runs the probe of this number and value of an edge's family; its row of quondel-run's summary.");
  m.def(
      "_has_stop", [](const py::dict& options) { return RunStopConditions(SettingsFrom(options)).any(); },
      py::arg("settings"), "Whether the settings hold a stop condition.");
  py::class_<PyEdgeSearch>(m, "_EdgeSearch", "The search of an edge, as quondel-run's --find-edge makes it.")
      .def(py::init(&MakeEdgeSearch), py::arg("names"), py::arg("sets"), py::arg("interval"),
           py::arg("tolerance"))
      .def_property_readonly("family", [](const PyEdgeSearch& e) { return e.family; })
      .def(
          "round",
          [](PyEdgeSearch& e, int most) {
            py::list values;
            for (const Extended v : e.search.Round(most)) values.append(LongDouble(v));
            return values;
          },
          py::arg("most"), "The values of the next round, in the order they are numbered.")
      .def(
          "take",
          [](PyEdgeSearch& e, const py::list& rows) {
            std::vector<EdgeEnding> endings;
            for (const py::handle row : rows) endings.push_back(RowEnding(row));
            e.search.Take(endings);
          },
          py::arg("rows"), "The rows of the round's runs, in its order.")
      .def_property_readonly("closed", [](const PyEdgeSearch& e) { return ClosedName(e.search.closed()); })
      .def_property_readonly("closed_text",
                             [](const PyEdgeSearch& e) {
                               return ClosedText(e.search.closed(), e.search.interval().field,
                                                 e.search.tolerance());
                             })
      .def_property_readonly("held", [](const PyEdgeSearch& e) { return SideTuple(e.search.held()); })
      .def_property_readonly("broke", [](const PyEdgeSearch& e) { return SideTuple(e.search.broke()); })
      .def_property_readonly("held_completed",
                             [](const PyEdgeSearch& e) { return e.search.held_completed(); })
      .def_property_readonly("probes", [](const PyEdgeSearch& e) { return e.search.probes(); })
      .def_property_readonly("rounds", [](const PyEdgeSearch& e) { return e.search.rounds(); });
  m.def(
      "_shortest_text",
      [](const py::object& v, const std::string& what) { return ShortestText(ToExtended(v, what)); },
      py::arg("value"), py::arg("what") = "value",
      "The shortest text that reads back to the same 80-bit value; what names it in a TypeError or "
      "ValueError.");
}

}  // namespace quondel::python
