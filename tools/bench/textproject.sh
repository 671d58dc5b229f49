#!/bin/sh
# Writes a text store of N products to OUT for the benchmarks: the settings of the table's text store, its products
# replaced by N of them (names, descriptions, prices, one option list, no pictures; every fifth with sizes at their
# own prices).
#
# Usage: tools/bench/textproject.sh N OUT
set -eu

N=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
STORE="$HERE/../storetable/stores/text-only.shoplet"
{
    printf '%s\n' "$(head -n 1 "$STORE")"
    awk -v n="$N" 'BEGIN {
        for (i = 0; i < n; i++) {
            sizes = (i % 5 == 0) ? "Small``Large" : ""
            cost = (i % 5 == 0) ? sprintf("%d.50``%d.75", i % 90 + 5, i % 90 + 7) : sprintf("%d.25", i % 90 + 3)
            ship = (i % 5 == 0) ? "1``1.5" : "0.5"
            printf "<Img%d_Name>Product %04d</Img%d_Name> <Img%d_SDesc>Short text %d</Img%d_SDesc> ", i, i, i, i, i, i
            printf "<Img%d_Desc>A <b>fine</b> thing, number %d, for every day</Img%d_Desc> ", i, i, i
            printf "<Img%d_Options>1000000000000000000000000000000</Img%d_Options> <Img%d_Path></Img%d_Path> ", i, i, i, i
            printf "<Img%d_Rotation>0</Img%d_Rotation> <Img%d_individualText>%s</Img%d_individualText> ", i, i, i, sizes, i
            printf "<Img%d_individualCostText>%s</Img%d_individualCostText> ", i, cost, i
            printf "<Img%d_individualshipText>%s</Img%d_individualshipText>\n", i, ship, i
        }
    }'
    awk '/^<Img[0-9]+_Name>/ || NR == 1 { next } { print }' "$STORE"
} > "$OUT"
