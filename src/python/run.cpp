// PyRun: the steps of a run between checks for Ctrl+C, and the run's binding.
#include "python/run.h"

#include <pybind11/numpy.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

#include "common/number_text.h"
#include "motion/time_step.h"
#include "python/errors.h"
#include "python/keywords.h"
#include "python/values.h"
#include "state/archive_appender.h"
#include "state/taon_record.h"

namespace quondel::python {

namespace {

using Clock = std::chrono::steady_clock;

// How often a run looks for Ctrl+C: well within a tenth of a second, and seldom enough
// that taking the GIL costs nothing that shows.
constexpr auto kSignalCheck = std::chrono::milliseconds(10);
// StopWanted compares the clock with kSignalCheck only on every 16th question; the questions
// between cost one counter and one remainder.
constexpr std::int64_t kStepsBetweenClockReads = 16;

// The rows of a trace: the step, then x, y, vx, vy of each moving taon.
struct TraceRows {
  // Taons in a row. Each of x, y, vx and vy grows by this many values for every entry of steps, so
  // taon i of row r stands at r * moving + i - 1.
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

  // Needs the GIL. The arrays are built without a base object, so numpy copies the vectors and the
  // trace may die afterwards. With no rows the four matrices have the shape (0, moving).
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

// Holds busy_ for the length of a scope. It does not nest: a method that holds one must read
// table_ and controls_ directly, since table() and field() would take the flag again and throw.
class PyRun::Busy {
 public:
  explicit Busy(const PyRun& run) : run_(const_cast<PyRun&>(run)) {
    // exchange sets the flag and tells its old value in one step, so of two threads only one gets
    // in. When it throws, the destructor does not run and the flag stays set for the thread that
    // holds it.
    if (run_.busy_.exchange(true)) throw std::runtime_error("the run is making steps in another thread");
  }
  ~Busy() { run_.busy_.store(false); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  PyRun& run_;
};

PyRun::PyRun(PyScenario scenario, const RunSettings& settings)
    : scenario_(std::move(scenario)),
      settings_(SettingsForScenario(settings, scenario_.source)),
      structure_(settings_.structure.value_or(scenario_.structure)),
      controls_(scenario_.source.OwnStructure(), settings_.law, settings_.brake, settings_.scale),
      run_(controls_, settings_.threads) {
  try {
    run_.Load(scenario_.ForRun(), {}, structure_, settings_.time_step);
    if (settings_.chaos) run_.StartChaos(RunChaosSettings(settings_));
  } catch (const QuondelError& e) {
    RaiseLoadError(e);
  }
}

const TaonTable& PyRun::table() const {
  const Busy busy(*this);
  return run_.table();
}

const FieldImage& PyRun::field() const {
  const Busy busy(*this);
  return controls_.field();
}

namespace {

// What MakeSteps hands on along the way: the trace rows, and Ctrl+C, looked for now
// and then with the GIL taken.
class PythonWatcher : public StepWatcher {
 public:
  // first: the run's count before the steps; the rows fall on multiples of every.
  PythonWatcher(TraceRows& trace, std::int64_t first, std::int64_t every, ArchiveAppender* archive,
                std::int64_t archive_every)
      : trace_(trace),
        every_(every),
        next_row_(every > 0 ? After(first / every * every) : -1),
        archive_(archive),
        archive_every_(archive_every) {}

  // The snapshot at the table's step, unless the archive holds one at it or after it.
  // A failure ends the appends of the call and is raised after its steps.
  void Archive(const TaonTable& table) {
    if (!archive_ || archive_failure_) return;
    if (archive_->last_step() && *archive_->last_step() >= table.TimeCount) return;
    try {
      archive_->Append(table.TimeCount, PackStateRecord(table));
    } catch (...) {
      archive_failure_ = std::current_exception();
    }
  }
  // Waits for the snapshots handed over; the first failure of the call, if any.
  std::exception_ptr ArchiveFinish() {
    if (archive_ && !archive_failure_) try {
        archive_->Finish();
      } catch (...) {
        archive_failure_ = std::current_exception();
      }
    return archive_failure_;
  }

