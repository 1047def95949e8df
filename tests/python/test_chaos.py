"""The chaos indicator in Python: the run keeps every bit, run.measures and run_family's rows
give quondel-run's numbers, stop_chaos ends a chaotic run, and refused keywords are named."""

import csv
import pickle

import numpy
import pytest

import quondel


def bits(values):
    """The 80 bits of each value, without the padding of its storage."""
    a = numpy.ascontiguousarray(numpy.asarray(values, dtype=numpy.longdouble).ravel())
    return a.view(numpy.uint8).reshape(-1, a.itemsize)[:, :10].tobytes()


@pytest.mark.parametrize("name, keywords", [
    ("System7", dict(chaos=True)),
    ("System7", dict(chaos=1e-6, chaos_every=1, threads=3)),
    ("System1", dict(chaos="1e1000")),  # a twin that faults at once
])
def test_the_run_keeps_every_bit_beside_its_twin(name, keywords):
    threads = keywords.get("threads")
    alone = quondel.Run(quondel.Scenario.preset(name), threads=threads)
    twinned = quondel.Run(quondel.Scenario.preset(name), **keywords)
    alone.step(300)
    twinned.step(300)
    assert bits(twinned.positions) == bits(alone.positions)
    assert bits(twinned.speeds) == bits(alone.speeds)
    assert (twinned.picture() == alone.picture()).all()
    assert alone.measures["chaos"] is None
    chaos = twinned.measures["chaos"]
    assert set(chaos) == {"exponent", "renormalisations", "d0", "every", "end"}
    if name == "System1":
        assert chaos["end"] == "faulted at step 1: Floating point overflow"
        assert chaos["exponent"] is None and chaos["renormalisations"] == 0
    else:
        assert chaos["end"] is None
        assert chaos["renormalisations"] == 300 // chaos["every"]
        assert isinstance(chaos["exponent"], numpy.longdouble) and numpy.isfinite(chaos["exponent"])


def test_steps_in_pieces_give_the_exponent_of_one_go():
    whole = quondel.Run(quondel.Scenario.preset("System7"), chaos=True)
    whole.step(1000)
    pieces = quondel.Run(quondel.Scenario.preset("System7"), chaos=True)
    for n in (3, 397, 600):
        pieces.step(n)
    assert bits(pieces.measures["chaos"]["exponent"]) == bits(whole.measures["chaos"]["exponent"])


@pytest.mark.parametrize("name, limit, stops", [("System3", 0.35, True), ("System1", 0.35, False)])
def test_stop_chaos_ends_a_chaotic_run_as_quondel_run_does(quondel_run, name, limit, stops):
    run = quondel.Run(quondel.Scenario.preset(name), chaos=True)
    run.step(20000, stop_chaos=limit)
    measures = run.measures
    quondel_run(name, "--steps", 20000, "--chaos", "--stop-chaos", limit, "--summary", "s.csv")
    with open(quondel_run.path("s.csv"), newline="") as f:
        row = next(csv.DictReader(f))
    assert quondel._quondel._shortest_text(measures["chaos"]["exponent"]) == row["chaos_exponent"]
    assert str(measures["chaos"]["renormalisations"]) == row["chaos_renormalisations"]
    assert measures["steps"] == int(row["steps_made"])
    if stops:
        stop = measures["stop"]
        assert measures["end"] == "stopped" and stop["condition"] == "chaos"
        assert stop["taon"] is None and stop["other"] is None
        assert stop["step"] == int(row["end_step"]) and bits(stop["distance"]) == bits(measures["chaos"]["exponent"])
        assert stop["text"].startswith(f"stopped at step {stop['step']}: the chaos indicator's exponent ")
    else:
        assert measures["end"] == "completed" and measures["stop"] is None


def test_run_family_gives_quondel_runs_chaos_columns(quondel_run):
    rows = quondel.run_family("System7", 400, vary={"A3": [1, 2]}, chaos=True, chaos_every=7, jobs=1)
    quondel_run("System7", "--steps", 400, "--vary", "A3=1,2", "--chaos", "--chaos-every", 7, "--summary", "s.csv")
    with open(quondel_run.path("s.csv"), newline="") as f:
        table = list(csv.DictReader(f))
    for mine, theirs in zip(rows, table):
        assert mine["chaos"] == theirs["chaos"] == "default"
        assert mine["chaos_every"] == int(theirs["chaos_every"]) == 7
        assert mine["chaos_renormalisations"] == int(theirs["chaos_renormalisations"]) == 57
        for key in ("chaos_d0", "chaos_exponent"):
            assert quondel._quondel._shortest_text(mine[key]) == theirs[key], key
        assert mine["chaos_end"] is None
    plain = quondel.run_family("System7", 10, jobs=1)[0]
    assert all(plain[k] is None for k in ("chaos", "chaos_every", "stop_chaos", "chaos_exponent", "chaos_end"))


@pytest.mark.parametrize("made, asked", [
    (dict(), dict(chaos=True)),
    (dict(chaos_every=7, threads=2), dict(chaos=1e-7, chaos_every=7)),
    (dict(), dict(chaos="2.5e-8")),
])
def test_step_with_chaos_starts_the_twin_as_a_run_made_with_it(made, asked):
    threads = made.get("threads")
    started = quondel.Run(quondel.Scenario.preset("System7"), threads=threads)
    started.step(500, **asked)
    ready = quondel.Run(quondel.Scenario.preset("System7"), threads=threads,
                        chaos=asked["chaos"], chaos_every=made.get("chaos_every"))
    ready.step(500)
    mine, theirs = started.measures["chaos"], ready.measures["chaos"]
    assert mine["renormalisations"] == theirs["renormalisations"] == 500 // theirs["every"]
    assert bits(mine["exponent"]) == bits(theirs["exponent"]) and bits(mine["d0"]) == bits(theirs["d0"])
    assert bits(started.positions) == bits(ready.positions)


