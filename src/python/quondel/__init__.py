"""Quondel from Python: the simulation of seven taons, bit for bit the window's and quondel-run's.

    import quondel
    sc = quondel.Scenario.preset("System7")
    run = quondel.Run(sc)
    trace = run.step(50_000, every=100)

Every value of the simulation is a numpy.longdouble, the 80-bit value of the core;
``numpy.asarray(run.positions, dtype=float)`` gives float64 for plotting.
"""

import numpy as _numpy

if _numpy.finfo(_numpy.longdouble).nmant != 63:
    raise ImportError("quondel needs numpy.longdouble to be the x87 80-bit value (x86-64 Linux)")

from ._archive import Archive
from ._errors import FaultError
from ._family import find_edge, run_family
from ._quondel import Run, Scenario, __version__
from ._summary import MAP_ENDS, map_of, read_summary
from ._types import Trace

__all__ = ["Archive", "FaultError", "MAP_ENDS", "Run", "Scenario", "Trace", "find_edge", "map_of", "read_summary", "run_family", "__version__"]
