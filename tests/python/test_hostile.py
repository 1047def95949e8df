"""Hostile files, pickles and bare instances give exceptions only: nothing crashes the interpreter."""

import copy
import copyreg
import pickle

import numpy
import pytest

import quondel
import quondel._state
from conftest import same_bits

ARRAYS = ["A", "B", "C", "D", "x", "y", "vx", "vy"]

# Extended values that files may hold and the arithmetic must survive: special values,
# the ends of the range, and encodings no arithmetic makes (unnormals, pseudo-NaN,
# pseudo-infinity, pseudo-denormals).
SPECIAL = [
    bytes.fromhex(h) for h in [
        "0000000000000000ff7f", "0000000000000080ff7f", "000000000000c0ffff7f", "0100000000000080ff7f",
        "ffffffffffffffffe7ff", "ffffffffffffffff0000", "0000000000000080fe7f", "00000000000000000100",
        "0000000000000080ffff", "00000000000000400040", "01000000000000000000", "0000000000000080bfc0",
    ]
]


def hostile_records(count, seed=19):
    """count records: random bytes, and a preset's record with some values made special."""
    rng = numpy.random.default_rng(seed)
    base = bytearray(quondel.Scenario.preset("System7").to_bytes())
    for n in range(count):
        if n % 4 == 0:
            yield rng.integers(0, 256, size=576, dtype=numpy.uint8).tobytes()
            continue
        record = bytearray(base)
        for _ in range(int(rng.integers(1, 6))):
            at = int(rng.integers(0, 57)) * 10
            record[at:at + 10] = SPECIAL[int(rng.integers(0, len(SPECIAL)))]
        yield bytes(record)


def test_two_thousand_hostile_files_open_and_run_or_raise(tmp_path):
    outcomes = {}
    path = tmp_path / "hostile.elec"
    for record in hostile_records(2000):
        path.write_bytes(record)
        try:
            scenario = quondel.Scenario.open(path)
            run = quondel.Run(scenario, structure="System7", threads=1)
            run.step(3, every=1)
            run.picture()
            run.scenario().to_bytes()
            outcome = "ran"
        except (quondel.FaultError, ValueError, OSError) as error:
            outcome = type(error).__name__
        outcomes[outcome] = outcomes.get(outcome, 0) + 1
    # Both kinds of outcome are met, so the files reach every path.
    assert outcomes.get("ran", 0) > 0 and outcomes.get("FaultError", 0) > 0, outcomes
    assert sum(outcomes.values()) == 2000


# Pickles: every protocol carries a scenario or a run whole; a truncated or forged one is an
# exception, never a crash or an object that reads garbage.
PROTOCOLS = range(pickle.HIGHEST_PROTOCOL + 1)


def edited_preset():
    sc = quondel.Scenario.preset("System7")
    sc.A[2] = numpy.nextafter(numpy.longdouble("0.3"), numpy.longdouble(1))
    sc.time_step = "0.00049"
    return sc


def stepped_run():
    run = quondel.Run(quondel.Scenario.preset("System3"), structure="System3", brake=2, scale=4,
                      time_step="0.0004", threads=2)
    run.step(300)
    return run


def opened_file(tmp_path):
    path = tmp_path / "opened.elec"
    path.write_bytes(quondel.Scenario.preset("System5").to_bytes())
    return quondel.Scenario.open(path)


SCENARIOS = {
    "start-up": lambda d: quondel.Scenario.start_up(),
    "preset": lambda d: quondel.Scenario.preset("System7"),
    "edited preset": lambda d: edited_preset(),
    "opened file": opened_file,
    "from bytes": lambda d: quondel.Scenario.from_bytes(quondel.Scenario.preset("System2").to_bytes()),
    "a run's state": lambda d: stepped_run().scenario(),
}


