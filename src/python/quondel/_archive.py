"""quondel.Archive: the snapshots of a run's archive, each a state a run goes on from."""

from __future__ import annotations

import os
from typing import Any, Dict, Iterator, Optional, Tuple, Union

from ._quondel import Run, Scenario, _Archive


class Archive:
    """The archive of a run (quondel-run --archive, Run.step(archive=...)).

    len(archive) is the number of whole snapshots; archive[i] (negative from the
    end) and iteration give (step, Scenario); archive.settings is a dict of the
    run's structure, law, brake, scale and time_step; archive.run(i) is a Run that
    goes on from snapshot i bit for bit as the run that wrote it, its step count
    going on from the snapshot's. A torn last snapshot (a crash while it was
    written) is not counted; skipped_bytes tells its size. A file that is no
    archive, or of another version of the format, raises ValueError; an index it
    does not hold IndexError.
    """

    def __init__(self, path: Union[str, bytes, "os.PathLike[str]"]) -> None:
        self._archive = _Archive(path)
        self.path = path

    def __len__(self) -> int:
        return len(self._archive)

    def __getitem__(self, index: int) -> Tuple[int, Scenario]:
        if not isinstance(index, int) or isinstance(index, bool):
            raise TypeError(f"an archive's index is an int, not {type(index).__name__}")
        return self._archive.at(index)

    def __iter__(self) -> Iterator[Tuple[int, Scenario]]:
        for i in range(len(self)):
            yield self._archive.at(i)

    @property
    def settings(self) -> Dict[str, Any]:
        return self._archive.settings

    @property
    def skipped_bytes(self) -> int:
        return self._archive.skipped_bytes

    def index_of_step(self, step: int) -> Optional[int]:
        """The index of the snapshot at step, or None."""
        return self._archive.index_of_step(step)

    def run(self, index: int, threads: Optional[int] = None) -> Run:
        """A Run from snapshot index under the archive's settings."""
        _, scenario = self[index]
        s = self.settings
        return Run(scenario, structure=s["structure"], law=s["law"], brake=s["brake"], scale=s["scale"], threads=threads)

    def __repr__(self) -> str:
        return f"<quondel.Archive {os.fsdecode(self.path)!r}: {len(self)} snapshots>"
