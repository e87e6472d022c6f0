#!/bin/sh
# Fails, naming the files, when clang-format (the root .clang-format) would
# change any of the project's own C and C++ sources.
set -eu
cd "$(dirname "$0")/.."

FOLDERS="common platform model persistence ui keyboard session statistics_viewer shell
resources tools tests bench fuzz"

# The layer check's fixtures are sample trees, not sources of the program.
files=$(find $FOLDERS -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) \
        -not -path 'tests/layers/fixture/*' | sort)
if ! clang-format --dry-run --Werror $files 2>/dev/null; then
    echo "check-format: these files differ from their clang-format output:" >&2
    for f in $files; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "  $f" >&2
    done
    echo "check-format: run clang-format -i on them" >&2
    exit 1
fi