@pytest.mark.parametrize("protocol", PROTOCOLS)
@pytest.mark.parametrize("kind", SCENARIOS)
def test_a_scenario_pickles_whole_with_every_protocol(tmp_path, kind, protocol):
    sc = SCENARIOS[kind](tmp_path)
    back = pickle.loads(pickle.dumps(sc, protocol=protocol))
    assert back == sc and back.to_bytes() == sc.to_bytes()
    assert (back.name, back.structure, back.step, repr(back)) == (sc.name, sc.structure, sc.step, repr(sc))


@pytest.mark.parametrize("protocol", PROTOCOLS)
def test_a_run_pickles_whole_with_every_protocol(protocol):
    run = stepped_run()
    # Shared objects stay shared, as pickle keeps them.
    back, again, state = pickle.loads(pickle.dumps([run, run, run.scenario()], protocol=protocol))
    assert back is again and state == run.scenario()
    assert repr(back) == repr(run) and back.steps_done == 300
    assert numpy.array_equal(back.picture(), run.picture())
    run.step(200)
    back.step(200)
    assert same_bits(back.positions, run.positions) and same_bits(back.speeds, run.speeds)
    assert numpy.array_equal(back.picture(), run.picture())


def truncated(data, count, seed):
    rng = numpy.random.default_rng(seed)
    for cut in sorted({*rng.integers(0, len(data), size=count).tolist(), 0, 1, len(data) - 1}):
        yield data[:cut]


# What a pickle cut short raises: pickle's own errors, or a field's check.
CUT_SHORT = (pickle.UnpicklingError, EOFError, ValueError, TypeError)


@pytest.mark.parametrize("protocol", PROTOCOLS)
def test_a_truncated_pickle_raises(protocol):
    for n, thing in enumerate([edited_preset(), stepped_run()]):
        for data in truncated(pickle.dumps(thing, protocol=protocol), 150, seed=protocol * 2 + n):
            with pytest.raises(CUT_SHORT):
                pickle.loads(data)


@pytest.mark.parametrize("protocol", PROTOCOLS)
def test_a_pickle_with_changed_bytes_raises_or_gives_a_whole_scenario(protocol):
    data = pickle.dumps(edited_preset(), protocol=protocol)
    rng = numpy.random.default_rng(protocol)
    loaded = 0
    for _ in range(400):
        changed = bytearray(data)
        for at in rng.integers(0, len(data), size=int(rng.integers(1, 4))):
            changed[at] = int(rng.integers(0, 256))
        try:
            back = pickle.loads(bytes(changed))
        except Exception:  # whatever pickle makes of the bytes; only a crash is a failure
            continue
        if isinstance(back, quondel.Scenario):
            loaded += 1
            back.to_bytes(), repr(back), back.A.copy()
            try:
                quondel.Run(back, threads=1).step(2)
            except (quondel.FaultError, ValueError):
                pass
    assert loaded > 0


class Reduced:
    """Pickles as the call given: a pickle of any state a hand could forge."""

    def __init__(self, call, args, state=None):
        self.call, self.args, self.state = call, args, state

    def __reduce__(self):
        return (self.call, self.args) if self.state is None else (self.call, self.args, self.state)


class Bare:
    """Pickles as an instance of cls made by cls.__new__ alone, then given state by its
    __setstate__ (if any), as pickles of protocol 2 and up make objects."""

    def __init__(self, cls, state=None):
        self.cls, self.state = cls, state

    @property
    def __class__(self):
        return self.cls

    def __reduce__(self):
        return (copyreg.__newobj__, (self.cls,)) + (() if self.state is None else (self.state,))


def forged(cls, state, route):
    """A pickle of state for cls, through its state function, or as older pickles are: a bare
    instance and then its __setstate__."""
    if route == "state":
        call = quondel._state.scenario_from_state if cls is quondel.Scenario else quondel._state.run_from_state
        return pickle.dumps(Reduced(call, (state,)))
    return pickle.dumps(Bare(cls, state), protocol=2)


