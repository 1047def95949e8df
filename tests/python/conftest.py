"""Shared by the module's tests: quondel-run beside the module, and its outputs read back."""

import csv
import os
import subprocess

import matplotlib.image
import numpy
import pytest

import quondel


def quondel_run_path() -> str:
    path = os.environ.get("QUONDEL_RUN", "")
    if not path:
        pytest.skip("QUONDEL_RUN names no quondel-run (the tests run through ctest)")
    return path


def quondel_run_has(option: str) -> bool:
    text = subprocess.run([quondel_run_path(), "--help"], capture_output=True, text=True, check=True).stdout
    return option in text


class QuondelRun:
    """quondel-run in a folder of its own."""

    def __init__(self, folder):
        self.folder = folder

    def __call__(self, *arguments, check=True):
        done = subprocess.run([quondel_run_path(), "--quiet", *map(str, arguments)], cwd=self.folder,
                              capture_output=True, text=True)
        if check and done.returncode != 0:
            raise AssertionError(f"quondel-run {' '.join(map(str, arguments))}: {done.returncode}\n{done.stderr}")
        return done

    def path(self, name):
        return os.path.join(self.folder, name)


@pytest.fixture
def quondel_run(tmp_path):
    return QuondelRun(str(tmp_path))


def read_trace(path):
    """quondel-run's trace as quondel.Trace: each value read back to its 80-bit value."""
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    steps = sorted({int(r["step"]) for r in rows})
    moving = max(int(r["taon"]) for r in rows)
    columns = {k: numpy.zeros((len(steps), moving), dtype=numpy.longdouble) for k in ("x", "y", "vx", "vy")}
    where = {s: i for i, s in enumerate(steps)}
    for r in rows:
        i, t = where[int(r["step"])], int(r["taon"]) - 1
        for key, column in (("x", "x"), ("y", "y"), ("vx", "speed_x"), ("vy", "speed_y")):
            columns[key][i, t] = numpy.longdouble(r[column])
    return quondel.Trace(numpy.array(steps, dtype=numpy.int64), **columns)


def read_png(path):
    """The pixels of a PNG as uint8 RGB, shape (height, width, 3)."""
    pixels = matplotlib.image.imread(path)
    if pixels.dtype != numpy.uint8:
        pixels = numpy.rint(pixels * 255).astype(numpy.uint8)
    return pixels[:, :, :3]


def same_bits(a, b) -> bool:
    """Two arrays of numpy.longdouble equal bit for bit (NaN and -0 included)."""
    a = numpy.ascontiguousarray(a, dtype=numpy.longdouble)
    b = numpy.ascontiguousarray(b, dtype=numpy.longdouble)
    if a.shape != b.shape:
        return False
    # The 10 bytes of each value; the rest of its 16 is padding.
    return numpy.array_equal(a.view(numpy.uint8).reshape(-1, 16)[:, :10], b.view(numpy.uint8).reshape(-1, 16)[:, :10])
