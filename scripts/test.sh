#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRIX_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
# The sources keep one layout; a file laid out otherwise fails the run before anything is built.
"$root/scripts/format.sh" --check
if [ -f "$root/tests/e2e/package.json" ]; then
    (cd "$root/tests/e2e" && npm ci --no-audit --no-fund)
fi
# Warnings are errors here (a user's own build keeps them warnings).
KESTRIX_BUILD_DIR="$build" "$root/scripts/build.sh" -DKESTRIX_BUILD_TESTS=ON -DKESTRIX_WERROR=ON
# The same sources build with clang too, warnings as errors (clang finds what GCC does not, such as a table nothing
# reads); unoptimised, since only its warnings are wanted.
CXX=clang++ cmake -S "$root" -B "$build-clang" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
    -DKESTRIX_BUILD_TESTS=ON -DKESTRIX_WERROR=ON
cmake --build "$build-clang" --parallel "$(nproc)"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Qt warns on stderr when there is no runtime folder; give the tests a private one so their output stays clean.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$(mktemp -d "${TMPDIR:-/tmp}/kestrix-runtime-XXXXXX")"
    chmod 700 "$XDG_RUNTIME_DIR"
fi
# Every peer the tests use is installed above, so one that is missing or does not start is a broken install: under
# KESTRIX_REQUIRE_PEERS a test that needs it fails, naming it, where a run by hand would skip
# (tests/support/RequirePeer.h, tests/support/need-tools.sh). A skip that slips through all the same fails the run.
export KESTRIX_REQUIRE_PEERS=1
set +e
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@" 2>&1 | tee "$build/ctest-output.log"
status=${PIPESTATUS[0]}
set -e
if grep -q '(Skipped)' "$build/ctest-output.log"; then
    echo "These tests were skipped; the test command counts a skip as a failure:" >&2
    grep '(Skipped)' "$build/ctest-output.log" >&2
    exit 1
fi
exit "$status"
