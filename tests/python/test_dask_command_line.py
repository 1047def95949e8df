"""A family on a Dask cluster started from the command line, as docs/families.md starts one: a
`dask scheduler` and two `dask worker` processes on the loopback address, reached by its address."""

import os
import queue
import shutil
import signal
import subprocess
import threading

import pytest

import quondel
from test_family import FAMILY, STEPS, comparable

distributed = pytest.importorskip("distributed")


def start(arguments):
    # A session of its own, so that a stop reaches every process the command starts.
    return subprocess.Popen(arguments, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, start_new_session=True, env=os.environ.copy())


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    process.stderr.close()


def scheduler_address(scheduler):
    """The address that the scheduler prints once it listens; the rest of its lines are drained."""
    lines = queue.Queue()

    def read():
        for line in scheduler.stderr:
            lines.put(line)
        lines.put(None)

    threading.Thread(target=read, daemon=True).start()
    seen = []
    while True:
        try:
            line = lines.get(timeout=120)
        except queue.Empty:
            pytest.fail("the scheduler printed no address: " + "".join(seen))
        if line is None:
            pytest.fail("the scheduler ended: " + "".join(seen))
        seen.append(line)
        if "Scheduler at:" in line:
            return line.split("Scheduler at:")[1].strip()


@pytest.fixture
def command_line_cluster():
    dask = shutil.which("dask")
    if dask is None:
        pytest.skip("no dask command (scripts/setup.sh installs python3-distributed)")
    started = []
    try:
        scheduler = start([dask, "scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard"])
        started.append(scheduler)
        address = scheduler_address(scheduler)
        assert address.startswith("tcp://127.0.0.1:"), address
        for _ in range(2):
            worker = start([dask, "worker", address, "--nthreads", "1", "--no-nanny", "--no-dashboard"])
            started.append(worker)
            # Its lines are not needed; a full pipe would stop it.
            threading.Thread(target=lambda w=worker: [None for _ in w.stderr], daemon=True).start()
        yield address, started
    finally:
        for process in reversed(started):
            stop(process)


def test_a_scheduler_and_two_workers_give_the_rows_of_local_processes(command_line_cluster):
    address, started = command_line_cluster
    with distributed.Client(address, timeout=120) as client:
        client.wait_for_workers(2, timeout=120)
        workers = client.scheduler_info()["workers"]
        assert len(workers) == 2
        assert all(w.startswith("tcp://127.0.0.1:") for w in workers), workers
        # Each worker is one of the two processes started here.
        pids = set(client.run(os.getpid).values())
        assert pids == {p.pid for p in started[1:]}, (pids, [p.pid for p in started])
        rows = quondel.run_family(["System7", "System1"], STEPS, **FAMILY, client=client)
    local = quondel.run_family(["System7", "System1"], STEPS, **FAMILY)
    assert len(rows) == 12
    assert [comparable(r) for r in rows] == [comparable(r) for r in local]
    assert {r["end"] for r in local} == {"completed", "stopped"}
