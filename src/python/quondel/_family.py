"""Families of runs: quondel-run's --set and --vary, on the local cores or on a Dask cluster."""

import concurrent.futures
import multiprocessing
import numbers
import os
import warnings
from collections.abc import Iterable
from typing import Any, Dict, List, Mapping, Optional, Sequence, Union

from . import _quondel
from ._quondel import Scenario

Value = Union[str, int, float, Any]


def _type_name(value: Any) -> str:
    return type(value).__name__


def _scenario_of(scenario: Union[Scenario, str, os.PathLike], what: str) -> Scenario:
    if isinstance(scenario, Scenario):
        return scenario
    if isinstance(scenario, str):
        # start-up, a preset's name, else a file: as quondel-run reads its SCENARIO words.
        return _quondel._scenario_of_word(scenario)
    if isinstance(scenario, (bytes, os.PathLike)):
        return Scenario.open(scenario)
    raise TypeError(f"{what} must be a quondel.Scenario, a preset's name or a path, not {_type_name(scenario)}")


def _text(value: Value, what: str) -> str:
    """A value as quondel-run's text of it: a float as its repr, the shortest decimal that
    reads back to it, so that 0.1 is the 0.1 of --vary A3=0.1; a text and a
    numpy.longdouble as they are."""
    if isinstance(value, str):
        return value
    if isinstance(value, float):
        return float.__repr__(value)
    return _quondel._shortest_text(value, what)


def _items(values: Any, what: str, wanted: str) -> List[Any]:
    """The items of a list-like argument; TypeError naming it for anything else."""
    if isinstance(values, (bytes, Mapping)):
        raise TypeError(f"{what} must be {wanted}, not {_type_name(values)}")
    try:
        return list(values)
    except TypeError:
        raise TypeError(f"{what} must be {wanted}, not {_type_name(values)}") from None


def _name(name: Any, what: str) -> str:
    if not isinstance(name, str):
        raise TypeError(f"the names of {what} must be texts such as 'A3', not {_type_name(name)}")
    return name


def _option_texts(values: Any, what: str, form: str) -> List[str]:
    """The NAME=... texts of a list or a text as --set and --vary take them."""
    if isinstance(values, str):
        return [values]
    wanted = f"a mapping of names to values, a text '{form}' or a list of them"
    texts = _items(values, what, wanted)
    for i, text in enumerate(texts):
        if not isinstance(text, str):
            raise TypeError(f"{what}[{i}] must be a text '{form}', not {_type_name(text)}")
    return texts


def _set_texts(values: Union[None, Mapping[str, Value], Sequence[str]]) -> List[str]:
    if values is None:
        return []
    if isinstance(values, Mapping):
        return [f"{_name(name, 'set')}={_text(value, f'set[{name!r}]')}" for name, value in values.items()]
    return _option_texts(values, "set", "NAME=VALUE")


def _rule_text(name: str, rule: Any) -> str:
    what = f"vary[{name!r}]"
    if isinstance(rule, str):
        return rule
    # A single number is a family of one value, as --vary NAME=VALUE is.
    if isinstance(rule, (numbers.Number, bytes, Mapping)) or not isinstance(rule, Iterable):
        return _text(rule, what)
    return ",".join(_text(v, f"{what}[{i}]") for i, v in enumerate(rule))


def _vary_texts(values: Union[None, Mapping[str, Any], Sequence[str]]) -> List[str]:
    if values is None:
        return []
    if isinstance(values, Mapping):
        return [f"{_name(name, 'vary')}={_rule_text(name, rule)}" for name, rule in values.items()]
    return _option_texts(values, "vary", "NAME=FROM:TO:COUNT")


def _jobs(jobs: Any) -> int:
    if jobs is None:
        return os.cpu_count() or 1
    if isinstance(jobs, bool) or not isinstance(jobs, numbers.Integral):
        raise TypeError(f"jobs must be a whole number or None, not {_type_name(jobs)}")
    if jobs < 1:
        raise ValueError(f"jobs must be 1 or more, not {jobs}")
    return int(jobs)


