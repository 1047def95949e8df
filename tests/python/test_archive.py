"""The archive of a run from Python: the snapshots quondel-run and Run.step write, each one a
state that a run goes on from bit for bit as the run that never stopped."""

import os

import numpy
import pytest

import quondel
from conftest import read_trace

# scenario, keywords of the first run (the archive carries them), the same as options
CASES = [
    ("System7", {}, []),
    ("System3", {"brake": 3, "scale": 5}, ["--brake", "3", "--scale", "5"]),
    ("start-up", {"law": "PE", "time_step": "0.0004"}, ["--law", "PE", "--time-step", "0.0004"]),
]


def scenario_of(name):
    return quondel.Scenario.start_up() if name == "start-up" else quondel.Scenario.preset(name)


def whole_run(name, keywords, steps, every):
    run = quondel.Run(scenario_of(name), **keywords)
    return run, run.step(steps, every=every)


@pytest.mark.parametrize("name, keywords, options", CASES)
def test_a_run_from_a_snapshot_goes_on_as_the_run_that_never_stopped(tmp_path, name, keywords, options):
    whole, trace = whole_run(name, keywords, 1000, 50)
    path = tmp_path / "a.qarc"
    first = quondel.Run(scenario_of(name), **keywords)
    first.step(500, every=50, archive=path, archive_every=100)

    archive = quondel.Archive(path)
    assert len(archive) == 5
    assert [step for step, _ in archive] == [100, 200, 300, 400, 500]
    expected = {"structure": whole.structure, "brake": keywords.get("brake", 1), "scale": keywords.get("scale", 3)}
    assert {k: archive.settings[k] for k in expected} == expected
    assert archive.settings["time_step"] == whole.time_step
    for index in (-1, 4):
        goes_on = archive.run(index)
        assert goes_on.steps_done == 500
        rest = goes_on.step(500, every=50)
        assert numpy.array_equal(rest.step, trace.step[10:])
        for column in ("x", "y", "vx", "vy"):
            assert numpy.array_equal(getattr(rest, column), getattr(trace, column)[10:])
        assert goes_on.scenario().to_bytes() == whole.scenario().to_bytes()
    # A Run of a snapshot, no keyword given, takes the archive's settings.
    step, scenario = archive[-3]
    assert (step, scenario.step) == (300, 300)
    run = quondel.Run(scenario)
    run.step(700)
    assert run.scenario().to_bytes() == whole.scenario().to_bytes()


@pytest.mark.parametrize("name, keywords, options", CASES)
def test_quondel_run_and_python_read_and_write_one_archive(quondel_run, name, keywords, options):
    quondel_run(name, "--steps", 600, "--archive", "a.qarc", "--archive-every", 200, *options)
    whole, trace = whole_run(name, keywords, 1200, 100)
    archive = quondel.Archive(quondel_run.path("a.qarc"))
    assert [step for step, _ in archive] == [200, 400, 600]
    # Python appends after quondel-run's last snapshot, under the same settings.
    archive.run(-1).step(600, archive=quondel_run.path("a.qarc"), archive_every=200)
    quondel_run("a.qarc@1000", "--steps", 200, "--save", "s.elec", "--trace", "t.csv", "--every", 100)
    assert [step for step, _ in quondel.Archive(quondel_run.path("a.qarc"))] == [200, 400, 600, 800, 1000, 1200]
    assert quondel.Scenario.open(quondel_run.path("s.elec")).to_bytes() == whole.scenario().to_bytes()
    assert numpy.array_equal(read_trace(quondel_run.path("t.csv")).x, trace.x[10:])


def test_an_archive_of_other_settings_is_refused_before_any_step(tmp_path):
    path = tmp_path / "a.qarc"
    quondel.Run(quondel.Scenario.preset("System7")).step(200, archive=path, archive_every=100)
    before = path.read_bytes()
    run = quondel.Run(quondel.Scenario.preset("System7"), brake=2)
    with pytest.raises(ValueError, match="brake"):
        run.step(400, archive=path)
    assert run.steps_done == 0
    assert path.read_bytes() == before


def test_bad_input_raises_and_writes_nothing(tmp_path):
    path = tmp_path / "a.qarc"
    quondel.Run(quondel.Scenario.preset("System7")).step(200, archive=path, archive_every=100)
    (tmp_path / "text.qarc").write_bytes(b"no archive\n")
    other_version = bytearray(path.read_bytes())
    other_version[16] = 2
    (tmp_path / "v2.qarc").write_bytes(bytes(other_version))
    for name, error, match in [("text.qarc", ValueError, "not a Quondel archive"),
                               ("v2.qarc", ValueError, "version"),
                               ("missing.qarc", FileNotFoundError, "")]:
        with pytest.raises(error, match=match):
            quondel.Archive(tmp_path / name)
    archive = quondel.Archive(path)
    for index in (2, -3):
        with pytest.raises(IndexError):
            archive[index]
    with pytest.raises(TypeError):
        archive["last"]
    run = quondel.Run(quondel.Scenario.preset("System7"))
    with pytest.raises(ValueError, match="archive_every needs archive"):
        run.step(10, archive_every=5)
    for every in (0, -1):
        with pytest.raises(ValueError, match="archive_every"):
            run.step(10, archive=tmp_path / "b.qarc", archive_every=every)
    assert run.steps_done == 0
    assert not os.path.exists(tmp_path / "b.qarc")


def test_a_torn_last_snapshot_is_skipped_and_the_next_append_goes_on_after_the_last_whole_one(tmp_path):
    path = tmp_path / "a.qarc"
    run = quondel.Run(quondel.Scenario.preset("System7"))
    run.step(300, archive=path, archive_every=100)
    with open(path, "ab") as f:
        f.write(b"\x5a" * 100)
    assert len(quondel.Archive(path)) == 3
    assert quondel.Archive(path).skipped_bytes == 100
    run.step(100, archive=path)
    archive = quondel.Archive(path)
    assert ([step for step, _ in archive], archive.skipped_bytes) == ([100, 200, 300, 400], 0)


def test_a_snapshot_word_is_a_scenario_of_a_family_as_of_quondel_run(quondel_run):
    quondel_run("System7", "--steps", 400, "--archive", "a.qarc", "--archive-every", 200)
    quondel_run("a.qarc@200", "--steps", 100, "--summary", "s.csv")
    summary = quondel.read_summary(quondel_run.path("s.csv"))
    expected = summary if isinstance(summary, list) else summary.to_dict("records")
    rows = quondel.run_family([quondel_run.path("a.qarc") + "@200"], 100)
    assert [row["steps_made"] for row in rows] == [row["steps_made"] for row in expected] == [100]
    for column in ("structure", "end", "farthest_step", "closest_step", "spread_step"):
        assert [row[column] for row in rows] == [row[column] for row in expected]
    with pytest.raises(ValueError, match="no snapshot at step 300"):
        quondel.run_family([quondel_run.path("a.qarc") + "@300"], 100)
