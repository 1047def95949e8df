"""Families: the same rows on one core, on all cores, on a Dask cluster, and from quondel-run."""

import csv

import numpy
import pytest

import quondel
from conftest import quondel_run_has

# A small family that meets every ending: runs that complete and runs that stop.
FAMILY = dict(vary={"A3": "0:2.5:3", "X1": [-12, "-11.5"]}, set={"D1": "24"}, stop_closer="0.4")
STEPS = 1500


def comparable(row):
    """A row without its wall-clock figures, each longdouble as its bits."""
    out = {}
    for key, value in row.items():
        if key.startswith("wall_"):
            continue
        if isinstance(value, numpy.longdouble):
            value = ("longdouble", numpy.array([value]).view(numpy.uint8)[:10].tobytes())
        out[key] = value
    return out


@pytest.fixture(scope="module")
def local_rows():
    return quondel.run_family(["System7", "System1"], STEPS, **FAMILY, jobs=1)


def test_a_family_is_the_grid_of_its_values_in_order(local_rows):
    assert [r["name"] for r in local_rows[:6]] == [
        "System7 A3=0 X1=-12", "System7 A3=0 X1=-11.5", "System7 A3=1.25 X1=-12",
        "System7 A3=1.25 X1=-11.5", "System7 A3=2.5 X1=-12", "System7 A3=2.5 X1=-11.5"]
    assert len(local_rows) == 12 and [r["index"] for r in local_rows] == list(range(1, 13))
    assert {r["end"] for r in local_rows} == {"completed", "stopped"}
    first = local_rows[0]
    assert isinstance(first["A3"], numpy.longdouble) and first["D1"] == 24
    assert first["steps"] == STEPS and isinstance(first["wall_seconds"], float)
    assert "seconds" not in first and first["version"] == quondel.__version__


def test_the_rows_are_those_of_single_runs(local_rows):
    row = local_rows[3]
    sc = quondel.Scenario.preset("System7")
    sc.A[2], sc.x[0], sc.D[0] = numpy.longdouble("1.25"), numpy.longdouble("-11.5"), 24
    run = quondel.Run(sc)
    run.step(STEPS, stop_closer="0.4")
    assert row["steps_made"] == run.steps_done
    assert row["final_x1"] == run.positions[0, 0] and row["final_speed_y7"] == run.speeds[6, 1]
    m = run.measures
    assert (row["farthest"], row["farthest_taon"]) == (m["farthest"]["distance"], m["farthest"]["taon"])
    assert (row["closest_taon"], row["closest_other"]) == (m["closest"]["taon"], m["closest"]["other"])


# A single number in vary is the family of that one value, as --vary NAME=VALUE is.
@pytest.mark.parametrize("vary", [{"A3": 1.25}, {"A3": numpy.longdouble("1.25")}, {"A3": [1.25]}])
def test_a_single_value_varies_as_its_one_value_family(vary):
    rows = quondel.run_family("System7", 50, vary=vary, jobs=1)
    alone = quondel.run_family("System7", 50, vary=["A3=1.25"], jobs=1)
    assert [r["name"] for r in rows] == ["System7 A3=1.25"]
    assert [comparable(r) for r in rows] == [comparable(r) for r in alone]


# The same words give the same runs through both front doors: a float is the decimal
# that repr prints, a numpy.longdouble and a text are taken as they are.
@pytest.mark.parametrize("value, name, x1", [
    (0.1, "X1=0.1", numpy.longdouble("0.1")),
    ("0.1", "X1=0.1", numpy.longdouble("0.1")),
    (numpy.float64(0.1), "X1=0.1", numpy.longdouble("0.1")),
    (numpy.longdouble(0.1), "X1=" + quondel._quondel._shortest_text(numpy.longdouble(0.1)), numpy.longdouble(0.1)),
    (1e245, "X1=1e245", numpy.longdouble("1e245")),
])
def test_a_float_is_the_decimal_that_repr_prints(value, name, x1):
    for rows in (quondel.run_family("System1", 0, vary={"X1": [value]}, jobs=1),
                 quondel.run_family("System1", 0, set={"X1": value}, jobs=1)):
        assert rows[0]["X1"] == x1 and rows[0]["final_x1"] == x1
    assert rows[0]["name"] == "System1"
    assert quondel.run_family("System1", 0, vary={"X1": [value]}, jobs=1)[0]["name"] == "System1 " + name


def test_the_names_and_rows_show_the_a_that_acts():
    # An A acts through its box's 15-digit text.
    rows = quondel.run_family("System7", 0, set={"A1": "0.055555555555555555555"},
                              vary={"A3": [0.1, 0.2], "X1": "-0:0:2"}, jobs=1)
    assert [r["name"] for r in rows] == ["System7 A3=0.1 X1=-0", "System7 A3=0.1 X1=0",
                                         "System7 A3=0.2 X1=-0", "System7 A3=0.2 X1=0"]
    assert {r["A1"] for r in rows} == {numpy.longdouble("0.0555555555555556")}
    assert [r["A3"] for r in rows] == [numpy.longdouble(t) for t in ("0.1", "0.1", "0.2", "0.2")]
    assert [numpy.signbit(r["X1"]) for r in rows] == [True, False, True, False]
    with pytest.warns(UserWarning, match=r"vary\['A3'\]: 0.1 and 0.1000000000000001 both act as 0.1 \(an A acts"):
        rows = quondel.run_family("System7", 0, vary={"A3": ["0.1", "0.1000000000000001"]}, jobs=1)
    assert [r["name"] for r in rows] == ["System7 A3=0.1"] * 2


