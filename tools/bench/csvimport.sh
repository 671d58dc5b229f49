#!/bin/sh
# Times the product CSV import ("Database Load-Excel import", `kestrix-devtool csvimport`) of files of SIZE bytes
# (default 5 MB) after the two header lines: one word per line (CR LF, LF, CR), words and lines "a,b" with an empty
# line between them, one word followed by empty lines only, and whole product rows. Pieces of rows that make no row
# must cost time that grows with the size, about that of whole rows, whatever their number. An import that takes longer
# than TIMEOUT seconds (default 120) is stopped and shown as "timeout".
#
# Usage: tools/bench/csvimport.sh [SIZE] [BUILD_DIR]
# Needs: python3, GNU time (/usr/bin/time), timeout, a built kestrix-devtool.
set -eu

SIZE=${1:-5242880}
TIMEOUT=${TIMEOUT:-120}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
DEVTOOL=${DEVTOOL:-$BUILD/bin/kestrix-devtool}
[ -x "$DEVTOOL" ] || { echo "build kestrix-devtool first ($DEVTOOL)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-csvimport-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home/run" && chmod 700 "$WORK/home/run"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run" QT_QPA_PLATFORM=offscreen

python3 - "$WORK" "$SIZE" <<'PY'
import sys
work, n = sys.argv[1], int(sys.argv[2])
# The two header lines as the program writes them.
head = (b'Roll Number , Roll Name , Roll Desc , Roll Path , Roll Start Number,,,,,\r\n'
        b'Product Name , Product Description, Long Description , Image Path , Options Selected , Rotation, '
        b'individual text, individual cost, individual ship, packages\r\n')
def fill(unit):
    return unit * (n // len(unit))
cases = {
    'words-crlf': fill(b'word\r\n'),
    'words-lf': fill(b'word\n'),
    'words-cr': fill(b'word\r'),
    'pairs-blank': fill(b'a,b\r\n\r\n'),
    'words-blank': fill(b'word\r\n\r\n'),
    'word-blanks': b'word\r\n' + fill(b'\r\n'),
    'whole-rows': fill(b'Name,Short,Long,,0000000000000000000000000000000,0,,,,,\r\n'),
}
for name, data in cases.items():
    with open(f'{work}/{name}.csv', 'wb') as f:
        f.write(head + data)
PY

printf '%-12s %8s %10s  %s\n' case seconds 'peak KB' outcome
for f in "$WORK"/*.csv; do
    name=$(basename "$f" .csv)
    status=0
    /usr/bin/time -f '%e %M' -o "$WORK/time.txt" timeout "$TIMEOUT" "$DEVTOOL" csvimport "$f" "$WORK/out.shoplet" \
        > /dev/null 2> "$WORK/stderr.txt" || status=$?
    case $status in
        0) outcome=imported ;;
        1) outcome="imported, rows left out" ;;
        124) outcome=timeout ;;
        *) outcome="failed ($status)" ;;
    esac
    set -- $(tail -n 1 "$WORK/time.txt")
    printf '%-12s %8s %10s  %s\n' "$name" "$1" "$2" "$outcome"
done
