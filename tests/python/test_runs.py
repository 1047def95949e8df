"""Runs from Python give quondel-run's numbers, bytes and pixels, and go on bit for bit."""

import copy
import pickle

import numpy
import pytest

import quondel
from conftest import read_png, read_trace, same_bits

# scenario, keywords of Run, the same as quondel-run's options, steps, every
CASES = [
    ("System1", {}, [], 3000, 100),
    ("System7", {}, [], 1500, 250),
    ("System9", {"brake": 4, "scale": 5}, ["--brake", "4", "--scale", "5"], 1200, 7),
    ("start-up", {}, [], 800, 100),
    ("start-up", {"law": "E"}, ["--law", "E"], 800, 100),
    ("start-up", {"law": "PE", "brake": 2}, ["--law", "PE", "--brake", "2"], 800, 100),
    ("start-up", {"law": "PESE", "scale": 1}, ["--law", "PESE", "--scale", "1"], 800, 100),
    ("System5", {"structure": "System3"}, ["--structure", "System3"], 900, 300),
    ("System2", {"time_step": "0.00025"}, ["--time-step", "0.00025"], 900, 300),
]


def scenario_of(name):
    return quondel.Scenario.start_up() if name == "start-up" else quondel.Scenario.preset(name)


@pytest.mark.parametrize("name, keywords, options, steps, every", CASES)
def test_a_run_gives_quondel_runs_trace_state_and_picture(quondel_run, name, keywords, options, steps, every):
    run = quondel.Run(scenario_of(name), **keywords)
    trace = run.step(steps, every=every)
    quondel_run(name, "--steps", steps, "--every", every, "--trace", "t.csv", "--save", "s.elec",
                "--picture", "p.png", *options)

    expected = read_trace(quondel_run.path("t.csv"))
    assert numpy.array_equal(trace.step, expected.step)
    for column in ("x", "y", "vx", "vy"):
        assert getattr(trace, column).dtype == numpy.longdouble
        assert same_bits(getattr(trace, column), getattr(expected, column)), column
    assert same_bits(run.positions[:, 0], trace.x[-1]) and same_bits(run.speeds[:, 1], trace.vy[-1])
    assert run.steps_done == steps

    with open(quondel_run.path("s.elec"), "rb") as f:
        assert run.scenario().to_bytes() == f.read()
    run.save(quondel_run.path("mine.elec"))
    with open(quondel_run.path("mine.elec"), "rb") as f, open(quondel_run.path("s.elec"), "rb") as g:
        assert f.read() == g.read()

    picture = run.picture()
    assert picture.shape == (526, 493, 3) and picture.dtype == numpy.uint8
    assert numpy.array_equal(picture, read_png(quondel_run.path("p.png")))
    # Jupyter's picture is the same field.
    with open(quondel_run.path("repr.png"), "wb") as f:
        f.write(run._repr_png_())
    assert numpy.array_equal(read_png(quondel_run.path("repr.png")), picture)


def test_steps_in_pieces_on_any_threads_are_the_steps_in_one_go():
    whole = quondel.Run(quondel.Scenario.preset("System7"), threads=1)
    whole.step(3000)
    pieces = quondel.Run(quondel.Scenario.preset("System7"), threads=4)
    for n in (1, 999, 0, 2000):
        pieces.step(n)
    assert pieces.steps_done == 3000
    assert same_bits(whole.positions, pieces.positions) and same_bits(whole.speeds, pieces.speeds)
    assert numpy.array_equal(whole.picture(), pieces.picture())


# Calls of step one after another, (n, every) each, and the steps of the rows each
# returns: a trace begins with the state its steps start from, once.
@pytest.mark.parametrize("calls, rows", [
    pytest.param([(250, 100), (200, 100), (0, 100), (10, None)], [[0, 100, 200, 250], [300, 400, 450], [], None],
                 id="joined"),
    pytest.param([(0, 7), (0, 7), (3, 7)], [[0], [], [3]], id="no-steps"),
    pytest.param([(10, None), (20, 5)], [None, [10, 15, 20, 25, 30]], id="traced-later"),
    pytest.param([(5, 2), (5, None), (5, 2)], [[0, 2, 4, 5], None, [10, 12, 14, 15]], id="untraced-between"),
])
def test_trace_rows_count_the_runs_steps_across_calls(calls, rows):
    run = quondel.Run(quondel.Scenario.preset("System1"))
    got = []
    for n, every in calls:
        trace = run.step(n, every=every)
        got.append(None if trace is None else trace.step.tolist())
    assert got == rows


def test_a_trace_begins_with_the_state_before_the_first_step():
    run = quondel.Run(quondel.Scenario.preset("System7"))
    start = quondel.Run(quondel.Scenario.preset("System7"))
    trace = run.step(3, every=1)
    assert same_bits(trace.x[0], start.positions[:, 0]) and same_bits(trace.vy[0], start.speeds[:, 1])


# A pickled run keeps its settings; a run from a scenario is given them again.
@pytest.mark.parametrize("carry", [
    pytest.param(lambda run: pickle.loads(pickle.dumps(run)), id="pickle"),
    pytest.param(lambda run: quondel.Run(run.scenario(), brake=3), id="scenario"),
    pytest.param(lambda run: quondel.Run(quondel.Scenario.from_bytes(run.scenario().to_bytes()),
                                         structure="System7", brake=3), id="bytes"),
    pytest.param(lambda run: quondel.Run(copy.deepcopy(run.scenario()), brake=3), id="copy"),
])
def test_a_run_carried_elsewhere_goes_on_bit_for_bit(carry):
    never_stopped = quondel.Run(quondel.Scenario.preset("System7"), brake=3)
    never_stopped.step(2000)
    halfway = quondel.Run(quondel.Scenario.preset("System7"), brake=3)
    halfway.step(1000)
    carried = carry(halfway)
    carried.step(1000)
    assert same_bits(carried.positions, never_stopped.positions)
    assert same_bits(carried.speeds, never_stopped.speeds)


def test_a_pickled_run_keeps_its_settings_count_and_field():
    run = quondel.Run(quondel.Scenario.preset("System3"), brake=2, scale=4, threads=2)
    run.step(700)
    back = pickle.loads(pickle.dumps(run))
    assert back.steps_done == 700 and repr(back) == repr(run)
    assert numpy.array_equal(back.picture(), run.picture())
    run.step(300)
    back.step(300)
    assert numpy.array_equal(back.picture(), run.picture())
    assert same_bits(back.positions, run.positions)


def test_arrays_are_longdouble_and_float_for_plotting():
    run = quondel.Run(quondel.Scenario.preset("System7"))
    run.step(10)
    assert run.positions.dtype == numpy.longdouble and run.positions.shape == (7, 2)
    assert numpy.asarray(run.positions, dtype=float).dtype == numpy.float64
    assert isinstance(run.time_step, numpy.longdouble)
    assert repr(run) == "<quondel.Run 'System7': System7, 7 moving taons, step 10>"
