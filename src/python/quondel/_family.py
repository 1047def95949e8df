"""Families of runs: quondel-run's --set and --vary, on the local cores or on a Dask cluster."""

import concurrent.futures
import multiprocessing
import os
from typing import Any, Dict, List, Mapping, Optional, Sequence, Union

from . import _quondel
from ._quondel import Scenario

Value = Union[str, int, float, Any]


def _scenario_of(scenario: Union[Scenario, str, os.PathLike]) -> Scenario:
    if isinstance(scenario, Scenario):
        return scenario
    if isinstance(scenario, str) and scenario == "start-up":
        return Scenario.start_up()
    if isinstance(scenario, str) and scenario.startswith("System") and scenario[6:].isdigit():
        return Scenario.preset(scenario)
    if isinstance(scenario, (str, bytes, os.PathLike)):
        return Scenario.open(scenario)
    raise TypeError(f"a scenario must be a quondel.Scenario, a preset's name or a path, not {type(scenario).__name__}")


def _text(value: Value) -> str:
    if isinstance(value, str):
        return value
    return _quondel._shortest_text(value)


def _set_texts(values: Union[None, Mapping[str, Value], Sequence[str]]) -> List[str]:
    if values is None:
        return []
    if isinstance(values, Mapping):
        return [f"{name}={_text(value)}" for name, value in values.items()]
    if isinstance(values, str):
        return [values]
    return list(values)


def _vary_texts(values: Union[None, Mapping[str, Any], Sequence[str]]) -> List[str]:
    if values is None:
        return []
    if isinstance(values, str):
        return [values]
    if not isinstance(values, Mapping):
        return list(values)
    texts = []
    for name, rule in values.items():
        if isinstance(rule, str):
            texts.append(f"{name}={rule}")
        else:
            texts.append(f"{name}=" + ",".join(_text(v) for v in rule))
    return texts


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
    jobs: Optional[int] = None,
    client: Any = None,
) -> List[Dict[str, Any]]:
    """Runs a family of scenarios and returns its table: one dict a run, in the family's order.

    The family is made as quondel-run makes it: each scenario with the fields of
    ``set`` (``{"D1": 2}`` or ``["D1=2"]``) and the grid of every combination of
    ``vary`` (``{"A3": "0:1:5"}`` for 5 values from 0 to 1, ``{"A3": [0.1, 0.2]}``
    for a list, or ``["A3=0:1:5"]``). Each row holds the keys and values of
    quondel-run's --summary: numbers as numpy.longdouble, whole numbers as int,
    empty fields as None, and the wall-clock figures as ``wall_seconds`` and
    ``wall_steps_per_second``. The rows are the same bit for bit wherever they run.

    With ``client=None`` the runs go to ``jobs`` processes of this machine (default:
    its cores); with a ``dask.distributed.Client`` to its workers, which need quondel
    installed. Each run gets its scenario as bytes and sends back its row as plain
    data. A script that runs a family keeps that work under
    ``if __name__ == "__main__":``, since the processes import it afresh.
    """
    if isinstance(scenarios, (Scenario, str, bytes, os.PathLike)):
        scenarios = [scenarios]
    loaded = [_scenario_of(s) for s in scenarios]
    family = _quondel._Family([s.name for s in loaded], _set_texts(set), _vary_texts(vary))
    settings = dict(steps=steps, structure=structure, law=law, brake=brake, scale=scale, time_step=time_step,
                    stop_outside=stop_outside, stop_closer=stop_closer, stop_apart=stop_apart, threads=threads)
    work = []
    for index in range(1, family.size + 1):
        work.append((loaded[family.run(index)["scenario"]], family, index, settings))
    if not work:
        return []
    # The first run checks the settings here, before any process starts.
    first = _run_one((work[0][0], family, 1, dict(settings, steps=0)))
    del first
    if client is not None:
        futures = client.map(_run_one, work, pure=False)
        return client.gather(futures)
    workers = jobs or os.cpu_count() or 1
    if workers == 1 or len(work) == 1:
        return [_run_one(w) for w in work]
    # forkserver: workers that start clean, whatever threads this process runs.
    context = multiprocessing.get_context("forkserver")
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(workers, len(work)), mp_context=context) as pool:
        return list(pool.map(_run_one, work))
