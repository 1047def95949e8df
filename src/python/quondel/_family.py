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
    if client is not None:
        futures = client.map(_run_one, work, pure=False)
        return client.gather(futures)
    if workers == 1 or len(work) == 1:
        return [_run_one(w) for w in work]
    # forkserver: workers that start clean, whatever threads this process runs.
    context = multiprocessing.get_context("forkserver")
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(workers, len(work)), mp_context=context) as pool:
        return list(pool.map(_run_one, work))
