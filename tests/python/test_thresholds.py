"""Thresholds of the start and pairs: the keywords, their refusals, and the same stops and summary as quondel-run."""

import csv

import numpy
import pytest

import quondel
from conftest import quondel_run_has


def stop_of(scenario, steps, **stops):
    run = quondel.Run(quondel.Scenario.preset(scenario))
    run.step(steps, **stops)
    return run.measures["stop"]


def test_a_factor_of_the_start_stops_a_run_as_quondel_run_stops_it(quondel_run):
    if not quondel_run_has("--stop-pair"):
        pytest.skip("this quondel-run has no --stop-pair")
    cases = [
        (dict(stop_apart="1.01x"), ["--stop-apart", "1.01x"], "apart"),
        (dict(stop_pair=(1, 4, "1x")), ["--stop-pair", "1,4=1x"], "pair"),
        (dict(stop_pair=[(2, 7, 10), (2, 1, "1.1x")]), ["--stop-pair", "2,7=10", "--stop-pair", "2,1=1.1x"],
         "pair"),
    ]
    for keywords, options, condition in cases:
        stop = stop_of("System7", 3000, **keywords)
        assert stop is not None and stop["condition"] == condition, keywords
        quondel_run("System7", "--steps", 3000, *options, "--summary", "s.csv")
        with open(quondel_run.path("s.csv"), newline="") as f:
            row = next(csv.DictReader(f))
        assert (row["stop"], int(row["end_step"]), int(row["end_taon"])) == (condition, stop["step"], stop["taon"])
        assert quondel._quondel._shortest_text(stop["distance"]) == row["end_distance"]
        assert "at the start" in stop["text"] or "of the start" in stop["text"], stop["text"]


def test_the_rows_record_the_thresholds_as_given_and_read_back(tmp_path):
    rows = quondel.run_family("System7", 200, stop_apart="1.50x", stop_pair=[(2, 7, "3x"), (1, 4, 40)],
                              stop_closer="0.01", jobs=1)
    assert (rows[0]["stop_apart"], rows[0]["stop_pair"]) == ("1.5x", "2,7=3x;1,4=40")
    assert rows[0]["stop_closer"] == numpy.longdouble("0.01")
    plain = quondel.run_family("System7", 200, stop_apart=30, jobs=1)
    assert plain[0]["stop_apart"] == 30 and isinstance(plain[0]["stop_apart"], numpy.longdouble)
    assert plain[0]["stop_pair"] is None


def test_read_summary_keeps_a_factor_as_its_text(quondel_run):
    if not quondel_run_has("--stop-pair"):
        pytest.skip("this quondel-run has no --stop-pair")
    quondel_run("System7", "--steps", 50, "--vary", "A3=0,1", "--stop-apart", "1.5x", "--stop-pair", "2,7=3x",
                "--summary", "s.csv")
    quondel_run("System7", "--steps", 50, "--vary", "A3=0,1", "--stop-apart", "30", "--summary", "a.json")
    relative = quondel.read_summary(quondel_run.path("s.csv"))
    absolute = quondel.read_summary(quondel_run.path("a.json"))
    rows = relative.to_dict("records") if hasattr(relative, "to_dict") else relative
    assert (rows[0]["stop_apart"], rows[0]["stop_pair"]) == ("1.5x", "2,7=3x")
    rows = absolute.to_dict("records") if hasattr(absolute, "to_dict") else absolute
    assert rows[0]["stop_apart"] == numpy.longdouble(30)


@pytest.mark.parametrize("act, kind, message", [
    (lambda: stop_of("System7", 1, stop_pair=(2, 2, 3)), ValueError,
     "stop_pair: '2,2=3' is not I,J=D or I,J=Dx with I and J two different taons from 1 to 7"),
    (lambda: stop_of("System7", 1, stop_pair=[(2, 7, 3), (7, 2, "1x")]), ValueError,
     "stop_pair: the pair '7,2' is already given"),
    (lambda: stop_of("System7", 1, stop_pair=(2, 7, "-3x")), ValueError,
     "stop_pair must be a positive finite number, or a text of one followed by x (\"1.5x\"), not '-3x'"),
    (lambda: stop_of("System3", 1, stop_pair=(1, 7, "3x")), ValueError,
     "stop_pair: the pair '1,7' is not of the moving taons: System3 moves taons 1 to 3"),
    (lambda: quondel.run_family(["System7", "System3"], 1, stop_pair=(1, 7, 3), jobs=1), ValueError,
     "stop_pair: the pair '1,7' is not of the moving taons: System3 moves taons 1 to 3"),
    (lambda: stop_of("System7", 1, stop_apart="1.5y"), ValueError,
     "stop_apart must be a positive finite number, or a text of one followed by x (\"1.5x\"), not '1.5y'"),
    (lambda: stop_of("System7", 1, stop_pair="2,7=3"), TypeError, "stop_pair must be a tuple (I, J, D) or a list"),
    (lambda: stop_of("System7", 1, stop_pair=[(2, 7)]), TypeError, "stop_pair[0] must be a tuple (I, J, D)"),
    (lambda: stop_of("System7", 1, stop_pair=(2, 7.0, 3)), TypeError, "stop_pair[1] must be a whole number"),
])
def test_a_refused_threshold_or_pair_names_its_keyword(act, kind, message):
    with pytest.raises(kind) as raised:
        act()
    assert message in str(raised.value) and "--" not in str(raised.value)


def test_a_pickled_run_keeps_the_start_of_the_run_it_continues():
    import pickle

    whole = quondel.Run(quondel.Scenario.preset("System7"))
    whole.step(300)
    copy = pickle.loads(pickle.dumps(whole))
    whole.step(3000, stop_pair=(1, 2, "1.01x"))
    copy.step(3000, stop_pair=(1, 2, "1.01x"))
    assert copy.measures["stop"] == whole.measures["stop"]
    assert whole.measures["stop"]["step"] == 623


def test_a_scenarios_table_is_the_text_of_show(quondel_run):
    if not quondel_run_has("--show"):
        pytest.skip("this quondel-run has no --show")
    shown = quondel_run("System7", "--show").stdout
    assert quondel.Scenario.preset("System7").table() == shown
    edited = quondel.Scenario.preset("System1")
    edited.x[0] = numpy.longdouble("1.2345678901234567891")
    line = [l for l in edited.table().splitlines() if l.startswith("X1 ")][0]
    assert line.split() == ["X1", "1.2345678901234567891", "1.23456789012346"]
