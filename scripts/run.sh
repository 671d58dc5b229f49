#!/usr/bin/env bash
# Installs what Kestrix needs, builds it and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
KESTRIX_BUILD_DIR="${KESTRIX_BUILD_DIR:-$root/build}" "$root/scripts/build.sh" -DKESTRIX_BUILD_TESTS=OFF -DKESTRIX_WERROR=OFF
exec "${KESTRIX_BUILD_DIR:-$root/build}/bin/kestrix" "$@"