  void Stepped(const TaonTable& table) override {
    if (archive_every_ > 0 && table.TimeCount % archive_every_ == 0) Archive(table);
    if (table.TimeCount == next_row_) {
      trace_.Add(table.TimeCount, table);
      traced_ = table.TimeCount;
      next_row_ = After(next_row_);
    }
  }

  // Asked while the GIL is released. It is taken only once the 16th question and the 10 ms have
  // both come round.
  bool StopWanted() override {
    if (++asked_ % kStepsBetweenClockReads != 0 || Clock::now() - checked_ < kSignalCheck) return false;
    checked_ = Clock::now();
    const py::gil_scoped_acquire gil;
    // A nonzero result means that a signal handler raised. The Python error stays set in this
    // thread, and Step throws it once the steps have ended.
    interrupted_ = PyErr_CheckSignals() != 0;
    return interrupted_;
  }

  // As quondel-run's trace: the last step made is a row too.
  void Finish(const TaonTable& table, std::int64_t first) {
    // With every = 5, a call from step 0 to 12 gives the rows 5, 10 and 12; one that ends at 10
    // has that row already, and one that made no step adds none.
    if (every_ > 0 && table.TimeCount > first && traced_ != table.TimeCount)
      trace_.Add(table.TimeCount, table);
  }
  bool interrupted() const { return interrupted_; }

 private:
  // The row after the one at step: none (-1) beyond the count's range.
  std::int64_t After(std::int64_t step) const {
    // Compares before adding, since step + every_ could overflow a signed number.
    return every_ > std::numeric_limits<std::int64_t>::max() - step ? -1 : step + every_;
  }

