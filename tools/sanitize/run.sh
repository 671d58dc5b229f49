#!/bin/sh
# Builds the sanitized tests of the runs and runs them.
#   tools/sanitize/run.sh [build folder]
# The build folder defaults to build-sanitize at the top of the source tree. Exits non-zero when a test fails or the
# sanitizers find a use of freed memory, a leak or undefined behaviour.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build-sanitize}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel 6 --target runs_sanitized >/dev/null

ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
QT_QPA_PLATFORM=offscreen \
"$build/runs_sanitized"
