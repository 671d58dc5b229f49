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

BENCH=csvimport
. "$(cd "$(dirname "$0")" && pwd)/devtoolrun.sh"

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
