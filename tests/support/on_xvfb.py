#!/usr/bin/env python3
"""Runs one test program on a private Xvfb display with Qt's X11 platform.

Usage: on_xvfb.py PROGRAM [ARGUMENTS...]
Exits with the program's exit code, or 77 (skipped) when Xvfb is missing or
does not start.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xvfb  # noqa: E402

SKIP = 77


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    server, display = xvfb.start()
    if not server:
        print("Xvfb is missing or did not start: skipped")
        return SKIP
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        return subprocess.run(sys.argv[1:], env=env, timeout=120).returncode
    finally:
        xvfb.stop(server)


if __name__ == "__main__":
    sys.exit(main())
