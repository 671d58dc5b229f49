#!/bin/sh
# Measures what the program costs while nobody touches it: opens a text store of N products (default 10,000) in
# `kestrix` on the offscreen platform, waits until the project is loaded and the window has settled, then reads the
# processor time the program spends over SECONDS (default 5) of idling, from /proc. Reports it as a share of one
# core (0.001 is a thousandth of a core). The figure to watch: next to nothing, whatever the size of the project.
#
# Usage: tools/bench/idle.sh [N] [BUILD_DIR]
# Environment: SECONDS_IDLE (default 5), SETTLE (seconds allowed for the start and the load, default 60).
# Needs: a built kestrix, Linux /proc.
set -eu

N=${1:-10000}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
PROGRAM=${PROGRAM:-$BUILD/bin/kestrix}
IDLE=${SECONDS_IDLE:-5}
SETTLE=${SETTLE:-60}
[ -x "$PROGRAM" ] || { echo "build kestrix first ($PROGRAM)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-idle-XXXXXX")
PID=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2> /dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/home"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Kestrix/Kestrix" && chmod 700 "$XDG_RUNTIME_DIR"
# Not a first start: the Setup Assistant's offer, a question that would hold up the load, has been made.
printf '[General]\nSetupAssistantOffered=true\n' > "$XDG_CONFIG_HOME/Kestrix/Kestrix/kestrix.ini"

"$HERE/textproject.sh" "$N" "$WORK/store.shoplet"

# Processor time of the process so far, in clock ticks (user and system, fields 14 and 15 of its stat line; the
# name in field 2 holds no blanks here).
ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }

"$PROGRAM" "$WORK/store.shoplet" > "$WORK/out.txt" 2>&1 &
PID=$!

# Settled: the program has spent less than a third of a core over one whole second (the load and the first painting
# are over), or SETTLE seconds have passed.
hz=$(getconf CLK_TCK)
waited=0
last=$(ticks)
while :; do
    sleep 1
    kill -0 "$PID" 2> /dev/null || { echo "the program ended:" >&2; tail -5 "$WORK/out.txt" >&2; exit 1; }
    now=$(ticks)
    waited=$((waited + 1))
    if [ $((3 * (now - last))) -lt "$hz" ] && [ "$waited" -ge 3 ]; then
        break
    fi
    [ "$waited" -ge "$SETTLE" ] && { echo "still busy after $SETTLE s; measuring anyway" >&2; break; }
    last=$now
done

start=$(ticks)
sleep "$IDLE"
end=$(ticks)
echo "$N products open, idle for $IDLE s after $waited s of start and load; load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v l="$start" -v t=$((end - start)) -v hz="$hz" -v s="$IDLE" 'BEGIN {
    printf "processor time of the start and the load: %.2f s\n", l / hz
    printf "processor time while idle: %.2f s, %.3f of a core\n", t / hz, t / hz / s
}'
