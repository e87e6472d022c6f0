#!/usr/bin/env python3
"""The interface thread's share of the end of a task in the installed program.

Runs the program of PROGRAM_DIR (a folder made by `cmake --install`) on a
private Xvfb display with KEXORA_TRACE_TIMING=1, starts a session for a new
user whose tasks are one character long, and types every printable character
over and over, so that each round finishes a task or two, with a pause after
each round as a typist's next task would give. The program's own
trace gives, for each task, how long the interface thread spent on its end
("task end"); the script prints the median, the 99th percentile and the
maximum, and the size of the statistics file the session left.

With --floor it then types the same rounds, on the same X server, into
key_floor.c (compiled with cc), a bare X client that reads memory at each key
press for about as long as a task's end takes: once the same block each time,
once a block it has not touched for a while. What that client gets is what
the machine gives any work of that length.

Usage: task_end_trace.py PROGRAM_DIR [ROUNDS] [--floor]   (needs Xvfb, xdotool)
"""

import os
import shutil
import statistics
import string
import subprocess
import sys
import tempfile
import signal
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "support"))
import xvfb  # noqa: E402
from measure_program import traced_environment  # noqa: E402

TIMEOUT = 60.0
# What xdotool types as it is; the English texts use no other characters.
KEYS = string.ascii_lowercase + string.ascii_uppercase + string.digits + " .,;:!?'-()\""


def task_end_spans(path):
    """[(milliseconds, the thread's processor milliseconds or None, the
    program's clock at the end in milliseconds)] of each task end in the
    trace."""
    spans = []
    with open(path, errors="replace") as f:
        for line in f:
            if not line.startswith("kexora-timing: ") or " task end " not in line:
                continue
            clock = float(line.split()[1])
            figures = line.split(" task end ", 1)[1].replace(",", " ").split()
            thread = float(figures[3]) if len(figures) >= 5 and figures[2] == "thread" else None
            spans.append((float(figures[0]), thread, clock))
    return spans


def task_ends(path):
    return [span[0] for span in task_end_spans(path)]


def after_pause(spans):
    """The task ends that came a fifth of a second or more after the one
    before: the first of each round, after the typist's pause."""
    return [wall for (wall, _, clock), (_, _, before) in zip(spans[1:], spans) if
            clock - before >= 200]


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * (len(ordered) - 1) + 0.5))]


# Memory reads at each key press: about 0.1 ms of work here for each kind.
FLOOR_READS = {"warm": 150000, "cold": 40000}


def type_rounds(xdotool, rounds):
    for _ in range(rounds):
        xdotool("type", "--delay", "1", KEYS)
        # A typist's next task takes seconds: time for the next wallpaper
        # to be decoded, as it would be.
        time.sleep(0.4)


