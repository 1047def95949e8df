"""Summaries read back exactly (with pandas and without), and the grid of a stability map."""

import re
import sys

import numpy
import pytest

import quondel
from conftest import quondel_run_has
from test_family import comparable

# A family that meets every ending of System7 in a few steps: completed, and stopped closer.
FAMILY = dict(vary={"A3": "0:2.5:3", "X1": [-12, "-11.5"]}, set={"D1": "24"}, stop_closer="0.4")
STEPS = 1500
ARGUMENTS = ["System7", "--steps", STEPS, "--vary", "A3=0:2.5:3", "--vary", "X1=-12,-11.5", "--set", "D1=24",
             "--stop-closer", "0.4"]


@pytest.fixture(scope="module")
def rows():
    return quondel.run_family("System7", STEPS, **FAMILY, jobs=1)


@pytest.fixture
def summaries(quondel_run):
    if not quondel_run_has("--map"):
        pytest.skip("this quondel-run draws no map")
    quondel_run(*ARGUMENTS, "--summary", "s.csv")
    quondel_run(*ARGUMENTS, "--summary", "s.json")
    return quondel_run


@pytest.fixture(params=["pandas", "no pandas"])
def pandas_or_not(request, monkeypatch):
    if request.param == "pandas":
        pytest.importorskip("pandas")
    else:
        monkeypatch.setitem(sys.modules, "pandas", None)
    return request.param


def as_dicts(table):
    """The rows of a DataFrame as run_family's dicts: pandas.NA as None, numpy's ints as int."""
    if isinstance(table, list):
        return table
    import pandas

    def plain(v):
        if v is pandas.NA:
            return None
        return int(v) if isinstance(v, numpy.integer) else v
    return [{c: plain(v) for c, v in zip(table.columns, row)} for row in table.itertuples(index=False, name=None)]


@pytest.mark.parametrize("name", ["s.csv", "s.json"])
def test_a_summary_reads_back_as_the_rows_of_run_family_bit_for_bit(summaries, rows, name, pandas_or_not):
    table = quondel.read_summary(summaries.path(name))
    if pandas_or_not == "pandas":
        assert table["A3"].dtype == object and table["closest"].dtype == object
        assert table["index"].dtype == numpy.int64 and str(table["end_taon"].dtype) == "Int64"
    read = as_dicts(table)
    assert [comparable(r) for r in read] == [comparable(r) for r in rows]
    first = read[0]
    assert type(first["A3"]) is numpy.longdouble and type(first["steps_made"]) in (int, numpy.int64)
    assert first["stop_outside"] is None and isinstance(first["wall_seconds"], float)


@pytest.mark.parametrize("name", ["s.csv", "s.json"])
def test_a_summary_written_before_family_runs_reads_back_without_it(summaries, rows, tmp_path, name):
    text = open(summaries.path(name), encoding="utf-8").read()
    if name.endswith(".json"):
        old = re.sub(r'"family_runs": [0-9]+, "family_key": "[0-9a-f]{16}", ', "", text)
    else:
        old = re.sub(r"^([^,\n]*,[^,\n]*),[^,\n]*,[^,\n]*,", r"\1,", text, flags=re.M)
    assert old != text and "family_runs" not in old and "family_key" not in old
    (tmp_path / name).write_text(old, encoding="utf-8")
    read = as_dicts(quondel.read_summary(tmp_path / name))
    assert all(r["family_runs"] == len(rows) for r in rows)
    assert len({r["family_key"] for r in rows}) == 1
    assert [comparable(r) for r in read] == [
        comparable({k: v for k, v in r.items() if k not in ("family_runs", "family_key")}) for r in rows]


@pytest.mark.parametrize("text, message", [
    (b"x,y\n1,2\n", "not the columns of a summary"),
    (b"", "an empty file"),
    (b"[]\n", "an empty table"),
])
def test_a_file_that_is_no_summary_is_a_value_error(tmp_path, text, message):
    path = tmp_path / ("t.json" if text.startswith(b"[") else "t.csv")
    path.write_bytes(text)
    with pytest.raises(ValueError, match=message):
        quondel.read_summary(path)
    with pytest.raises(OSError):
        quondel.read_summary(tmp_path / "missing.csv")


