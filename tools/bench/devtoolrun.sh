# Sourced by the benchmarks that time kestrix-devtool on generated files of SIZE bytes ($1, default 5 MB), with the
# build folder as $2: sets SIZE, TIMEOUT (default 120 seconds), DEVTOOL, and WORK, a temporary folder removed at the
# end that holds the files and the home folder the runs see. BENCH names the benchmark (the temporary folder's name).
set -eu

SIZE=${1:-5242880}
TIMEOUT=${TIMEOUT:-120}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
DEVTOOL=${DEVTOOL:-$BUILD/bin/kestrix-devtool}
[ -x "$DEVTOOL" ] || { echo "build kestrix-devtool first ($DEVTOOL)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-$BENCH-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home/run" && chmod 700 "$WORK/home/run"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run" QT_QPA_PLATFORM=offscreen