def measure_floor(work, env, rounds):
    """Types the rounds into key_floor, warm then cold, and prints its lines."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_floor.c")
    binary = os.path.join(work, "key_floor")
    subprocess.run(["cc", "-O2", "-o", binary, source, "-lX11"], check=True)

    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], env=env, capture_output=True,
                              text=True, timeout=TIMEOUT).stdout.split()

    for kind in ("warm", "cold"):
        client = subprocess.Popen([binary, kind, str(FLOOR_READS[kind])], env=env,
                                  stdout=subprocess.PIPE, text=True)
        try:
            found = xvfb.wait_until("the key_floor window",
                                    lambda: xdotool("search", "--onlyvisible", "--pid",
                                                    str(client.pid), "--name", "key_floor"),
                                    TIMEOUT, interval=0.02)
            xdotool("windowfocus", "--sync", found[0])
            type_rounds(xdotool, rounds)
            time.sleep(0.5)
        finally:
            client.send_signal(signal.SIGTERM)
            output, _ = client.communicate(timeout=TIMEOUT)
        print(output.strip())


def main():
    arguments = [a for a in sys.argv[1:] if a != "--floor"]
    floor = len(arguments) != len(sys.argv) - 1
    if len(arguments) not in (1, 2):
        print(__doc__)
        return 2
    source = os.path.abspath(arguments[0])
    rounds = int(arguments[1]) if len(arguments) == 2 else 60
    server, display = xvfb.start(1280, 1024)
    if server is None:
        print("Xvfb is missing")
        return 2
    work = tempfile.mkdtemp(prefix="kexora-task-end-")
    program = None
    try:
        folder = os.path.join(work, "program")
        shutil.copytree(source, folder, symlinks=True)
        with open(os.path.join(folder, "Options.ini"), "w") as f:
            f.write("[GENERAL]\r\nDefaultUser.Name=Bench\r\n")
        os.makedirs(os.path.join(folder, "Users", "Bench"))
        with open(os.path.join(folder, "Users", "Bench", "Profile.ini"), "w") as f:
            f.write("[SessionForm]\r\nTask.Length=1\r\n[IntroductionForm]\r\nAutoShow=0\r\n")
        env = traced_environment(work, display)
        log = os.path.join(work, "trace.log")
        with open(log, "w") as out:
            program = subprocess.Popen([os.path.join(folder, "kexora")], cwd=folder, env=env,
                                       stdout=subprocess.DEVNULL, stderr=out)
        pid = str(program.pid)

        def xdotool(*arguments):
            return subprocess.run(["xdotool", *arguments], env=env, capture_output=True,
                                  text=True, timeout=TIMEOUT).stdout.split()

        def window(name):
            return xdotool("search", "--all", "--onlyvisible", "--pid", pid, "--name", name)

        def wait_for(what, probe):
            return xvfb.wait_until(what, probe, TIMEOUT, interval=0.02)

        wait_for("the start window", lambda: "start window drawn" in open(log).read())
        start = wait_for("the start window on screen", lambda: window("^Kexora$"))[0]
        xdotool("windowfocus", "--sync", start)
        xdotool("key", "Return")
        wait_for("the first task", lambda: "first task drawn" in open(log).read())
        manual = window("Manual")
        if manual:
            xdotool("windowfocus", "--sync", manual[0])
            xdotool("key", "Escape")
            wait_for("the manual to close", lambda: not window("Manual"))
        session = window("")
        xdotool("windowfocus", "--sync", session[0])
        type_rounds(xdotool, rounds)
        # The keys typed are in the server's queue until the program reads them.
        seen = [-1]

        def settled():
            count = len(task_ends(log))
            done = count == seen[0]
            seen[0] = count
            time.sleep(0.5)
            return done

        wait_for("the last keys", settled)
        xdotool("key", "Escape")
        wait_for("the start window again", lambda: window("^Kexora$"))
        ends = task_ends(log)
        statistic = os.path.join(folder, "Users", "Bench", "English", "Statistic")
        files = sorted(os.listdir(statistic)) if os.path.isdir(statistic) else []
        size = sum(os.path.getsize(os.path.join(statistic, name)) for name in files)
        print(f"task end on the interface thread: {len(ends)} tasks, "
              f"p50 {statistics.median(ends):.3f} ms, p90 {percentile(ends, 0.9):.3f} ms, "
              f"p99 {percentile(ends, 0.99):.3f} ms, "
              f"max {max(ends):.3f} ms, "
              f"over 1 ms {100.0 * sum(e > 1.0 for e in ends) / len(ends):.1f} %")
        paused = after_pause(task_end_spans(log))
        if paused:
            print(f"  after a pause: {len(paused)} tasks, p50 {statistics.median(paused):.3f} ms, "
                  f"p90 {percentile(paused, 0.9):.3f} ms, max {max(paused):.3f} ms, "
                  f"over 1 ms {100.0 * sum(e > 1.0 for e in paused) / len(paused):.1f} %")
        busy = [span[1] for span in task_end_spans(log) if span[1] is not None]
        if busy:
            print(f"  of which the thread's processor time: "
                  f"p50 {statistics.median(busy):.3f} ms, p90 {percentile(busy, 0.9):.3f} ms, "
                  f"p99 {percentile(busy, 0.99):.3f} ms, max {max(busy):.3f} ms")
        print(f"statistics files: {files}, {size} bytes")
        program.kill()
        program.wait()
        program = None
        if floor:
            measure_floor(work, env, rounds)
        return 0
    finally:
        if program:
            program.kill()
            program.wait()
        xvfb.stop(server)
        if os.environ.get("KEXORA_KEEP_TRACE"):
            shutil.copy(os.path.join(work, "trace.log"), os.environ["KEXORA_KEEP_TRACE"])
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