def test_a_summary_with_a_bad_number_names_its_column(summaries, tmp_path):
    text = open(summaries.path("s.csv")).read().replace(",24,", ",2x4,", 1)
    (tmp_path / "bad.csv").write_text(text)
    with pytest.raises(ValueError, match="'2x4' in the column D1 is not a number"):
        quondel.read_summary(tmp_path / "bad.csv")


def test_the_map_holds_each_run_in_the_cell_of_its_values(rows):
    values, extent = quondel.map_of(rows, x="X1", y="A3", value="spread")
    assert values.shape == (3, 2) and values.dtype == numpy.longdouble
    a3 = [numpy.longdouble(0), numpy.longdouble("1.25"), numpy.longdouble("2.5")]
    x1 = [numpy.longdouble(-12), numpy.longdouble("-11.5")]
    for r in rows:
        assert values[a3.index(r["A3"]), x1.index(r["X1"])] == r["spread"]
    # Each cell centred on its values, the first value of A3 at the top.
    assert extent == (-12.25, -11.25, 3.125, -0.625)
    ends, _ = quondel.map_of(rows, x="X1", y="A3")
    for r in rows:
        name = quondel.MAP_ENDS[ends[a3.index(r["A3"]), x1.index(r["X1"])]]
        assert name == (r["end"] if r["stop"] is None else f'{r["end"]}: {r["stop"]}')
    assert set(ends.flat) <= {1, 3}


def test_the_map_is_the_same_from_run_family_and_from_the_summary(summaries, rows, pandas_or_not):
    for name in ("s.csv", "s.json"):
        table = quondel.read_summary(summaries.path(name))
        for value in ("end", "steps", "spread", "closest", "farthest"):
            mine, extent = quondel.map_of(rows, x="A3", y="X1", value=value)
            theirs, their_extent = quondel.map_of(table, x="A3", y="X1", value=value)
            assert numpy.array_equal(mine, theirs, equal_nan=value != "end") and extent == their_extent


def test_one_field_is_one_row_and_a_missing_run_is_nan(rows):
    kept = [r for r in rows if r["X1"] == -12 and r["index"] != 3]
    values, extent = quondel.map_of(kept, x="A3", value="closest")
    assert values.shape == (1, 2)
    assert extent == (-1.25, 3.75, 0.5, -0.5)
    kept = [r for r in rows if r["index"] != 4]
    values, _ = quondel.map_of(kept, x="X1", y="A3", value="closest")
    assert numpy.isnan(values[1, 1]) and not numpy.isnan(values[1, 0])


@pytest.mark.parametrize("arguments, error, message", [
    (dict(x="A3", y="X1", value="chaos"), ValueError, "without the chaos indicator"),
    (dict(x="A3", y="X1", value="heat"), ValueError, "'heat' is not end, steps"),
    (dict(x="A9", y="X1"), ValueError, "'A9' is not a field of its runs"),
    (dict(x="A3", y="A3"), ValueError, "'A3' is given as both fields of the map"),
    (dict(x="A3", y=3), TypeError, "x and y must be the names of fields"),
    (dict(x="A3", value=None), TypeError, "value must be a text"),
])
def test_a_map_that_cannot_be_made_says_why(rows, arguments, error, message):
    with pytest.raises(error, match=message):
        quondel.map_of(rows, **arguments)


def test_rows_of_two_scenarios_or_none_make_no_map():
    two = quondel.run_family(["System7", "System1"], 2, vary={"A3": [0, 1]}, jobs=1)
    with pytest.raises(ValueError, match="a map is of one scenario"):
        quondel.map_of(two, x="A3")
    with pytest.raises(ValueError, match="no rows"):
        quondel.map_of([], x="A3")
    with pytest.raises(TypeError, match="a pandas.DataFrame or a list of dicts"):
        quondel.map_of([1, 2], x="A3")