def test_a_scenario_word_means_what_it_means_to_quondel_run(tmp_path, monkeypatch):
    # A file named like no preset, System10 included, is a file; a preset's name is the preset.
    monkeypatch.chdir(tmp_path)
    quondel.Scenario.preset("System7").save("System10")
    quondel.Scenario.preset("System7").save("start")
    for word in ("System10", "start"):
        rows = quondel.run_family(word, 20, jobs=1)
        assert [r["scenario"] for r in rows] == [word] and rows[0]["structure"] == "TableOfData"
        opened = quondel.run_family(quondel.Scenario.open(word), 20, jobs=1)
        assert comparable(rows[0]) == comparable(opened[0])
    preset = quondel.run_family("System7", 20, jobs=1)
    assert preset[0]["structure"] == "System7"
    with pytest.raises(FileNotFoundError):
        quondel.run_family("System11", 20, jobs=1)


# Each refused setting is worded as its keyword, never as an option of quondel-run.
KEYWORD_ERRORS = [
    (dict(vary={"A9": "0:1:5"}), "vary['A9']: the field 'A9' is not one of A1..A7, B1..B7, C1..C7"),
    (dict(vary=["A9=0:1:5"]), "vary['A9']: the field 'A9' is not one of A1..A7"),
    (dict(set={"A1": 1}, vary={"A1": [1, 2]}), "vary['A1']: A1 is already given by set"),
    (dict(vary={"A1": "0:1:1"}), "vary['A1']: COUNT '1' is not a whole number from 2 to 1000000"),
    (dict(vary={"A1": "0:1"}), "vary['A1']: '0:1' is not FROM:TO:COUNT"),
    (dict(set=["D1"]), "set: 'D1' is not NAME=VALUE"),
    (dict(set={"D1": "2 "}), "set['D1']: '2 ' is not a number"),
    (dict(brake=6), "brake must be from 1 to 5, not 6"),
    (dict(threads=0), "threads must be from 1 to 64, not 0"),
    (dict(structure="System10"), "structure: 'System10' is not TableOfData or System1 to System9"),
    (dict(law="pes"), "law: 'pes' is not E, PE, PES or PESE"),
    (dict(time_step=" 0.001"), "time_step: ' 0.001' is not a valid floating point value"),
    (dict(stop_outside="fields"), "stop_outside must be \"field\" or a positive finite number, not 'fields'"),
    (dict(stop_apart=numpy.longdouble("-1")), "stop_apart must be a positive finite number, or a text of one followed by x (\"1.5x\"), not"),
]


@pytest.mark.parametrize("keywords, message", KEYWORD_ERRORS)
def test_a_refused_setting_names_its_keyword(keywords, message):
    with pytest.raises(ValueError) as raised:
        quondel.run_family("System7", 1, jobs=1, **keywords)
    assert message in str(raised.value) and "--" not in str(raised.value)


def test_all_local_cores_give_the_rows_of_one(local_rows):
    rows = quondel.run_family(["System7", "System1"], STEPS, **FAMILY, jobs=4)
    assert [comparable(r) for r in rows] == [comparable(r) for r in local_rows]


def test_a_local_dask_cluster_of_four_processes_gives_the_same_rows(local_rows):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None,
                                  silence_logs=50) as cluster, distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 4
        rows = quondel.run_family(["System7", "System1"], STEPS, **FAMILY, client=client)
    assert [comparable(r) for r in rows] == [comparable(r) for r in local_rows]


def test_the_rows_are_quondel_runs_summary(quondel_run, local_rows):
    if not quondel_run_has("--summary"):
        pytest.skip("this quondel-run has no --summary")
    quondel_run("System7", "System1", "--steps", STEPS, "--vary", "A3=0:2.5:3", "--vary", "X1=-12,-11.5",
                "--set", "D1=24", "--stop-closer", "0.4", "--summary", "s.csv")
    with open(quondel_run.path("s.csv"), newline="") as f:
        table = list(csv.DictReader(f))
    assert len(table) == len(local_rows)
    for mine, theirs in zip(local_rows, table):
        for key, text in theirs.items():
            if key in ("wall_seconds", "wall_steps_per_second"):
                assert key in mine
                continue
            value = mine[key]
            if value is None:
                assert text == "", key
            elif isinstance(value, numpy.longdouble):
                assert quondel._quondel._shortest_text(value) == text, key
            else:
                assert str(value) == text, key
