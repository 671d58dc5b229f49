#!/bin/sh
# Builds a text store of N products (default 1,000: names, descriptions, prices, one option list, no pictures) with
# `kestrix-devtool build` and reports, for the same build:
#   - the wall-clock time, the best of REPEAT runs (default 5), each into a fresh output folder, under GNU time;
#   - the calls that force data to the disk (fsync, fdatasync, sync, syncfs, sync_file_range), counted by strace over
#     one more run with every thread followed, and the number of files the site holds.
# The site is regenerable, so its files are written whole and renamed into place without a sync each; only the
# folder's file system is synced once at the end. The figure to watch: a few syncs, not one per file.
#
# Usage: tools/bench/textstore.sh [N] [BUILD_DIR]
# Needs: strace, GNU time (/usr/bin/time), a built kestrix-devtool.
set -eu

N=${1:-1000}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
DEVTOOL=${DEVTOOL:-$BUILD/bin/kestrix-devtool}
REPEAT=${REPEAT:-5}
[ -x "$DEVTOOL" ] || { echo "build kestrix-devtool first ($DEVTOOL)" >&2; exit 2; }
command -v strace > /dev/null || { echo "strace is needed (apt-get install strace)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-textstore-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$HERE/textproject.sh" "$N" "$WORK/store.shoplet"

site() {  # run number -> seconds of wall clock (fails when the build did)
    rm -rf "$WORK/out"
    if ! /usr/bin/time -f '%e' -o "$WORK/time.txt" "$DEVTOOL" --yes build "$WORK/store.shoplet" "$WORK/out" \
            > "$WORK/build.txt" 2>&1; then
        echo "the build failed:" >&2
        tail -5 "$WORK/build.txt" >&2
        exit 1
    fi
    tail -n 1 "$WORK/time.txt"
}

site > /dev/null # warm-up: the program and its libraries in the page cache
best=""
r=0
while [ "$r" -lt "$REPEAT" ]; do
    s=$(site)
    if [ -z "$best" ] || awk -v a="$s" -v b="$best" 'BEGIN { exit !(a < b) }'; then
        best=$s
    fi
    r=$((r + 1))
done
files=$(find "$WORK/out" -type f | wc -l)

rm -rf "$WORK/out"
strace -f -c -U name,calls -e trace=fsync,fdatasync,sync,syncfs,sync_file_range -o "$WORK/strace.txt" \
    "$DEVTOOL" --yes build "$WORK/store.shoplet" "$WORK/out" > "$WORK/build.txt" 2>&1 ||
    { echo "the build under strace failed" >&2; tail -5 "$WORK/build.txt" >&2; exit 1; }
count() { awk -v call="$1" '$1 == call { print $2; found = 1 } END { if (!found) print 0 }' "$WORK/strace.txt"; }

echo "text store of $N products, $files files; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "build wall clock, best of $REPEAT: $best s"
for call in fdatasync fsync syncfs sync sync_file_range; do
    printf '%-16s %s\n' "$call" "$(count "$call")"
done