def _client(client: Any) -> Any:
    usable = callable(getattr(client, "map", None)) and callable(getattr(client, "gather", None))
    if client is not None and not usable:
        raise TypeError(f"client must be a dask.distributed.Client or None, not {_type_name(client)}")
    return client


class _Runner:
    """Runs work items, each a tuple for ``one``, on ``jobs`` local processes or a Dask client's
    workers, and gives their results in order; the local processes live as long as the runner,
    so that a search's rounds do not start them again."""

    def __init__(self, one, jobs: int, client: Any):
        self._one, self._jobs, self._client, self._pool = one, jobs, client, None

    def __enter__(self) -> "_Runner":
        return self

    def __exit__(self, *exc) -> None:
        if self._pool is not None:
            self._pool.shutdown()

    def map(self, work: List[tuple]) -> List[Any]:
        if self._client is not None:
            return self._client.gather(self._client.map(self._one, work, pure=False))
        if self._jobs == 1 or len(work) == 1:
            return [self._one(w) for w in work]
        if self._pool is None:
            # forkserver: workers that start clean, whatever threads this process runs.
            context = multiprocessing.get_context("forkserver")
            self._pool = concurrent.futures.ProcessPoolExecutor(max_workers=self._jobs, mp_context=context)
        return list(self._pool.map(self._one, work))


def _run_one(work: tuple) -> Dict[str, Any]:
    """One run of a family, in whatever process: plain data in (a scenario's bytes), a plain row out."""
    scenario, family, index, settings = work
    return _quondel._run_member(scenario, family, index, settings)


