"""The Python module's speed against quondel-run's, as ratios measured side by side in one run.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/python_bench.py build/quondel-run

step:    run.step(n) against quondel-run --steps n, same scenario and threads (goal 0.97)
trace:   run.step(n, every=1000) against run.step(n) (goal: at most 2 % slower)
cluster: 64 runs of System7 x 20,000 steps on a LocalCluster of 4 workers against 1 (goal 3.2)
ctrl-c:  the time from SIGINT to KeyboardInterrupt out of run.step (goal: within 0.1 s)
Each figure is the median of --repetitions pairs, the two sides of a pair run one after
the other so that both see the same machine, in turns first.
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

import quondel


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def pairs_of(first, second, repetitions):
    """(first, second) seconds, repetitions times; every other pair runs second first, so
    that neither side gains from going first."""
    pairs = []
    for n in range(repetitions):
        if n % 2:
            b = second()
            pairs.append((first(), b))
        else:
            a = first()
            pairs.append((a, second()))
    return pairs


def cli_seconds(quondel_run, scenario, steps, threads):
    return timed(lambda: subprocess.run([quondel_run, "--quiet", "--steps", str(steps), "--threads", str(threads),
                                         scenario], check=True, capture_output=True))


def module_seconds(scenario, steps, threads, every=None):
    def work():
        sc = quondel.Scenario.start_up() if scenario == "start-up" else quondel.Scenario.preset(scenario)
        quondel.Run(sc, threads=threads).step(steps, every=every)
    return timed(work)


def step_against_cli(quondel_run, repetitions):
    print("| scenario | threads | quondel-run steps/s | run.step steps/s | ratio |")
    print("|---|---|---|---|---|")
    for scenario, steps in (("System7", 60_000), ("System1", 300_000), ("start-up", 60_000)):
        for threads in (1, 8):
            pairs = pairs_of(lambda: cli_seconds(quondel_run, scenario, steps, threads),
                             lambda: module_seconds(scenario, steps, threads), repetitions)
            cli = statistics.median(p[0] for p in pairs)
            mine = statistics.median(p[1] for p in pairs)
            ratio = statistics.median(p[0] / p[1] for p in pairs)
            print(f"| {scenario} | {threads} | {steps / cli:,.0f} | {steps / mine:,.0f} | {ratio:.3f} |", flush=True)


def trace_against_none(repetitions):
    print("| scenario | threads | no trace steps/s | every=1000 steps/s | traced / untraced steps/s |")
    print("|---|---|---|---|---|")
    for scenario, steps, threads in (("System7", 60_000, 1), ("System7", 150_000, 8), ("System1", 300_000, 1)):
        pairs = pairs_of(lambda: module_seconds(scenario, steps, threads),
                         lambda: module_seconds(scenario, steps, threads, every=1000), repetitions)
        plain = statistics.median(p[0] for p in pairs)
        traced = statistics.median(p[1] for p in pairs)
        ratio = statistics.median(p[0] / p[1] for p in pairs)
        print(f"| {scenario} | {threads} | {steps / plain:,.0f} | {steps / traced:,.0f} | {ratio:.3f} |", flush=True)


def cluster_against_one_worker(repetitions):
    import distributed

    scenarios = [quondel.Scenario.preset("System7")] * 64
    rates = {}
    for workers in (1, 4):
        with distributed.LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                                      dashboard_address=None, silence_logs=50) as cluster, \
                distributed.Client(cluster) as client:
            quondel.run_family(scenarios[:workers], 10, client=client)  # the workers import the module
            seconds = [timed(lambda: quondel.run_family(scenarios, 20_000, client=client))
                       for _ in range(repetitions)]
            rates[workers] = 64 * 20_000 / statistics.median(seconds)
    print("| LocalCluster | total steps/s | ratio to 1 worker |")
    print("|---|---|---|")
    for workers, rate in rates.items():
        print(f"| {workers} worker{'s' if workers > 1 else ''} | {rate:,.0f} | {rate / rates[1]:.2f} |", flush=True)


def ctrl_c_latency(repetitions):
    latencies = []
    for _ in range(repetitions):
        run = quondel.Run(quondel.Scenario.preset("System7"), threads=1)
        sent = []
        timer = threading.Timer(0.5, lambda: (sent.append(time.perf_counter()), os.kill(os.getpid(), signal.SIGINT)))
        timer.start()
        try:
            run.step(10**12)
        except KeyboardInterrupt:
            latencies.append(time.perf_counter() - sent[0])
    print(f"Ctrl+C to KeyboardInterrupt: median {statistics.median(latencies) * 1000:.1f} ms, "
          f"most {max(latencies) * 1000:.1f} ms of {len(latencies)}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("quondel_run", help="the quondel-run to compare with")
    parser.add_argument("--repetitions", type=int, default=9)
    parser.add_argument("--only", choices=["step", "trace", "cluster", "ctrl-c"])
    arguments = parser.parse_args()
    print(f"quondel {quondel.__version__}, Python {sys.version.split()[0]}, {os.cpu_count()} cores")
    if arguments.only in (None, "step"):
        step_against_cli(arguments.quondel_run, arguments.repetitions)
    if arguments.only in (None, "trace"):
        trace_against_none(arguments.repetitions)
    if arguments.only in (None, "ctrl-c"):
        ctrl_c_latency(max(arguments.repetitions, 5))
    if arguments.only in (None, "cluster"):
        cluster_against_one_worker(arguments.repetitions)


if __name__ == "__main__":
    main()
