"""Plain results of quondel's calls."""

from typing import NamedTuple

import numpy


class Trace(NamedTuple):
    """The trace of Run.step: the state the steps start from (step 0 for a new run,
    left out when the trace before ended with it), a row after every K-th step and
    after the last one.

    ``step`` is int64 of shape (rows,); ``x``, ``y``, ``vx`` and ``vy`` are
    numpy.longdouble of shape (rows, moving taons), column i - 1 for taon i.
    """

    step: numpy.ndarray
    x: numpy.ndarray
    y: numpy.ndarray
    vx: numpy.ndarray
    vy: numpy.ndarray