def test_step_with_chaos_later_measures_from_that_step_and_keeps_its_twin():
    run = quondel.Run(quondel.Scenario.preset("System7"))
    run.step(300)
    assert run.measures["chaos"] is None
    state = run.scenario()
    run.step(400, chaos=True)
    # The twin started at step 300: as a run made with chaos from the state there.
    fresh = quondel.Run(state, chaos=True)
    fresh.step(400)
    assert run.measures["chaos"]["renormalisations"] == fresh.measures["chaos"]["renormalisations"] == 40
    assert bits(run.measures["chaos"]["exponent"]) == bits(fresh.measures["chaos"]["exponent"])
    d0 = run.measures["chaos"]["d0"]
    # True, None, False and the twin's own d0 go on with the twin; stop_chaos now needs no chaos.
    for keywords in (dict(chaos=True), dict(), dict(chaos=False), dict(chaos=None), dict(chaos=d0, chaos_every=10),
                     dict(stop_chaos=1e9)):
        run.step(100, **keywords)
        fresh.step(100)
        assert bits(run.measures["chaos"]["exponent"]) == bits(fresh.measures["chaos"]["exponent"]), keywords
    assert run.measures["chaos"]["renormalisations"] == 100


def test_a_twin_that_ended_is_not_started_again():
    run = quondel.Run(quondel.Scenario.preset("System1"), chaos="1e1000")
    run.step(5)
    run.step(5, chaos=True)
    assert run.measures["chaos"]["end"] == "faulted at step 1: Floating point overflow"


@pytest.mark.parametrize("made", [dict(chaos=True), dict(chaos=False)])
def test_a_run_with_its_twin_does_not_pickle(made):
    run = quondel.Run(quondel.Scenario.preset("System1"), **made)
    run.step(1, chaos=True)
    with pytest.raises(TypeError, match="with chaos cannot be pickled"):
        pickle.dumps(run)


def system1(**keywords):
    return quondel.Run(quondel.Scenario.preset("System1"), **keywords)


REFUSED = [
    (lambda: system1(chaos=0), ValueError, "chaos must be True or a positive finite number (d0), not 0"),
    (lambda: system1(chaos=-1e-9), ValueError, "chaos must be True or a positive finite number (d0), not -1e-09"),
    (lambda: system1(chaos=float("inf")), ValueError, "chaos must be True or a positive finite number (d0), not inf"),
    (lambda: system1(chaos="on"), ValueError, "chaos must be True or a positive finite number (d0), not 'on'"),
    (lambda: system1(chaos=[1]), TypeError, "chaos must be"),
    (lambda: system1(chaos=True, chaos_every=0), ValueError, "chaos_every must be from 1 to 9223372036854775807, not 0"),
    (lambda: system1(chaos=True, chaos_every=2.5), TypeError, "chaos_every must be a whole number"),
    (lambda: system1(chaos_every=5), ValueError, "chaos_every needs chaos=True (or chaos=d0)"),
    (lambda: system1(chaos=False, chaos_every=5), ValueError, "chaos_every needs chaos=True (or chaos=d0)"),
    (lambda: system1().step(10, stop_chaos=0.1), ValueError, "stop_chaos needs chaos=True (or chaos=d0)"),
    (lambda: system1(chaos=True).step(10, stop_chaos="high"), ValueError, "stop_chaos: 'high' is not a number"),
    (lambda: system1().step(1, chaos=0), ValueError, "chaos must be True or a positive finite number (d0), not 0"),
    (lambda: system1().step(1, chaos="far"), ValueError,
     "chaos must be True or a positive finite number (d0), not 'far'"),
    (lambda: system1().step(1, chaos=(1,)), TypeError, "chaos must be"),
    (lambda: system1().step(1, chaos_every=5), ValueError, "chaos_every needs chaos=True (or chaos=d0)"),
    (lambda: system1().step(1, chaos=True, chaos_every=-1), ValueError,
     "chaos_every must be from 1 to 9223372036854775807, not -1"),
    (lambda: system1(chaos="1e-6").step(1, chaos="1e-7"), ValueError,
     "chaos: the run's chaos indicator already runs with d0 1e-6, not 1e-7"),
    (lambda: system1(chaos=1e-6).step(1, chaos="1e-6"), ValueError,  # a float's binary value is no decimal
     "chaos: the run's chaos indicator already runs with d0 9.999999999999999547e-7, not 1e-6"),
    (lambda: system1(chaos=True, chaos_every=4).step(1, chaos=True, chaos_every=5), ValueError,
     "chaos_every: the run's chaos indicator already runs every 4 steps, not 5"),
    (lambda: quondel.run_family("System1", 1, jobs=1, chaos=-2), ValueError,
     "chaos must be True or a positive finite number (d0), not -2"),
    (lambda: quondel.run_family("System1", 1, jobs=1, stop_chaos=0.1), ValueError,
     "stop_chaos needs chaos=True (or chaos=d0)"),
    (lambda: quondel.run_family("System1", 1, jobs=1, chaos=True, stop_chaos=float("nan")), ValueError,
     "stop_chaos: 'nan' is not a number"),
]


@pytest.mark.parametrize("act, kind, message", REFUSED)
def test_a_refused_chaos_keyword_is_named(act, kind, message):
    with pytest.raises(kind) as raised:
        act()
    assert message in str(raised.value) and "--" not in str(raised.value)