def record(name, value=None, at=0, size=576, padding=None):
    """The record of a preset, with one value or its padding changed, or cut or lengthened."""
    data = bytearray(quondel.Scenario.preset(name).to_bytes())
    if value is not None:
        data[at:at + 10] = numpy.array([value], dtype=numpy.longdouble).view(numpy.uint8)[:10].tobytes()
    if padding is not None:
        data[570] = padding
    return bytes(data[:size]) + b"\0" * max(0, size - len(data))


def file_state(made, now=None):
    """The state of a scenario opened from a file that holds made."""
    return (now or made, "forged", 0, made, "TableOfData", "TableOfData", 0)


PRESET_STATE = quondel.Scenario.preset("System7").__reduce__()[1][0]


def preset_state(**fields):
    names = ["now", "name", "kind", "made", "preset", "structure", "step"]
    return tuple(fields.get(n, v) for n, v in zip(names, PRESET_STATE))


# A forged state of a scenario, the exception and its message: each field is checked as
# File > Open checks a file.
FORGED_SCENARIOS = [
    ("a list", list(PRESET_STATE), ValueError, "not a tuple of 7"),
    ("six fields", PRESET_STATE[:6], ValueError, "not a tuple of 7"),
    ("eight fields", PRESET_STATE + (0,), ValueError, "not a tuple of 7"),
    ("a name that is no text", preset_state(name=7), TypeError, "name must be a str, not int"),
    ("an empty name", preset_state(name=""), ValueError, "name is empty"),
    ("a name with a NUL", preset_state(name="a\0b"), ValueError, "holds a NUL"),
    ("an unknown kind", preset_state(kind=3), ValueError, "kind must be from 0 to 2, not 3"),
    ("a kind that is a bool", preset_state(kind=True), TypeError, "kind must be a whole number"),
    ("an unknown preset", preset_state(preset="System10"), ValueError, "'System10'"),
    ("a preset of TableOfData", preset_state(preset="TableOfData"), ValueError, "a preset of TableOfData"),
    ("another preset's record", preset_state(made=record("System1")), ValueError, "not the one its scenario makes"),
    ("a short record", preset_state(now=record("System7", size=575)), ValueError, "575 bytes, not 576"),
    ("a long record", preset_state(made=record("System7", size=577)), ValueError, "577 bytes, not 576"),
    ("a record that is a text", preset_state(now="x" * 576), TypeError, "must be bytes, not str"),
    ("changed padding", preset_state(now=record("System7", padding=1)), ValueError, "padding"),
    ("an unknown structure", preset_state(structure="Nope"), ValueError, "'Nope'"),
    ("a step below 0", preset_state(step=-1), ValueError, "step must be from 0"),
    ("a step beyond 64 bits", preset_state(step=2**63), ValueError, "step must be from 0"),
    ("a step that is a float", preset_state(step=1.0), TypeError, "step must be a whole number"),
    ("a file whose A is no number", file_state(record("System1", numpy.nan)), ValueError,
     "is not a valid floating point value"),
    ("a file whose x cannot be drawn", file_state(record("System1", numpy.inf, at=280)), quondel.FaultError,
     "Invalid floating point operation"),
]


@pytest.mark.parametrize("route", ["state", "setstate"])
@pytest.mark.parametrize("what, state, kind, message", FORGED_SCENARIOS, ids=[c[0] for c in FORGED_SCENARIOS])
def test_a_forged_scenario_state_raises_naming_the_field(what, state, kind, message, route):
    with pytest.raises(kind) as raised:
        pickle.loads(forged(quondel.Scenario, state, route))
    assert message in str(raised.value)


def test_a_file_state_may_hold_any_values_now_as_a_program_may_set():
    now = record("System1", numpy.nan)
    back = pickle.loads(forged(quondel.Scenario, file_state(record("System1"), now), "state"))
    assert back.to_bytes() == now and numpy.isnan(back.A[0])


RUN_STATE = quondel.Run(quondel.Scenario.preset("System7"), brake=2).__reduce__()[1][0]


