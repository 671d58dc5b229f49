#!/bin/sh
# Builds the metadata reader's fuzzer and runs it on the seed JPEGs.
#   tools/fuzz/run.sh [seconds [build folder]]
# seconds defaults to 30, the build folder to build-fuzz at the top of the source tree. Exits non-zero when the
# fuzzer finds a crash, a leak, undefined behaviour or an input that takes longer than 10 s.
set -eu
seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${2:-$top/build-fuzz}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" >/dev/null

# The fuzzer adds what it finds to the working corpus; the committed seeds stay as they are.
corpus=$build/corpus
mkdir -p "$corpus" "$build/artifacts"
cp "$top"/tests/data/jpeg-seeds/*.jpg "$corpus"/

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
"$build/metadata_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=70000 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$corpus"
