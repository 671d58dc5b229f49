#!/bin/sh
# Builds one fuzzer and runs it on its seeds.
#   tools/fuzz/run.sh [seconds [build folder [fuzzer]]]
# seconds defaults to 30, the build folder to build-fuzz at the top of the source tree, the fuzzer to "metadata"
# (the JPEG metadata reader, on the seed JPEGs); "projectfile" is the project file loader, on the seed projects.
# Exits non-zero when the fuzzer finds a crash, a leak, undefined behaviour, an input that takes longer than 10 s, or
# one that makes a reader allocate more than 256 MB at once (no input of 70 KB holds that much).
set -eu
seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${2:-$top/build-fuzz}
fuzzer=${3:-metadata}
case $fuzzer in
    metadata) seeds="$top/tests/data/jpeg-seeds" ;;
    projectfile) seeds="$top/tests/data/project" ;;
    *) echo "run.sh: no fuzzer named $fuzzer" >&2; exit 2 ;;
esac

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${fuzzer}_fuzzer" >/dev/null

# The fuzzer adds what it finds to the working corpus; the committed seeds stay as they are.
corpus=$build/corpus-$fuzzer
mkdir -p "$corpus" "$build/artifacts"
cp "$seeds"/* "$corpus"/

ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
"$build/${fuzzer}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 -max_len=70000 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/" "$corpus"
