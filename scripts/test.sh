#!/usr/bin/env bash
# Installs what the build and the tests need, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KESTRIX_BUILD_DIR:-$root/build}"
"$root/scripts/setup.sh"
if [ -f "$root/tests/e2e/package.json" ]; then
    (cd "$root/tests/e2e" && npm ci --no-audit --no-fund)
fi
KESTRIX_BUILD_DIR="$build" "$root/scripts/build.sh" -DKESTRIX_BUILD_TESTS=ON
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
