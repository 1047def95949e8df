// The binding of quondel.Run: its arguments checked and turned into the core's, its
// state handed to Python as numpy.longdouble.
#include <pybind11/numpy.h>

#include <limits>

#include "motion/threads_variable.h"
#include "python/keywords.h"
#include "python/run.h"
#include "python/values.h"

namespace quondel::python {

namespace {

// Two of the table's arrays side by side for the moving taons: shape (moving, 2).
py::array_t<long double> Pairs(const PyRun& run, ExtendedPerTaon TaonTable::*first,
                               ExtendedPerTaon TaonTable::*second) {
  // The table is only read here and its numbers go into a new array, so what Python got from one
  // call stays as it was when the run steps on.
  const TaonTable& t = run.table();
  py::array_t<long double> a({run.moving(), 2});
  // The table numbers its taons from 1 and the array its rows from 0: taon 3 fills row 2. Taons
  // beyond moving() get no row.
  for (int i = 1; i <= run.moving(); ++i) {
    a.mutable_at(i - 1, 0) = (t.*first)[i];
    a.mutable_at(i - 1, 1) = (t.*second)[i];
  }
  return a;
}

}  // namespace

// Most arguments arrive as plain Python objects, so that the readers called here decide what is
// accepted and which error is raised, not pybind11's own conversion. The constructor and step both
// collect their keywords in a RunSettings, check the combinations, and only then reach PyRun.
void BindRun(py::module_& m) {
  py::class_<PyRun>(m, "Run", R"(A run of a scenario, as quondel-run runs it: the same numbers and pixels.

Run(scenario, structure=None, law=None, brake=None, scale=None, time_step=None,
threads=None, chaos=None, chaos_every=None): structure None moves the scenario's own structure (a preset's,
else TableOfData); law is the form under TableOfData (None: PES); brake 1 to 5
and scale 1 to 7 as the window's buttons (None: 1 and 3); time_step None keeps the
scenario's; threads None as quondel-run (QUONDEL_THREADS, else chosen for each
step), or 1 to 64. A snapshot of a quondel.Archive brings its own structure, law,
brake and scale, which a None keeps, and its step, which the count goes on from.

chaos=True runs the chaos indicator beside the run, as quondel-run's --chaos: a
twin started d0 away (chaos=D0 sets d0; default 1e-9 times the structure's size)
and brought back to d0 every chaos_every steps (default 10); run.measures gains
its exponent. The run keeps every bit. A run with chaos does not pickle.

It pickles with its state, its settings and its field, with every protocol; a
pickled state is checked field by field. An instance made without its
constructor (Run.__new__) raises TypeError on every use.)")
      .def(py::init([](const PyScenario& scenario, const py::object& structure, const py::object& law,
                       const py::object& brake, const py::object& scale, const py::object& time_step,
                       const py::object& threads, const py::object& chaos, const py::object& chaos_every) {
             // Starts with the defaults of RunSettings; a keyword left at None does not touch its
             // setting.
             RunSettings s;
             ReadKeywordUnlessNone(s, Setting::Structure, structure);
             ReadKeywordUnlessNone(s, Setting::Law, law);
             ReadKeywordUnlessNone(s, Setting::Brake, brake);
             ReadKeywordUnlessNone(s, Setting::Scale, scale);
             ReadKeywordUnlessNone(s, Setting::TimeStep, time_step);
             // None is not simply skipped here as for the other keywords: the environment is asked
             // instead, once, while the run is made. A number given by the caller keeps the
             // environment out of it.
             if (threads.is_none())
               s.threads = ThreadsFromEnvironment();
             else
               ReadKeyword(s, Setting::Threads, threads);
             ReadChaosKeyword(s, chaos);
             ReadKeywordUnlessNone(s, Setting::ChaosEvery, chaos_every);
             // Comes after both reads because it judges the two keywords together: chaos_every=5
             // is fine with chaos=True and a ValueError without it.
             CheckChaosKeywords(s);
             // Handed over by pointer, since the std::atomic inside PyRun means that it can be
             // neither copied nor moved into the Python object.
             return std::make_unique<PyRun>(scenario, s);
           }),
           py::arg("scenario"), py::arg("structure") = py::none(), py::arg("law") = py::none(),
           py::arg("brake") = py::none(), py::arg("scale") = py::none(), py::arg("time_step") = py::none(),
           py::arg("threads") = py::none(), py::arg("chaos") = py::none(),
           py::arg("chaos_every") = py::none())
      .def(
          "step",
          [](PyRun& run, const py::object& n, const py::object& every, const py::object& stop_outside,
             const py::object& stop_closer, const py::object& stop_apart, const py::object& stop_chaos,
             const py::object& stop_pair, const py::object& archive, const py::object& archive_every,
             const py::object& chaos, const py::object& chaos_every) {
            // Bounds each argument by itself. The steps the run has already made are not counted
            // in here, so an n that passes can still be too many for the run.
            constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
            const std::int64_t steps = ToWhole(n, "n", 0, kMost);
            // 0 tells Step to keep no trace. The lower limit of 1 refuses every=0 from a caller,
            // so 0 comes from None alone.
            const std::int64_t rows = every.is_none() ? 0 : ToWhole(every, "every", 1, kMost);
            // The chaos keywords of this call are kept apart from the run's settings, because Step
            // has to compare what this call asks for with the twin the run may already have.
            RunSettings twin;
            ReadChaosKeyword(twin, chaos);
            ReadKeywordUnlessNone(twin, Setting::ChaosEvery, chaos_every);
            CheckChaosKeywords(twin);
            // A copy: the stop conditions read below are for this call and must not change the
            // settings the run keeps.
            RunSettings settings = run.settings();
            // Tells the check below whether a twin will be there during the steps, started now or
            // earlier. For a run made with chaos=True, step(100, stop_chaos=0.1) leaves twin.chaos
            // false, but has_twin() makes this true and the condition is accepted.
            settings.chaos = twin.chaos || run.has_twin();
            // Emptied before the keywords are read, so that only conditions given to this call can
            // end it.
            settings.stops = {};
            ReadKeywordUnlessNone(settings, Setting::StopOutside, stop_outside);
            ReadKeywordUnlessNone(settings, Setting::StopCloser, stop_closer);
            ReadKeywordUnlessNone(settings, Setting::StopApart, stop_apart);
            ReadKeywordUnlessNone(settings, Setting::StopChaos, stop_chaos);
            // The second check is about stop_chaos, which the first could not see: it had only the
            // keywords in twin.
            CheckChaosKeywords(settings);
            ReadStopPairs(settings, stop_pair);
            CheckKeywordPairs(settings.stops, run.structure());
            if (archive.is_none() && !archive_every.is_none())
              throw py::value_error("archive_every needs archive, the file to append the snapshots to");
            const std::string file = archive.is_none() ? std::string() : ToPath(archive, "archive");
            // 0 stands for None and gives one snapshot, at the end of the call; the lower limit of
            // 1 keeps a caller from passing 0 directly.
            const std::int64_t snapshots =
                archive_every.is_none() ? 0 : ToWhole(archive_every, "archive_every", 1, kMost);
            // Reached only when every argument has been read and checked, so a wrong keyword costs
            // no step. RunStopConditions gets the whole copy and not just its stops, as
            // stop_outside="field" is a distance that depends on the run's scale.
            return run.Step(steps, rows, RunStopConditions(settings), file, snapshots, twin);
          },
          py::arg("n"), py::arg("every") = py::none(), py::arg("stop_outside") = py::none(),
          py::arg("stop_closer") = py::none(), py::arg("stop_apart") = py::none(),
          py::arg("stop_chaos") = py::none(), py::arg("stop_pair") = py::none(),
          py::arg("archive") = py::none(), py::arg("archive_every") = py::none(),
          py::arg("chaos") = py::none(), py::arg("chaos_every") = py::none(),
          R"(Makes up to n steps, with the GIL released.

A run makes at most 2**63 - 1 steps in all, as quondel-run's --steps: an n that
would carry it beyond is a ValueError.

With every=K it returns the trace, a quondel.Trace of numpy arrays: step (int64)
and x, y, vx, vy of shape (rows, moving taons), a row of the state the steps
start from (step 0 for a run just made), then one after each step whose number
is a multiple of K, and after the last step made; without it, None. The first
row is left out when the trace of the call before ended with it, so that the
traces of calls one after another join into one, each step once.

stop_outside=R ends the run after the first step at which a moving taon lies
farther than R from the centre of the field ("field": the edge of the picture at
the run's scale, 260 pixels from its centre, as quondel-run's --stop-outside
field: 29.99988 at scale 3, which the caption under its button rounds to 30);
stop_closer=D when two moving taons come closer than D;
stop_apart=R when a moving taon lies farther than R from the centroid of the
moving taons, stop_apart="1.5x" farther than 1.5 times the largest such
distance at the start (the state the run was made with, step 0);
stop_pair=(I, J, D) when the moving taons I and J are farther apart than D,
(I, J, "3x") than 3 times their distance at the start; a list of such tuples
gives each pair its own condition; stop_chaos=L, for a Run made with chaos,
when the chaos indicator's exponent, after at least 1000 renormalisations, is
above L. Reaching one is a result: run.measures tells which.

chaos=True (or chaos=D0, as Run takes it) starts the chaos indicator's twin at
the state the steps start from, when the run has none yet: its exponent counts
from this step on, and a run made with chaos or a step with chaos before keeps
the twin it has. chaos_every=K brings a twin started here back to d0 every K
steps (default 10). A twin already there with another d0 (chaos=D0) or
another chaos_every is a ValueError; chaos=True takes it as it is. chaos=None or
False leaves the run as it is, with or without its twin. chaos_every without
chaos is a ValueError, and so is stop_chaos on a run without a twin.

archive=PATH appends a snapshot of the run to that archive (a .qarc file, made
when it does not exist) every archive_every=K steps and after the last step of
the call, each one written whole on a thread beside the steps and on the disk
before the next is written and before the call returns; an existing archive
goes on after its last snapshot, only under the same structure, law, brake,
scale and time step (else ValueError before any step). quondel.Archive reads it.
The appends change no bit of the run.

A fault raises FaultError (.message, .step, .trace) and leaves the state of the
last complete step; Ctrl+C raises KeyboardInterrupt within a tenth of a second
and leaves the state of the last complete step.)")
      .def_property_readonly("measures", &PyRun::Measures,
                             R"(The measures of the run since its load, as a dict.

steps: the steps measured; end: how the last call of step ended ("completed",
"stopped", "faulted"); stop: the condition met (condition, step, taon, other,
distance, text) or None; fault: message and step, or None; farthest: the largest
distance of a moving taon from the centre (distance, taon, step); spread: the
largest distance from the centroid of the moving taons; closest: the smallest
distance between two moving taons (distance, taon, other, step); chaos: None
for a Run made without chaos, else the chaos indicator's exponent (per time unit,
None before its first renormalisation), renormalisations, d0, every, and end
(None while the twin follows the run, else "faulted at step N: message",
"coincided at step N" or "not finite at step N"). Distances are
numpy.longdouble.)")
      .def_property_readonly(
          "steps_done", [](const PyRun& run) { return run.table().TimeCount; },
          "The steps made since the load.")
      .def_property_readonly(
          "structure", [](const PyRun& run) { return StructureName(run.structure()); },
          "The structure the run moves.")
      .def_property_readonly("moving", &PyRun::moving, "How many taons the run moves: taons 1 to this.")
      .def_property_readonly(
          "positions", [](const PyRun& run) { return Pairs(run, &TaonTable::CurX, &TaonTable::CurY); },
          "x and y of each moving taon, shape (moving, 2), numpy.longdouble.")
      .def_property_readonly(
          "speeds", [](const PyRun& run) { return Pairs(run, &TaonTable::CurVX, &TaonTable::CurVY); },
          "The x and y speed of each moving taon, shape (moving, 2), numpy.longdouble.")
      .def_property_readonly(
          "time_step", [](const PyRun& run) { return LongDouble(run.table().Different); },
          "The run's time step, a numpy.longdouble.")
      .def(
          "picture",
          [](const PyRun& run) {
            // The pixels are copied into an array of its own, so a picture taken at step 100 does
            // not change when the run draws on.
            const FieldImage& f = run.field();
            py::array_t<std::uint8_t> a({f.height(), f.width(), 3});
            // The unchecked view tests the number of dimensions once and no index after that, so
            // the loops must keep to the very height and width the array was made with.
            auto out = a.mutable_unchecked<3>();
            for (int y = 0; y < f.height(); ++y)
              for (int x = 0; x < f.width(); ++x) {
                // Rows lie one after another without a gap: at a width of 493 the pixel x = 2, y =
                // 1 is number 495. The cast comes before the product so that it is computed as
                // size_t.
                const std::uint32_t p = f.data()[static_cast<std::size_t>(y) * f.width() + x];
                // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Each
                // cast keeps the low 8 bits of the shifted value, so 0x00FF8040 gives 255, 128,
                // 64, and the top byte is dropped.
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
            // Works on the Python object, not on PyRun, so a subclass with its own picture method
            // is shown by that method. The PNG module is imported only when a picture is asked
            // for.
            return py::module_::import("quondel._png").attr("png_bytes")(self.attr("picture")());
          },
          "The field as PNG bytes, so that Jupyter shows a run as its field.")
      .def("scenario", &PyRun::StateScenario,
           "The state as a Scenario (moving the run's structure): a run from it goes on bit for bit.")
      .def(
          "save", [](const PyRun& run, const py::object& path) { SaveScenario(run.StateScenario(), path); },
          py::arg("path"), "Writes the state as a scenario file, as quondel-run's --save does.")
      .def(
          "__repr__",
          [](const PyRun& run) {
            // repr puts the name in quotes and escapes odd characters in it. The name is that of
            // the scenario the run started from, while the step is the current one, as in
            // <quondel.Run 'start-up': TableOfData, 7 moving taons, step 100>.
            return "<quondel.Run " + py::repr(py::str(run.started_from().source.name)).cast<std::string>() +
                   ": " + StructureName(run.structure()) + ", " + std::to_string(run.moving()) +
                   " moving taons, step " + std::to_string(run.table().TimeCount) + ">";
          },
          "Its scenario's name, its structure, its moving taons and its step.")
      .def(
          "__reduce__",
          [](const PyRun& run) {
            // pickle stores the function by its name and calls it with the second tuple as its
            // arguments. The state is itself a tuple, so it is wrapped in another one to arrive as
            // a single argument.
            return py::make_tuple(py::module_::import("quondel._state").attr("run_from_state"),
                                  py::make_tuple(run.PickleState()));
          },
          "Pickles as its state, its settings and its field, for every protocol.")
      // The older pickles of protocol 2 and up: a bare instance, then its __setstate__.
      .def(py::pickle([](const PyRun& run) { return py::object(run.PickleState()); },
                      [](const py::object& state) { return PyRun::FromPickle(state); }));
  // Takes any object and leaves the judgement to FromPickle, which __setstate__ uses too, so both
  // ways of unpickling accept and refuse the same states.
  m.def(
      "_run_from_state", [](py::handle state) { return PyRun::FromPickle(state); }, py::arg("state"),
      "The Run of a pickle's state, every field checked.");
}

}  // namespace quondel::python
