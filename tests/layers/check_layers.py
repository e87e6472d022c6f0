#!/usr/bin/env python3
"""Checks that each source folder includes headers only of itself and of the
folders before it in the layer order, and that the folders meant to build
without Qt include no Qt header.

usage: check_layers.py <source root> <layer order, separated by ';'> <Qt-free folders, ';'>
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def main():
    root = pathlib.Path(sys.argv[1])
    layers = [l for l in sys.argv[2].split(';') if l]
    qt_free = {l for l in sys.argv[3].split(';') if l} if len(sys.argv) > 3 else set()
    rank = {name: i for i, name in enumerate(layers)}
    faults = []
    for folder in layers:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob('*')):
            if path.suffix not in ('.h', '.cpp', '.hpp', '.cc'):
                continue
            for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, header = match.groups()
                where = f'{path.relative_to(root)}:{number}'
                if kind == '"':
                    target = header.split('/')[0]
                    if target in rank and rank[target] > rank[folder]:
                        faults.append(f'{where}: {folder}/ includes "{header}" of {target}/, which comes after it')
                elif folder in qt_free and re.match(r'Q[A-Za-z]*(/|$)', header):
                    faults.append(f'{where}: {folder}/ builds without Qt but includes <{header}>')
    for fault in faults:
        print(fault)
    print(f'{len(faults)} layer fault(s) in {", ".join(layers)}')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
