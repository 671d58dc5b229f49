#!/bin/sh
# Times the loading of damaged project files of SIZE bytes (default 5 MB) with `kestrix-devtool resave`: runs of
# '<', of tags without ends, of empty elements, an endless product name, many products, and files of distinct tags
# that never end (products, settings, roll header elements, nested), closing tags without an opening one, one very
# long tag, tags with attributes, many rolls, '>' before a last '<', runs of "</" between '<' and '>', and one
# setting opened again and again before another setting and its one end. Each must load or be refused in time that
# grows with the size, about a second for 5 MB, whatever its content. A load that takes longer than TIMEOUT seconds
# (default 120) is stopped and shown as "timeout".
#
# Usage: tools/bench/damagedload.sh [SIZE] [BUILD_DIR]
# Needs: python3, GNU time (/usr/bin/time), timeout, a built kestrix-devtool.
set -eu

BENCH=damagedload
. "$(cd "$(dirname "$0")" && pwd)/devtoolrun.sh"

python3 - "$WORK" "$SIZE" <<'PY'
import sys
work, n = sys.argv[1], int(sys.argv[2])
head = b'<Roll0>0</Roll0> <Roll0_name>Shop</Roll0_name>\n'
# A whole roll header and product, and the settings section's first element, as the program writes them.
project = (b'<Roll0>0</Roll0> <Roll0_name>ZQ</Roll0_name> <Roll0_desc>ZQDesc</Roll0_desc> <Roll0_path></Roll0_path> '
           b'<Roll0_startnumber>1</Roll0_startnumber> <Roll0_lock></Roll0_lock> <Roll0_template></Roll0_template> '
           b'<Roll0_password></Roll0_password> <Img0_Name>a</Img0_Name> <Img0_SDesc></Img0_SDesc> '
           b'<Img0_Desc></Img0_Desc> <Img0_Options>0</Img0_Options> <Img0_Path></Img0_Path> '
           b'<Img0_Rotation>0</Img0_Rotation> <Img0_individualText></Img0_individualText> '
           b'<Img0_individualCostText>1</Img0_individualCostText> '
           b'<Img0_individualshipText>0</Img0_individualshipText> \r\r<outfield>/tmp/site</outfield>\r')
def fill(unit):
    return unit * (n // len(unit))
def numbered(form, per=1):
    # form % i (or % (i, i, ...)) for i = 0, 1, ... until n bytes
    parts, size, i = [], 0, 0
    while size < n:
        part = form % ((i,) * per)
        parts.append(part)
        size += len(part)
        i += 1
    return b''.join(parts)
cases = {
    'lt': fill(b'<'),
    'open-tags': fill(b'<a'),
    'empty-elements': fill(b'<a></a>'),
    'endless-name': head + b'<Img0_Name>' + fill(b'<a>'),
    'long-setting': head + b'<Window_Title>' + fill(b'x') + b'<Window_Title>' + fill(b'<'),
    'many-products': head + b''.join(b'<Img%d_Name>x</Img%d_Name> ' % (i, i) for i in range(n // 30)),
    'distinct-products': numbered(b'<Img%d_Name>'),
    'distinct-settings': project + numbered(b'<Setting%d>'),
    'distinct-header': b'<Roll0>0</Roll0> <Roll0_name>ZQ<Roll0_desc>' + numbered(b'<Roll0_x%d>'),
    'nested-tags': numbered(b'<n%d>') + b'</n0>',
    'orphan-closes': project + numbered(b'</t%d>'),
    'long-tag': project + b'<' + b'a' * (n // 2) + b'>' + fill(b'</a')[: n // 2],
    'attributes': project + numbered(b'<a x%d="1" y="2">'),
    'many-rolls': numbered(b'<Roll%d>%d</Roll%d> <Roll%d_name>r</Roll%d_name> ', 5),
    'rolls-unclosed': numbered(b'<Roll%d>'),
    'gt-then-lt': project + fill(b'x>') + b'<',
    'slashes-in-tag': project + b'<' + b'</' * (n // 8) + b'>' + b'</' * (n // 8) + b'>' * (n // 4),
    'one-setting-open': project + fill(b'<Window_Title>') + b'<Header_Text></Header_Text></Window_Title>',
}
for name, data in cases.items():
    with open(f'{work}/{name}.shoplet', 'wb') as f:
        f.write(data)
PY

printf '%-18s %8s %10s  %s\n' case seconds 'peak KB' outcome
for f in "$WORK"/*.shoplet; do
    name=$(basename "$f" .shoplet)
    status=0
    /usr/bin/time -f '%e %M' -o "$WORK/time.txt" timeout "$TIMEOUT" "$DEVTOOL" resave "$f" "$WORK/out.shoplet" \
        > /dev/null 2>&1 || status=$?
    case $status in
        0) outcome=loaded ;;
        124) outcome=timeout ;;
        *) outcome=refused ;;
    esac
    set -- $(tail -n 1 "$WORK/time.txt")
    printf '%-18s %8s %10s  %s\n' "$name" "$1" "$2" "$outcome"
done