def run_family(
    scenarios: Union[Scenario, str, Sequence[Union[Scenario, str, os.PathLike]]],
    steps: int,
    *,
    set: Union[None, Mapping[str, Value], Sequence[str]] = None,
    vary: Union[None, Mapping[str, Any], Sequence[str]] = None,
    structure: Optional[str] = None,
    law: str = "PES",
    brake: int = 1,
    scale: int = 3,
    time_step: Optional[Value] = None,
    stop_outside: Union[None, str, Value] = None,
    stop_closer: Optional[Value] = None,
    stop_apart: Optional[Value] = None,
    threads: int = 1,
    chaos: Union[None, bool, Value] = None,
    chaos_every: Optional[int] = None,
    stop_chaos: Optional[Value] = None,
    stop_pair: Union[None, tuple, List[tuple]] = None,
    jobs: Optional[int] = None,
    client: Any = None,
) -> List[Dict[str, Any]]:
    """Runs a family of scenarios and returns its table: one dict a run, in the family's order.

    A scenario is a quondel.Scenario, a path, or a text read as quondel-run reads
    its SCENARIO words: "start-up", "System1" to "System9", else a file's name
    (a file named System10 is that file).

    The family is made as quondel-run makes it: each scenario with the fields of
    ``set`` (``{"D1": 2}`` or ``["D1=2"]``) and the grid of every combination of
    ``vary`` (``{"A3": "0:1:5"}`` for 5 values from 0 to 1, ``{"A3": [0.1, 0.2]}``
    for a list, ``{"A3": 0.1}`` for the one value, as ``--vary A3=0.1`` does, or
    ``["A3=0:1:5"]``). A float is taken as its shortest decimal text, what repr
    prints (0.1 is the 0.1 of ``--vary A3=0.1``); a numpy.longdouble and a text are
    taken as they are. An A acts to 15 significant digits, and the names and rows
    show the value that acts; a variation of which two values act as one gives a
    UserWarning before any run. Each row holds the keys and values of quondel-run's
    --summary: numbers as numpy.longdouble, whole numbers as int, empty fields as
    None, and the wall-clock figures ``wall_seconds`` and ``wall_steps_per_second``
    as floats. The rows are the same bit for bit wherever they run, but for those two.

    ``chaos=True`` runs the chaos indicator beside each run (``chaos=D0``: with that
    d0), as quondel-run's --chaos (--chaos-d0): the rows gain ``chaos_exponent``,
    ``chaos_renormalisations`` and ``chaos_end``; ``chaos_every=K`` brings the twin
    back to d0 every K steps (default 10), and ``stop_chaos=L`` stops a run once its
    exponent, after at least 1000 renormalisations, is above L. Both need ``chaos``.

    With ``client=None`` the runs go to ``jobs`` processes of this machine (1 or
    more; None: its cores); with a ``dask.distributed.Client`` (anything with its
    ``map`` and ``gather``) to its workers, which need quondel installed. Each run
    gets its scenario as bytes and sends back its row as plain data. A script that
    runs a family keeps that work under ``if __name__ == "__main__":``, since the
    processes import it afresh.

    The stop conditions are quondel-run's: ``stop_apart=30`` or ``"1.5x"`` (1.5 times
    the largest distance from the centroid at each run's start), ``stop_pair=(2, 7,
    "3x")`` or a list of such tuples, whose rows hold ``stop_apart`` and
    ``stop_pair`` as the texts the summary writes (``"1.5x"``, ``"2,7=3x"``); each
    scenario's pairs must be of the taons its structure moves.

    A wrong argument raises TypeError (a wrong type) or ValueError (a wrong value)
    naming it, such as ``vary['A3'][1]``, ``vary['A9']`` or ``jobs``, before any run
    starts.
    """
    workers = _jobs(jobs)
    client = _client(client)
    if isinstance(scenarios, (Scenario, str, bytes, os.PathLike)):
        loaded = [_scenario_of(scenarios, "scenarios")]
    else:
        wanted = "a quondel.Scenario, a preset's name, a path or a list of them"
        loaded = [_scenario_of(s, f"scenarios[{i}]") for i, s in enumerate(_items(scenarios, "scenarios", wanted))]
    family = _quondel._Family([s.name for s in loaded], _set_texts(set), _vary_texts(vary))
    for note in family.notes:
        warnings.warn(note, stacklevel=2)
    settings = dict(steps=steps, structure=structure, law=law, brake=brake, scale=scale, time_step=time_step,
                    stop_outside=stop_outside, stop_closer=stop_closer, stop_apart=stop_apart, threads=threads,
                    chaos=chaos, chaos_every=chaos_every, stop_chaos=stop_chaos,
                    stop_pair=stop_pair)
    work = []
    for index in range(1, family.size + 1):
        work.append((loaded[family.run(index)["scenario"]], family, index, settings))
    if not work:
        return []
    # The first run of each scenario checks the settings here, before any process starts:
    # the pairs of stop_pair are of the taons that its structure moves.
    checked: Dict[int, bool] = {}
    for scenario, _, index, _ in work:
        if id(scenario) not in checked:
            checked[id(scenario)] = True
            _run_one((scenario, family, index, dict(settings, steps=0)))
    with _Runner(_run_one, min(workers, len(work)), client) as runner:
        return runner.map(work)


def _run_probe(work: tuple) -> Dict[str, Any]:
    """One probe of an edge's search, in whatever process, as _run_one."""
    scenario, family, index, value, settings = work
    return _quondel._run_probe(scenario, family, index, value, settings)


