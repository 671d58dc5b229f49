#!/bin/sh
# Times the image stage of a site build (scaled image 600 high and thumbnail 100 high, quality 85) on N large
# JPEGs (24 megapixels, with a colour profile and EXIF data), with one thread and with all cores, and times
# vipsthumbnail making the same two sizes from the same files with the same number of parallel processes.
#
# Usage: tools/bench/run.sh [N] [BUILD_DIR]      (N defaults to twice the number of cores)
# Each figure is the best of REPEAT runs (default 3), so that other work on the machine disturbs it less.
# Needs: ImageMagick (convert), exiv2, vipsthumbnail, GNU time (/usr/bin/time), a built kestrix-imagebench.
set -eu

CORES=$(nproc)
N=${1:-$((CORES * 2))}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
BENCH="$BUILD/bin/kestrix-imagebench"
REPEAT=${REPEAT:-3}
[ -x "$BENCH" ] || { echo "build kestrix-imagebench first ($BENCH)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/src"

# One 6000 x 4000 source with photo-like detail, an embedded profile and camera data; the others are copies
# that differ in their EXIF text, so every file is read from its own bytes.
PROFILE=/usr/share/color/icc/ghostscript/srgb.icc
echo "making $N sources of 6000x4000 ..." >&2
convert -size 1500x1000 plasma:fractal -resize '6000x4000!' -attenuate 0.6 +noise Gaussian \
    ${PROFILE:+$( [ -f "$PROFILE" ] && echo "-profile $PROFILE")} -quality 92 "$WORK/base.jpg"
exiv2 -M"set Exif.Image.Make Kestrix" -M"set Exif.Image.Model Bench Camera" \
      -M"set Exif.Photo.DateTimeOriginal 2026:12:17 10:00:00" -M"set Exif.Photo.FNumber 28/10" "$WORK/base.jpg"
i=1
while [ "$i" -le "$N" ]; do
    f=$(printf '%s/src/img%03d.jpg' "$WORK" "$i")
    cp "$WORK/base.jpg" "$f"
    exiv2 -M"set Exif.Image.ImageDescription frame $i" "$f"
    i=$((i + 1))
done
exiv2 -pS "$WORK/src/img001.jpg" | grep -q ICC_PROFILE && echo "sources carry an ICC profile" >&2

ours() {  # threads, extra options -> "images/s peakKB"
    rm -rf "$WORK/out"
    /usr/bin/time -v -o "$WORK/time.txt" "$BENCH" --threads "$1" $2 "$WORK/out" "$WORK"/src/*.jpg > "$WORK/bench.txt"
    rate=$(sed -n 's/.*, \([0-9.]*\) images\/s.*/\1/p' "$WORK/bench.txt")
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/time.txt")
    echo "$rate $peak"
}

vips() {  # parallel processes -> "images/s peakKB(of one process)"
    rm -rf "$WORK/vout"
    mkdir -p "$WORK/vout"
    start=$(date +%s.%N)
    ls "$WORK"/src/*.jpg | VIPS_CONCURRENCY=1 xargs -P "$1" -I{} sh -c \
        'vipsthumbnail "$1" --size x600 -o "$2/%s_600.jpg[Q=85]" &&
         vipsthumbnail "$1" --size x100 -o "$2/%s_100.jpg[Q=85]"' \
        sh {} "$WORK/vout"
    end=$(date +%s.%N)
    /usr/bin/time -v -o "$WORK/vtime.txt" env VIPS_CONCURRENCY=1 vipsthumbnail "$WORK/src/img001.jpg" --size x600 \
        -o "$WORK/vout/peak.jpg[Q=85]"
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$WORK/vtime.txt")
    echo "$(echo "$N / ($end - $start)" | bc -l | xargs printf '%.2f') $peak"
}

best() {  # command... -> the run with the highest rate of REPEAT runs ("rate peak")
    b="0 0"
    r=0
    while [ "$r" -lt "$REPEAT" ]; do
        x=$("$@")
        if [ "$(echo "${x% *} > ${b% *}" | bc -l)" = 1 ]; then b=$x; fi
        r=$((r + 1))
    done
    echo "$b"
}

set -- $(best ours 1 "")
ONE_RATE=$1 ONE_PEAK=$2
set -- $(best vips 1)
V1_RATE=$1 V_PEAK=$2
set -- $(best ours "$CORES" "")
ALL_RATE=$1 ALL_PEAK=$2
set -- $(best vips "$CORES")
VALL_RATE=$1
set -- $(best ours "$CORES" "--watermark")
WM_RATE=$1 WM_PEAK=$2

ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
echo
echo "image stage on $N sources of 24 megapixels (scaled 600 high + thumbnail 100 high, JPEG quality 85)," \
     "best of $REPEAT runs"
printf '%-44s %10s %14s\n' "" "images/s" "peak memory"
printf '%-44s %10s %11s MB\n' "kestrix, 1 thread" "$ONE_RATE" "$((ONE_PEAK / 1024))"
printf '%-44s %10s %11s MB\n' "kestrix, $CORES threads" "$ALL_RATE" "$((ALL_PEAK / 1024))"
printf '%-44s %10s %11s MB\n' "kestrix, $CORES threads, with watermark" "$WM_RATE" "$((WM_PEAK / 1024))"
printf '%-44s %10s %11s MB\n' "vipsthumbnail x2, 1 process" "$V1_RATE" "$((V_PEAK / 1024))"
printf '%-44s %10s %14s\n' "vipsthumbnail x2, $CORES processes" "$VALL_RATE" "(per process)"
echo
echo "ratio kestrix / vipsthumbnail, 1 thread:          $(ratio "$ONE_RATE" "$V1_RATE")"
echo "ratio kestrix / vipsthumbnail, $CORES threads:         $(ratio "$ALL_RATE" "$VALL_RATE")"
echo "ratio kestrix with watermark / vips, $CORES threads:   $(ratio "$WM_RATE" "$VALL_RATE")"
echo "peak memory per worker, kestrix ($CORES threads):      $((ALL_PEAK / 1024 / CORES)) MB" \
     "(whole process $((ALL_PEAK / 1024)) MB)"
