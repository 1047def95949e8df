"""The program's errors as Python's exceptions, each with the program's message."""

import errno
import os

import numpy
import pytest

import quondel
from conftest import same_bits


def record_with(**values):
    """The bytes of System1's record with some values of taon 1 replaced."""
    sc = quondel.Scenario.preset("System1")
    data = bytearray(sc.to_bytes())
    blocks = {"A": 0, "x": 4}
    for name, value in values.items():
        at = blocks[name] * 70
        data[at:at + 10] = numpy.array([value], dtype=numpy.longdouble).view(numpy.uint8)[:10].tobytes()
    return bytes(data)


@pytest.fixture
def files(tmp_path):
    (tmp_path / "short.elec").write_bytes(b"\0" * 100)
    (tmp_path / "folder.elec").mkdir()
    (tmp_path / "plain").write_bytes(b"")
    return tmp_path


def system1():
    return quondel.Scenario.preset("System1")


# What is done, the exception, its errno (None: the check is not for one) and its message.
CASES = [
    ("open a missing file", lambda d: quondel.Scenario.open(d / "none.elec"),
     FileNotFoundError, errno.ENOENT, "File not found"),
    ("open a folder", lambda d: quondel.Scenario.open(d / "folder.elec"),
     IsADirectoryError, errno.EISDIR, "File access denied"),
    ("open below a file", lambda d: quondel.Scenario.open(d / "plain" / "x.elec"),
     NotADirectoryError, errno.ENOTDIR, "Invalid filename"),
    ("open a short file", lambda d: quondel.Scenario.open(d / "short.elec"),
     OSError, None, "Read beyond end of file"),
    ("save into a missing folder", lambda d: system1().save(d / "no" / "x.elec"),
     OSError, errno.EINVAL, "Invalid filename"),
    ("save where no one may write", lambda d: system1().save("/sys/kernel/x.elec"),
     PermissionError, errno.EACCES, "File access denied"),
    ("a time step that is no number", lambda d: quondel.Run(system1(), time_step="1,5"),
     ValueError, None, "time_step: '1,5' is not a valid floating point value"),
    ("a time step set to a text", lambda d: setattr(system1(), "time_step", "0.5x"),
     ValueError, None, "time_step: '0.5x' is not a valid floating point value"),
    ("a scenario whose A is no number", lambda d: quondel.Scenario.from_bytes(record_with(A=numpy.nan)),
     ValueError, None, "'NAN' is not a valid floating point value"),
    ("a position that cannot be drawn", lambda d: quondel.Scenario.from_bytes(record_with(x=numpy.inf)),
     quondel.FaultError, None, "Invalid floating point operation"),
    ("a run that overflows", lambda d: quondel.Run(system1(), time_step="1e200").step(10),
     quondel.FaultError, None, "Floating point overflow"),
    ("a stop that is no distance", lambda d: quondel.Run(system1()).step(1, stop_closer=-1),
     ValueError, None, "stop_closer must be a positive finite number, not -1"),
    ("a family of an unknown field", lambda d: quondel.run_family("System1", 10, vary=["Q3=1,2"]),
     ValueError, None, "Q3"),
]


@pytest.mark.parametrize("what, act, kind, code, message", CASES, ids=[c[0] for c in CASES])
def test_errors_raise_their_exception_with_the_programs_message(files, what, act, kind, code, message):
    with pytest.raises(kind) as raised:
        act(files)
    error = raised.value
    if isinstance(error, OSError):
        assert type(error) is kind and error.errno == code
        if code:
            assert error.strerror == message and error.filename is not None
        else:
            assert str(error) == message
    elif isinstance(error, quondel.FaultError):
        assert error.message == message
    else:
        assert message in str(error)


def test_a_fault_leaves_the_state_of_the_last_complete_step():
    run = quondel.Run(system1(), time_step="1e200")
    with pytest.raises(quondel.FaultError) as raised:
        run.step(10, every=1)
    assert (raised.value.step, str(raised.value)) == (2, "step 2: Floating point overflow")
    assert isinstance(raised.value, FloatingPointError)
    assert raised.value.trace.step.tolist() == [1]
    one = quondel.Run(system1(), time_step="1e200")
    one.step(1)
    assert run.steps_done == 1
    assert same_bits(run.positions, one.positions) and same_bits(run.speeds, one.speeds)
    assert run.scenario().to_bytes() == one.scenario().to_bytes()
    assert run.measures["fault"] == {"message": "Floating point overflow", "step": 2}


# A wrong type is a TypeError, a wrong value a ValueError, each naming the argument.
WRONG = [
    (lambda: quondel.Run(system1(), brake="1"), TypeError, "brake must be a whole number, not str"),
    (lambda: quondel.Run(system1(), brake=9), ValueError, "brake must be from 1 to 5, not 9"),
    (lambda: quondel.Run(system1(), scale=True), TypeError, "scale must be a whole number, not bool"),
    (lambda: quondel.Run(system1(), law="X"), ValueError, "law: 'X' is not E, PE, PES or PESE"),
    (lambda: quondel.Run(system1(), structure="System10"), ValueError, "structure: 'System10'"),
    (lambda: quondel.Run(system1(), structure=7), TypeError, "structure must be"),
    (lambda: quondel.Run(system1(), threads=0), ValueError, "threads must be from 1 to 64"),
    (lambda: quondel.Run(system1(), lawx="PES"), TypeError, "lawx"),
    (lambda: quondel.Run("System1"), TypeError, "Run"),
    (lambda: quondel.Run(system1()).step(1.5), TypeError, "n must be a whole number, not float"),
    (lambda: quondel.Run(system1()).step(-1), ValueError, "n must be from 0"),
    (lambda: quondel.Run(system1()).step(5, every=0), ValueError, "every must be from 1"),
    (lambda: quondel.Run(system1()).step(5, stop_outside="edge"), ValueError, "stop_outside"),
    (lambda: quondel.Scenario.preset("TableOfData"), ValueError, "no preset"),
    (lambda: quondel.Scenario.preset(7), TypeError, "preset must be"),
    (lambda: quondel.Scenario.open(3), TypeError, "int"),
]


@pytest.mark.parametrize("act, kind, message", WRONG)
def test_wrong_types_and_values_name_the_argument(act, kind, message):
    with pytest.raises(kind, match=message.replace("(", r"\(")):
        act()
