#!/bin/sh
# Builds a text store of N products (default 1,000: names, descriptions, prices, one option list, no pictures) with
# `kestrix-devtool build` and reports, for the same build:
#   - the wall-clock time, the best of REPEAT runs (default 5), each into a fresh output folder;
#   - the processor time (user + system) of the build, the median of the same runs, against that of copying the
#     site it wrote (`cp -r` into a fresh folder, median of REPEAT runs), and their ratio: what writing the site
#     costs beyond putting its bytes on the disk. The figure to watch: the ratio, which holds on a busy machine
#     better than either time does;
#   - the calls that force data to the disk (fsync, fdatasync, sync, syncfs, sync_file_range), counted by strace over
#     one more run with every thread followed, and the number of files the site holds.
# The site is regenerable, so its files are written whole and renamed into place without a sync each; only the
# folder's file system is synced once at the end. The figure to watch: a few syncs, not one per file.
#
# Usage: tools/bench/textstore.sh [N] [BUILD_DIR]
# Needs: strace, python3 (for the times), a built kestrix-devtool.
set -eu

N=${1:-1000}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
DEVTOOL=${DEVTOOL:-$BUILD/bin/kestrix-devtool}
REPEAT=${REPEAT:-5}
[ -x "$DEVTOOL" ] || { echo "build kestrix-devtool first ($DEVTOOL)" >&2; exit 2; }
command -v strace > /dev/null || { echo "strace is needed (apt-get install strace)" >&2; exit 2; }
command -v python3 > /dev/null || { echo "python3 is needed" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-textstore-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$HERE/textproject.sh" "$N" "$WORK/store.shoplet"

# timed FILE COMMAND...: runs the command and writes "wall user+sys user sys" in seconds to FILE, to the microsecond
# (GNU time prints hundredths, too coarse for the copy); exits with the command's status.
timed() {
    python3 -c 'import resource, subprocess, sys, time
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.monotonic()
status = subprocess.call(sys.argv[2:])
wall = time.monotonic() - start
after = resource.getrusage(resource.RUSAGE_CHILDREN)
user = after.ru_utime - before.ru_utime
system = after.ru_stime - before.ru_stime
with open(sys.argv[1], "w") as out:
    out.write("%.3f %.3f %.3f %.3f\n" % (wall, user + system, user, system))
sys.exit(status)' "$@"
}

site() {  # -> "wall user+sys user sys" in seconds (fails when the build did)
    rm -rf "$WORK/out"
    if ! timed "$WORK/time.txt" "$DEVTOOL" --yes build "$WORK/store.shoplet" "$WORK/out" > "$WORK/build.txt" 2>&1; then
        echo "the build failed:" >&2
        tail -5 "$WORK/build.txt" >&2
        exit 1
    fi
    cat "$WORK/time.txt"
}

copy() {  # -> user+sys seconds of copying the written site into a fresh folder
    rm -rf "$WORK/copy"
    timed "$WORK/time.txt" cp -r "$WORK/out" "$WORK/copy" || { echo "the copy failed" >&2; exit 1; }
    cut -d' ' -f2 "$WORK/time.txt"
}

median() {  # numbers on standard input, one a line -> their median
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

site > /dev/null # warm-up: the program and its libraries in the page cache
best=""
: > "$WORK/cpu.txt"
: > "$WORK/user.txt"
: > "$WORK/sys.txt"
r=0
while [ "$r" -lt "$REPEAT" ]; do
    set -- $(site)
    if [ -z "$best" ] || awk -v a="$1" -v b="$best" 'BEGIN { exit !(a < b) }'; then
        best=$1
    fi
    echo "$2" >> "$WORK/cpu.txt"
    echo "$3" >> "$WORK/user.txt"
    echo "$4" >> "$WORK/sys.txt"
    r=$((r + 1))
done
files=$(find "$WORK/out" -type f | wc -l)
buildcpu=$(median < "$WORK/cpu.txt")
builduser=$(median < "$WORK/user.txt")
buildsys=$(median < "$WORK/sys.txt")

copy > /dev/null # warm-up, as for the build
: > "$WORK/cpu.txt"
r=0
while [ "$r" -lt "$REPEAT" ]; do
    copy >> "$WORK/cpu.txt"
    r=$((r + 1))
done
copycpu=$(median < "$WORK/cpu.txt")
rm -rf "$WORK/copy"

rm -rf "$WORK/out"
strace -f -c -U name,calls -e trace=fsync,fdatasync,sync,syncfs,sync_file_range -o "$WORK/strace.txt" \
    "$DEVTOOL" --yes build "$WORK/store.shoplet" "$WORK/out" > "$WORK/build.txt" 2>&1 ||
    { echo "the build under strace failed" >&2; tail -5 "$WORK/build.txt" >&2; exit 1; }
count() { awk -v call="$1" '$1 == call { print $2; found = 1 } END { if (!found) print 0 }' "$WORK/strace.txt"; }

echo "text store of $N products, $files files; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "build wall clock, best of $REPEAT: $best s"
echo "processor time (user + sys), median of $REPEAT: build $buildcpu s, copy of its output $copycpu s;" \
    "ratio $(awk -v b="$buildcpu" -v c="$copycpu" 'BEGIN { if (c > 0) printf "%.1f", b / c; else print "-" }')"
echo "  the build's user time $builduser s, system time $buildsys s (medians)"
for call in fdatasync fsync syncfs sync sync_file_range; do
    printf '%-16s %s\n' "$call" "$(count "$call")"
done