def run_state(started=None, state=None, settings=None, field=None, **options):
    names = ["structure", "law", "brake", "scale", "time_step", "threads"]
    settings = settings if settings is not None else tuple(options.get(n, v) for n, v in zip(names, RUN_STATE[2]))
    return (RUN_STATE[0] if started is None else started, RUN_STATE[1] if state is None else state, settings,
            RUN_STATE[3] if field is None else field)


def state_at_step(step):
    sc = RUN_STATE[1]
    return pickle.loads(forged(quondel.Scenario, sc.__reduce__()[1][0][:6] + (step,), "state"))


# A forged state of a run, the exception and its message.
FORGED_RUNS = [
    ("a list", list(RUN_STATE), ValueError, "not a tuple of 4"),
    ("three fields", RUN_STATE[:3], ValueError, "not a tuple of 4"),
    ("no scenario it started from", run_state(started="System7"), ValueError, "no quondel.Scenario"),
    ("a bare scenario it started from", run_state(started=Bare(quondel.Scenario)),
     TypeError, "made without its constructor"),
    ("no state", run_state(state=b"\0" * 576), ValueError, "no quondel.Scenario"),
    ("settings in a list", run_state(settings=list(RUN_STATE[2])), ValueError, "not a tuple of 6"),
    ("five settings", run_state(settings=RUN_STATE[2][:5]), ValueError, "not a tuple of 6"),
    ("an unknown structure", run_state(structure="System10"), ValueError, "structure: 'System10'"),
    ("another structure than its state", run_state(structure="System3"), ValueError, "another structure"),
    ("an unknown law", run_state(law="X"), ValueError, "law: 'X'"),
    ("a brake of 0", run_state(brake=0), ValueError, "brake must be from 1 to 5, not 0"),
    ("a scale that is a text", run_state(scale="3"), TypeError, "scale must be a whole number, not str"),
    ("a time step that is no number", run_state(time_step="x"), ValueError, "time_step"),
    ("65 threads", run_state(threads=65), ValueError, "threads must be from 0 to 64, not 65"),
    ("a short field", run_state(field=RUN_STATE[3][:-4]), ValueError, "its field is not 493 x 526 pixels"),
    ("a field that is a text", run_state(field="x"), ValueError, "its field is not bytes"),
    ("a step beyond 64 bits", run_state(state=Reduced(quondel._state.scenario_from_state,
                                                      (RUN_STATE[1].__reduce__()[1][0][:6] + (2**63,),))),
     ValueError, "step must be from 0"),
]


@pytest.mark.parametrize("route", ["state", "setstate"])
@pytest.mark.parametrize("what, state, kind, message", FORGED_RUNS, ids=[c[0] for c in FORGED_RUNS])
def test_a_forged_run_state_raises_naming_the_field(what, state, kind, message, route):
    with pytest.raises(kind) as raised:
        pickle.loads(forged(quondel.Run, state, route))
    assert message in str(raised.value)


def test_a_run_at_the_last_count_makes_no_step_beyond_it():
    most = 2**63 - 1
    run = pickle.loads(forged(quondel.Run, run_state(state=state_at_step(most - 3)), "state"))
    run.step(3)
    assert run.steps_done == most
    for n in (1, 3):
        with pytest.raises(ValueError, match=r"n must be from 0 to 0 \(the run has made 9223372036854775807 steps\)"):
            run.step(n)
    run.step(0)
    assert run.steps_done == most and run.measures["steps"] == 3


