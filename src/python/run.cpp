// PyRun: the steps of a run between checks for Ctrl+C, and the run's binding.
#include "python/run.h"

#include <pybind11/numpy.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "motion/time_step.h"
#include "python/errors.h"
#include "python/values.h"
#include "state/taon_record.h"

namespace quondel::python {

namespace {

using Clock = std::chrono::steady_clock;

// How often a run looks for Ctrl+C: well within a tenth of a second, and seldom enough
// that taking the GIL costs nothing that shows.
constexpr auto kSignalCheck = std::chrono::milliseconds(10);
constexpr std::int64_t kStepsBetweenClockReads = 16;

// The rows of a trace: the step, then x, y, vx, vy of each moving taon.
struct TraceRows {
  int moving;
  std::vector<std::int64_t> steps;
  std::vector<Extended> x, y, vx, vy;

  void Add(std::int64_t step, const TaonTable& table) {
    steps.push_back(step);
    for (int i = 1; i <= moving; ++i) {
      x.push_back(table.CurX[i]);
      y.push_back(table.CurY[i]);
      vx.push_back(table.CurVX[i]);
      vy.push_back(table.CurVY[i]);
    }
  }

  py::object ToPython() const {
    const auto rows = static_cast<py::ssize_t>(steps.size());
    auto matrix = [&](const std::vector<Extended>& v) {
      return py::array_t<long double>({rows, static_cast<py::ssize_t>(moving)}, v.data());
    };
    return py::module_::import("quondel._types")
        .attr("Trace")(py::array_t<std::int64_t>(rows, steps.data()), matrix(x), matrix(y), matrix(vx),
                       matrix(vy));
  }
};

}  // namespace

class PyRun::Busy {
 public:
  explicit Busy(const PyRun& run) : run_(const_cast<PyRun&>(run)) {
    if (run_.busy_.exchange(true)) throw std::runtime_error("the run is making steps in another thread");
  }
  ~Busy() { run_.busy_.store(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  PyRun& run_;
};

PyRun::PyRun(PyScenario scenario, const RunOptions& options)
    : scenario_(std::move(scenario)),
      options_(options),
      structure_(options.structure.value_or(scenario_.structure)),
      controls_(scenario_.source.OwnStructure(), options.law, options.brake, options.scale) {
  try {
    LoadRun(scenario_.ForRun(), structure_, options.time_step, table_, controls_);
  } catch (const QuondelError& e) {
    RaiseLoadError(e);
  }
  threads_ = std::make_unique<StepThreads>(options.threads);
}

const TaonTable& PyRun::table() const {
  const Busy busy(*this);
  return table_;
}

const FieldImage& PyRun::field() const {
  const Busy busy(*this);
  return controls_.field();
}

py::object PyRun::Step(std::int64_t n, std::int64_t every) {
  const Busy busy(*this);
  TraceRows trace{moving(), {}, {}, {}, {}, {}};
  std::optional<std::string> fault;
  bool interrupted = false;
  std::exception_ptr failure;
  const std::int64_t first = table_.TimeCount;
  std::int64_t made = 0;
  {
    py::gil_scoped_release release;
    try {
      Clock::time_point checked = Clock::now();
      std::int64_t traced = -1;
      try {
        while (made < n) {
          MakeStep(table_, controls_, *threads_);
          ++made;
          if (every > 0 && table_.TimeCount % every == 0) {
            trace.Add(table_.TimeCount, table_);
            traced = table_.TimeCount;
          }
          if (made % kStepsBetweenClockReads == 0 && Clock::now() - checked >= kSignalCheck) {
            checked = Clock::now();
            const py::gil_scoped_acquire gil;
            if (PyErr_CheckSignals() != 0) {
              interrupted = true;
              break;
            }
          }
        }
      } catch (const QuondelError& e) {
        fault = e.what();
      }
      // As quondel-run's trace: the last step made is a row too.
      if (every > 0 && !interrupted && made > 0 && traced != table_.TimeCount)
        trace.Add(table_.TimeCount, table_);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  if (interrupted) throw py::error_already_set();
  // The step that faulted; a fault in its drawing comes after it has been counted.
  if (fault) RaiseFault(*fault, first + made + 1);
  return every > 0 ? trace.ToPython() : py::none();
}

PyScenario PyRun::StateScenario() const {
  const Busy busy(*this);
  Scenario source = scenario_.source;
  source.kind = ScenarioKind::File;
  source.record = PackStateRecord(table_);
  PyScenario state = PyScenario::FromSource(source, structure_);
  state.step = table_.TimeCount;
  return state;
}

py::tuple PyRun::PickleState() const {
  const FieldImage& image = field();
  std::string pixels(static_cast<std::size_t>(image.width() * image.height()) * 4, '\0');
  std::memcpy(pixels.data(), image.data(), pixels.size());
  const RunOptions& o = options_;
  return py::make_tuple(
      py::cast(scenario_), py::cast(StateScenario()),
      py::make_tuple(o.structure ? py::cast(StructureName(*o.structure)) : py::none(), LawName(o.law),
                     static_cast<int>(o.brake) + 1, static_cast<int>(o.scale) + 1,
                     o.time_step ? LongDouble(*o.time_step) : py::none(), o.threads),
      py::bytes(pixels));
}

std::unique_ptr<PyRun> PyRun::FromPickle(const py::tuple& state) {
  if (state.size() != 4) throw py::value_error("not the state of a quondel.Run");
  const py::tuple o = state[2];
  RunOptions options;
  if (!o[0].is_none()) options.structure = ToStructure(o[0], "structure");
  options.law = ToLaw(o[1]);
  options.brake = ToBrake(o[2]);
  options.scale = ToScale(o[3]);
  if (!o[4].is_none()) options.time_step = ToExtended(o[4], "time_step");
  options.threads = static_cast<int>(ToWhole(o[5], "threads", 0, StepThreads::kMaxThreads));
  // The state goes on bit for bit from its record: the time step is the record's.
  PyScenario state_scenario = state[1].cast<PyScenario>();
  RunOptions restored = options;
  restored.structure = state_scenario.structure;
  restored.time_step.reset();
  auto run = std::make_unique<PyRun>(state_scenario, restored);
  run->scenario_ = state[0].cast<PyScenario>();
  run->options_ = options;
  run->table_.TimeCount = state_scenario.step;
  const std::string pixels = state[3].cast<py::bytes>();
  const FieldImage& image = run->controls_.field();
  if (pixels.size() != static_cast<std::size_t>(image.width() * image.height()) * 4)
    throw py::value_error("not the field of a quondel.Run");
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      std::uint32_t p;
      std::memcpy(&p, pixels.data() + (static_cast<std::size_t>(y) * image.width() + x) * 4, sizeof p);
      run->controls_.SetFieldPixel(x, y,
                                   Rgb{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                                       static_cast<std::uint8_t>(p)});
    }
  return run;
}

void BindRun(py::module_& m) {
  py::class_<PyRun>(m, "Run", R"(A run of a scenario, as quondel-run runs it: the same numbers and pixels.

Run(scenario, structure=None, law="PES", brake=1, scale=3, time_step=None,
threads=None): structure None moves the scenario's own structure (a preset's,
else TableOfData); law is the form under TableOfData; brake 1 to 5 and scale 1 to
7 as the window's buttons; time_step None keeps the scenario's; threads None as
quondel-run (QUONDEL_THREADS, else chosen for each step), or 1 to 64.)")
      .def(py::init([](const PyScenario& scenario, const py::object& structure, const py::object& law,
                       const py::object& brake, const py::object& scale, const py::object& time_step,
                       const py::object& threads) {
             RunOptions o;
             if (!structure.is_none()) o.structure = ToStructure(structure, "structure");
             o.law = ToLaw(law);
             o.brake = ToBrake(brake);
             o.scale = ToScale(scale);
             if (!time_step.is_none()) o.time_step = ToExtended(time_step, "time_step");
             o.threads = threads.is_none()
                             ? ThreadsFromEnvironment()
                             : static_cast<int>(ToWhole(threads, "threads", 1, StepThreads::kMaxThreads));
             return std::make_unique<PyRun>(scenario, o);
           }),
           py::arg("scenario"), py::kw_only(), py::arg("structure") = py::none(), py::arg("law") = "PES",
           py::arg("brake") = 1, py::arg("scale") = 3, py::arg("time_step") = py::none(),
           py::arg("threads") = py::none())
      .def(
          "step",
          [](PyRun& run, const py::object& n, const py::object& every) {
            const std::int64_t steps = ToWhole(n, "n", 0, std::numeric_limits<std::int64_t>::max());
            const std::int64_t rows =
                every.is_none() ? 0 : ToWhole(every, "every", 1, std::numeric_limits<std::int64_t>::max());
            return run.Step(steps, rows);
          },
          py::arg("n"), py::kw_only(), py::arg("every") = py::none(),
          R"(Makes up to n steps, with the GIL released.

With every=K it returns the trace, a quondel.Trace of numpy arrays: step (int64)
and x, y, vx, vy of shape (rows, moving taons), a row after each step whose
number is a multiple of K, and after the last step made; without it, None.
A fault raises FaultError (.message, .step) and leaves the state of the last
complete step; Ctrl+C raises KeyboardInterrupt within a tenth of a second and
leaves the state of the last complete step.)")
      .def_property_readonly(
          "steps_done", [](const PyRun& run) { return run.table().TimeCount; },
          "The steps made since the load.")
      .def_property_readonly(
          "structure", [](const PyRun& run) { return StructureName(run.structure()); },
          "The structure the run moves.")
      .def_property_readonly("moving", &PyRun::moving, "How many taons the run moves: taons 1 to this.")
      .def_property_readonly(
          "positions",
          [](const PyRun& run) {
            const TaonTable& t = run.table();
            py::array_t<long double> a({run.moving(), 2});
            for (int i = 1; i <= run.moving(); ++i) {
              a.mutable_at(i - 1, 0) = t.CurX[i];
              a.mutable_at(i - 1, 1) = t.CurY[i];
            }
            return a;
          },
          "x and y of each moving taon, shape (moving, 2), numpy.longdouble.")
      .def_property_readonly(
          "speeds",
          [](const PyRun& run) {
            const TaonTable& t = run.table();
            py::array_t<long double> a({run.moving(), 2});
            for (int i = 1; i <= run.moving(); ++i) {
              a.mutable_at(i - 1, 0) = t.CurVX[i];
              a.mutable_at(i - 1, 1) = t.CurVY[i];
            }
            return a;
          },
          "The x and y speed of each moving taon, shape (moving, 2), numpy.longdouble.")
      .def_property_readonly(
          "time_step", [](const PyRun& run) { return LongDouble(run.table().Different); },
          "The run's time step, a numpy.longdouble.")
      .def(
          "picture",
          [](const PyRun& run) {
            const FieldImage& f = run.field();
            py::array_t<std::uint8_t> a({f.height(), f.width(), 3});
            auto out = a.mutable_unchecked<3>();
            for (int y = 0; y < f.height(); ++y)
              for (int x = 0; x < f.width(); ++x) {
                const std::uint32_t p = f.data()[static_cast<std::size_t>(y) * f.width() + x];
                out(y, x, 0) = static_cast<std::uint8_t>(p >> 16);
                out(y, x, 1) = static_cast<std::uint8_t>(p >> 8);
                out(y, x, 2) = static_cast<std::uint8_t>(p);
              }
            return a;
          },
          "The field with its trails, as quondel-run's --picture: uint8, shape (526, 493, 3), RGB.")
      .def(
          "_repr_png_",
          [](const py::object& self) {
            return py::module_::import("quondel._png").attr("png_bytes")(self.attr("picture")());
          },
          "The field as PNG bytes, so that Jupyter shows a run as its field.")
      .def("scenario", &PyRun::StateScenario,
           "The state as a Scenario (moving the run's structure): a run from it goes on bit for bit.")
      .def(
          "save", [](const PyRun& run, const py::object& path) { SaveScenario(run.StateScenario(), path); },
          py::arg("path"), "Writes the state as a scenario file, as quondel-run's --save does.")
      .def("__repr__",
           [](const PyRun& run) {
             return "<quondel.Run " + py::repr(py::str(run.started_from().source.name)).cast<std::string>() +
                    ": " + StructureName(run.structure()) + ", " + std::to_string(run.moving()) +
                    " moving taons, step " + std::to_string(run.table().TimeCount) + ">";
           })
      .def(py::pickle([](const PyRun& run) { return run.PickleState(); },
                      [](const py::tuple& state) { return PyRun::FromPickle(state); }));
}

}  // namespace quondel::python