  TraceRows& trace_;
  std::int64_t every_;
  std::int64_t next_row_;  // -1: no trace
  std::int64_t traced_ = -1;
  std::int64_t asked_ = 0;
  Clock::time_point checked_ = Clock::now();
  bool interrupted_ = false;
  ArchiveAppender* archive_;
  std::int64_t archive_every_;
  std::exception_ptr archive_failure_;
};

}  // namespace

void PyRun::CheckTwin(const RunSettings& chaos) const {
  const ChaosResult* twin = run_.chaos();
  if (!chaos.chaos || !twin) return;
  // chaos_d0 0 is the default d0, which a twin running with any d0 answers.
  if (chaos.chaos_d0 != 0 && chaos.chaos_d0 != twin->d0)
    throw py::value_error("chaos: the run's chaos indicator already runs with d0 " + ShortestText(twin->d0) +
                          ", not " + ShortestText(chaos.chaos_d0));
  if (chaos.chaos_every && *chaos.chaos_every != twin->interval)
    throw py::value_error("chaos_every: the run's chaos indicator already runs every " +
                          std::to_string(twin->interval) + " steps, not " +
                          std::to_string(*chaos.chaos_every));
}

py::object PyRun::Step(std::int64_t n, std::int64_t every, const StopConditions& stops,
                       const std::string& archive, std::int64_t archive_every, const RunSettings& chaos) {
  const Busy busy(*this);
  CheckTwin(chaos);
  // The count of a run never wraps: it holds at most the most steps quondel-run makes.
  const TaonTable& table = run_.table();
  const std::int64_t room = std::numeric_limits<std::int64_t>::max() - table.TimeCount;
  if (n > room)
    throw py::value_error("n must be from 0 to " + std::to_string(room) + " (the run has made " +
                          std::to_string(table.TimeCount) + " steps), not " + std::to_string(n));
  TraceRows trace{moving(), {}, {}, {}, {}, {}};
  const std::int64_t first = table.TimeCount;
  // The traces of calls one after another join into one, each row once.
  if (every > 0 && first != traced_) trace.Add(first, table);
  std::optional<ArchiveAppender> writer;
  if (!archive.empty()) {
    try {
      writer.emplace(archive, ArchiveSettings{structure_, settings_.law, settings_.brake, settings_.scale,
                                              table.Different});
    } catch (const ArchiveError& e) {
      throw py::value_error(archive + ": " + e.what());
    } catch (const FileError& e) {
      RaiseFileError(e, archive);
    }
  }
  if (chaos.chaos && !has_twin()) {
    RunSettings own = settings_;
    own.chaos = true;
    own.chaos_d0 = chaos.chaos_d0;
    own.chaos_every = chaos.chaos_every;
    run_.StartChaos(RunChaosSettings(own));
  }
  PythonWatcher watcher(trace, first, every, writer ? &*writer : nullptr, archive_every);
  std::exception_ptr failure, archive_failure;
  RunEnd end;
  {
    py::gil_scoped_release release;
    try {
      end = run_.Step(n, stops, &watcher);
      if (end.kind != RunEndKind::Interrupted) {
        watcher.Finish(table, first);
        watcher.Archive(table);
      }
      archive_failure = watcher.ArchiveFinish();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  if (archive_failure) {
    try {
      std::rethrow_exception(archive_failure);
    } catch (const FileError& e) {
      RaiseFileError(e, archive);
    } catch (const QuondelError& e) {
      throw py::value_error(archive + ": " + e.what());
    }
  }
  if (end.kind == RunEndKind::Interrupted) {
    if (watcher.interrupted()) throw py::error_already_set();
  } else {
    end_ = end;
    end_conditions_ = stops;
    if (!trace.steps.empty()) traced_ = trace.steps.back();
  }
  const py::object result = every > 0 ? trace.ToPython() : py::object(py::none());
  if (end.kind == RunEndKind::Faulted) RaiseFault(end.fault, end.fault_step, result);
  return result;
}

py::dict PyRun::Measures() const {
  const Busy busy(*this);
  auto taon = [](const TaonExtreme& e) -> py::object {
    if (e.taon == 0) return py::none();
    return py::dict(py::arg("distance") = LongDouble(e.distance), py::arg("taon") = e.taon,
                    py::arg("step") = e.step);
  };
  const RunMeasures& measures = run_.measures();
  const PairExtreme& c = measures.closest;
  py::dict m;
  m["steps"] = measures.steps;
  m["end"] = RunEndName(end_.kind);
  m["stop"] = py::none();
  if (end_.stop) {
    const StopEvent& e = *end_.stop;
    m["stop"] = py::dict(py::arg("condition") = StopKindName(e.kind), py::arg("step") = e.step,
                         py::arg("taon") = e.taon ? py::object(py::int_(e.taon)) : py::object(py::none()),
                         py::arg("other") = e.other ? py::object(py::int_(e.other)) : py::object(py::none()),
                         py::arg("distance") = LongDouble(e.distance),
                         py::arg("text") = StopText(e, end_conditions_));
  }
  m["fault"] = end_.kind == RunEndKind::Faulted
                   ? py::object(py::dict(py::arg("message") = end_.fault, py::arg("step") = end_.fault_step))
                   : py::object(py::none());
  m["chaos"] = py::none();
  if (const ChaosResult* chaos = run_.chaos()) {
    const std::optional<Extended> exponent = chaos->Exponent();
    const std::string end = ChaosEndText(*chaos);
    m["chaos"] = py::dict(py::arg("exponent") = exponent ? LongDouble(*exponent) : py::object(py::none()),
                          py::arg("renormalisations") = chaos->renormalisations,
                          py::arg("d0") = LongDouble(chaos->d0), py::arg("every") = chaos->interval,
                          py::arg("end") = end.empty() ? py::object(py::none()) : py::object(py::str(end)));
  }
  m["farthest"] = taon(measures.farthest);
  m["spread"] = taon(measures.spread);
  m["closest"] =
      c.taon == 0
          ? py::object(py::none())
          : py::object(py::dict(py::arg("distance") = LongDouble(c.distance), py::arg("taon") = c.taon,
                                py::arg("other") = c.other, py::arg("step") = c.step));
  return m;
}

PyScenario PyRun::StateScenario() const {
  const Busy busy(*this);
  Scenario source = scenario_.source;
  source.kind = ScenarioKind::File;
  source.record = PackStateRecord(run_.table());
  // A run from the state counts its steps from 0, as one from a file does.
  source.step = 0;
  source.archived.reset();
  PyScenario state = PyScenario::FromSource(source, structure_);
  state.step = run_.table().TimeCount;
  return state;
}

py::tuple PyRun::PickleState() const {
  // The twin's table and sums are no part of the state a pickle holds: a run made again
  // would start a new twin, and give another exponent than this one goes on to.
  if (has_twin())
    throw py::type_error(
        "a quondel.Run with chaos cannot be pickled: its chaos indicator's twin would be lost");
  const FieldImage& image = field();
  std::string pixels(static_cast<std::size_t>(image.width() * image.height()) * 4, '\0');
  std::memcpy(pixels.data(), image.data(), pixels.size());
  const RunSettings& o = settings_;
  return py::make_tuple(
      py::cast(scenario_), py::cast(StateScenario()),
      py::make_tuple(o.structure ? py::cast(StructureName(*o.structure)) : py::none(), LawName(o.law),
                     static_cast<int>(o.brake) + 1, static_cast<int>(o.scale) + 1,
                     o.time_step ? LongDouble(*o.time_step) : py::none(), o.threads),
      py::bytes(pixels));
}

namespace {

[[noreturn]] void NotARunState(const std::string& why) {
  throw py::value_error("not the state of a quondel.Run: " + why);
}

const PyScenario& StateScenarioAt(const py::tuple& state, std::size_t at) {
  if (!py::isinstance<PyScenario>(state[at])) NotARunState("no quondel.Scenario where one belongs");
  return state[at].cast<const PyScenario&>();
}

}  // namespace

std::unique_ptr<PyRun> PyRun::FromPickle(py::handle pickled) {
  if (!py::isinstance<py::tuple>(pickled) || py::len(pickled) != 4) NotARunState("not a tuple of 4");
  const auto state = py::reinterpret_borrow<py::tuple>(pickled);
  if (!py::isinstance<py::tuple>(state[2]) || py::len(state[2]) != 6)
    NotARunState("its settings are not a tuple of 6");
  const auto o = py::reinterpret_borrow<py::tuple>(state[2]);
  RunSettings options;
  ReadKeywordUnlessNone(options, Setting::Structure, o[0]);
  ReadKeyword(options, Setting::Law, o[1]);
  ReadKeyword(options, Setting::Brake, o[2]);
  ReadKeyword(options, Setting::Scale, o[3]);
  ReadKeywordUnlessNone(options, Setting::TimeStep, o[4]);
  // 0: chosen for each step, as a run made with threads=None keeps it.
  options.threads = static_cast<int>(ToWhole(o[5], "threads", 0, StepThreads::kMaxThreads));
  const PyScenario& started_from = StateScenarioAt(state, 0);
  const PyScenario& state_scenario = StateScenarioAt(state, 1);
  if (options.structure.value_or(started_from.structure) != state_scenario.structure)
    NotARunState("its state moves another structure than its settings");
  if (!py::isinstance<py::bytes>(state[3])) NotARunState("its field is not bytes");
  const std::string pixels = py::reinterpret_borrow<py::bytes>(state[3]);
  // The state goes on bit for bit from its record: the time step is the record's.
  RunSettings restored = options;
  restored.structure = state_scenario.structure;
  restored.time_step.reset();
  auto run = std::make_unique<PyRun>(state_scenario, restored);
  run->scenario_ = started_from;
  run->settings_ = options;
  run->run_.table().TimeCount = state_scenario.step;
  // The thresholds of the start are those of the run it continues: the scenario it
  // started from, loaded again.
  try {
    TaonTable start;
    HeadlessControls controls(started_from.source.OwnStructure(), options.law, options.brake, options.scale);
    LoadScenario(started_from.ForRun(), start, controls);
    run->run_.TakeStart(start);
  } catch (const QuondelError&) {
    // A scenario whose load faults makes no run to pickle; the start stays the state's.
  }
  const FieldImage& image = run->controls_.field();
  if (pixels.size() != static_cast<std::size_t>(image.width() * image.height()) * 4)
    NotARunState("its field is not " + std::to_string(image.width()) + " x " +
                 std::to_string(image.height()) + " pixels");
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

}  // namespace quondel::python
