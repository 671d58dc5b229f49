#!/bin/sh
# Times the loading of damaged project files of SIZE bytes (default 5 MB) with `kestrix-devtool resave`: runs of
# '<', of tags without ends, of empty elements, an endless product name, and many products. Each must load or be
# refused in time that grows with the size, about a second for 5 MB, whatever its content.
#
# Usage: tools/bench/damagedload.sh [SIZE] [BUILD_DIR]
# Needs: python3, GNU time (/usr/bin/time), a built kestrix-devtool.
set -eu

SIZE=${1:-5242880}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
DEVTOOL=${DEVTOOL:-$BUILD/bin/kestrix-devtool}
[ -x "$DEVTOOL" ] || { echo "build kestrix-devtool first ($DEVTOOL)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-damagedload-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/home/run" && chmod 700 "$WORK/home/run"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run" QT_QPA_PLATFORM=offscreen

python3 - "$WORK" "$SIZE" <<'PY'
import sys
work, n = sys.argv[1], int(sys.argv[2])
head = b'<Roll0>0</Roll0> <Roll0_name>Shop</Roll0_name>\n'
def fill(unit):
    return unit * (n // len(unit))
cases = {
    'lt': fill(b'<'),
    'open-tags': fill(b'<a'),
    'empty-elements': fill(b'<a></a>'),
    'endless-name': head + b'<Img0_Name>' + fill(b'<a>'),
    'long-setting': head + b'<Window_Title>' + fill(b'x') + b'<Window_Title>' + fill(b'<'),
    'many-products': head + b''.join(b'<Img%d_Name>x</Img%d_Name> ' % (i, i) for i in range(n // 30)),
}
for name, data in cases.items():
    with open(f'{work}/{name}.shoplet', 'wb') as f:
        f.write(data)
PY

printf '%-16s %8s %10s  %s\n' case seconds 'peak KB' outcome
for f in "$WORK"/*.shoplet; do
    name=$(basename "$f" .shoplet)
    if /usr/bin/time -f '%e %M' -o "$WORK/time.txt" "$DEVTOOL" resave "$f" "$WORK/out.shoplet" > /dev/null 2>&1; then
        outcome=loaded
    else
        outcome=refused
    fi
    set -- $(tail -n 1 "$WORK/time.txt")
    printf '%-16s %8s %10s  %s\n' "$name" "$1" "$2" "$outcome"
done
