#!/bin/sh
# Times real site builds from a folder import of N large JPEGs (24 megapixels, with a colour profile and EXIF
# data): the folder is imported with `kestrix-devtool import` into a project with scaled images 600 high and
# thumbnails 100 high (JPEG quality 85), once without and once with a text watermark, and each project is built with
# `kestrix-devtool build` on one thread and on all cores, under GNU time (wall clock, peak memory). In the same run
# vipsthumbnail makes the same two sizes from the same files with the same number of parallel processes, and the
# ratios are printed. When kestrix-imagebench is built too, the image stage alone is timed as a second figure, and the
# unmarked build on all cores is timed again on the same sources as a camera held upside down with a wide-gamut
# profile writes them (turned a half by their orientation tag, so that the images keep their sizes and the decoder its
# work, with an Adobe RGB profile), for what turning and colour conversion cost.
#
# Usage: tools/bench/run.sh [N] [BUILD_DIR]      (N defaults to twice the number of cores)
# Each figure is the best of REPEAT runs (default 3), so that other work on the machine disturbs it less.
# Needs: ImageMagick (convert), exiv2, vipsthumbnail, GNU time (/usr/bin/time), bc, a built kestrix-devtool.
set -eu

CORES=$(nproc)
N=${1:-$((CORES * 2))}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
BUILD=${2:-$ROOT/build}
DEVTOOL="$BUILD/bin/kestrix-devtool"
BENCH="$BUILD/bin/kestrix-imagebench"
REPEAT=${REPEAT:-3}
[ -x "$DEVTOOL" ] || { echo "build kestrix-devtool first ($DEVTOOL)" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/kestrix-bench-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/src" "$WORK/home"
# The tool keeps its recent files and settings under a home of its own, not the user's.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_DATA_HOME="$WORK/home/data"
export XDG_CACHE_HOME="$WORK/home/cache" XDG_RUNTIME_DIR="$WORK/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) ($CORES cores)" >&2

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
HAVE_TAGGED=0
if [ -x "$BENCH" ]; then
    mkdir -p "$WORK/tagged"
    "$BENCH" --adobe-rgb-profile "$WORK/adobe.icc"
    for f in "$WORK"/src/*.jpg; do
        t="$WORK/tagged/$(basename "$f")"
        cp "$f" "$t"
        cp "$WORK/adobe.icc" "${t%.jpg}.icc"
        exiv2 -M"set Exif.Image.Orientation 3" "$t"
        exiv2 -iC insert "$t"
        rm "${t%.jpg}.icc"
    done
    HAVE_TAGGED=1
fi

# The settings the imported projects start with: a project file of settings only (no product), as the program
# writes them. The watermark is the proofing kind: a light text with the file name across half the picture and a
# bottom border.
CR=$(printf '\r')
el() { printf '<%s>%s</%s>\r' "$1" "$2" "$1"; }  # one settings element
settings() {  # watermark 0/1 -> project text on stdout
    printf '%s' "$CR$CR"
    el outfield ""
    el Img_Height true
    el Img_Height_Size 600
    el Thumbail_Size 100
    if [ "$1" = 1 ]; then
        el WATERMARKBox true
        printf '%s' "$CR"
        el ZNT.W1Text "PROOF <!--ZippetFileName-->"
        el ZNT.w1size 12
        el ZNT.W1Color FFFFFF
        el ZNT.W1Transparency 160
        el ZNT.WaterVars.w1scale true
        el ZNT.WaterVars.W1ScalePop 2
        el ZNT.W1Position 4
        el ZNT.BorderBottom true
        el ZNT.BorderBottomHeight 40
    else
        el WATERMARKBox false
    fi
}
for wm in 0 1; do
    settings "$wm" > "$WORK/base$wm.shoplet"
    "$DEVTOOL" import "$WORK/src" "$WORK/project$wm.shoplet" "$WORK/base$wm.shoplet" >&2 ||
        { echo "import failed" >&2; exit 1; }
done
if [ "$HAVE_TAGGED" = 1 ]; then
    "$DEVTOOL" import "$WORK/tagged" "$WORK/projectt.shoplet" "$WORK/base0.shoplet" >&2 ||
        { echo "import failed" >&2; exit 1; }
fi

now() { date +%s.%N; }
rate() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
peakKB() { sed -n 's/.*Maximum resident set size (kbytes): //p' "$1"; }

site() {  # threads, watermark 0/1 or t (unmarked, tagged sources) -> "images/s peakKB seconds"
    rm -rf "$WORK/out"
    start=$(now)
    if ! /usr/bin/time -v -o "$WORK/time.txt" "$DEVTOOL" --threads "$1" build "$WORK/project$2.shoplet" "$WORK/out" \
            > "$WORK/build.txt" 2> "$WORK/build-err.txt"; then
        echo "the build failed:" >&2
        tail -5 "$WORK/build.txt" "$WORK/build-err.txt" >&2
        exit 1
    fi
    end=$(now)
    made=$(ls "$WORK/out/images" | wc -l)
    thumbs=$(ls "$WORK/out/thumbnails" | wc -l)
    [ "$made" -eq "$N" ] && [ "$thumbs" -eq "$N" ] ||
        { echo "the build made $made images and $thumbs thumbnails of $N" >&2; exit 1; }
    secs=$(echo "$end - $start" | bc -l)
    echo "$(rate "$N" "$secs") $(peakKB "$WORK/time.txt") $(printf '%.2f' "$secs")"
}

stage() {  # threads, extra options -> "images/s peakKB" of kestrix-imagebench (image stage only)
    rm -rf "$WORK/bout"
    /usr/bin/time -v -o "$WORK/time.txt" "$BENCH" --threads "$1" $2 "$WORK/bout" "$WORK"/src/*.jpg > "$WORK/bench.txt"
    echo "$(sed -n 's/.*, \([0-9.]*\) images\/s.*/\1/p' "$WORK/bench.txt") $(peakKB "$WORK/time.txt")"
}

