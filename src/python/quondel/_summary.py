"""quondel-run's summaries read back exactly, and the grid of a stability map for matplotlib."""

import math
import numbers
import os
import sys
from typing import Any, Dict, List, Optional, Sequence, Tuple, Union

import numpy

from . import _quondel

MAP_ENDS: Tuple[str, ...] = tuple(_quondel._map_end_names)
"""The codes of ``map_of(..., value="end")``: ``MAP_ENDS[code]`` names how a run ended."""


def read_summary(path: Union[str, bytes, os.PathLike]) -> Any:
    """The rows of a summary that quondel-run (or ``run_family``) wrote, CSV or JSON (a name
    ending in ``.json``), read as quondel-run reads them.

    Every 80-bit value (each field, threshold, measure and final value) is a
    ``numpy.longdouble`` equal to the value written, bit for bit; whole numbers (index,
    steps, steps_made, each step and taon) are ``int``; the wall-clock figures
    ``float``; texts ``str``; an empty cell (JSON's null) ``None``.

    Returns a ``pandas.DataFrame`` when pandas is installed, its 80-bit columns kept as
    object columns of ``numpy.longdouble`` (a float64 column would round them), whole
    numbers as int64, or as the nullable Int64 (``pandas.NA`` for an empty cell) in a
    column with empty cells; else a list of dicts, one a row, in the file's order. ValueError for a file that is no
    summary of quondel-run; OSError when it cannot be read.
    """
    name = os.fsdecode(path)
    with open(path, "rb") as f:
        data = f.read()
    columns, rows = _quondel._summary_rows(data, name.endswith(".json"))
    try:
        import pandas
    except ImportError:
        return [dict(zip(columns, row)) for row in rows]
    frame = pandas.DataFrame({c: pandas.Series([row[i] for row in rows], dtype=object) for i, c in enumerate(columns)})
    for c in columns:
        cells = [v for v in frame[c] if v is not None]
        # The 80-bit columns stay object columns; whole numbers with an empty cell become
        # pandas' nullable Int64 (an empty cell pandas.NA), which float64 would not keep exact.
        if any(isinstance(v, numpy.longdouble) for v in cells):
            continue
        if cells and all(isinstance(v, int) for v in cells) and len(cells) < len(frame):
            frame[c] = frame[c].astype("Int64")
        else:
            frame[c] = frame[c].infer_objects()
    return frame


def _cell_text(value: Any, column: str) -> Optional[str]:
    """A cell as the summary writes it, for the core's map maker."""
    if value is None or value is _pandas_na():
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise TypeError(f"the column {column} holds a bool, which no summary holds")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, float):
        # pandas holds an empty cell of a number column as nan, and a whole number as a float.
        if math.isnan(value):
            return None
        if value.is_integer() and column in _WHOLE_LIKE:
            return str(int(value))
        return float.__repr__(value)
    return _quondel._shortest_text(value, f"the column {column}")


def _pandas_na() -> Any:
    pandas = sys.modules.get("pandas")
    return getattr(pandas, "NA", None) if pandas is not None else None


_WHOLE_LIKE = {"index", "steps", "steps_made", "brake", "scale"}


def _table(rows: Any) -> Tuple[List[str], List[List[Optional[str]]]]:
    """The columns and the rows' cells as texts, from a DataFrame or a list of dicts."""
    if hasattr(rows, "columns") and hasattr(rows, "itertuples"):
        columns = [str(c) for c in rows.columns]
        return columns, [
            [_cell_text(v, c) for v, c in zip(row, columns)] for row in rows.itertuples(index=False, name=None)
        ]
    rows = list(rows)
    if not rows:
        raise ValueError("no rows to map")
    if not all(isinstance(r, dict) for r in rows):
        raise TypeError("rows must be a pandas.DataFrame or a list of dicts, as read_summary and run_family give")
    columns = list(rows[0].keys())
    table = []
    for r in rows:
        if list(r.keys()) != columns:
            raise ValueError("every row must have the columns of the first, in its order")
        table.append([_cell_text(r[c], c) for c in columns])
    return columns, table


def _edges(values: Sequence[Any]) -> Tuple[float, float]:
    """The first and the last value widened by half a step, as imshow's cells are centred."""
    first, last = float(values[0]), float(values[-1])
    half = (last - first) / (len(values) - 1) / 2 if len(values) > 1 else 0.5
    return first - half, last + half


def map_of(
    rows: Any, x: str, y: Optional[str] = None, value: str = "end"
) -> Tuple[numpy.ndarray, Tuple[float, float, float, float]]:
    """The stability map of a family's rows (from ``read_summary`` or ``run_family``): the
    2-D array of its cells and the extent that ``matplotlib.pyplot.imshow`` takes,

        values, extent = quondel.map_of(rows, x="SpeedX7", y="SpeedY7", value="spread")
        plt.imshow(numpy.asarray(values, dtype=float), extent=extent, aspect="auto")

    The grid is quondel-run's ``--map``: the values of ``y`` down (row 0 its first value,
    at the top), those of ``x`` across, each in the family's order; without ``y`` one
    row. ``value`` is ``end``, ``steps``, ``spread``, ``closest``, ``farthest`` or
    ``chaos``: for a measure, a ``numpy.longdouble`` array with ``nan`` where a cell has
    no run or no value (an infinite measure stays ``inf``); for ``end``, an int array of
    codes that ``quondel.MAP_ENDS`` names (0 no run, 1 completed, 2 to 4 stopped by
    outside, closer and apart, 5 faulted, 6 stopped by a pair). The extent (left, right, bottom, top) puts
    each cell over its values, for evenly spaced values. Of two rows with the same
    values, that of the lower index makes the cell. ValueError for rows of several
    scenarios, and for a field or measure that they lack.
    """
    if not isinstance(x, str) or (y is not None and not isinstance(y, str)):
        raise TypeError("x and y must be the names of fields, such as 'A3'")
    if not isinstance(value, str):
        raise TypeError(f"value must be a text such as 'spread', not {type(value).__name__}")
    columns, table = _table(rows)
    grid: Dict[str, Any] = _quondel._map_grid(columns, table, value, [y, x] if y is not None else [x])
    if value == "end":
        cells = numpy.array(grid["ends"], dtype=numpy.int64)
    else:
        nan = numpy.longdouble("nan")
        cells = numpy.array([[nan if v is None else v for v in row] for row in grid["values"]], dtype=numpy.longdouble)
    left, right = _edges(grid["columns"])
    if y is None:
        bottom, top = 0.5, -0.5
    else:
        top, bottom = _edges(grid["rows"])
    return cells, (left, right, bottom, top)
