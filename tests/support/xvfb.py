"""A private Xvfb server for end-to-end tests.

Xvfb picks a free display number itself (-displayfd) and reports it once it
accepts connections, so tests running side by side never race for a number
and nobody waits on a fixed delay. The server does not reset when its last
client leaves (-noreset): a program started right after another one ended
would otherwise meet the server in the middle of its reset and be refused.
"""

import os
import select
import shutil
import subprocess
import time


def start(width=1280, height=1024, timeout=30.0):
    """Returns (process, ":N"), or (None, None) when Xvfb is missing or fails."""
    if not shutil.which("Xvfb"):
        return None, None
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
         "-nolisten", "tcp", "-noreset"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], timeout)
            if not ready:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    finally:
        os.close(read_end)
    if not number.strip().isdigit():
        stop(server)
        return None, None
    return server, f":{number.strip().decode()}"


def stop(server):
    if server is None:
        return
    server.terminate()
    try:
        server.wait(5)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


class Timeout(Exception):
    """What wait_until raises when the probe never holds."""


def wait_until(what, probe, timeout=30.0, interval=0.02):
    """Polls probe() until it returns something true, and returns that; the
    tests wait for what they expect, never for a fixed time."""
    end = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > end:
            raise Timeout("timed out waiting for " + what)
        time.sleep(interval)