vips() {  # parallel processes -> "images/s peakKB(of one process)"
    rm -rf "$WORK/vout"
    mkdir -p "$WORK/vout"
    start=$(now)
    ls "$WORK"/src/*.jpg | VIPS_CONCURRENCY=1 xargs -P "$1" -I{} sh -c \
        'vipsthumbnail "$1" --size x600 -o "$2/%s_600.jpg[Q=85]" &&
         vipsthumbnail "$1" --size x100 -o "$2/%s_100.jpg[Q=85]"' \
        sh {} "$WORK/vout"
    end=$(now)
    /usr/bin/time -v -o "$WORK/vtime.txt" env VIPS_CONCURRENCY=1 vipsthumbnail "$WORK/src/img001.jpg" --size x600 \
        -o "$WORK/vout/peak.jpg[Q=85]"
    echo "$(rate "$N" "$(echo "$end - $start" | bc -l)") $(peakKB "$WORK/vtime.txt")"
}

best() {  # command... -> the run with the highest rate of REPEAT runs (its whole line)
    b="0"
    r=0
    while [ "$r" -lt "$REPEAT" ]; do
        x=$("$@")
        if [ "$(echo "${x%% *} > ${b%% *}" | bc -l)" = 1 ]; then b=$x; fi
        r=$((r + 1))
    done
    echo "$b"
}

echo "building sites ..." >&2
set -- $(best site 1 0);        S1_RATE=$1 S1_PEAK=$2 S1_SECS=$3
set -- $(best site "$CORES" 0); SA_RATE=$1 SA_PEAK=$2 SA_SECS=$3
set -- $(best site 1 1);        W1_RATE=$1 W1_PEAK=$2 W1_SECS=$3
set -- $(best site "$CORES" 1); WA_RATE=$1 WA_PEAK=$2 WA_SECS=$3
if [ "$HAVE_TAGGED" = 1 ]; then
    set -- $(best site "$CORES" t); TA_RATE=$1 TA_PEAK=$2 TA_SECS=$3
    # The plain sources again, right after, so that both figures see the machine alike.
    set -- $(best site "$CORES" 0); SB_RATE=$1
fi
echo "timing vipsthumbnail ..." >&2
set -- $(best vips 1);          V1_RATE=$1 V_PEAK=$2
set -- $(best vips "$CORES");   VA_RATE=$1
HAVE_STAGE=0
if [ -x "$BENCH" ]; then
    echo "timing the image stage alone ..." >&2
    HAVE_STAGE=1
    set -- $(best stage 1 "");                 G1_RATE=$1 G1_PEAK=$2
    set -- $(best stage "$CORES" "");          GA_RATE=$1 GA_PEAK=$2
    set -- $(best stage "$CORES" "--watermark"); GW_RATE=$1 GW_PEAK=$2
fi

ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }
mb() { echo "$(($1 / 1024)) MB"; }
perWorker() { echo "$(($1 / 1024 / $2)) MB"; }
echo
echo "site builds from a folder import of $N sources of 24 megapixels (scaled 600 high + thumbnail 100 high," \
     "JPEG quality 85), best of $REPEAT runs; load average now $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-46s %9s %8s %12s %16s\n' "" "images/s" "seconds" "peak memory" "peak per worker"
printf '%-46s %9s %8s %12s %16s\n' "kestrix build, 1 thread" "$S1_RATE" "$S1_SECS" "$(mb "$S1_PEAK")" \
    "$(perWorker "$S1_PEAK" 1)"
printf '%-46s %9s %8s %12s %16s\n' "kestrix build, $CORES threads" "$SA_RATE" "$SA_SECS" "$(mb "$SA_PEAK")" \
    "$(perWorker "$SA_PEAK" "$CORES")"
printf '%-46s %9s %8s %12s %16s\n' "kestrix build, 1 thread, with watermark" "$W1_RATE" "$W1_SECS" "$(mb "$W1_PEAK")" \
    "$(perWorker "$W1_PEAK" 1)"
printf '%-46s %9s %8s %12s %16s\n' "kestrix build, $CORES threads, with watermark" "$WA_RATE" "$WA_SECS" \
    "$(mb "$WA_PEAK")" "$(perWorker "$WA_PEAK" "$CORES")"
if [ "$HAVE_TAGGED" = 1 ]; then
    printf '%-46s %9s %8s %12s %16s\n' "kestrix build, $CORES threads, turned, Adobe RGB" "$TA_RATE" "$TA_SECS" \
        "$(mb "$TA_PEAK")" "$(perWorker "$TA_PEAK" "$CORES")"
fi
printf '%-46s %9s %8s %12s %16s\n' "vipsthumbnail x2, 1 process" "$V1_RATE" "" "$(mb "$V_PEAK")" "$(mb "$V_PEAK")"
printf '%-46s %9s %8s %12s %16s\n' "vipsthumbnail x2, $CORES processes" "$VA_RATE" "" "" "$(mb "$V_PEAK")"
if [ "$HAVE_STAGE" = 1 ]; then
    printf '%-46s %9s %8s %12s\n' "image stage alone (imagebench), 1 thread" "$G1_RATE" "" "$(mb "$G1_PEAK")"
    printf '%-46s %9s %8s %12s\n' "image stage alone, $CORES threads" "$GA_RATE" "" "$(mb "$GA_PEAK")"
    printf '%-46s %9s %8s %12s\n' "image stage alone, $CORES threads, watermark" "$GW_RATE" "" "$(mb "$GW_PEAK")"
fi
echo
echo "ratio kestrix build / vipsthumbnail, 1 thread:                  $(ratio "$S1_RATE" "$V1_RATE")"
echo "ratio kestrix build / vipsthumbnail, $CORES threads:                 $(ratio "$SA_RATE" "$VA_RATE")"
echo "ratio kestrix build with watermark / vipsthumbnail, 1 thread:   $(ratio "$W1_RATE" "$V1_RATE")"
echo "ratio kestrix build with watermark / vipsthumbnail, $CORES threads:  $(ratio "$WA_RATE" "$VA_RATE")"
echo "ratio kestrix build with watermark / without, 1 thread:        $(ratio "$W1_RATE" "$S1_RATE")"
echo "ratio kestrix build with watermark / without, $CORES threads:       $(ratio "$WA_RATE" "$SA_RATE")"
if [ "$HAVE_TAGGED" = 1 ]; then
    echo "ratio kestrix build on turned Adobe RGB sources / plain sources, $CORES threads: $(ratio "$TA_RATE" \
         "$(echo "($SA_RATE + $SB_RATE) / 2" | bc -l)") (the plain figure: the mean of a run before and one after)"
fi
echo "memory a marking worker holds beyond an unmarked build, 1 thread: $(((W1_PEAK - S1_PEAK) / 1024)) MB" \
     "(the unmarked 1-thread build peaks at $(mb "$S1_PEAK"), the process's own share included)"
echo "goal: every ratio to vipsthumbnail at least 2.00, a watermarked build at least 0.85 of an unmarked one," \
     "turned Adobe RGB sources at least 0.95 of plain ones, and under 40 MB per worker"
