"""Makes docs/system7-trace.png: the session of docs/python.md, System7 for 50,000 steps, its
trace plotted the way up the window shows the field: x to the right, y downwards.

    PYTHONPATH=build/python /usr/bin/python3 scripts/plot_trace.py
"""

import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy  # noqa: E402

import quondel  # noqa: E402

# The taons' colours in the field: 1 and 4 lime, 2 and 5 red, 3 and 6 aqua, 7 white (drawn grey here).
COLOURS = ["#00c000", "#e00000", "#00b0b0", "#00c000", "#e00000", "#00b0b0", "#707070"]


def main():
    run = quondel.Run(quondel.Scenario.preset("System7"))
    trace = run.step(50_000, every=10)
    x = numpy.asarray(trace.x, dtype=float)  # float64 for plotting; the trace itself is longdouble
    y = numpy.asarray(trace.y, dtype=float)
    figure, axes = plt.subplots(figsize=(7, 4.2), dpi=100)
    for taon in range(run.moving):
        axes.plot(x[:, taon], y[:, taon], lw=0.6, color=COLOURS[taon], label=f"taon {taon + 1}")
    axes.set_aspect("equal", adjustable="datalim")
    # The window draws y downwards (a taon at y = +25 lies below the centre); so does this plot.
    axes.invert_yaxis()
    axes.set_xlabel("x")
    axes.set_ylabel("y (downwards, as in the window)")
    axes.set_title(f"System7, {run.steps_done:,} steps (a row every 10 steps)")
    axes.legend(loc="upper center", ncol=7, fontsize=7, frameon=False)
    figure.tight_layout()
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "system7-trace.png")
    figure.savefig(out)
    print(os.path.normpath(out))


if __name__ == "__main__":
    main()
