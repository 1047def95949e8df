"""Scenarios: the presets' values as numpy.longdouble, edits through numpy, bytes, copies and pickles."""

import copy
import pickle

import numpy
import pytest

import quondel
from conftest import quondel_run_has, same_bits

ARRAYS = ["A", "B", "C", "D", "x", "y", "vx", "vy"]


def test_a_preset_holds_its_table_and_the_record_quondel_run_saves(quondel_run):
    sc = quondel.Scenario.preset("System7")
    assert sc.A.dtype == numpy.longdouble and sc.A.shape == (7,)
    assert same_bits(sc.A, [2] * 7)
    assert same_bits(sc.x[:3], numpy.array(["-12", "12", "-12.3"], dtype=numpy.longdouble))
    assert same_bits(sc.vy, [-2] * 7)
    assert isinstance(sc.time_step, numpy.longdouble) and sc.time_step == numpy.longdouble("0.0005")
    quondel_run("System7", "--steps", 0, "--save", "s.elec")
    with open(quondel_run.path("s.elec"), "rb") as f:
        assert sc.to_bytes() == f.read()
    assert (sc.name, sc.structure, sc.step) == ("System7", "System7", 0)
    assert repr(sc) == "<quondel.Scenario 'System7': System7, 7 moving taons>"
    assert repr(quondel.Scenario.preset("System1")) == "<quondel.Scenario 'System1': System1, 2 moving taons>"
    assert quondel.Scenario.start_up().structure == "TableOfData"


def test_every_80_bit_value_survives_the_arrays_and_the_bytes():
    sc = quondel.Scenario.start_up()
    huge = numpy.longdouble("1e4000")
    third = numpy.longdouble(1) / numpy.longdouble(3)
    sc.B[0] = huge
    sc.C[6] = third
    sc.time_step = "1.00000000000000000001e-3"
    back = quondel.Scenario.from_bytes(sc.to_bytes())
    assert back.B[0] == huge and numpy.isfinite(back.B[0])
    assert same_bits(back.C[6], third) and back.C[6] != numpy.float64(third)
    assert same_bits(back.time_step, numpy.longdouble("1.00000000000000000001e-3"))
    assert back == copy.copy(back) and back == pickle.loads(pickle.dumps(back))


def test_arrays_are_views_that_write_the_scenario():
    sc = quondel.Scenario.preset("System7")
    a = sc.A
    a[2] = 0.25
    assert sc.A[2] == numpy.longdouble("0.25")
    sc.vx = numpy.arange(7)
    assert same_bits(sc.vx, numpy.arange(7))
    with pytest.raises(ValueError, match="7 values"):
        sc.x = [1, 2, 3]
    with pytest.raises(TypeError, match="time_step"):
        sc.time_step = [1]


def test_equality_is_bit_for_bit_and_copies_are_independent():
    a = quondel.Scenario.preset("System4")
    b = copy.deepcopy(a)
    assert a == b and a is not b
    b.D[6] = numpy.nextafter(b.D[6], numpy.longdouble(10))
    assert a != b
    b.D[6] = a.D[6]
    assert a == b
    # The same bytes under another structure runs another way.
    assert quondel.Scenario.from_bytes(a.to_bytes()) != a
    assert quondel.Scenario.from_bytes(a.to_bytes()).to_bytes() == a.to_bytes()
    with pytest.raises(TypeError):
        hash(a)


def test_from_bytes_takes_a_files_first_record():
    sc = quondel.Scenario.preset("System2")
    data = sc.to_bytes()
    assert len(data) == 576
    assert quondel.Scenario.from_bytes(data + b"\xff" * 100).to_bytes() == data
    with pytest.raises(ValueError, match="576 bytes or more, not 575"):
        quondel.Scenario.from_bytes(data[:575])


def test_save_and_open_are_the_programs_file(tmp_path):
    sc = quondel.Scenario.preset("System6")
    sc.A[0] = numpy.longdouble("2.00000000000000000001")
    sc.save(tmp_path / "six.elec")
    back = quondel.Scenario.open(tmp_path / "six.elec")
    assert back.name == "six" and back.to_bytes() == sc.to_bytes()
    # A run of the edited preset moves the preset's taons; the file's moves the table of data.
    assert quondel.Run(sc).structure == "System6" and quondel.Run(back).structure == "TableOfData"


@pytest.mark.parametrize("edits, options", [
    ({"A": (2, "0.25")}, ["A3=0.25"]),
    ({"x": (0, "-12.5"), "vy": (6, "-1.75")}, ["X1=-12.5", "SpeedY7=-1.75"]),
    ({"D": (1, "24.999999999999999999")}, ["D2=24.999999999999999999"]),
])
def test_a_scenario_edited_from_numpy_runs_as_quondel_run_set(quondel_run, edits, options):
    if not quondel_run_has("--set"):
        pytest.skip("this quondel-run has no --set")
    sc = quondel.Scenario.preset("System7")
    for array, (index, text) in edits.items():
        getattr(sc, array)[index] = numpy.longdouble(text)
    run = quondel.Run(sc)
    run.step(500)
    set_options = [word for option in options for word in ("--set", option)]
    quondel_run("System7", "--steps", 500, "--save", "s.elec", *set_options)
    with open(quondel_run.path("s.elec"), "rb") as f:
        assert run.scenario().to_bytes() == f.read()
