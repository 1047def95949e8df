"""Ctrl+C during Run.step raises KeyboardInterrupt and leaves the last complete step."""

import os
import signal
import threading
import time

import pytest

import quondel
from conftest import same_bits


def test_ctrl_c_stops_a_long_step_with_the_state_of_a_complete_step():
    run = quondel.Run(quondel.Scenario.preset("System7"), threads=2)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            run.step(10**12)
    finally:
        timer.cancel()
    done = run.steps_done
    assert 0 < done < 10**12
    # The state is that of a run that made exactly those steps, and it goes on.
    same = quondel.Run(quondel.Scenario.preset("System7"), threads=1)
    same.step(done)
    assert same_bits(run.positions, same.positions) and same_bits(run.speeds, same.speeds)
    run.step(10)
    same.step(10)
    assert same_bits(run.positions, same.positions)


def test_other_threads_run_while_a_run_steps_and_cannot_touch_it():
    run = quondel.Run(quondel.Scenario.preset("System1"), threads=1)
    busy = False
    worker = threading.Thread(target=run.step, args=(300_000,))
    worker.start()
    # The GIL is free during the steps: this thread goes on, and the run refuses it.
    while worker.is_alive() and not busy:
        try:
            run.steps_done
        except RuntimeError as error:
            assert "another thread" in str(error)
            busy = True
        time.sleep(0.001)
    worker.join()
    assert busy
    assert run.steps_done == 300_000
