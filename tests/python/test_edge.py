"""find_edge: the edge of quondel-run's --find-edge, bit for bit, and its refusals."""

import csv

import numpy
import pytest

import quondel
from conftest import quondel_run_has

# Kicked down harder than about 61.6, taon 7 of System7 tears away within 300 steps.
EDGE = dict(steps=300, stop_apart="1.1x", threads=1)


def cell(value):
    """A row's value as the summary's text."""
    if value is None:
        return ""
    if isinstance(value, numpy.longdouble):
        return quondel._quondel._shortest_text(value)
    return str(value)


@pytest.mark.parametrize("jobs", [1, 4])
def test_the_edge_and_every_probe_are_quondel_runs(quondel_run, jobs):
    if not quondel_run_has("--find-edge"):
        pytest.skip("this quondel-run has no --find-edge")
    edge = quondel.find_edge("System7", "SpeedY7", -70, -60, **EDGE, jobs=jobs)
    done = quondel_run("System7", "--steps", 300, "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x",
                       "--threads", 1, "--jobs", jobs, "--summary", "s.csv")
    with open(quondel_run.path("s.csv"), newline="") as f:
        table = list(csv.DictReader(f))
    assert len(table) == len(edge["probes"]) and len(table) > 2
    for mine, theirs in zip(edge["probes"], table):
        for key, text in theirs.items():
            if not key.startswith("wall_"):
                assert cell(mine[key]) == text, key
    held, broke = edge["held"], edge["broke"]
    for side, label in ((held, "held"), (broke, "broke")):
        assert isinstance(side["value"], numpy.longdouble)
        assert side["row"] is edge["probes"][side["probe"] - 1] and side["row"]["SpeedY7"] == side["value"]
        assert f"{label}: SpeedY7={cell(side['value'])} (probe {side['probe']}): " in done.stdout
    assert numpy.nextafter(held["value"], broke["value"]) == broke["value"]
    assert (held["row"]["end"], broke["row"]["end"], broke["row"]["stop"]) == ("completed", "stopped", "apart")
    assert (held["ending"], broke["ending"]) == ("completed", "stopped (apart)")
    assert edge["closed"] == "neighbours" and edge["held_completed"]
    assert [row["index"] for row in edge["probes"]] == list(range(1, len(edge["probes"]) + 1))
    assert f"after {len(table)} probes in {edge['rounds']} rounds" in done.stdout


def test_a_tolerance_ends_it_sooner_with_the_change_between():
    edge = quondel.find_edge("System7", "SpeedY7", "-70", numpy.longdouble(-60), **EDGE, jobs=1,
                             tolerance=0.01)
    held, broke = edge["held"]["value"], edge["broke"]["value"]
    assert 0 < abs(broke - held) < 0.01 and edge["closed"] == "tolerance"
    assert edge["held"]["row"]["end"] == "completed" and edge["broke"]["row"]["end"] == "stopped"


@pytest.mark.parametrize("keywords, error, message", [
    (dict(field="SpeedY9"), ValueError, "field: the field 'SpeedY9' is not one of"),
    (dict(field=7), TypeError, "field must be a text"),
    (dict(low="x"), ValueError, "low: 'x' is not a number"),
    (dict(high="1e5000"), ValueError, "high: '1e5000' is beyond the range"),
    (dict(high=-70), ValueError, "low and high act as one value"),
    (dict(tolerance=0), ValueError, "tolerance must be a positive finite number"),
    (dict(tolerance="inf"), ValueError, "tolerance must be a positive finite number"),
    (dict(stop_apart=None), ValueError, "find_edge needs a stop condition"),
    (dict(set={"SpeedY7": 1}), ValueError, "field: SpeedY7 is already given by set"),
    (dict(stop_pair=(2, 9, 3)), ValueError, "stop_pair"),
    (dict(jobs=0), ValueError, "jobs must be 1 or more"),
    (dict(low=-60, high=0), ValueError, "low and high end alike (completed)"),
])
def test_a_bad_argument_is_refused_naming_it(keywords, error, message):
    arguments = dict(scenario="System7", field="SpeedY7", low=-70, high=-60, **EDGE, jobs=1)
    arguments.update(keywords)
    with pytest.raises(error) as raised:
        quondel.find_edge(**arguments)
    assert message in str(raised.value)
