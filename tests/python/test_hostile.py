"""Hostile scenario files give exceptions only: nothing crashes the interpreter."""

import numpy
import pytest

import quondel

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
