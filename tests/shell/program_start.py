#!/usr/bin/env python3
"""The program started where it cannot run: arguments it does not know, and no
display to open its windows on. Each case must end at once with its exit code
and a message that says what is wrong.

Usage: program_start.py BUILD_DIR
"""

import os
import subprocess
import sys
import tempfile

TIMEOUT = 60  # the sanitizer build starts slowly


def free_display():
    """A display number no X server on this machine answers to."""
    for number in range(990, 1100):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise RuntimeError("no free display number")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.join(os.path.abspath(sys.argv[1]), "bin", "kexora")
    absent = free_display()
    no_display = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None}
    cases = [
        # name, arguments, environment changes, exit code, text on the error stream
        ("an unknown option", ["--bogus"], {}, 2, "unknown option \"--bogus\""),
        ("a value for an option that takes none", ["--version=foo"], {}, 2,
         "unknown option \"--version=foo\""),
        ("a stray argument", ["lesson.txt"], {}, 2, "unexpected argument"),
        ("no display set", [], no_display, 1, "needs a graphical display"),
        ("a display that is not there", ["-display", absent], no_display, 1,
         f"the display \"{absent}\" cannot be opened"),
        ("DISPLAY naming a display that is not there", [], dict(no_display, DISPLAY=absent), 1,
         f"the display \"{absent}\" cannot be opened"),
    ]
    failures = []
    with tempfile.TemporaryDirectory(prefix="kexora-start-") as work:
        for name, arguments, changes, code, text in cases:
            env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0",
                       XDG_DATA_HOME=os.path.join(work, "xdg"))
            for key, value in changes.items():
                if value is None:
                    env.pop(key, None)
                else:
                    env[key] = value
            try:
                run = subprocess.run([program, *arguments], env=env, cwd=work,
                                     capture_output=True, text=True, timeout=TIMEOUT,
                                     stdin=subprocess.DEVNULL)
            except subprocess.TimeoutExpired:
                failures.append(f"{name}: still running after {TIMEOUT} s")
                continue
            problems = []
            if run.returncode != code:
                problems.append(f"exit code {run.returncode}, expected {code}")
            if text not in run.stderr:
                problems.append(f"no {text!r} in the error output")
            if code == 2 and "Usage: kexora" not in run.stderr:
                problems.append("no usage in the error output")
            if "einstall" in run.stderr:
                problems.append("the message speaks of reinstalling")
            if run.stdout:
                problems.append(f"printed on the standard output: {run.stdout!r}")
            if problems:
                failures.append(f"{name}: " + "; ".join(problems) + "\n" + run.stderr)
        if os.path.exists(os.path.join(work, "xdg")):
            failures.append("a data folder was made although the program could not start")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print(f"{len(cases)} ways of starting where the program cannot run, each refused as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