# An instance made without its constructor (pickle's NEWOBJ calls cls.__new__ alone):
# every use of it raises TypeError; none reads its unmade memory.
BARE_USES = {
    quondel.Scenario: {
        "to_bytes": lambda s, d: s.to_bytes(),
        "save": lambda s, d: s.save(d / "bare.elec"),
        "table": lambda s, d: s.table(),
        "name": lambda s, d: s.name,
        "structure": lambda s, d: s.structure,
        "step": lambda s, d: s.step,
        "time_step": lambda s, d: setattr(s, "time_step", 1) if d is None else s.time_step,
        **{a: (lambda a: lambda s, d: getattr(s, a))(a) for a in ARRAYS},
        "__eq__": lambda s, d: s == quondel.Scenario.preset("System1"),
        "__repr__": lambda s, d: repr(s),
        "__copy__": lambda s, d: copy.copy(s),
        "__deepcopy__": lambda s, d: copy.deepcopy(s),
        "__reduce__": lambda s, d: pickle.dumps(s, protocol=0),
        "__getstate__": lambda s, d: s.__getstate__(),
        "as another's equal": lambda s, d: quondel.Scenario.preset("System1") == s,
        "as a set array": lambda s, d: setattr(s, "A", [0] * 7),
        "as a run's scenario": lambda s, d: quondel.Run(s),
        "as a family's scenario": lambda s, d: quondel.run_family(s, 1),
    },
    quondel.Run: {
        "step": lambda r, d: r.step(5),
        "measures": lambda r, d: r.measures,
        "steps_done": lambda r, d: r.steps_done,
        "structure": lambda r, d: r.structure,
        "moving": lambda r, d: r.moving,
        "positions": lambda r, d: r.positions,
        "speeds": lambda r, d: r.speeds,
        "time_step": lambda r, d: r.time_step,
        "picture": lambda r, d: r.picture(),
        "_repr_png_": lambda r, d: r._repr_png_(),
        "scenario": lambda r, d: r.scenario(),
        "save": lambda r, d: r.save(d / "bare.elec"),
        "__repr__": lambda r, d: repr(r),
        "__reduce__": lambda r, d: pickle.dumps(r),
        "__getstate__": lambda r, d: r.__getstate__(),
    },
    quondel._quondel._Family: {
        "size": lambda f, d: f.size,
        "columns": lambda f, d: f.columns,
        "notes": lambda f, d: f.notes,
        "run": lambda f, d: f.run(1),
        "__reduce__": lambda f, d: pickle.dumps(f, protocol=1),
        "as a run's family": lambda f, d: quondel._quondel._run_member(
            quondel.Scenario.preset("System1"), f, 1, {}),
    },
}
# What a bare instance may do: be made properly, or be made from a state.
MAKERS = {"__init__", "__setstate__", "__doc__", "__module__", "__hash__", "from_bytes", "open", "preset",
          "start_up"}
BARE_CASES = [(cls, use) for cls, uses in BARE_USES.items() for use in uses]


def bare(cls, how):
    if how == "__new__":
        return cls.__new__(cls)
    return pickle.loads(b"\x80\x02c" + cls.__module__.encode() + b"\n" + cls.__name__.encode() + b"\n)\x81.")


@pytest.mark.parametrize("how", ["__new__", "NEWOBJ"])
@pytest.mark.parametrize("cls, use", BARE_CASES, ids=[f"{c.__name__}.{u}" for c, u in BARE_CASES])
def test_an_instance_made_without_its_constructor_raises_on_use(tmp_path, cls, use, how):
    thing = bare(cls, how)
    with pytest.raises(TypeError, match=f"this quondel.{cls.__name__} was made without its constructor"):
        BARE_USES[cls][use](thing, tmp_path)
    assert not list(tmp_path.iterdir())


def test_every_method_of_a_bare_instance_is_tried():
    for cls, uses in BARE_USES.items():
        assert set(vars(cls)) - MAKERS <= set(uses), cls


def test_a_bare_instance_made_afterwards_works():
    run = bare(quondel.Run, "NEWOBJ")
    run.__init__(quondel.Scenario.preset("System1"))
    run.step(5)
    assert run.steps_done == 5
    sc = bare(quondel.Scenario, "__new__")
    sc.__setstate__(PRESET_STATE)
    assert sc == quondel.Scenario.preset("System7")
