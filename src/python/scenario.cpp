// quondel.Scenario and its binding.
#include "python/scenario.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/file_bytes.h"
#include "motion/time_step.h"
#include "python/errors.h"
#include "python/values.h"
#include "runs/scenario_table.h"
#include "state/taon_record.h"

namespace quondel::python {

namespace {

// One row for each array property: its Python name, the box whose values it shows, and its
// docstring. The pointers must be to text that lives as long as the module, as string literals do,
// because the setter made from a row keeps the name for its error message.
struct ArrayName {
  const char* name;
  Box box;
  const char* doc;
};
// BindScenario turns each row into a property. A box named here must also be in kBoxes, since
// FromSource and Record go through kBoxes alone: values of any other box would be neither read
// from a record nor written to one.
constexpr ArrayName kArrays[] = {
    {"A", Box::A,
     "Parameter A of each taon (taon i at index i - 1). A acts to 15 significant digits, as its box's "
     "text shows it; the other fields act with all their 80 bits. A taon whose A is 0 is drawn black."},
    {"B", Box::B, "Parameter B of each taon."},
    {"C", Box::C, "Parameter C of each taon."},
    {"D", Box::D, "Parameter D of each taon."},
    {"x", Box::X, "The x position of each taon."},
    {"y", Box::Y, "The y position of each taon."},
    {"vx", Box::SpeedX, "The x speed of each taon."},
    {"vy", Box::SpeedY, "The y speed of each taon."},
};

// The makers below end here. The source is loaded once into a table that is then thrown away, so
// one that cannot be loaded fails now and not when a run is made from it. The structure argument
// plays no part in the load; it is only noted in the result as the one a run will move.
PyScenario Loaded(const Scenario& source, Structure structure) {
  TaonTable table;
  // The load needs a set of buttons. These are the ones a Run takes when it is told nothing else:
  // law PES, brake 1 and scale 3. They are dropped with the table.
  HeadlessControls controls(source.OwnStructure(), LawForm::PES, Brake::Brake1, Scale::Sc3);
  try {
    LoadScenario(source, table, controls);
  } catch (const QuondelError& e) {
    // Only a source of kind File passes its label on; a preset or the start-up scenario has no
    // file to name.
    RaiseLoadError(e, source.kind == ScenarioKind::File ? source.label : "");
  }
  // Name, kind and preset stay as they came, and only the record is replaced by the one the load
  // left in the table. start_up and preset set no record of their own, so theirs comes from here.
  // It is also the record against which ForRun later recognises changed values.
  Scenario made = source;
  made.record = table.TaonRecord;
  return PyScenario::FromSource(made, structure);
}

std::string Repr(const PyScenario& s) {
  std::string text = "<quondel.Scenario " + py::repr(py::str(s.source.name)).cast<std::string>();
  // Step 0 is left out, so a freshly loaded scenario shows no step, while one taken later reads
  // <quondel.Scenario 'start-up' at step 40: TableOfData, 7 moving taons>.
  if (s.step) text += " at step " + std::to_string(s.step);
  const int moving = MovingTaonCount(s.structure);
  text += ": " + StructureName(s.structure) + ", " + std::to_string(moving) + " moving taon" +
          (moving == 1 ? "" : "s") + ">";
  return text;
}

// Takes a file's bytes, which may be longer than a record: of 600 bytes the first 576 are used and
// the rest ignored. A pickled state goes through StateRecord instead, which wants the exact size.
TaonRecordBytes RecordFromBytes(const py::bytes& bytes) {
  const std::string data = bytes;
  // Must come before the memcpy, which copies a full record and would read past the end of shorter
  // data.
  if (data.size() < kTaonRecordSize)
    throw py::value_error("a scenario is " + std::to_string(kTaonRecordSize) + " bytes or more, not " +
                          std::to_string(data.size()));
  TaonRecordBytes record;
  std::memcpy(record.data(), data.data(), record.size());
  return record;
}

// The length is passed along because a record may hold zero bytes anywhere; taken as a C string it
// would end at the first one.
py::bytes Bytes(const TaonRecordBytes& record) {
  return py::bytes(reinterpret_cast<const char*>(record.data()), record.size());
}

void SetBlock(PyScenario& s, Box box, const py::handle& values, const char* name) {
  const auto array = py::array_t<long double, py::array::forcecast>::ensure(values);
  // ensure returns an empty object instead of throwing when the values cannot be converted, so
  // that is tested before the shape is asked for. Nothing is spread over the taons: a single
  // number has no dimension and is refused, as are 6 values or a table of 7 by 1.
  if (!array || array.ndim() != 1 || array.shape(0) != kTaonCount)
    throw py::value_error(std::string(name) + " takes 7 values, one per taon");
  std::copy_n(array.data(), kTaonCount, s.Block(box));
}

// What a pickle holds: the record now, how the scenario was made and the step it was taken at.
py::tuple State(const PyScenario& s) {
  // ScenarioFromState reads these seven by position, so the order here and its indices must change
  // together. Two records are held: the one with the present values and the one the scenario was
  // made with.
  const Scenario& src = s.source;
  return py::make_tuple(Bytes(s.Record()), src.name, static_cast<int>(src.kind), Bytes(src.record),
                        StructureName(src.preset), StructureName(s.structure), s.step);
}

// For states of the right types with wrong contents; a field of the wrong type raises TypeError
// where it is found. Being noreturn, it lets the callers go on below without a return of their
// own.
[[noreturn]] void NotAState(const std::string& why) {
  throw py::value_error("not the state of a quondel.Scenario: " + why);
}

// A record of a state: bytes, exactly the record's size.
TaonRecordBytes StateRecord(py::handle value, const std::string& what) {
  // reinterpret_borrow below checks nothing, so the type has to be settled first.
  if (!py::isinstance<py::bytes>(value))
    throw py::type_error("not the state of a quondel.Scenario: its " + what + " must be bytes, not " +
                         py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
  const std::string data = py::reinterpret_borrow<py::bytes>(value);
  // Exact, not a minimum: State writes whole records and nothing after them.
  if (data.size() != kTaonRecordSize)
    NotAState("its " + what + " is " + std::to_string(data.size()) + " bytes, not " +
              std::to_string(kTaonRecordSize));
  TaonRecordBytes record;
  std::memcpy(record.data(), data.data(), record.size());
  return record;
}

}  // namespace

// Works in two stages: first the scenario is made again from its source fields, then the present
// values and the step are laid over it. The result therefore still knows whether it came from a
// preset, and an unchanged preset still runs as one.
PyScenario ScenarioFromState(py::handle state) {
  // The length is checked first because everything below indexes up to t[6].
  if (!py::isinstance<py::tuple>(state) || py::len(state) != 7) NotAState("not a tuple of 7");
  const auto t = py::reinterpret_borrow<py::tuple>(state);
  if (!py::isinstance<py::str>(t[1]))
    throw py::type_error("not the state of a quondel.Scenario: its name must be a str, not " +
                         py::str(py::type::handle_of(t[1]).attr("__name__")).cast<std::string>());
  Scenario source;
  // The state holds one name only, so it serves as the label too, which is what a failed load of a
  // File source reports.
  source.label = source.name = t[1].cast<std::string>();
  if (source.name.empty() || source.name.find('\0') != std::string::npos)
    NotAState("its name is empty or holds a NUL");
  // The range is checked before the cast, so that no number outside 0 to 2 becomes a ScenarioKind.
  source.kind = static_cast<ScenarioKind>(ToWhole(t[2], "the state's kind", 0, 2));
  source.preset = ToStructure(t[4], "the state's preset");
  // Only a source of kind Preset is refused for this; for the other kinds the preset field does
  // not matter.
  if (source.kind == ScenarioKind::Preset && source.preset == Structure::TableOfData)
    NotAState("a preset of TableOfData");
  source.record = StateRecord(t[3], "record as made");
  const TaonRecordBytes now = StateRecord(t[0], "record");
  const Structure structure = ToStructure(t[5], "the state's structure");
  const std::int64_t step = ToWhole(t[6], "the state's step", 0, std::numeric_limits<std::int64_t>::max());
  // Made again as it was made first: a file's record checked as Open checks it, a preset
  // loaded as Refresh loads it, which must give the record the state holds.
  PyScenario s = Loaded(source, structure);
  if (s.source.record != source.record) NotAState("its record is not the one its scenario makes");
  // The values now are any a program may set; the rest of the record is the one made.
  const PyScenario values = PyScenario::FromSource(Scenario{"", "", ScenarioKind::File, {}, now}, structure);
  // Only the numbers are taken over. s.source stays the scenario as made, which the next line and
  // later ForRun compare with.
  s.values = values.values;
  s.time_step = values.time_step;
  // Record writes the values just set over the record as made. If the outcome still differs from
  // the state's record, the difference lies in bytes that hold no value.
  if (s.Record() != now) NotAState("its record's padding is not the one its scenario makes");
  s.step = step;
  return s;
}

PyScenario PyScenario::FromSource(Scenario source, Structure structure) {
  PyScenario s;
  s.source = std::move(source);
  s.structure = structure;
  for (const Box box : kBoxes)
    for (int i = 1; i <= kTaonCount; ++i)
      s.Block(box)[i - 1] = RecordValue(s.source.record, RecordOffset(box, i));
  s.time_step = RecordValue(s.source.record, kTimeStepOffset);
  return s;
}

// The reverse of FromSource. It begins with the source's record so that the bytes belonging to no
// value are kept, which lets an unchanged scenario give back exactly the bytes it was made from.
TaonRecordBytes PyScenario::Record() const {
  TaonRecordBytes record = source.record;
  // The values lie box after box, seven to each, and taons count from 1: taon 3 of the box with
  // ordinal 2 is at 2 * 7 + 3 - 1 = 16. Block must point into the same layout.
  for (const Box box : kBoxes)
    for (int i = 1; i <= kTaonCount; ++i)
      SetRecordValue(record, RecordOffset(box, i),
                     values[static_cast<std::size_t>(box) * kTaonCount + i - 1]);
  SetRecordValue(record, kTimeStepOffset, time_step);
  return record;
}

// An untouched preset or start-up scenario goes to the run as what it is. Once a value differs, it
// is passed as a File with the present record, because loading it by its kind would bring back the
// original values: after sc.A[2] = 0.25 on the start-up scenario, the run has to start with that
// 0.25.
Scenario PyScenario::ForRun() const {
  Scenario run = source;
  const TaonRecordBytes record = Record();
  if (run.kind == ScenarioKind::File || record != source.record) {
    run.kind = ScenarioKind::File;
    run.record = record;
  }
  return run;
}

void SaveScenario(const PyScenario& scenario, const py::object& path) {
  const std::string file = ToPath(path);
  // The path and the record are taken while the GIL is held, as both read things that Python code
  // may change.
  const TaonRecordBytes record = scenario.Record();
  try {
    // The file is written without the GIL. The release ends with the try block, so the GIL is held
    // again when the handler calls into Python.
    py::gil_scoped_release release;
    ReplaceFileBytes(file, record);
  } catch (const FileError& e) {
    // The path may have been given as str, bytes or a path object; fsdecode makes a str of each
    // for the exception.
    RaiseFileError(e, py::str(py::module_::import("os").attr("fsdecode")(path)));
  }
}

// Gives code outside this file the same load and checks, as Loaded itself is local to it.
PyScenario CheckedScenario(Scenario source, Structure structure) { return Loaded(source, structure); }

// The class object is kept in a variable because the array properties are added to it in a loop at
// the end, after the chain of definitions.
void BindScenario(py::module_& m) {
  py::class_<PyScenario> scenario(m, "Scenario",
                                  R"(A scenario: seven taons and the time step, as a scenario file holds them.

Made by Scenario.start_up(), Scenario.preset(name), Scenario.open(path) or
Scenario.from_bytes(data); a Run starts from it. The arrays A, B, C, D, x, y, vx
and vy hold one numpy.longdouble per taon (taon i at index i - 1) and are views:
sc.A[2] = 0.25 changes taon 3's A, as quondel-run's --set A3=0.25 does.

It pickles with every protocol; a pickled state is checked field by field as
Open checks a file. An instance made without one of those (Scenario.__new__)
raises TypeError on every use.)");

  scenario
      .def_static(
          "start_up",
          [] {
            Scenario source;
            source.label = source.name = "start-up";
            return Loaded(source, Structure::TableOfData);
          },
          "The scenario the window starts with (TableOfData moves its seven taons).")
      .def_static(
          "preset",
          [](const py::object& name) {
            const Structure structure = ToStructure(name, "preset");
            // ToStructure accepts TableOfData, since it is a structure a run can move, so it has
            // to be turned away here.
            if (structure == Structure::TableOfData)
              throw py::value_error("preset: 'TableOfData' is no preset; System1 to System9 are");
            Scenario source;
            source.label = source.name = StructureName(structure);
            source.kind = ScenarioKind::Preset;
            source.preset = structure;
            return Loaded(source, structure);
          },
          py::arg("name"), "The preset 'System1' to 'System9', as Refresh loads it with its button checked.")
      .def_static(
          "open",
          [](const py::object& path) {
            const std::string file = ToPath(path);
            Scenario source;
            // Covers only the reading of the file. Errors in its contents come from Loaded below,
            // which translates them itself.
            try {
              source = ScenarioFromFile(file);
            } catch (const FileError& e) {
              RaiseFileError(e, py::str(py::module_::import("os").attr("fsdecode")(path)));
            }
            return Loaded(source, Structure::TableOfData);
          },
          py::arg("path"),
          "The scenario file at path, loaded as File > Open loads it.\n\n"
          "Raises OSError (FileNotFoundError, PermissionError, IsADirectoryError for a folder, ...) with the "
          "program's message, ValueError "
          "for a parameter A that is no number, FaultError for a position that cannot be drawn.")
      .def_static(
          "from_bytes",
          [](const py::bytes& data) {
            Scenario source;
            source.label = source.name = "scenario";
            source.kind = ScenarioKind::File;
            source.record = RecordFromBytes(data);
            return Loaded(source, Structure::TableOfData);
          },
          py::arg("data"),
          "The scenario of a file's bytes (576 or more; the first 576 are the record), loaded as Open loads "
          "it.")
      .def(
          "to_bytes", [](const PyScenario& s) { return Bytes(s.Record()); },
          "The 576 bytes of the scenario file.")
      .def("save", &SaveScenario, py::arg("path"),
           "Writes the scenario file; the old file stays whole unless the new one is complete, and only a "
           "file you may write is replaced, as Save does.")
      .def_property_readonly(
          "name", [](const PyScenario& s) { return s.source.name; },
          "The preset's name, the file's name without .elec, or 'start-up'.")
      .def_property_readonly(
          "structure", [](const PyScenario& s) { return StructureName(s.structure); },
          "The structure a run moves unless told otherwise: the preset's own, else "
          "TableOfData (for a run's state: the run's).")
      .def_property_readonly(
          "step", [](const PyScenario& s) { return s.step; },
          "The step of the run it was taken from (0 for a loaded scenario).")
      .def_property(
          "time_step", [](const PyScenario& s) { return LongDouble(s.time_step); },
          [](PyScenario& s, const py::object& v) { s.time_step = ToExtended(v, "time_step"); },
          "The time step, a numpy.longdouble.")
      .def(
          "__eq__",
          [](const PyScenario& a, const py::object& other) -> py::object {
            // NotImplemented lets Python ask the other operand and then fall back to identity, so
            // sc == 3 is False and not an error.
            if (!py::isinstance<PyScenario>(other))
              return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            const PyScenario& b = other.cast<const PyScenario&>();
            // Compares the present values, not the record as made; name and step do not count. As
            // bytes are compared, 0.0 and -0.0 differ, while two NaNs with the same bits are
            // equal.
            return py::bool_(a.Record() == b.Record() && a.structure == b.structure);
          },
          py::is_operator(), "Equal when the bytes and the structure are equal, bit for bit.")
      .def("__repr__", &Repr, "Its name, the step it was taken at, its structure and moving taons.")
      .def(
          "table",
          [](const PyScenario& s) {
            try {
              // Goes through ForRun so that the table shows values changed since the scenario was
              // made.
              return ScenarioTableText(s.source.name + " (structure " + StructureName(s.structure) + ")",
                                       ScenarioTableLines(s.ForRun(), {}));
            } catch (const QuondelError& e) {
              RaiseLoadError(e);
            }
          },
          R"(Its table of data as quondel-run's --show prints it: a line for each field
(A1 .. SpeedY7, then Different, the time step) with its exact text, the shortest
that reads back to the same 80-bit value, and the text its box in the window
shows once the scenario is loaded.)")
      .def(
          "__copy__", [](const PyScenario& s) { return s; }, "A copy with arrays of its own.")
      .def(
          "__deepcopy__", [](const PyScenario& s, const py::object&) { return s; }, py::arg("memo"),
          "A copy with arrays of its own.")
      .def(
          "__reduce__",
          [](const PyScenario& s) {
            return py::make_tuple(py::module_::import("quondel._state").attr("scenario_from_state"),
                                  py::make_tuple(State(s)));
          },
          "Pickles as its state, for every protocol.")
      // The older pickles of protocol 2 and up: a bare instance, then its __setstate__.
      .def(py::pickle([](const PyScenario& s) { return py::object(State(s)); },
                      [](const py::object& state) { return ScenarioFromState(state); }));
  // hash(sc) raises TypeError: the arrays can be changed at any time, and a hash that agrees with
  // == would change with them while the scenario is a key.
  scenario.attr("__hash__") = py::none();
  m.def("_scenario_from_state", &ScenarioFromState, py::arg("state"),
        "The Scenario of a pickle's state, every field checked as Open checks a file.");
  m.def(
      "_scenario_of_word",
      [](const py::str& word) {
        const std::string text = ToPath(word);
        Scenario source;
        // A file that cannot be read becomes an OSError, a fault in an archive a ValueError with
        // the word in front of its message.
        try {
          source = ScenarioFromArgument(text);
        } catch (const FileError& e) {
          RaiseFileError(e, word);
        } catch (const ArchiveError& e) {
          throw py::value_error(text + ": " + e.what());
        }
        // A snapshot moves its archive's structure, and its count goes on from its step.
        PyScenario scenario =
            Loaded(source, source.archived ? source.archived->structure : source.OwnStructure());
        // Set afterwards because neither Loaded nor FromSource takes the step over from the
        // source.
        scenario.step = source.step;
        return scenario;
      },
      py::arg("word"),
      "The scenario of a SCENARIO word as quondel-run takes it: start-up, System1 to System9, "
      "FILE.qarc@STEP, "
      "else a file.");

  // Both functions of a property capture copies of the row's box and name, so nothing in them
  // refers to the loop's variables.
  for (const ArrayName& a : kArrays) {
    const Box box = a.box;
    const char* name = a.name;
    // The getter takes the Python object because the array needs it as its base: that makes the
    // array a view, not a copy, and keeps the scenario alive as long as a view exists. So sc.A[2]
    // = 0.25 writes into the scenario itself. Assigning a whole array writes to the same seven
    // places, and views taken earlier show the new values.
    scenario.def_property(
        a.name,
        [box](py::object self) {
          PyScenario& s = self.cast<PyScenario&>();
          return py::array_t<long double>({kTaonCount}, {sizeof(long double)}, s.Block(box), self);
        },
        [box, name](PyScenario& s, const py::object& v) { SetBlock(s, box, v, name); }, a.doc);
  }
}

}  // namespace quondel::python
