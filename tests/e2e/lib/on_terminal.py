"""Runs a program on a terminal of its own, as a person at a terminal runs it.

    python3 on_terminal.py ROWS COLUMNS [--ctrl-c-after TEXT] -- PROGRAM ARGS...

The program's terminal has ROWS x COLUMNS. With --ctrl-c-after, Ctrl+C is typed once TEXT
has appeared on the terminal, so the terminal itself echoes ^C and sends SIGINT, as a
keyboard does. Everything the terminal shows is written, as bytes, to the standard
output; the exit status is the program's (128 + N when a signal N ended it).
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time


def main(argv):
    rows, columns = int(argv[1]), int(argv[2])
    rest = argv[3:]
    trigger = None
    if rest[0] == "--ctrl-c-after":
        trigger, rest = rest[1].encode(), rest[2:]
    assert rest[0] == "--"
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        os.execvp(rest[1], rest[1:])
    seen = b""
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: the program has ended and closed the terminal
                break
            if not chunk:
                break
            seen += chunk
        if trigger is not None and trigger in seen:
            os.write(master, b"\x03")
            trigger = None
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    sys.stdout.buffer.write(seen)
    return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
