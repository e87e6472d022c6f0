#!/usr/bin/env python3
"""kexora-demo's texts of a set of letters and of a step of the course.

Usage: demo_course.py KEXORA_DEMO LANGUAGES_FOLDER
"""

import subprocess
import sys


def texts(demo, *arguments):
    result = subprocess.run([demo, *arguments, "--texts", "20"], capture_output=True,
                            text=True, encoding="utf-8", timeout=120)
    lines = [line[2:] for line in result.stdout.splitlines() if line.startswith("  ")]
    return result.returncode, lines, result.stdout + result.stderr


def main():
    demo, languages = sys.argv[1], sys.argv[2]
    faults = []
    cases = [
        # base, arguments, the characters every text keeps to
        ("Russian", ["--letters", "оалдвр"], set("оалдвр ")),
        ("English", ["--letters", "etaoins"], set("etaoins ")),
        ("English", ["--course", "1"], set("asdfjkl ")),
        ("German", ["--course", "1"], set("asdfjklö ")),
        ("Ukrainian", ["--course", "3"], None),  # the first step and two more
        # A language's information file: the English base on its own layout.
        ("English (Dvorak).Info", ["--course", "1"], set("aoeuhtns ")),
        ("English (Colemak).Info", ["--course", "1"], set("arstneio ")),
    ]
    for base, arguments, allowed in cases:
        file = base if base.endswith(".Info") else f"{base}.Base"
        code, lines, output = texts(demo, f"{languages}/{file}", *arguments)
        name = f"{base} {' '.join(arguments)}"
        if code != 0 or len(lines) != 20:
            faults.append(f"{name}: exit {code}, {len(lines)} texts\n{output}")
            continue
        if allowed is None:
            step = next(l for l in output.splitlines() if l.startswith("Step "))
            allowed = set(step.split('"')[1] + " ")
        for line in lines:
            if len(line) != 78 or not set(line) <= allowed:
                faults.append(f"{name}: {line!r} leaves {''.join(sorted(allowed))!r}")
    # What cannot be done is refused with a reason.
    for base, arguments, reason in [
        ("English", ["--letters", "жз"], "code page"),
        ("English", ["--course", "999"], "steps of this course are 1 to"),
        ("English", ["--letters", "q"], "no text"),
    ]:
        code, lines, output = texts(demo, f"{languages}/{base}.Base", *arguments)
        if code == 0 or reason not in output:
            faults.append(f"{base} {' '.join(arguments)}: exit {code}, expected a refusal "
                          f"naming {reason!r}\n{output}")
    for fault in faults:
        print("FAILED:", fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
