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
     IsADirectoryError, errno.EISDIR, "is a folder, not a scenario file"),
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
    assert raised.value.trace.step.tolist() == [0, 1]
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
    (lambda: quondel.Run(system1()).step(5, stop_outside="fild"), ValueError,
     "stop_outside must be \"field\" or a positive finite number, not 'fild'"),
    (lambda: quondel.Run(system1()).step(5, stop_outside=-1), ValueError,
     "stop_outside must be \"field\" or a positive finite number, not -1"),
    (lambda: quondel.run_family("System1", 1, stop_outside="fild"), ValueError,
     "stop_outside must be \"field\" or a positive finite number, not 'fild'"),
    (lambda: quondel.Scenario.preset("TableOfData"), ValueError, "no preset"),
    (lambda: quondel.Scenario.preset(7), TypeError, "preset must be"),
    (lambda: quondel.Scenario.open(123), TypeError, "path must be a str, bytes or os.PathLike, not int"),
    (lambda: system1().save(None), TypeError, "path must be a str, bytes or os.PathLike, not NoneType"),
    (lambda: quondel.Run(system1()).save(7), TypeError, "path must be a str, bytes or os.PathLike, not int"),
    (lambda: quondel.run_family("System1", 1, jobs=0), ValueError, "jobs must be 1 or more, not 0"),
    (lambda: quondel.run_family("System1", 1, jobs=-1), ValueError, "jobs must be 1 or more, not -1"),
    (lambda: quondel.run_family("System1", 1, jobs="2"), TypeError, "jobs must be a whole number or None, not str"),
    (lambda: quondel.run_family("System1", 1, jobs=True), TypeError, "jobs must be a whole number or None, not bool"),
    (lambda: quondel.run_family("System1", 1, client="x"), TypeError,
     "client must be a dask.distributed.Client or None, not str"),
    (lambda: quondel.run_family("System1", 1, set=5), TypeError,
     "set must be a mapping of names to values, a text 'NAME=VALUE' or a list of them, not int"),
    (lambda: quondel.run_family("System1", 1, set=[5]), TypeError, "set[0] must be a text 'NAME=VALUE', not int"),
    (lambda: quondel.run_family("System1", 1, set={"D1": None}), TypeError,
     "set['D1'] must be a number or a text, not NoneType"),
    (lambda: quondel.run_family("System1", 1, set={1: 2}), TypeError, "the names of set must be texts"),
    (lambda: quondel.run_family("System1", 1, vary=5), TypeError,
     "vary must be a mapping of names to values, a text 'NAME=FROM:TO:COUNT' or a list of them, not int"),
    (lambda: quondel.run_family("System1", 1, vary={"A1": None}), TypeError,
     "vary['A1'] must be a number or a text, not NoneType"),
    (lambda: quondel.run_family("System1", 1, vary={"A1": True}), TypeError, "vary['A1'] must be a number, not bool"),
    (lambda: quondel.run_family("System1", 1, vary={"A1": [1, b"2"]}), TypeError,
     "vary['A1'][1] must be a number or a text, not bytes"),
    (lambda: quondel.run_family("System1", 1, vary={"A1": {"a": 1}}), TypeError,
     "vary['A1'] must be a number or a text, not dict"),
    (lambda: quondel.run_family(["System1", 5], 1), TypeError,
     "scenarios[1] must be a quondel.Scenario, a preset's name or a path, not int"),
    (lambda: quondel.run_family(5, 1), TypeError, "scenarios must be a quondel.Scenario, a preset's name, a path"),
    (lambda: quondel.run_family("System1", "5"), TypeError, "steps must be a whole number, not str"),
    # A number beyond the 80-bit range is no "not a number".
    (lambda: quondel.run_family("System1", 1, time_step="1e5000"), ValueError,
     "time_step: '1e5000' is beyond the range of the numbers (\u00b11.19e4932)"),
    (lambda: quondel.run_family("System1", 1, set={"X1": "-1e5000"}), ValueError,
     "set['X1']: '-1e5000' is beyond the range of the numbers (\u00b11.19e4932)"),
]


@pytest.mark.parametrize("act, kind, message", WRONG)
def test_wrong_types_and_values_name_the_argument(act, kind, message):
    with pytest.raises(kind) as raised:
        act()
    assert message in str(raised.value)


class Path:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


# A path with a NUL byte is a ValueError, as Python's own open has it: the file system would
# read the path only up to it, so that "ok.elec\0x" would open ok.elec.
NUL_PATHS = [
    ("open", lambda d: quondel.Scenario.open(str(d / "ok.elec") + "\0x")),
    ("open bytes", lambda d: quondel.Scenario.open(bytes(d / "ok.elec") + b"\0x")),
    ("open a PathLike", lambda d: quondel.Scenario.open(Path(str(d / "ok.elec") + "\0x"))),
    ("save", lambda d: system1().save(str(d / "nul.elec") + "\0.bak")),
    ("save a run", lambda d: quondel.Run(system1()).save(str(d / "nul.elec") + "\0.bak")),
    ("a family's scenario", lambda d: quondel.run_family(str(d / "ok.elec") + "\0x", 1)),
]


@pytest.mark.parametrize("what, act", NUL_PATHS, ids=[c[0] for c in NUL_PATHS])
def test_a_path_with_a_nul_byte_is_a_value_error(tmp_path, what, act):
    system1().save(tmp_path / "ok.elec")
    with pytest.raises(ValueError, match="path: embedded null byte"):
        act(tmp_path)
    assert [p.name for p in tmp_path.iterdir()] == ["ok.elec"]
