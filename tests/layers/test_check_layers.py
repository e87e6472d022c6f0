#!/usr/bin/env python3
"""Runs the layer check on small trees, one per rule, and compares its exit
code and every line it prints with what each tree must give.

usage: test_check_layers.py <check_layers.py> <fixture folder> <layer order> <Qt-free folders>
"""
import subprocess
import sys

# (tree, exit code, lines printed)
CASES = [
    ("clean", 0, ["0 layer fault(s) in {layers}"]),
    ("forward", 1, [
        'common/Helper.h:3: common/ includes "model/Thing.h" of model/, which comes after it',
        "1 layer fault(s) in {layers}",
    ]),
    ("qt", 1, [
        "model/Thing.h:3: model/ builds without Qt but includes <QString>",
        "1 layer fault(s) in {layers}",
    ]),
]


def main():
    check, fixtures, order, qt_free = sys.argv[1:5]
    layers = ", ".join(name for name in order.split(";") if name)
    failures = 0
    for tree, code, lines in CASES:
        result = subprocess.run([sys.executable, check, f"{fixtures}/{tree}", order, qt_free],
                                capture_output=True, text=True)
        expected = [line.format(layers=layers) for line in lines]
        printed = result.stdout.splitlines()
        if result.returncode != code or printed != expected:
            failures += 1
            print(f"{tree}: exit {result.returncode}, expected {code}")
            print("  printed:  " + "\n            ".join(printed))
            print("  expected: " + "\n            ".join(expected))
    print(f"{len(CASES) - failures} of {len(CASES)} trees checked as they must be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