def find_edge(
    scenario: Union[Scenario, str, os.PathLike],
    field: str,
    low: Value,
    high: Value,
    *,
    steps: int,
    set: Union[None, Mapping[str, Value], Sequence[str]] = None,
    structure: Optional[str] = None,
    law: str = "PES",
    brake: int = 1,
    scale: int = 3,
    time_step: Optional[Value] = None,
    stop_outside: Union[None, str, Value] = None,
    stop_closer: Optional[Value] = None,
    stop_apart: Optional[Value] = None,
    threads: int = 1,
    chaos: Union[None, bool, Value] = None,
    chaos_every: Optional[int] = None,
    stop_chaos: Optional[Value] = None,
    stop_pair: Union[None, tuple, List[tuple]] = None,
    jobs: Optional[int] = None,
    tolerance: Optional[Value] = None,
    client: Any = None,
) -> Dict[str, Any]:
    """Finds the edge between a run that held and one that did not, as quondel-run's
    ``--find-edge FIELD=LOW:HIGH`` (with ``--edge-tolerance``) does, bit for bit.

    ``field`` is a name as ``set`` takes it ("SpeedY7", "A3", "Different"); ``low`` and
    ``high`` its two values (a float as its repr, a numpy.longdouble or a text exactly),
    which must end differently under the stop conditions (at least one of ``stop_outside``,
    ``stop_closer``, ``stop_apart``, ``stop_pair`` and ``stop_chaos``): completed, stopped
    by which condition, or faulted. Each round runs ``jobs`` values at once (None: the local
    cores), the ends of ``jobs + 1`` equal pieces of the interval, and keeps the piece where the
    ending first changes from the held side, until the two values are neighbours in 80-bit
    arithmetic (an A: of 15 significant digits) or closer than ``tolerance``. The other
    keywords are run_family's.

    Returns a dict: ``held`` and ``broke``, each a dict of ``value`` (numpy.longdouble),
    ``probe`` (its number, from 1), ``ending`` ("completed", "stopped (apart)", ...) and
    ``row`` (its run's row, as run_family gives rows); ``probes``, every probe's row in the
    order run (its ``index`` the probe's number); ``rounds``; ``closed`` ("neighbours" or
    "tolerance") and ``closed_text``; ``held_completed`` (False when neither end completed
    its steps: held is then the side that ends as ``low`` did). Where the runs are chaotic
    the edge found is one of many.

    A wrong argument raises TypeError or ValueError naming it (``field``, ``low``, ``high``,
    ``tolerance``, ...) before any run; ``low`` and ``high`` that end alike raise ValueError
    after their two runs.
    """
    workers = _jobs(jobs)
    client = _client(client)
    loaded = _scenario_of(scenario, "scenario")
    if not isinstance(field, str):
        raise TypeError(f"field must be a text such as 'SpeedY7', not {_type_name(field)}")
    interval = f"{field}={_text(low, 'low')}:{_text(high, 'high')}"
    search = _quondel._EdgeSearch([loaded.name], _set_texts(set), interval,
                                  None if tolerance is None else _text(tolerance, "tolerance"))
    family = search.family
    settings = dict(steps=steps, structure=structure, law=law, brake=brake, scale=scale, time_step=time_step,
                    stop_outside=stop_outside, stop_closer=stop_closer, stop_apart=stop_apart, threads=threads,
                    chaos=chaos, chaos_every=chaos_every, stop_chaos=stop_chaos, stop_pair=stop_pair)
    if not _quondel._has_stop(settings):
        raise ValueError("find_edge needs a stop condition (stop_outside, stop_closer, stop_apart, stop_pair or "
                         "stop_chaos): without one every run completes, and no edge parts them")
    # The settings checked here, before any process starts, by a run of no steps.
    _run_probe((loaded, family, 1, search.round(1)[0], dict(settings, steps=0)))
    probes: List[Dict[str, Any]] = []
    with _Runner(_run_probe, workers, client) as runner:
        while search.closed == "open":
            values = search.round(workers)
            first = search.probes + 1
            rows = runner.map([(loaded, family, first + i, v, settings) for i, v in enumerate(values)])
            probes.extend(rows)
            search.take(rows)
    if search.closed == "alike":
        raise ValueError(f"find_edge {interval}: low and high end alike ({search.held[2]}): an edge lies "
                         "between two values that end differently")

    def side(found: tuple) -> Dict[str, Any]:
        value, probe, ending = found
        return dict(value=value, probe=probe, ending=ending, row=probes[probe - 1])

    return dict(field=field, held=side(search.held), broke=side(search.broke), probes=probes,
                rounds=search.rounds, closed=search.closed, closed_text=search.closed_text,
                held_completed=search.held_completed)
