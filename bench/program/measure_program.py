#!/usr/bin/env python3
"""Start-up and session-start times and resident memory of an installed program.

Runs the program of PROGRAM_DIR (a folder made by `cmake --install`) RUNS
times on a private Xvfb display, each time from a fresh copy of the folder
with a fresh profile, and reports the medians of:

  launch:        from the launch to the start window mapped on the X server
                 (seen on the server's root window), less the one second the
                 start timer waits;
  start timer:   how long the start timer took from being set to firing;
  start window:  from the one-second start timer firing to the start window
                 drawn (the program's own KEXORA_TRACE_TIMING trace);
  session start: from Enter in the start window to the first task drawn, with
                 the language the start window offers first for a new user
                 (English);
  memory:        VmRSS at the start window and in the session (with the manual
                 that opens before it, and after it closed while typing).

Usage: measure_program.py PROGRAM_DIR [RUNS]   (needs Xvfb and xdotool)
"""

import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "support"))
import xvfb  # noqa: E402

TIMEOUT = 30.0


def wait_until(what, probe, timeout=TIMEOUT):
    return xvfb.wait_until(what, probe, timeout, interval=0.01)


def traced_environment(work, display):
    """The program's environment on DISPLAY: a silent sound device (a file in
    WORK) and its own timing trace on standard error."""
    sound = os.path.join(work, "asound.conf")
    with open(sound, "w") as f:
        f.write("pcm.!default {\n type null\n}\n")
    env = dict(os.environ, DISPLAY=display, ALSA_CONFIG_PATH=sound, KEXORA_TRACE_TIMING="1")
    env.pop("QT_QPA_PLATFORM", None)
    return env


def trace(path):
    """{point: milliseconds} from the program's timing trace (last one wins)."""
    points = {}
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("kexora-timing: "):
                ms, point = line[len("kexora-timing: "):].rstrip("\n").split(" ", 1)
                points[point] = float(ms)
    return points


class MapWatch:
    """Notes the time (time.monotonic()) at which each top-level window is
    mapped on DISPLAY, from the root window's substructure events."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        for name in ("XSync",):
            getattr(self.x, name).argtypes = [ctypes.c_void_p, ctypes.c_int]
        for name in ("XPending", "XConnectionNumber", "XCloseDisplay"):
            getattr(self.x, name).argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the display {display}")
        root = self.x.XDefaultRootWindow(self.display)
        self.x.XSelectInput(self.display, root, self.SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.display, 0)
        self.maps = []
        self.stopping = False
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        # XMapEvent: type, serial, send_event, display, event, window,
        # override_redirect, each in a slot of 8 bytes.
        event = (ctypes.c_long * 24)()
        fd = self.x.XConnectionNumber(self.display)
        while not self.stopping:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, event)
                if event[0] & 0xFFFFFFFF == self.MAP_NOTIFY and not event[6] & 0xFFFFFFFF:
                    self.maps.append(time.monotonic())
            select.select([fd], [], [], 0.05)

    def first_map_after(self, moment):
        return next((t for t in list(self.maps) if t >= moment), None)

    def close(self):
        self.stopping = True
        self.thread.join()
        self.x.XCloseDisplay(self.display)


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def one_run(source, env, work, watch):
    folder = os.path.join(work, "program")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(source, folder, symlinks=True)
    # A user named in advance, so no login window: the profile is still new.
    with open(os.path.join(folder, "Options.ini"), "w") as f:
        f.write("[GENERAL]\r\nDefaultUser.Name=Bench\r\n")
    log = os.path.join(work, "trace.log")
    with open(log, "w") as out:
        launched = time.monotonic()
        program = subprocess.Popen([os.path.join(folder, "kexora")], cwd=folder, env=env,
                                   stdout=subprocess.DEVNULL, stderr=out)
    pid = str(program.pid)

    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], env=env, capture_output=True, text=True,
                              timeout=TIMEOUT).stdout.split()

    def window(name):
        return xdotool("search", "--all", "--onlyvisible", "--pid", pid, "--name", name)

    try:
        wait_until("the start window", lambda: "start window drawn" in trace(log))
        start = wait_until("the start window on screen", lambda: window("^Kexora$"))[0]
        mapped = wait_until("the start window mapped", lambda: watch.first_map_after(launched))
        rss_start = resident_mb(program.pid)
        xdotool("windowfocus", "--sync", start)
        xdotool("key", "Return")
        wait_until("the first task", lambda: "first task drawn" in trace(log))
        manual = wait_until("the manual", lambda: window("Manual"))[0]
        rss_session = resident_mb(program.pid)
        xdotool("windowfocus", "--sync", manual)
        xdotool("key", "Escape")
        wait_until("the manual to close", lambda: not window("Manual"))
        session = window("")
        xdotool("windowfocus", "--sync", session[0])
        xdotool("type", "--delay", "20", "the quick")
        # Typing draws; the task strip answering is the event to wait for.
        time.sleep(0.3)
        rss_typing = resident_mb(program.pid)
        points = trace(log)
        return ((mapped - launched) * 1000.0 - 1000.0,
                # Builds that do not trace the setting set it as the main
                # window is made.
                points["start timer"] - points.get("start timer set", points["main window made"]),
                points["start window drawn"] - points["start timer"],
                points["first task drawn"] - points["start pressed"], rss_start, rss_session,
                rss_typing)
    finally:
        program.kill()
        program.wait()


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    source = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) == 3 else 7
    server, display = xvfb.start(1280, 1024)
    if server is None:
        print("Xvfb is missing")
        return 2
    work = tempfile.mkdtemp(prefix="kexora-measure-")
    try:
        env = traced_environment(work, display)
        watch = MapWatch(display)
        try:
            results = [one_run(source, env, work, watch) for _ in range(runs)]
        finally:
            watch.close()
        names = ["launch -> start window mapped, less 1 s (ms)", "start timer set -> fired (ms)",
                 "start timer -> start window drawn (ms)", "Enter -> first task drawn (ms)",
                 "VmRSS at the start window (MB)", "VmRSS in the session, manual open (MB)",
                 "VmRSS in the session, typing (MB)"]
        for index, name in enumerate(names):
            values = [result[index] for result in results]
            print(f"{name:40s} median {statistics.median(values):7.1f}   runs: "
                  + " ".join(f"{v:.1f}" for v in values))
        return 0
    finally:
        xvfb.stop(server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
