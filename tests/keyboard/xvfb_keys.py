#!/usr/bin/env python3
"""End-to-end key check on a real X server (Xvfb).

Starts kexora-keydemo with the Russian layout on a private Xvfb display, types
on it with xdotool and with raw keycodes (kexora-xtest, for the right-hand
modifiers that xdotool cannot press alone), and compares the key events the
demo reports: scan codes, virtual-key codes and characters. The desktop's own
layout stays US, so the letters prove that the program's layout decides the
character. Finally it holds Shift and takes a screenshot of the keyboard.
Then the same with the French layout: right Alt (AltGr) with a key, a dead
key composing with the next key or typed before one it does not compose
with, and the key left of Z.

Usage: xvfb_keys.py DEMO XTEST [SCREENSHOT]
Exits 77 (skipped) when Xvfb or xdotool is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

SKIP = 77


class Session:
    def __init__(self, demo, xtest, display, language="Russian"):
        self.xtest = xtest
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env["ASAN_OPTIONS"] = "detect_leaks=0"
        self.log = tempfile.NamedTemporaryFile("w+", suffix=".log", delete=False)
        self.errors = tempfile.NamedTemporaryFile("w+", suffix=".err", delete=False)
        self.demo = subprocess.Popen([demo, "--language", language], env=self.env,
                                     stdout=self.log, stderr=self.errors)
        self.read = 0

    def lines(self):
        with open(self.log.name, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f]

    def wait_for(self, done, timeout=20.0):
        """Polls the demo's output until done(new lines) holds; returns the new lines."""
        end = time.time() + timeout
        while True:
            new = self.lines()[self.read:]
            if done(new) or time.time() > end:
                self.read += len(new)
                return new
            time.sleep(0.02)

    def wait_lines(self, count, timeout=20.0):
        return self.wait_for(lambda new: len(new) >= count, timeout)

    def step(self, action, timeout=20.0):
        """Runs the action, then taps the marker key (F12) and returns what the
        demo reported before the marker. X delivers events in order, so an
        event the action caused, expected or not, comes before the marker."""
        action()
        self.raw(str(MARKER_KEYCODE))
        got = self.wait_for(lambda new: MARKER_UP in new, timeout)
        if MARKER_UP in got:
            got = got[:got.index(MARKER_UP)]
        return [line for line in got if line != MARKER_DOWN]

    def run(self, *args):
        subprocess.run(list(args), env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def xdotool(self, *keys):
        self.run("xdotool", "key", "--delay", "30", *keys)

    def raw(self, *events):
        self.run(self.xtest, *events)

    def close(self):
        self.demo.terminate()
        try:
            self.demo.wait(5)
        except subprocess.TimeoutExpired:
            self.demo.kill()
        os.unlink(self.log.name)
        with open(self.errors.name, encoding="utf-8", errors="replace") as f:
            for line in f:
                if "auto-repeat" in line:
                    print(line.strip())
        os.unlink(self.errors.name)


def event(sc, vk, ch, down, codepage="cp1251", extra=""):
    text = bytes([ch]).decode(codepage) if ch else ""
    return f"sc={sc} vk={vk} ch={ch:02x} down={int(down)} text={text}{extra}"


def tap(sc, vk, ch=0, codepage="cp1251"):
    return [event(sc, vk, ch, True, codepage), event(sc, vk, ch, False, codepage)]


def french(sc, vk, ch, down, extra=""):
    return event(sc, vk, ch, down, "cp1252", extra)


def start(demo, xtest, display, language):
    """The demo with the language's layout, focused, its keys arriving; None
    with a message when it does not get that far."""
    session = Session(demo, xtest, display, language)
    if session.wait_lines(1, timeout=15) != ["ready"]:
        print(f"the demo ({language}) did not start")
        return session, False
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                             "kexora-keydemo"],
                            env=session.env, check=True, capture_output=True,
                            text=True).stdout.split()[0]
    session.run("xdotool", "windowfocus", "--sync", window)
    # The first marker proves the keys reach the demo.
    if session.step(lambda: None) != []:
        print(f"the demo ({language}) does not get the keys")
        return session, False
    return session, True


def run_steps(session, steps):
    failures = 0
    for name, action, expected in steps:
        got = session.step(action)
        status = "ok" if got == expected else "FAILED"
        print(f"{status}: {name}")
        for line in got:
            print(f"    {line}")
        if got != expected:
            failures += 1
            print("  expected:")
            for line in expected:
                print(f"    {line}")
    return failures


# F12 marks the end of each step.
MARKER_KEYCODE = 96
MARKER_DOWN = event(88, 123, 0, True)
MARKER_UP = event(88, 123, 0, False)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    demo, xtest = sys.argv[1], sys.argv[2]
    screenshot = sys.argv[3] if len(sys.argv) > 3 else None
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"{tool} not found: skipped")
            return SKIP
    server, display = xvfb.start()
    if not server:
        print("Xvfb did not start: skipped")
        return SKIP

    session = None
    failures = 0
    try:
        session, started = start(demo, xtest, display, "Russian")
        if not started:
            return 1

        # (what is done, expected events). Characters are Windows-1251 bytes of
        # the Russian layout: the key A types ф (F4), with Shift Ф (D4).
        steps = [
            ("letter a", lambda: session.xdotool("a"), tap(30, 65, 0xF4)),
            ("letters q and p", lambda: session.xdotool("q", "p"),
             tap(16, 81, 0xE9) + tap(25, 80, 0xE7)),
            ("left Shift + a", lambda: session.run("xdotool", "keydown", "shift", "key", "a",
                                                   "keyup", "shift"),
             [event(42, 160, 0, True), event(30, 65, 0xD4, True),
              event(30, 65, 0xD4, False), event(42, 160, 0, False)]),
            ("right Shift + a", lambda: session.raw("62:down", "38:down", "38:up", "62:up"),
             [event(54, 161, 0, True), event(30, 65, 0xD4, True),
              event(30, 65, 0xD4, False), event(54, 161, 0, False)]),
            ("right Shift + 3 (№)", lambda: session.raw("62:down", "12", "62:up"),
             [event(54, 161, 0, True)] + tap(4, 51, 0xB9) + [event(54, 161, 0, False)]),
            ("left Ctrl", lambda: session.xdotool("Control_L"), tap(29, 162)),
            ("right Ctrl", lambda: session.raw("105"), tap(-29, 163)),
            ("left Alt", lambda: session.raw("64"), tap(56, 164)),
            ("right Alt", lambda: session.raw("108"), tap(-56, 165)),
            ("left Win", lambda: session.raw("133"), tap(-91, 91)),
            ("arrows", lambda: session.xdotool("Up", "Down", "Left", "Right"),
             tap(-72, 38) + tap(-80, 40) + tap(-75, 37) + tap(-77, 39)),
            ("keypad 8 without Num Lock", lambda: session.raw("80"), tap(72, 38)),
            ("Page Up and Page Down", lambda: session.xdotool("Prior", "Next"),
             tap(-73, 33) + tap(-81, 34)),
            ("F-keys", lambda: session.xdotool("F1", "F5", "F10", "F11"),
             tap(59, 112) + tap(63, 116) + tap(68, 121) + tap(87, 122)),
            ("Escape and Enter", lambda: session.xdotool("Escape", "Return"),
             tap(1, 27) + tap(28, 13)),
            ("Caps Lock then a", lambda: session.xdotool("Caps_Lock", "a", "Caps_Lock"),
             tap(58, 20) + tap(30, 65, 0xD4) + tap(58, 20)),
        ]
        failures += run_steps(session, steps)

        # A held key: a stream of presses and one release.
        got = session.step(lambda: session.raw("38:down", "sleep:1200", "38:up"))
        presses = [l for l in got if l == event(30, 65, 0xF4, True)]
        releases = [l for l in got if l == event(30, 65, 0xF4, False)]
        held_ok = len(presses) >= 3 and releases == [got[-1]] and len(presses) + 1 == len(got)
        print(f"{'ok' if held_ok else 'FAILED'}: held a: {len(presses)} presses, "
              f"{len(releases)} release")
        failures += not held_ok

        if screenshot and shutil.which("import"):
            session.raw("50:down", "sleep:400")
            session.run("import", "-window", "root", screenshot)
            session.raw("50:up")
            print(f"screenshot with Shift held: {screenshot}")

        # French: right Alt is AltGr; the ^ key (X keycode 34) is a dead key.
        session.close()
        session, started = start(demo, xtest, display, "French")
        if not started:
            return 1
        failures += run_steps(session, [
            ("right Alt + e: the euro sign", lambda: session.raw("108:down", "26", "108:up"),
             [french(-56, 165, 0, True), french(18, 69, 0x80, True),
              french(18, 69, 0x80, False), french(-56, 165, 0, False)]),
            ("dead ^ then e: e with circumflex", lambda: session.raw("34", "26"),
             [french(26, 219, 0, True, " dead"), french(26, 219, 0x5E, False),
              french(18, 69, 0xEA, True), french(18, 69, 0x65, False)]),
            ("dead ^ then t: both", lambda: session.raw("34", "28"),
             [french(26, 219, 0, True, " dead"), french(26, 219, 0x5E, False),
              french(20, 84, 0x74, True, " accent=5e"), french(20, 84, 0x74, False)]),
            ("the key left of Z", lambda: session.raw("94"),
             [french(86, 226, 0x3C, True), french(86, 226, 0x3C, False)]),
        ])
    finally:
        if session:
            session.close()
        xvfb.stop(server)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
